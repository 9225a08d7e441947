#include "backends/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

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

// Ogg (Vorbis, Opus), FLAC and tagged MP3 files are compressed: decoding a whole one takes real
// time. Everything else (WAV and other plain samples, or what is no sound at all) is decoded, or
// refused, on the spot.
bool isCompressed(const std::vector<uint8_t>& data) {
    if (data.size() < 4) return false;
    return std::memcmp(data.data(), "OggS", 4) == 0 || std::memcmp(data.data(), "fLaC", 4) == 0 ||
           std::memcmp(data.data(), "ID3", 3) == 0;
}

// Decodes a whole file into a chunk of the mixer's format; callable from any thread once the mixer
// is open (the decoders keep their state per file). Null with the reason.
Mix_Chunk* decodeChunk(const std::vector<uint8_t>& data, std::string* why) {
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (!rw) {
        *why = SDL_GetError();
        return nullptr;
    }
    // Closed here rather than by the loader, which forgets to on some of its error paths. The chunk
    // is decoded whole, so neither the stream nor `data` is needed afterwards.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
    if (!chunk) *why = Mix_GetError();
    SDL_RWclose(rw);
    return chunk;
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

std::vector<uint8_t> SdlAudioDevice::readSound(const std::string& path) {
    std::vector<uint8_t> data = FileUtils::instance().getDataFromFile(path);
    if (data.empty()) {
        logAt(LogLevel::Debug, "audio: %s: missing or empty", path.c_str());
        return {};
    }
    if (data.size() > static_cast<size_t>(INT_MAX)) {
        logAt(LogLevel::Warning, "audio: %s: too large", path.c_str());
        return {};
    }
    return data;
}

bool SdlAudioDevice::cacheDecoded(const std::string& path, Mix_Chunk* chunk, const std::string& why) {
    if (!chunk) {
        if (m_reported.insert(path).second)
            logAt(LogLevel::Warning, "audio: %s: not a sound this mixer decodes (%s)", path.c_str(), why.c_str());
        return false;
    }
    m_chunks.emplace(path, chunk);
    return true;
}

bool SdlAudioDevice::load(const std::string& path) {
    if (!m_open) return false;
    if (m_decoding.count(path)) finishDecoding();
    if (m_chunks.count(path)) return true;
    std::vector<uint8_t> data = readSound(path);
    if (data.empty()) return false;
    std::string why;
    Mix_Chunk* chunk = decodeChunk(data, &why);
    return cacheDecoded(path, chunk, why);
}

void SdlAudioDevice::haltChunk(Mix_Chunk* chunk) {
    for (int ch = 0; ch < m_channels; ++ch)
        if (Mix_GetChunk(ch) == chunk) Mix_HaltChannel(ch);
}

void SdlAudioDevice::unload(const std::string& path) {
    if (m_decoding.count(path)) finishDecoding();
    auto it = m_chunks.find(path);
    if (it == m_chunks.end()) return;
    // Halting takes the mixer's lock, so once it returns the chunk is out of the mixing thread's hands.
    haltChunk(it->second);
    Mix_FreeChunk(it->second);
    m_chunks.erase(it);
}

void SdlAudioDevice::unloadAll() {
    if (!m_open) return;
    finishDecoding();
    m_waiting.clear();
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : m_chunks) Mix_FreeChunk(chunk);
    m_chunks.clear();
}

int SdlAudioDevice::freeChannel() {
    auto held = [&](int ch) {
        for (const auto& [voice, w] : m_waiting)
            if (w.channel == ch) return true;
        return false;
    };
    // Paused channels count as playing, and waiting voices hold theirs, so both stay theirs.
    for (int ch = 0; ch < m_channels; ++ch)
        if (!Mix_Playing(ch) && !held(ch)) return ch;
    if (m_channels >= kMaxChannels) return -1;
    int first = m_channels;
    m_channels = Mix_AllocateChannels(std::min(m_channels * 2, kMaxChannels));
    m_generation.resize(static_cast<size_t>(m_channels), 0);
    return first < m_channels ? first : -1;
}

int SdlAudioDevice::play(const std::string& path, bool loop, float volume) {
    if (!m_open) return -1;
    if (m_decoding.count(path)) return playLater(path, {}, loop, volume);
    if (!m_chunks.count(path)) {
        std::vector<uint8_t> data = readSound(path);
        if (data.empty()) return -1;
        if (isCompressed(data)) return playLater(path, std::move(data), loop, volume);
        std::string why;
        Mix_Chunk* decoded = decodeChunk(data, &why);
        if (!cacheDecoded(path, decoded, why)) return -1;
    }
    Mix_Chunk* chunk = m_chunks[path];
    int ch = freeChannel();
    if (ch < 0) {
        logAt(LogLevel::Debug, "audio: every channel busy, %s not played", path.c_str());
        return -1;
    }
    // The volume is set before the start so the first samples already have it.
    Mix_Volume(ch, mixVolume(volume));
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return -1;
    return newVoice(ch);
}

int SdlAudioDevice::newVoice(int ch) {
    int& gen = m_generation[static_cast<size_t>(ch)];
    gen = (gen + 1) % kGenerations;
    return gen * kMaxChannels + ch;
}

