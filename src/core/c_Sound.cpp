/*
 * Plays one-shot sounds, cross-faded music, one looping "fall" sound and one looping beep through
 * the audio engine, finding files by name in g_Resources. During a cross-fade m_InMusicId rises
 * and m_OutMusicId sinks; when it ends the new track moves to m_OutMusicId, where a steadily
 * playing track stays. The setters start loops and set targets, and update moves the volumes, so
 * it has to run every frame. Files that are not kept cached are released after use.
 */
#include "core/c_Sound.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioEngine.h"
#include "core/Statistics.h"
#include "core/c_Resource.h"
#include "core/c_Resources.h"
#include "core/c_FrameworkLinks.h"

c_Sound* g_Sound = nullptr;

bool SoundIsOn() { return c_FrameworkLinks::current().SoundOn(); }
bool MusicIsOn() { return c_FrameworkLinks::current().MusicOn(); }

namespace {

c_Resource* findResource(const char* name) { return g_Resources ? g_Resources->FindResourceByName(name) : nullptr; }

}  // namespace

c_Sound::c_Sound() = default;

c_Sound::~c_Sound() {
    vx::AudioEngine::uncacheAll();
    vx::AudioEngine::end();
    m_PendingSounds.clear();
}

void c_Sound::Init() {
    m_OutMusicId = m_InMusicId = m_BeepId = m_FallId = -1;
    m_MusicName.clear();
    m_PrevMusicName.clear();
    m_FallName.clear();
    m_FadeTime = 0;
    m_FallTarget = m_FallVolume = 0;
    m_Paused = false;
    m_PendingSounds.clear();
}

int c_Sound::MusicTargetFor(int volume) {
    // Lifts quiet settings: 50 gives 0.5^0.55 * 1.25, about 0.853, so 85. From 67 upwards the
    // result is capped at 100.
    const double v = std::clamp(volume, 0, 100) / 100.0;
    return std::min(100, static_cast<int>(std::pow(v, 0.55) * 1.25 * 100.0));
}

int c_Sound::playSound(const char* name, int volume) {
    if (m_Paused || !name || !SoundIsOn()) return -1;
    c_Resource* r = findResource(name);
    if (!r) {
        // insert tells whether the name is new, so each missing sound is reported once per c_Sound
        // object.
        if (m_ReportedMissing.insert(name).second) SendStatistic("NoSoundName", name);
        return -1;
    }
    const int id = vx::AudioEngine::play2d(r->m_Path, false, static_cast<float>(volume) / 100.0f);
    // Files that are not kept get a time limit; when it runs out, update stops the sound and
    // uncaches the file.
    if (!r->m_KeepCached) m_PendingSounds.push_front({r->m_Path, kPendingSeconds, id});
    return id;
}

void c_Sound::releaseMusicFile(const std::string& name) {
    if (c_Resource* r = findResource(name.c_str()); r && !r->m_KeepCached) vx::AudioEngine::uncache(r->m_Path);
}

void c_Sound::SetAmbient(const char* name, int volume) {
    if (m_Paused) return;
    // Asking again for the current track must not restart it. An unknown name also leaves the
    // music as it is, while a null name goes on and fades out what plays.
    if (name && m_MusicName == name) return;
    c_Resource* r = name ? findResource(name) : nullptr;
    if (name && !r) return;

    m_FadeTime = kFadeSeconds;
    if (m_InMusicId != -1) {
        // A fade was under way: what was fading out stops now, what was fading in fades out.
        if (m_OutMusicId != -1) {
            vx::AudioEngine::stop(m_OutMusicId);
            releaseMusicFile(m_PrevMusicName);
        }
        m_OutMusicId = m_InMusicId;
        m_InMusicId = -1;
    }
    // Taken from the engine, so a track caught halfway through its fade-in sinks from the level it
    // has reached, without a jump.
    if (m_OutMusicId != -1)
        m_OutMusicStart = static_cast<int>(vx::AudioEngine::getVolume(m_OutMusicId) * 100.0f);
    if (name && MusicIsOn()) {
        m_MusicTarget = MusicTargetFor(volume);
        m_PrevMusicName = m_MusicName;
        m_MusicName = name;
        m_InMusicId = vx::AudioEngine::play2d(r->m_Path, true, 0.0f);
    }
}

void c_Sound::SetFall(int volume, const char* name) {
    if (!SoundIsOn()) return;
    if (volume <= 0) {
        // The loop is not cut off here: update lowers it step by step and stops it at 0.
        if (m_FallId != -1) m_FallTarget = 0;
        return;
    }
    if (!name) return;
    if (m_FallId != -1 && m_FallName == name) {
        m_FallTarget = volume;
        return;
    }
    // An unknown name changes nothing: the loop that plays goes on.
    c_Resource* r = findResource(name);
    if (!r) return;
    if (m_FallId != -1) vx::AudioEngine::stop(m_FallId);
    // A different loop takes over at the volume the previous one had reached, and update carries
    // it on to the new target.
    m_FallId = vx::AudioEngine::play2d(r->m_Path, true, static_cast<float>(m_FallVolume) / 100.0f);
    m_FallName = name;
    m_FallTarget = volume;
}

