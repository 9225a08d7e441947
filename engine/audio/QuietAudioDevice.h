// The audio device used when no backend installed one: no sound, and no clock of its own.
//
// Files are "loaded" by reading their header for the length; a one-shot voice ends once update(dt)
// has counted that much time while it was not paused. Loops never end. Tests and the headless runner
// rely on this to see sounds start, run and finish as they would on a device.
#pragma once

#include <map>
#include <string>

#include "audio/AudioDevice.h"

namespace vx {

class QuietAudioDevice : public AudioDevice {
public:
    const char* name() const override { return "quiet"; }

    bool load(const std::string& path) override;
    void unload(const std::string& path) override;
    void unloadAll() override;

    int play(const std::string& path, bool loop, float volume) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume) override;
    bool isPlaying(int voice) const override;

    void pauseAll() override;
    void resumeAll() override;
    void update(float dt) override;
    void shutdown() override;
    std::string lastError() const override { return m_lastError; }

    // What the device holds, for tests.
    bool isCached(const std::string& path) const { return m_cache.count(path) > 0; }
    size_t voiceCount() const { return m_voices.size(); }
    // The length read from the file's header, or a negative value when not cached.
    double duration(const std::string& path) const;

private:
    struct Voice {
        std::string path;
        bool loop = false;
        bool paused = false;
        float volume = 1;
        double left = 0;  // seconds until a one-shot ends
    };
    std::map<std::string, double> m_cache;  // path -> seconds
    std::map<int, Voice> m_voices;
    int m_nextVoice = 0;
    std::string m_lastError;
};

}  // namespace vx
