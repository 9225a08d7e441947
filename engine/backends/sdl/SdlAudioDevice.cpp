#include "backends/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/Log.h"
#include "platform/FileUtils.h"

namespace vx {

namespace {

constexpr int kGenerations = INT_MAX / SdlAudioDevice::kMaxChannels;

bool openMixer(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *why = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        *why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

int mixVolume(float volume) {
    if (!(volume > 0.0f)) return 0;  // NaN too
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(std::string* error, bool* fellBack) {
    if (fellBack) *fellBack = false;
    std::string first;
    if (!openMixer(&first)) {
        const char* asked = SDL_GetHint(SDL_HINT_AUDIODRIVER);
        if (asked && SDL_strcasecmp(asked, "dummy") == 0) {
            if (error) *error = "the dummy audio driver does not open: " + first;
            return nullptr;
        }
        // No sound card is common on build machines; the silent driver still runs the mixer.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::string second;
        bool ok = openMixer(&second);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!ok) {
            if (error)
                *error =
                    "the audio device does not open (" + first + "), nor the dummy driver (" + second + ")";
            return nullptr;
        }
        if (fellBack) *fellBack = true;
        if (error) *error = first;
    }
    Mix_Init(MIX_INIT_OGG);
    // The mixer marks a paused channel with the tick count, so a pause at tick 0 would not hold.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
    const char* driver = SDL_GetCurrentAudioDriver();
    d->m_driver = driver ? driver : "";
    d->m_channels = Mix_AllocateChannels(kInitialChannels);
    d->m_generation.assign(static_cast<size_t>(d->m_channels), 0);
    d->m_open = true;
    return d;
}

SdlAudioDevice::~SdlAudioDevice() { shutdown(); }

bool SdlAudioDevice::load(const std::string& path) {
    if (!m_open) return false;
    if (m_chunks.count(path)) return true;
    std::vector<uint8_t> data = FileUtils::instance().getDataFromFile(path);
    if (data.empty()) {
        logAt(LogLevel::Debug, "audio: %s: missing or empty", path.c_str());
        return false;
    }
    if (data.size() > static_cast<size_t>(INT_MAX)) {
        logAt(LogLevel::Warning, "audio: %s: too large", path.c_str());
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (!rw) return false;
    // Closed here rather than by the loader, which forgets to on some of its error paths. The chunk
    // is decoded whole, so neither the stream nor `data` is needed afterwards.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
    if (!chunk) {
        if (m_reported.insert(path).second)
            logAt(LogLevel::Warning, "audio: %s: not a sound this mixer decodes (%s)", path.c_str(),
                  Mix_GetError());
        return false;
    }
    m_chunks.emplace(path, chunk);
    return true;
}

void SdlAudioDevice::haltChunk(Mix_Chunk* chunk) {
    for (int ch = 0; ch < m_channels; ++ch)
        if (Mix_GetChunk(ch) == chunk) Mix_HaltChannel(ch);
}

void SdlAudioDevice::unload(const std::string& path) {
    auto it = m_chunks.find(path);
    if (it == m_chunks.end()) return;
    // Halting takes the mixer's lock, so once it returns the chunk is out of the mixing thread's hands.
    haltChunk(it->second);
    Mix_FreeChunk(it->second);
    m_chunks.erase(it);
}

void SdlAudioDevice::unloadAll() {
    if (!m_open) return;
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : m_chunks) Mix_FreeChunk(chunk);
    m_chunks.clear();
}

int SdlAudioDevice::freeChannel() {
    for (int ch = 0; ch < m_channels; ++ch)
        if (!Mix_Playing(ch)) return ch;  // paused channels count as playing, so they stay theirs
    if (m_channels >= kMaxChannels) return -1;
    int first = m_channels;
    m_channels = Mix_AllocateChannels(std::min(m_channels * 2, kMaxChannels));
    m_generation.resize(static_cast<size_t>(m_channels), 0);
    return first < m_channels ? first : -1;
}

int SdlAudioDevice::play(const std::string& path, bool loop, float volume) {
    if (!load(path)) return -1;
    Mix_Chunk* chunk = m_chunks[path];
    int ch = freeChannel();
    if (ch < 0) {
        logAt(LogLevel::Debug, "audio: every channel busy, %s not played", path.c_str());
        return -1;
    }
    // The volume is set before the start so the first samples already have it.
    Mix_Volume(ch, mixVolume(volume));
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return -1;
    int& gen = m_generation[static_cast<size_t>(ch)];
    gen = (gen + 1) % kGenerations;
    return gen * kMaxChannels + ch;
}

int SdlAudioDevice::channelOf(int voice) const {
    if (!m_open || voice < 0) return -1;
    int ch = voice % kMaxChannels;
    if (ch >= m_channels || m_generation[static_cast<size_t>(ch)] != voice / kMaxChannels) return -1;
    return ch;
}

void SdlAudioDevice::stop(int voice) {
    int ch = channelOf(voice);
    if (ch >= 0) Mix_HaltChannel(ch);
}

void SdlAudioDevice::setVolume(int voice, float volume) {
    int ch = channelOf(voice);
    if (ch >= 0) Mix_Volume(ch, mixVolume(volume));
}

bool SdlAudioDevice::isPlaying(int voice) const {
    int ch = channelOf(voice);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlAudioDevice::pauseAll() {
    if (m_open) Mix_Pause(-1);
}

void SdlAudioDevice::resumeAll() {
    if (m_open) Mix_Resume(-1);
}

void SdlAudioDevice::shutdown() {
    if (!m_open) return;
    unloadAll();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_open = false;
    m_channels = 0;
    m_generation.clear();
}

}  // namespace vx
