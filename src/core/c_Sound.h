// Sound and music on the engine's audio engine: one-shot sounds by resource name, one music track at
// a time with a 3.5 s cross-fade between tracks, one looping "fall" ambience that steps its volume by
// one percent a frame, and one looping beep. Nothing new plays while the application is in the
// background. The save's sound and music switches decide what plays; before the save exists
// everything plays.
#pragma once

#include <list>
#include <set>
#include <string>

struct s_PendingSound {
    std::string path;        // the file that was played
    float timeLeft = 15.0f;  // seconds until the file is released
    int id = -1;             // its audio id
};

class c_Sound {
public:
    static constexpr float kFadeSeconds = 3.5f;
    static constexpr float kPendingSeconds = 15.0f;

    c_Sound();
    ~c_Sound();
    void Init();

    // The audio id, or -1 (paused, no name, sounds off, unknown name).
    int playSound(const char* name, int volume);
    // Cross-fades to the named music (null: fade the current one out) at volume 0..100.
    void SetAmbient(const char* name, int volume);
    void SetFall(int volume, const char* name);
    void SetBeep(const char* name, int volume);
    bool IsPlaying(int id) const;
    void StopMusic();
    void Pause();
    void Resume();
    void update(float dt);

    // The volume in percent the music curve gives for a requested volume.
    static int MusicTargetFor(int volume);

    std::string m_MusicName;
    std::string m_PrevMusicName;
    int m_OutMusicId = -1;
    int m_InMusicId = -1;
    int m_MusicTarget = 0;
    float m_FadeTime = 0;
    int m_OutMusicStart = 0;
    int m_BeepId = -1;
    std::string m_FallName;
    int m_FallId = -1;
    int m_FallTarget = 0;
    int m_FallVolume = 0;
    bool m_Paused = false;
    std::list<s_PendingSound> m_PendingSounds;  // newest first

private:
    void releaseMusicFile(const std::string& name);

    // Sound names already reported missing: a sound played at every step is reported once a run.
    std::set<std::string> m_ReportedMissing;
};

extern c_Sound* g_Sound;

// The save's switches, read through here so that sound works before the save exists.
bool SoundIsOn();
bool MusicIsOn();