void c_Sound::SetBeep(const char* name, int volume) {
    if (m_BeepId != -1) {
        vx::AudioEngine::stop(m_BeepId);
        m_BeepId = -1;
    }
    if (!name || !SoundIsOn()) return;
    if (c_Resource* r = findResource(name))
        m_BeepId = vx::AudioEngine::play2d(r->m_Path, true, static_cast<float>(volume) / 100.0f);
}

bool c_Sound::IsPlaying(int id) const { return vx::AudioEngine::getState(id) == vx::AudioState::Playing; }

void c_Sound::StopMusic() {
    if (m_OutMusicId != -1) vx::AudioEngine::stop(m_OutMusicId);
    if (m_InMusicId != -1) vx::AudioEngine::stop(m_InMusicId);
    m_OutMusicId = m_InMusicId = -1;
    if (m_FallId != -1) {
        vx::AudioEngine::stop(m_FallId);
        m_FallId = -1;
        m_FallTarget = m_FallVolume = 0;
        m_FallName.clear();
    }
    for (const auto& p : m_PendingSounds) {
        vx::AudioEngine::stop(p.id);
        vx::AudioEngine::uncache(p.path);
    }
    m_PendingSounds.clear();
    // Forgetting the name lets SetAmbient start the same track again; with the name kept it would
    // return early.
    m_MusicName.clear();
    m_FadeTime = 0;
    m_OutMusicStart = 0;
}

void c_Sound::Pause() {
    StopMusic();
    m_Paused = true;
}

void c_Sound::Resume() {
    StopMusic();
    // Cleared before SoundResumed, so that music or sounds started from that call are not refused.
    m_Paused = false;
    c_FrameworkLinks::current().SoundResumed();
}

void c_Sound::update(float dt) {
    if (m_FadeTime != 0) {
        m_FadeTime -= dt;
        const float t = m_FadeTime;
        const float target = static_cast<float>(m_MusicTarget) / 100.0f;
        const float start = static_cast<float>(m_OutMusicStart) / 100.0f;
        if (t <= 0) {
            if (m_InMusicId != -1) vx::AudioEngine::setVolume(m_InMusicId, target);
            if (m_OutMusicId != -1) {
                vx::AudioEngine::setVolume(m_OutMusicId, 0);
                vx::AudioEngine::stop(m_OutMusicId);
                releaseMusicFile(m_PrevMusicName);
            }
            m_FadeTime = 0;
            // The finished fade-in becomes the track that the next change will fade out. With no
            // new track both ids end at -1.
            m_OutMusicId = m_InMusicId;
            m_InMusicId = -1;
        } else {
            if (m_InMusicId != -1)
                vx::AudioEngine::setVolume(m_InMusicId, std::min(target, (kFadeSeconds - t) / kFadeSeconds * target));
            // The old track is silent by the time 2 seconds are left, while the new one is still
            // rising: from a start of 0.8, it is at 0.4 with 2.75 seconds left.
            if (m_OutMusicId != -1)
                vx::AudioEngine::setVolume(m_OutMusicId, std::max(0.0f, (t - 2.0f) / 1.5f * start));
        }
    }

    // Moves by one point per update, whatever dt is: from 30 down to 0 takes 30 updates. As these
    // are whole numbers, a step down cannot pass the target and set off the step up below.
    if (m_FallTarget < m_FallVolume) {
        --m_FallVolume;
        if (m_FallVolume <= 0) {
            m_FallVolume = 0;
            if (m_FallId != -1) vx::AudioEngine::stop(m_FallId);
            m_FallId = -1;
        } else if (m_FallId != -1) {
            vx::AudioEngine::setVolume(m_FallId, static_cast<float>(m_FallVolume) / 100.0f);
        }
    }
    if (m_FallVolume < m_FallTarget) {
        ++m_FallVolume;
        if (m_FallId != -1) vx::AudioEngine::setVolume(m_FallId, static_cast<float>(m_FallVolume) / 100.0f);
    }

    for (auto it = m_PendingSounds.begin(); it != m_PendingSounds.end();) {
        it->timeLeft -= dt;
        if (it->timeLeft < 0) {
            // Stopped before its file leaves the cache, even if the sound is still playing when
            // the time is up.
            vx::AudioEngine::stop(it->id);
            vx::AudioEngine::uncache(it->path);
            it = m_PendingSounds.erase(it);
        } else {
            ++it;
        }
    }
}
