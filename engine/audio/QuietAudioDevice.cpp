/*
 * Stands in for playback by counting seconds down. load keeps a file's length in m_cache, play
 * copies it into a voice under a new id, and update subtracts the elapsed time and erases
 * one-shots that run out. A voice is playing exactly as long as it is in m_voices, paused or not.
 */
#include "audio/QuietAudioDevice.h"

#include "audio/AudioHeader.h"
#include "platform/FileUtils.h"

namespace vx {

bool QuietAudioDevice::load(const std::string& path) {
    // A cached path is not read again until it is unloaded; a failed load is not cached, so the
    // next call tries the file again.
    if (m_cache.count(path)) return true;
    std::vector<uint8_t> bytes = FileUtils::instance().getDataFromFile(path);
    if (bytes.empty()) {
        m_lastError = FileUtils::instance().isFileExist(path) ? "empty or unreadable file" : "no such file";
        return false;
    }
    AudioHeader header;
    std::string why;
    if (!readAudioHeader(bytes.data(), bytes.size(), header, &why)) {
        m_lastError = why;
        return false;
    }
    m_cache[path] = header.seconds;
    return true;
}

void QuietAudioDevice::unload(const std::string& path) {
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        if (it->second.path == path)
            it = m_voices.erase(it);
        else
            ++it;
    }
    m_cache.erase(path);
}

void QuietAudioDevice::unloadAll() {
    m_voices.clear();
    m_cache.clear();
}

int QuietAudioDevice::play(const std::string& path, bool loop, float volume) {
    if (!load(path)) return -1;
    int voice = m_nextVoice++;
    if (m_nextVoice < 0) m_nextVoice = 0;  // wrapped after two billion voices
    Voice v;
    v.path = path;
    v.loop = loop;
    v.volume = volume;
    v.left = m_cache[path];
    m_voices[voice] = v;
    return voice;
}

void QuietAudioDevice::stop(int voice) { m_voices.erase(voice); }

void QuietAudioDevice::setVolume(int voice, float volume) {
    auto it = m_voices.find(voice);
    if (it != m_voices.end()) it->second.volume = volume;
}

bool QuietAudioDevice::isPlaying(int voice) const { return m_voices.count(voice) > 0; }

void QuietAudioDevice::pauseAll() {
    for (auto& [id, v] : m_voices) v.paused = true;
}

void QuietAudioDevice::resumeAll() {
    for (auto& [id, v] : m_voices) v.paused = false;
}

void QuietAudioDevice::update(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0)) return;
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        Voice& v = it->second;
        if (!v.loop && !v.paused) {
            // A 1.0 second sound updated with 0.25 ends in the fourth call.
            v.left -= dt;
            if (v.left <= 0) {
                it = m_voices.erase(it);
                continue;
            }
        }
        ++it;
    }
}

void QuietAudioDevice::shutdown() { unloadAll(); }

double QuietAudioDevice::duration(const std::string& path) const {
    auto it = m_cache.find(path);
    // -1.0 tells an uncached path from a cached file of zero length.
    return it == m_cache.end() ? -1.0 : it->second;
}

}  // namespace vx
