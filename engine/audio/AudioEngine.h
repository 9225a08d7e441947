// The audio engine the game calls: sounds by file path, played once or looped, each under an audio
// id that stays unique for the whole run.
//
// Ids start at 0 and only grow; an id whose sound has finished, was stopped or uncached reads
// AudioState::Error from then on, so a stale id can never reach another sound. The sounds are played
// by an AudioDevice (the backend's, or the quiet one when none was installed). Every command is
// written to the "audio" journal; queries (state, volume) are not, as the game polls them each frame.
// Frame thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "audio/AudioDevice.h"

namespace vx {

enum class AudioState {
    Error = -1,    // unknown, finished, stopped or uncached id
    Initializing,  // started but not yet audible (devices that load in the background)
    Playing,
    Paused,
};

class AudioEngine {
public:
    static constexpr int kInvalidId = -1;

    // Plays the file (asset path or absolute) at volume 0..1; returns its id, or -1 when the file
    // cannot be loaded (the reason is logged once per file).
    static int play2d(const std::string& path, bool loop = false, float volume = 1.0f);
    static void stop(int id);
    static void stopAll();
    static void setVolume(int id, float volume);
    // The volume last set for a live id; 0 for an id that reads Error.
    static float getVolume(int id);
    static AudioState getState(int id);

    // Loads the file into the device's cache ahead of its first play.
    static void preload(const std::string& path);
    // As above, then calls `done` with whether the file loaded (at once: loading is synchronous).
    static void preload(const std::string& path, std::function<void(bool)> done);
    // Drops a cached file; the sounds still playing it stop first and their ids read Error.
    static void uncache(const std::string& path);
    static void uncacheAll();

    // Pauses every sound now playing / resumes the paused ones (the application's background moves).
    static void pauseAll();
    static void resumeAll();

    // Stops everything and shuts the device down. A later call starts over on a quiet device.
    static void end();

    // Once per frame from the frame loop: the device counts time, finished sounds read Error.
    static void update(float dt);

    // Installs the backend's device (the sounds of the previous device stop).
    static void setDevice(std::unique_ptr<AudioDevice> device);
    static AudioDevice& device();
    // Ids that still read Playing or Paused (tests).
    static size_t liveCount();
};

}  // namespace vx
