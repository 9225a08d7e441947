/*
 * Plays generated WAV files and an Ogg file through SdlAudioDevice on SDL's silent driver and
 * checks the results from both sides: the device's own answers and the state SDL_mixer reports for
 * the channel behind a voice. The fixture writes its sounds to a per-process temporary directory
 * and opens a device before each test, then shuts the device down before SDL itself. Voice numbers
 * tie the two views together, since their remainder gives the mixer channel. WAV plays are
 * expected to sound at once, while compressed ones wait until finishDecoding or resumeAll starts
 * them.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "WindowFixture.h"
#include "backends/sdl/SdlAudioDevice.h"
#include "platform/FileUtils.h"

namespace {

namespace fs = std::filesystem;

// A mono 16-bit PCM WAV of a sine tone.
std::vector<uint8_t> makeWav(double seconds, int rate = 22050) {
    // The cast truncates: 0.05 s at 22050 Hz is 1102.5, so 1102 samples and 2204 data bytes.
    const auto samples = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = samples * 2;
    std::vector<uint8_t> out;
    // WAV integers are little-endian, so the low byte is pushed first whatever the host's byte
    // order.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte tag and length: 4 for WAVE, 24 for the fmt chunk and
    // 8 for the data header make 36, plus the samples.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(rate));
    // Bytes per second: one channel of 2-byte samples. The next two fields are the bytes per
    // sample frame and the bits per sample, and must agree with it.
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440.0 / rate))));
    return out;
}

class SdlAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        vxtest::useHeadlessDrivers();
        dir = fs::path(testing::TempDir()) / ("vx_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        write("beep.wav", makeWav(0.05));
        write("long.wav", makeWav(2.0));
        std::string error;
        device = vx::SdlAudioDevice::open(&error);
        // A skip here still runs TearDown, which is why that method tests the device for null.
        if (!device) GTEST_SKIP() << "no audio here: " << error;
    }
    void TearDown() override {
        // The device lets go of its mixer state before SDL_Quit takes the audio subsystem away;
        // the files go last.
        if (device) device->shutdown();
        device.reset();
        SDL_Quit();
        vx::FileUtils::instance().setAssetRoot("");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before a test plays the file.
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }

    // Waits (boundedly) for a one-shot voice to run out on the silent driver's clock.
    bool waitUntilDone(int voice) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (device->isPlaying(voice) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Asked again rather than assumed, so that running into the ten-second limit returns
        // false.
        return !device->isPlaying(voice);
    }
    // A voice number holds its channel as the remainder by kMaxChannels; voices that use one
    // channel in turn differ by a multiple of it. Callers check for a refused play (-1) first
    // where the channel matters.
    static int channelOf(int voice) { return voice % vx::SdlAudioDevice::kMaxChannels; }

    fs::path dir;
    std::unique_ptr<vx::SdlAudioDevice> device;
};

TEST_F(SdlAudioDeviceTest, OneShotPlaysToItsEndAndLoopsKeepGoing) {
    EXPECT_EQ(device->driver(), "dummy");
    int once = device->play(path("beep.wav"), false, 1.0f);
    ASSERT_GE(once, 0);
    int loop = device->play(path("beep.wav"), true, 1.0f);
    ASSERT_GE(loop, 0);
    EXPECT_NE(once, loop);
    EXPECT_TRUE(device->isPlaying(loop));
    EXPECT_TRUE(waitUntilDone(once));
    EXPECT_TRUE(device->isPlaying(loop));  // long past its 50 ms
    // Both plays name the same path, so they share one cache entry.
    EXPECT_EQ(device->cachedCount(), 1u);  // decoded once
    device->stop(loop);
    EXPECT_FALSE(device->isPlaying(loop));
}

TEST_F(SdlAudioDeviceTest, AReusedChannelIsNotTheOldVoice) {
    int first = device->play(path("long.wav"), false, 1.0f);
    ASSERT_GE(first, 0);
    device->stop(first);
    int second = device->play(path("long.wav"), false, 0.5f);
    ASSERT_GE(second, 0);
    // The checks below prove something only if both voices had the same channel, so the test ends
    // here otherwise.
    ASSERT_EQ(channelOf(first), channelOf(second));  // the freed channel is taken again
    EXPECT_FALSE(device->isPlaying(first));
    EXPECT_TRUE(device->isPlaying(second));
    device->setVolume(first, 0.0f);  // names the old voice: no effect on the new one
    device->stop(first);
    EXPECT_TRUE(device->isPlaying(second));
    // A volume of -1 queries without changing anything. 0.5 of the mixer's 128 is 64, so the stale
    // setVolume to 0 did not get through.
    EXPECT_EQ(Mix_Volume(channelOf(second), -1), 64);
    EXPECT_FALSE(device->isPlaying(-1));
    EXPECT_FALSE(device->isPlaying(123456789));
}

TEST_F(SdlAudioDeviceTest, VolumesMapOntoTheMixerScale) {
    // Values outside 0 to 1 are clamped: 2.0 gives 128 and -1.0 gives 0. NaN fails ordinary
    // comparisons, so it has its own case and must come out silent.
    const std::pair<float, int> cases[] = {{0.0f, 0},   {0.5f, 64}, {1.0f, 128},
                                           {2.0f, 128}, {-1.0f, 0}, {NAN, 0}};
    int voice = device->play(path("long.wav"), true, 1.0f);
    ASSERT_GE(voice, 0);
    for (auto [volume, mixer] : cases) {
        device->setVolume(voice, volume);
        EXPECT_EQ(Mix_Volume(channelOf(voice), -1), mixer) << "volume " << volume;
    }
}

TEST_F(SdlAudioDeviceTest, UnloadWhilePlayingStopsTheVoicesFirst) {
    int a = device->play(path("long.wav"), true, 1.0f);
    int b = device->play(path("long.wav"), false, 1.0f);
    int other = device->play(path("beep.wav"), true, 1.0f);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // let the mixer thread be inside it
    // Two voices, one looping and one not, share this sound. Both must end before its samples are
    // freed, because the mixer thread reads them while playing.
    device->unload(path("long.wav"));
    EXPECT_FALSE(device->isPlaying(a));
    EXPECT_FALSE(device->isPlaying(b));
    EXPECT_TRUE(device->isPlaying(other));
    EXPECT_EQ(device->cachedCount(), 1u);
    // Played again, it is read again.
    int again = device->play(path("long.wav"), false, 1.0f);
    EXPECT_GE(again, 0);
    EXPECT_TRUE(device->isPlaying(again));
    device->unloadAll();
    EXPECT_FALSE(device->isPlaying(again));
    EXPECT_FALSE(device->isPlaying(other));
    EXPECT_EQ(device->cachedCount(), 0u);
}

TEST_F(SdlAudioDeviceTest, PausedVoicesStayTheirs) {
    int voice = device->play(path("beep.wav"), false, 1.0f);
    ASSERT_GE(voice, 0);
    device->pauseAll();
    EXPECT_EQ(Mix_Paused(channelOf(voice)), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // three times its length
    EXPECT_TRUE(device->isPlaying(voice));
    int next = device->play(path("beep.wav"), false, 1.0f);
    // A paused voice still occupies its channel, so a new play has to go elsewhere.
    EXPECT_NE(channelOf(next), channelOf(voice));
    device->resumeAll();
    EXPECT_EQ(Mix_Paused(channelOf(voice)), 0);
    EXPECT_TRUE(waitUntilDone(voice));
}

TEST_F(SdlAudioDeviceTest, ReadsThroughTheAssetRoot) {
    // From here a bare file name resolves against the temporary directory; the other tests pass
    // full paths.
    vx::FileUtils::instance().setAssetRoot(dir.string());
    EXPECT_TRUE(device->load("beep.wav"));
    EXPECT_GE(device->play("beep.wav", false, 1.0f), 0);
}

TEST_F(SdlAudioDeviceTest, MoreVoicesThanTheFirstChannels) {
    std::vector<int> voices;
    // The voices loop so that none runs out and frees a channel during the test; the last eight
    // fit only if the device adds channels.
    for (int i = 0; i < vx::SdlAudioDevice::kInitialChannels + 8; ++i)
        voices.push_back(device->play(path("long.wav"), true, 1.0f));
    for (int v : voices) EXPECT_TRUE(device->isPlaying(v)) << v;
}

TEST_F(SdlAudioDeviceTest, UnreadableFilesAreRefused) {
    std::vector<uint8_t> wav = makeWav(0.05);
    std::vector<uint8_t> badFormat = wav;
    // The format tag follows 12 bytes of RIFF header and 8 of chunk header, so byte 20 is its low
    // half and the tag reads 0x0055.
    badFormat[20] = 0x55;  // format tag: not PCM nor anything known
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The cuts fall at chosen places: 12 bytes end right after WAVE, and 30 bytes leave 10 of the
    // 16 that the fmt chunk announces.
    const Case cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"header only", std::vector<uint8_t>(wav.begin(), wav.begin() + 12)},
        {"cut inside fmt", std::vector<uint8_t>(wav.begin(), wav.begin() + 30)},
        {"unknown format", badFormat},
        {"riff of zeros", std::vector<uint8_t>(64, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round overwrites the same path, so a failed load must leave nothing in the cache
        // under that name.
        write("bad.wav", c.bytes);
        EXPECT_FALSE(device->load(path("bad.wav")));
        EXPECT_EQ(device->play(path("bad.wav"), false, 1.0f), -1);
    }
    EXPECT_FALSE(device->load(path("missing.wav")));
    EXPECT_EQ(device->cachedCount(), 0u);
}

// A device that will not open (here: a driver that does not exist) gives way to the silent driver,
// and the choice is not left behind for the next start.
TEST(SdlAudioDeviceOpen, FallsBackToTheSilentDriver) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the pointer getenv returned; afterwards the pointer
    // serves only to tell set from unset.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string note;
    bool fellBack = false;
    auto device = vx::SdlAudioDevice::open(&note, &fellBack);
    ASSERT_NE(device, nullptr) << note;
    EXPECT_TRUE(fellBack);
    EXPECT_EQ(device->driver(), "dummy");
    // The note is filled although open succeeded: it tells why the silent driver was used.
    EXPECT_FALSE(note.empty());
    // SDL_GetHint falls back to the environment variable, so an override left by the fallback
    // would show here instead of the requested name.
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_AUDIODRIVER), "no-such-driver");
    device.reset();
    // Destroying the device alone must close the audio subsystem, hence the check before SDL_Quit.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    SDL_Quit();
    before ? setenv("SDL_AUDIODRIVER", saved.c_str(), 1) : unsetenv("SDL_AUDIODRIVER");
}

TEST_F(SdlAudioDeviceTest, NothingAfterShutdown) {
    device->shutdown();
    EXPECT_FALSE(device->load(path("beep.wav")));
    EXPECT_EQ(device->play(path("beep.wav"), false, 1.0f), -1);
    device->pauseAll();
    device->resumeAll();
    device->unloadAll();
    // Shutdown can be repeated; TearDown calls it once more on this same device.
    device->shutdown();
}

// Compressed sounds decode on the device's thread: the voice exists at once, holds its channel and
// volume, and starts at the next update once its sound is ready. Two plays of one file decode it once.
TEST_F(SdlAudioDeviceTest, CompressedSoundsStartOnceDecodedOffTheFrameThread) {
    const std::string tick = std::string(VANTOR_TEST_DATA_DIR) + "/audio/tick.ogg";
    const int first = device->play(tick, true, 0.5f);
    const int second = device->play(tick, false, 1.0f);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(channelOf(first), channelOf(second));
    // Waiting is counted by voice, not by file: two voices wait on a single decode.
    EXPECT_EQ(device->waitingCount(), 2u);
    EXPECT_TRUE(device->isPlaying(first));
    EXPECT_FALSE(Mix_Playing(channelOf(first)));  // not started: the sound is not there yet
    EXPECT_EQ(Mix_Volume(channelOf(first), -1), MIX_MAX_VOLUME / 2);
    // A third voice never takes a channel a waiting voice holds.
    const int beep = device->play(path("beep.wav"), false, 1.0f);
    EXPECT_NE(channelOf(beep), channelOf(first));
    EXPECT_NE(channelOf(beep), channelOf(second));

    // Blocks until the decoder is done and starts the waiting voices on this thread, so the checks
    // below need no sleep.
    device->finishDecoding();
    EXPECT_EQ(device->waitingCount(), 0u);
    EXPECT_EQ(device->cachedCount(), 2u);  // tick.ogg once, beep.wav
    EXPECT_TRUE(Mix_Playing(channelOf(first)));
    EXPECT_EQ(Mix_Volume(channelOf(first), -1), MIX_MAX_VOLUME / 2);
    EXPECT_TRUE(device->isPlaying(first));
    EXPECT_TRUE(waitUntilDone(second));  // the one-shot plays to its end
    EXPECT_TRUE(device->isPlaying(first));

    // Cached now: the next play starts on the spot.
    const int again = device->play(tick, false, 1.0f);
    EXPECT_EQ(device->waitingCount(), 0u);
    EXPECT_TRUE(Mix_Playing(channelOf(again)));
}

TEST_F(SdlAudioDeviceTest, AWaitingVoiceCanBeStoppedOrPaused) {
    const std::string tick = std::string(VANTOR_TEST_DATA_DIR) + "/audio/tick.ogg";
    // A copy under a new path gives the second half a sound that is not cached yet; tick.ogg may
    // already be decoded by then.
    fs::copy_file(tick, dir / "other.ogg");
    const int stopped = device->play(tick, true, 1.0f);
    device->stop(stopped);
    EXPECT_FALSE(device->isPlaying(stopped));
    device->finishDecoding();
    // The decode finishing after the stop must not bring the voice back.
    EXPECT_FALSE(Mix_Playing(channelOf(stopped)));
    EXPECT_FALSE(device->isPlaying(stopped));

    device->pauseAll();
    const int paused = device->play(path("other.ogg"), true, 1.0f);
    device->finishDecoding();
    EXPECT_EQ(device->waitingCount(), 1u);  // decoded, but nothing starts while paused
    EXPECT_TRUE(device->isPlaying(paused));
    // Resuming starts the voice that was held back, without another call to finishDecoding.
    device->resumeAll();
    EXPECT_EQ(device->waitingCount(), 0u);
    EXPECT_TRUE(Mix_Playing(channelOf(paused)));
}

TEST_F(SdlAudioDeviceTest, ACompressedFileThatDoesNotDecodeEndsItsVoice) {
    // Starts with the Ogg page signature and goes on with filler, so the name and first bytes look
    // right but decoding fails.
    std::vector<uint8_t> junk = {'O', 'g', 'g', 'S'};
    junk.resize(4096, 0x5a);
    write("junk.ogg", junk);
    const int voice = device->play(path("junk.ogg"), true, 1.0f);
    // The play is accepted because the file exists; the bad content shows only once the decoder
    // has run, and that ends even a looping voice.
    ASSERT_GE(voice, 0);
    EXPECT_TRUE(device->isPlaying(voice));
    device->finishDecoding();
    EXPECT_FALSE(device->isPlaying(voice));
    EXPECT_EQ(device->cachedCount(), 0u);
    EXPECT_EQ(device->waitingCount(), 0u);
    EXPECT_EQ(device->play(path("missing.ogg"), true, 1.0f), -1);  // a missing file is known at once

    // A shutdown while the decoder works waits for it and leaves nothing behind.
    const int late = device->play(std::string(VANTOR_TEST_DATA_DIR) + "/audio/tick.ogg", true, 1.0f);
    EXPECT_GE(late, 0);
    device->shutdown();
    EXPECT_FALSE(device->isPlaying(late));
    EXPECT_EQ(device->cachedCount(), 0u);
}

}  // namespace
