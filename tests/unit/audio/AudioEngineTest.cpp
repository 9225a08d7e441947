/*
 * Runs the static AudioEngine against small sound files written for each test, with a quiet device
 * that tests can ask about voices, cache and durations. Every sound is started by path and then
 * followed through the int id that comes back; update calls move its time forward. The checks read
 * three places: the engine's state per id, the device, and the "audio" journal of calls. Engine
 * and journal outlive a single test, so the fixture installs a new device and clears the journal
 * before each one and ends the engine after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "SoundFixtures.h"
#include "audio/AudioEngine.h"
#include "audio/QuietAudioDevice.h"
#include "base/Log.h"
#include "platform/FileUtils.h"

using vx::AudioEngine;
using vx::AudioState;

namespace {

// Tests give their timing slack in whole frames of this length, so it must stay well below the
// shortest clip, 0.25 s or 15 frames.
constexpr float kFrame = 1.0f / 60.0f;

class AudioEngineTest : public ::testing::Test {
protected:
    // The folder must exist before the writes. The journal is cleared last because the previous
    // test's end() leaves an "end" line there, which would spoil the test that compares the whole
    // journal.
    void SetUp() override {
        // One folder per process: two runs of the suite on one machine must not share files.
        m_root = std::filesystem::path(::testing::TempDir()) / ("vx_audio_" + std::to_string(::getpid()));
        m_dir = m_root / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(m_dir);
        write("half.wav", fixtures::wav(8000, 1, 16, 4000));    // 0.5 s
        write("quarter.ogg", fixtures::ogg(8000, 1, 2000));     // 0.25 s
        write("long.ogg", fixtures::ogg(44100, 2, 44100 * 4));  // 4 s
        write("broken.wav", fixtures::riff({fixtures::chunk("data", fixtures::Bytes(4))}));
        AudioEngine::setDevice(std::make_unique<vx::QuietAudioDevice>());
        vx::Journal::get("audio").clear();
    }
    // The engine ends before its files go. Removing m_root fails while the folder still has
    // contents, and the error_code overload turns that into a value instead of an exception.
    void TearDown() override {
        AudioEngine::end();
        std::filesystem::remove_all(m_dir);
        std::error_code ignored;
        std::filesystem::remove(m_root, ignored);  // when no other test of this process uses it
    }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    // A failed ASSERT returns from this helper only, so SetUp runs on to its end, but GoogleTest
    // then skips the test body.
    void write(const std::string& name, const fixtures::Bytes& b) {
        ASSERT_TRUE(vx::FileUtils::instance().writeDataToFile(b, path(name)));
    }
    // Turns seconds into a whole number of updates. Rounding matters: 0.25 s must give 15 frames
    // even if the float division lands just below 15.
    static void run(float seconds) {
        for (int frames = static_cast<int>(std::lround(seconds / kFrame)); frames > 0; --frames)
            AudioEngine::update(kFrame);
    }
    static std::vector<std::string> journal() { return vx::Journal::get("audio").lines(); }
    // The cast is unchecked, so it holds only while the engine's device is a QuietAudioDevice.
    // Call it afresh after end() rather than keeping the reference, since the device is replaced
    // there.
    vx::QuietAudioDevice& quiet() { return static_cast<vx::QuietAudioDevice&>(AudioEngine::device()); }

    std::filesystem::path m_root;
    std::filesystem::path m_dir;
};

}  // namespace

TEST_F(AudioEngineTest, IdsAreUniqueAndIncreasingAndEachCallIsJournalled) {
    int a = AudioEngine::play2d(path("half.wav"), false, 0.8f);
    int b = AudioEngine::play2d(path("half.wav"), true);
    AudioEngine::stop(a);
    int c = AudioEngine::play2d(path("quarter.ogg"), false, 0.25f);
    AudioEngine::setVolume(b, 0.5f);
    ASSERT_GE(a, 0);
    EXPECT_GT(b, a);
    EXPECT_GT(c, b);  // a stopped id is never handed out again
    // Comparing the full list also catches extra lines: loading a file on its first play adds
    // none. Volumes are written with two decimals, and an omitted volume shows as 1.00.
    std::vector<std::string> expected = {
        "play " + path("half.wav") + " loop=0 volume=0.80 -> " + std::to_string(a),
        "play " + path("half.wav") + " loop=1 volume=1.00 -> " + std::to_string(b),
        "stop " + std::to_string(a),
        "play " + path("quarter.ogg") + " loop=0 volume=0.25 -> " + std::to_string(c),
        "volume " + std::to_string(b) + " 0.50",
    };
    EXPECT_EQ(journal(), expected);
}

TEST_F(AudioEngineTest, OneShotEndsAfterTheLengthInItsHeader) {
    struct Case {
        const char* file;
        float seconds;
    } cases[] = {{"half.wav", 0.5f}, {"quarter.ogg", 0.25f}, {"long.ogg", 4.0f}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.file);
        int id = AudioEngine::play2d(path(c.file));
        ASSERT_GE(id, 0);
        EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
        // Checks two frames either side of the end. For half.wav, 30 frames long, the sound still
        // plays after 28 and is gone after 32. Error here is what an id without a live sound
        // reports, not a playback failure.
        run(c.seconds - 2 * kFrame);
        EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
        run(4 * kFrame);
        EXPECT_EQ(AudioEngine::getState(id), AudioState::Error);
        EXPECT_EQ(AudioEngine::getVolume(id), 0.0f);
        EXPECT_TRUE(quiet().isCached(path(c.file)));  // the file stays cached after the sound ends
    }
    EXPECT_EQ(quiet().voiceCount(), 0u);
}

TEST_F(AudioEngineTest, LoopsNeverEndAndPausedSoundsDoNotAdvance) {
    int loop = AudioEngine::play2d(path("quarter.ogg"), true);
    int once = AudioEngine::play2d(path("half.wav"));
    run(0.25f);
    AudioEngine::pauseAll();
    EXPECT_EQ(AudioEngine::getState(loop), AudioState::Paused);
    EXPECT_EQ(AudioEngine::getState(once), AudioState::Paused);
    // Far longer than the 0.25 s that half.wav has left, so it would end here if paused time
    // counted.
    run(30.0f);
    EXPECT_EQ(AudioEngine::getState(once), AudioState::Paused);
    AudioEngine::resumeAll();
    EXPECT_EQ(AudioEngine::getState(once), AudioState::Playing);
    run(0.2f);
    EXPECT_EQ(AudioEngine::getState(once), AudioState::Playing);  // 0.45 s of its 0.5 s heard
    run(0.1f);
    EXPECT_EQ(AudioEngine::getState(once), AudioState::Error);
    // 240 passes through the 0.25 s loop, which stays the one live sound.
    run(60.0f);
    EXPECT_EQ(AudioEngine::getState(loop), AudioState::Playing);
    EXPECT_EQ(AudioEngine::liveCount(), 1u);
}

TEST_F(AudioEngineTest, VolumesAreKeptPerIdWithinZeroToOne) {
    int id = AudioEngine::play2d(path("half.wav"), true, 0.3f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.3f);
    struct Case {
        // Out-of-range values are clamped to the nearer bound. NaN needs its own case, as it
        // compares false with everything and can slip through a plain min/max clamp.
        float set, read;
    } cases[] = {{0.5f, 0.5f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {NAN, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    for (auto& c : cases) {
        AudioEngine::setVolume(id, c.set);
        EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), c.read) << c.set;
    }
    AudioEngine::setVolume(9999, 0.5f);  // unknown id: no effect
    // A muted live sound also reads 0, so only getState tells it from an unknown id.
    EXPECT_EQ(AudioEngine::getVolume(9999), 0.0f);
    EXPECT_EQ(AudioEngine::getState(9999), AudioState::Error);
    EXPECT_EQ(AudioEngine::getState(-1), AudioState::Error);
}

TEST_F(AudioEngineTest, StopAndStopAll) {
    int a = AudioEngine::play2d(path("half.wav"), true);
    int b = AudioEngine::play2d(path("long.ogg"), true);
    AudioEngine::stop(a);
    AudioEngine::stop(a);  // twice is harmless
    EXPECT_EQ(AudioEngine::getState(a), AudioState::Error);
    EXPECT_EQ(AudioEngine::getState(b), AudioState::Playing);
    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getState(b), AudioState::Error);
    EXPECT_EQ(quiet().voiceCount(), 0u);
    // The journal records the call itself; no separate "stop" line for b follows it.
    EXPECT_EQ(journal().back(), "stopAll");
}

TEST_F(AudioEngineTest, UncacheStopsTheSoundsOfThatFileOnly) {
    int a1 = AudioEngine::play2d(path("half.wav"), true);
    int a2 = AudioEngine::play2d(path("half.wav"));
    int b = AudioEngine::play2d(path("long.ogg"), true);
    AudioEngine::uncache(path("half.wav"));
    EXPECT_EQ(AudioEngine::getState(a1), AudioState::Error);
    EXPECT_EQ(AudioEngine::getState(a2), AudioState::Error);
    EXPECT_EQ(AudioEngine::getState(b), AudioState::Playing);
    EXPECT_FALSE(quiet().isCached(path("half.wav")));
    EXPECT_EQ(quiet().voiceCount(), 1u);
    // The stale ids stay dead through later frames and later calls.
    run(1.0f);
    // Calls on stale ids must not reach the sound that is still playing.
    AudioEngine::setVolume(a1, 0.1f);
    AudioEngine::stop(a2);
    EXPECT_EQ(AudioEngine::getState(b), AudioState::Playing);
    // The file loads again on its next play.
    int again = AudioEngine::play2d(path("half.wav"));
    EXPECT_GT(again, b);
    EXPECT_TRUE(quiet().isCached(path("half.wav")));

    AudioEngine::uncacheAll();
    EXPECT_EQ(AudioEngine::getState(b), AudioState::Error);
    EXPECT_EQ(AudioEngine::getState(again), AudioState::Error);
    EXPECT_EQ(quiet().voiceCount(), 0u);
    EXPECT_FALSE(quiet().isCached(path("long.ogg")));
    auto lines = journal();
    // One line per uncache call, although that call ended two sounds.
    EXPECT_EQ(vx::Journal::get("audio").count("uncache " + path("half.wav")), 1u);
    EXPECT_EQ(lines.back(), "uncacheAll");
}

TEST_F(AudioEngineTest, FilesThatCannotLoadGiveMinusOneAndAreExplainedOnce) {
    struct Case {
        const char* file;
        const char* why;
    } cases[] = {{"missing.wav", "no such file"}, {"broken.wav", "no fmt chunk"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(AudioEngine::play2d(path(c.file)), -1);
        EXPECT_EQ(AudioEngine::play2d(path(c.file), true), -1);
        AudioEngine::preload(path(c.file));
        auto& j = vx::Journal::get("audio");
        // Three attempts per file, two plays and a preload, yet one error line. The play line
        // below also counts one, because the second play is logged with loop=1.
        EXPECT_EQ(j.count("error " + path(c.file) + ": " + c.why), 1u);
        EXPECT_EQ(j.count("play " + path(c.file) + " loop=0 volume=1.00 -> -1"), 1u);
    }
    EXPECT_EQ(AudioEngine::play2d(""), -1);
    EXPECT_EQ(AudioEngine::liveCount(), 0u);
}

TEST_F(AudioEngineTest, PreloadCachesAndReportsToItsCallback) {
    std::vector<bool> results;
    AudioEngine::preload(path("long.ogg"), [&](bool ok) { results.push_back(ok); });
    AudioEngine::preload(path("missing.ogg"), [&](bool ok) { results.push_back(ok); });
    AudioEngine::preload(path("half.wav"));
    // No update has run since the preloads, so both callbacks must have fired already, in call
    // order.
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    EXPECT_TRUE(quiet().isCached(path("long.ogg")));
    EXPECT_TRUE(quiet().isCached(path("half.wav")));
    EXPECT_DOUBLE_EQ(quiet().duration(path("long.ogg")), 4.0);
    EXPECT_TRUE(vx::Journal::get("audio").contains("preload " + path("long.ogg") + " -> ok"));
    EXPECT_TRUE(vx::Journal::get("audio").contains("preload " + path("missing.ogg") + " -> failed"));
}

TEST_F(AudioEngineTest, EndStopsEverythingAndALaterCallStartsOver) {
    int a = AudioEngine::play2d(path("half.wav"), true);
    AudioEngine::preload(path("long.ogg"));
    AudioEngine::end();
    EXPECT_EQ(AudioEngine::getState(a), AudioState::Error);
    EXPECT_EQ(journal().back(), "end");
    // A fresh quiet device: nothing cached, ids keep growing.
    EXPECT_FALSE(quiet().isCached(path("long.ogg")));
    // Works without another setDevice. Because ids carry on past end(), the old id a cannot come
    // to mean this new sound.
    int b = AudioEngine::play2d(path("half.wav"));
    EXPECT_GT(b, a);
    EXPECT_EQ(AudioEngine::getState(b), AudioState::Playing);
}

TEST_F(AudioEngineTest, RelativePathsResolveUnderTheAssetRoot) {
    auto& files = vx::FileUtils::instance();
    std::string saved = files.assetRoot();
    files.setAssetRoot(VANTOR_TEST_DATA_DIR);
    int wav = AudioEngine::play2d("audio/tick.wav");
    int ogg = AudioEngine::play2d("audio/tick.ogg");
    // The asset root is shared by the whole process, so it is put back before the ASSERTs, which
    // could leave the test early.
    files.setAssetRoot(saved);
    ASSERT_GE(wav, 0);
    ASSERT_GE(ogg, 0);
    // Looked up by the relative name given to play2d, although the root has already changed back.
    EXPECT_DOUBLE_EQ(quiet().duration("audio/tick.wav"), 0.1);
    EXPECT_DOUBLE_EQ(quiet().duration("audio/tick.ogg"), 0.1);
}