// Hands out a voice now for a sound the decoder is given (or already has): it keeps its channel
// and its volume there until update() finds the sound ready.
int SdlAudioDevice::playLater(const std::string& path, std::vector<uint8_t> data, bool loop, float volume) {
    int ch = freeChannel();
    if (ch < 0) {
        logAt(LogLevel::Debug, "audio: every channel busy, %s not played", path.c_str());
        return -1;
    }
    if (!data.empty()) {
        std::lock_guard<std::mutex> lock(m_decodeMutex);
        m_toDecode.push_back(Decode{path, std::move(data), nullptr, {}});
        m_decoding.insert(path);
        if (!m_decoder.joinable()) m_decoder = std::thread([this] { decodeLoop(); });
        m_decodeWake.notify_one();
    }
    Mix_Volume(ch, mixVolume(volume));
    int voice = newVoice(ch);
    m_waiting[voice] = Waiting{path, ch, loop};
    return voice;
}

void SdlAudioDevice::decodeLoop() {
    // The decoders report errors through the library's per-thread error text, which only its own
    // threads free by themselves.
    struct FreeThreadState {
        ~FreeThreadState() { SDL_TLSCleanup(); }
    } freeThreadState;
    for (;;) {
        Decode job;
        {
            std::unique_lock<std::mutex> lock(m_decodeMutex);
            m_decodeWake.wait(lock, [&] { return m_decoderStop || !m_toDecode.empty(); });
            if (m_decoderStop) return;
            job = std::move(m_toDecode.front());
            m_toDecode.pop_front();
            m_decoderBusy = true;
        }
        job.chunk = decodeChunk(job.data, &job.error);
        job.data = {};
        std::lock_guard<std::mutex> lock(m_decodeMutex);
        m_decoded.push_back(std::move(job));
        m_decoderBusy = false;
        if (m_toDecode.empty()) m_decodeIdle.notify_all();
    }
}

void SdlAudioDevice::takeDecoded() {
    std::deque<Decode> done;
    {
        std::lock_guard<std::mutex> lock(m_decodeMutex);
        done.swap(m_decoded);
    }
    for (Decode& d : done) {
        m_decoding.erase(d.path);
        cacheDecoded(d.path, d.chunk, d.error);
    }
}

// Starts the waiting voices whose sounds are ready, and lets go of those whose sounds failed.
void SdlAudioDevice::startWaiting() {
    if (m_paused) return;
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        const Waiting& w = it->second;
        if (m_decoding.count(w.path)) {
            ++it;
            continue;
        }
        auto chunk = m_chunks.find(w.path);
        if (chunk != m_chunks.end()) Mix_PlayChannel(w.channel, chunk->second, w.loop ? -1 : 0);
        it = m_waiting.erase(it);
    }
}

void SdlAudioDevice::update(float) {
    if (!m_open || (m_waiting.empty() && m_decoding.empty())) return;
    takeDecoded();
    startWaiting();
}

void SdlAudioDevice::finishDecoding() {
    if (m_decoding.empty()) return;
    {
        std::unique_lock<std::mutex> lock(m_decodeMutex);
        m_decodeIdle.wait(lock, [&] { return m_decoderStop || (m_toDecode.empty() && !m_decoderBusy); });
    }
    takeDecoded();
    startWaiting();
}

void SdlAudioDevice::stopDecoder() {
    {
        std::lock_guard<std::mutex> lock(m_decodeMutex);
        m_decoderStop = true;
        m_toDecode.clear();
        m_decodeWake.notify_all();
        m_decodeIdle.notify_all();
    }
    if (m_decoder.joinable()) m_decoder.join();
    for (Decode& d : m_decoded)
        if (d.chunk) Mix_FreeChunk(d.chunk);
    m_decoded.clear();
    m_decoding.clear();
    m_waiting.clear();
}

int SdlAudioDevice::channelOf(int voice) const {
    if (!m_open || voice < 0) return -1;
    int ch = voice % kMaxChannels;
    if (ch >= m_channels || m_generation[static_cast<size_t>(ch)] != voice / kMaxChannels) return -1;
    return ch;
}

void SdlAudioDevice::stop(int voice) {
    if (m_waiting.erase(voice)) return;
    int ch = channelOf(voice);
    if (ch >= 0) Mix_HaltChannel(ch);
}

void SdlAudioDevice::setVolume(int voice, float volume) {
    int ch = channelOf(voice);
    if (ch >= 0) Mix_Volume(ch, mixVolume(volume));
}

bool SdlAudioDevice::isPlaying(int voice) const {
    if (m_waiting.count(voice)) return true;
    int ch = channelOf(voice);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlAudioDevice::pauseAll() {
    if (!m_open) return;
    m_paused = true;
    Mix_Pause(-1);
}

void SdlAudioDevice::resumeAll() {
    if (!m_open) return;
    m_paused = false;
    Mix_Resume(-1);
    startWaiting();
}

void SdlAudioDevice::shutdown() {
    if (!m_open) return;
    stopDecoder();
    unloadAll();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_open = false;
    m_channels = 0;
    m_generation.clear();
}

}  // namespace vx
