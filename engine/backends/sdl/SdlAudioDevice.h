// Sounds through the mixer library: decoded chunks cached by path, one mixer channel per voice.
//
// A compressed file (Ogg, FLAC, MP3: music, mostly) that play() finds uncached is decoded on a thread
// of the device's, since a whole piece of music takes a tenth of a second and more: the voice is
// handed out at once, counts as playing, keeps its channel and takes volume changes and a stop, and
// starts at the first update() after its sound is ready (or ends there, with a warning, when the
// file does not decode). Other files, and everything load() is asked for, are decoded on the spot.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "audio/AudioDevice.h"

struct Mix_Chunk;

namespace vx {

class SdlAudioDevice : public AudioDevice {
public:
    // Opens the default audio device, or the silent "dummy" driver when that fails; `fellBack` then
    // says so and `error` holds why the default one did not open. Null, with both reasons in
    // `error`, when neither opens.
    static std::unique_ptr<SdlAudioDevice> open(std::string* error, bool* fellBack = nullptr);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    const char* name() const override { return "sdl"; }
    bool load(const std::string& path) override;
    void unload(const std::string& path) override;
    void unloadAll() override;
    int play(const std::string& path, bool loop, float volume) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume) override;
    bool isPlaying(int voice) const override;
    void pauseAll() override;
    void resumeAll() override;
    // Starts the voices whose sounds the decoder finished.
    void update(float dt) override;
    void shutdown() override;

    // Voices waiting for their sound to be decoded.
    size_t waitingCount() const { return m_waiting.size(); }
    // Waits until the decoder is idle, then starts what it finished (tests; before a shutdown).
    void finishDecoding();

    // The audio driver in use ("dummy" when the fallback was taken).
    const std::string& driver() const { return m_driver; }
    size_t cachedCount() const { return m_chunks.size(); }

    static constexpr int kInitialChannels = 32;
    static constexpr int kMaxChannels = 256;  // also the stride of voice numbers

private:
    SdlAudioDevice() = default;
    // The channel a voice number names, while that voice is still the channel's latest; else -1.
    int channelOf(int voice) const;
    int freeChannel();
    void haltChunk(Mix_Chunk* chunk);
    // Reads a file; empty (with the reason logged) when it cannot be played.
    std::vector<uint8_t> readSound(const std::string& path);
    bool cacheDecoded(const std::string& path, Mix_Chunk* chunk, const std::string& why);
    int newVoice(int ch);
    int playLater(const std::string& path, std::vector<uint8_t> data, bool loop, float volume);
    void takeDecoded();
    void startWaiting();
    void stopDecoder();
    void decodeLoop();

    // A voice handed out before its sound was decoded, holding its channel.
    struct Waiting {
        std::string path;
        int channel;
        bool loop;
    };
    // A decode for the decoder thread, and what it gave.
    struct Decode {
        std::string path;
        std::vector<uint8_t> data;
        Mix_Chunk* chunk = nullptr;
        std::string error;
    };

    std::unordered_map<std::string, Mix_Chunk*> m_chunks;
    std::map<int, Waiting> m_waiting;  // by voice number
    std::set<std::string> m_decoding;  // paths handed to the decoder, not yet taken back
    bool m_paused = false;             // pauseAll() until resumeAll(): waiting voices wait on

    // Shared with the decoder thread.
    std::mutex m_decodeMutex;
    std::condition_variable m_decodeWake, m_decodeIdle;
    std::deque<Decode> m_toDecode;
    std::deque<Decode> m_decoded;
    bool m_decoderBusy = false, m_decoderStop = false;
    std::thread m_decoder;

    std::set<std::string> m_reported;  // files already said to be unreadable
    std::vector<int> m_generation;     // per channel, bumped at each start
    int m_channels = 0;
    std::string m_driver;
    bool m_open = false;
};

}  // namespace vx
