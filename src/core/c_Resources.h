// The registry of every sound the game plays, by resource name. Layout files, the game data file
// and the map files register their sounds as they are read; the first registration of a name wins.
#pragma once

#include <map>
#include <string>

class c_Resource;

class c_Resources {
public:
    c_Resources();
    ~c_Resources();

    // The registered resource of that name, or a new one (the arguments of a later registration of
    // the same name are not used).
    c_Resource* LoadResource(const char* name, const char* path, bool noCache);
    c_Resource* FindResourceByName(const char* name) const;
    // Whether the loaded sheets hold the image as a single frame, an animation or a layer half.
    static bool IsImageExist(const char* name);

    // Keyed by the full name (never by a hash: two names must never share a sound).
    std::map<std::string, c_Resource*> m_Resources;
};

extern c_Resources* g_Resources;
