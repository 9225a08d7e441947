// Sounds through the mixer library: decoded chunks cached by path, one mixer channel per voice.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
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
    void shutdown() override;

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

    std::unordered_map<std::string, Mix_Chunk*> m_chunks;
    std::set<std::string> m_reported;  // files already said to be unreadable
    std::vector<int> m_generation;     // per channel, bumped at each start
    int m_channels = 0;
    std::string m_driver;
    bool m_open = false;
};

}  // namespace vx
