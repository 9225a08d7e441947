#include "core/c_Sound.h"

c_Sound* g_Sound = nullptr;

bool SoundIsOn() { return true; }
bool MusicIsOn() { return true; }

c_Sound::c_Sound() = default;
c_Sound::~c_Sound() = default;
void c_Sound::Init() {}
int c_Sound::playSound(const char*, int) { return -1; }
void c_Sound::SetAmbient(const char*, int) {}
void c_Sound::SetFall(int, const char*) {}
void c_Sound::SetBeep(const char*, int) {}
bool c_Sound::IsPlaying(int) const { return false; }
void c_Sound::StopMusic() {}
void c_Sound::Pause() { m_Paused = true; }
void c_Sound::Resume() { m_Paused = false; }
void c_Sound::update(float) {}
int c_Sound::MusicTargetFor(int) { return 0; }
void c_Sound::releaseMusicFile(const std::string&) {}
