/*
 * Maps the ids handed to the game onto the voice numbers of the current device, and records both
 * in the journal. One shared state holds the device, the live sounds and the failures already
 * logged. A successful play adds an entry. Stop, uncache, a device change, or a query or frame
 * update that finds the voice finished removes it, so an id without an entry reads as Error.
 */
#include "audio/AudioEngine.h"

#include <map>
#include <set>

#include "audio/QuietAudioDevice.h"
#include "base/Log.h"

namespace vx {

namespace {

struct Sound {
    int voice = -1;
    std::string path;
    float volume = 1;
    bool paused = false;
};

struct EngineState {
    std::unique_ptr<AudioDevice> device;
    std::map<int, Sound> sounds;  // live ids
    // Not reset by end() or setDevice(), so ids from an earlier device cannot match new sounds.
    int nextId = 0;
    std::set<std::string> reported;  // files whose load failure was already explained
};

EngineState& state() {
    static EngineState s;
    return s;
}

// Creates the quiet device on first need, so callers never see a null device, even after end() or
// setDevice(nullptr).
AudioDevice& dev() {
    auto& s = state();
    if (!s.device) s.device = std::make_unique<QuietAudioDevice>();
    return *s.device;
}

Journal& journal() { return Journal::get("audio"); }

float clampVolume(float v) {
    // NaN fails every comparison, so a plain v <= 0 test would let it through; here -0.2 and NaN
    // give 0, and 1.7 gives 1.
    if (!(v > 0)) return 0;  // also NaN
    return v > 1 ? 1 : v;
}

// The insert doubles as the once-per-file check; uncaching the path clears it, so a later failure
// is logged again.
void reportLoadFailure(const std::string& path) {
    auto& s = state();
    if (!s.reported.insert(path).second) return;
    std::string why = dev().lastError();
    if (why.empty()) why = "cannot be loaded";
    logAt(LogLevel::Warning, "audio: %s: %s", path.c_str(), why.c_str());
    journal().add("error " + path + ": " + why);
}

// A null path matches every sound. Voices are stopped before their entries go, since the entry
// holds the only voice number kept here.
void dropSoundsOf(const std::string* path) {
    auto& s = state();
    for (auto it = s.sounds.begin(); it != s.sounds.end();) {
        if (!path || it->second.path == *path) {
            dev().stop(it->second.voice);
            it = s.sounds.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

int AudioEngine::play2d(const std::string& path, bool loop, float volume) {
    auto& s = state();
    volume = clampVolume(volume);
    int voice = path.empty() ? -1 : dev().play(path, loop, volume);
    int id = kInvalidId;
    // A failed play uses up no id: after ids 0 and 1, a failure returns -1 and the next success
    // gets 2.
    if (voice >= 0) {
        id = s.nextId++;
        s.sounds[id] = Sound{voice, path, volume, false};
    }
    journal().addf("play %s loop=%d volume=%.2f -> %d", path.c_str(), loop ? 1 : 0, volume, id);
    if (voice < 0 && !path.empty()) reportLoadFailure(path);
    return id;
}

void AudioEngine::stop(int id) {
    auto& s = state();
    journal().addf("stop %d", id);
    auto it = s.sounds.find(id);
    if (it == s.sounds.end()) return;
    dev().stop(it->second.voice);
    s.sounds.erase(it);
}

void AudioEngine::stopAll() {
    journal().add("stopAll");
    dropSoundsOf(nullptr);
}

void AudioEngine::setVolume(int id, float volume) {
    auto& s = state();
    volume = clampVolume(volume);
    journal().addf("volume %d %.2f", id, volume);
    auto it = s.sounds.find(id);
    if (it == s.sounds.end()) return;
    it->second.volume = volume;
    dev().setVolume(it->second.voice, volume);
}

float AudioEngine::getVolume(int id) {
    // This check comes first because operator[] would insert a default entry for an unknown id.
    if (getState(id) == AudioState::Error) return 0;
    return state().sounds[id].volume;
}

AudioState AudioEngine::getState(int id) {
    auto& s = state();
    auto it = s.sounds.find(id);
    if (it == s.sounds.end()) return AudioState::Error;
    // The device must report a paused voice as playing, otherwise its id would be erased here and
    // read Error.
    if (!dev().isPlaying(it->second.voice)) {
        s.sounds.erase(it);
        return AudioState::Error;
    }
    return it->second.paused ? AudioState::Paused : AudioState::Playing;
}

void AudioEngine::preload(const std::string& path) { preload(path, nullptr); }

void AudioEngine::preload(const std::string& path, std::function<void(bool)> done) {
    // An empty path skips the device and the failure log, but the callback still receives false.
    bool ok = !path.empty() && dev().load(path);
    journal().addf("preload %s -> %s", path.c_str(), ok ? "ok" : "failed");
    if (!ok && !path.empty()) reportLoadFailure(path);
    if (done) done(ok);
}

void AudioEngine::uncache(const std::string& path) {
    journal().add("uncache " + path);
    dropSoundsOf(&path);
    dev().unload(path);
    state().reported.erase(path);
}

void AudioEngine::uncacheAll() {
    journal().add("uncacheAll");
    dropSoundsOf(nullptr);
    dev().unloadAll();
    state().reported.clear();
}

void AudioEngine::pauseAll() {
    journal().add("pauseAll");
    for (auto& [id, sound] : state().sounds) sound.paused = true;
    dev().pauseAll();
}

void AudioEngine::resumeAll() {
    journal().add("resumeAll");
    for (auto& [id, sound] : state().sounds) sound.paused = false;
    dev().resumeAll();
}

void AudioEngine::end() {
    auto& s = state();
    journal().add("end");
    // Tested directly because dev() would build a quiet device just to shut it down. Sounds stop
    // while their device still exists.
    if (s.device) {
        dropSoundsOf(nullptr);
        s.device->shutdown();
        s.device.reset();
    }
    s.sounds.clear();
    s.reported.clear();
}

void AudioEngine::update(float dt) {
    auto& s = state();
    // The device advances first, so a voice that ends in this step loses its id in the same call.
    dev().update(dt);
    for (auto it = s.sounds.begin(); it != s.sounds.end();) {
        if (dev().isPlaying(it->second.voice))
            ++it;
        else
            it = s.sounds.erase(it);
    }
}

void AudioEngine::setDevice(std::unique_ptr<AudioDevice> device) {
    auto& s = state();
    if (s.device) {
        dropSoundsOf(nullptr);
        s.device->shutdown();
    }
    s.sounds.clear();
    s.reported.clear();
    s.device = std::move(device);
}

AudioDevice& AudioEngine::device() { return dev(); }

size_t AudioEngine::liveCount() {
    auto& s = state();
    size_t n = 0;
    for (auto it = s.sounds.begin(); it != s.sounds.end();) {
        // getState() may erase the current entry, so the next iterator is taken beforehand;
        // erasing from a map leaves other iterators valid.
        auto next = std::next(it);
        if (getState(it->first) != AudioState::Error) ++n;
        it = next;
    }
    return n;
}

}  // namespace vx
