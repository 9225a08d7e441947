// What a backend gives the audio engine: decoded sounds in a cache, and voices that play them.
// The audio engine (AudioEngine.h) owns the ids, volumes and states the game sees; a device only
// plays. All calls come from the frame thread.
#pragma once

#include <string>

namespace vx {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual const char* name() const = 0;

    // Decodes a file (asset path or absolute) into the cache. False when missing or unreadable.
    virtual bool load(const std::string& path) = 0;
    // Drops a cached file. Voices still playing it are stopped first, so this is always safe.
    virtual void unload(const std::string& path) = 0;
    virtual void unloadAll() = 0;

    // Starts a voice (loading the file if needed); returns a voice number >= 0, or -1.
    virtual int play(const std::string& path, bool loop, float volume) = 0;
    virtual void stop(int voice) = 0;
    virtual void setVolume(int voice, float volume) = 0;  // 0..1
    // False once a one-shot voice has finished or the voice was stopped.
    virtual bool isPlaying(int voice) const = 0;

    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    // Called once per frame with the frame time (a device without a clock counts time here).
    virtual void update(float dt) { (void)dt; }
    virtual void shutdown() = 0;
    // Why the last load or play failed, when the device can say (shown once per file).
    virtual std::string lastError() const { return {}; }
};

}  // namespace vx
