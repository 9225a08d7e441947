// One sound the game plays by name: the file to play and whether the file stays in the audio cache.
#pragma once

#include <string>

class c_Resource {
public:
    // On devices with little memory (3,299 MB or less) music plays from its mono twin: the path with
    // its extension replaced by "_mono.ogg". A resource that is kept cached is preloaded at once.
    c_Resource(const char* name, const char* path, bool noCache);
    ~c_Resource();

    // Preloads the file (unless already kept) and keeps it cached from now on.
    void SetMustBeCached();
    // Drops the file from the audio cache when it was kept there.
    void Uncache();

    std::string m_Name;
    std::string m_Path;
    bool m_KeepCached = false;

    // The device memory at and below which music takes its mono twin.
    static constexpr int kMonoMusicMaxRamMb = 3299;
};
