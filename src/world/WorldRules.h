// What the rules of the map's actors (monsters, projectiles, spawn placement) share: the random
// generator they draw from, the statistics they send, the sounds they play and the day.
#pragma once

#include <string>

#include "core/Statistics.h"
#include "core/c_Sound.h"
#include "game/c_CatalogueLinks.h"
#include "game/c_Game.h"
#include "save/c_UserData.h"

namespace world {

// The C library's generator, drawn as the catalogue's rules draw it.
inline int Roll() { return c_CatalogueLinks::current().Rand(); }

inline void Stat(const char* name, int value) {
    if (g_UserData)
        g_UserData->SendStat(name, value);
    else
        SendStatistic(name, std::to_string(value));
}

inline void Stat(const char* name, const std::string& text) {
    if (g_UserData)
        g_UserData->SendStat(name, text.c_str());
    else
        SendStatistic(name, text);
}

// Plays the sound; nothing for no name or a volume of 0 or less.
inline void Play(const std::string& name, int volume) {
    if (g_Sound && !name.empty() && volume > 0) g_Sound->playSound(name.c_str(), volume);
}

// The game clock says day (from 04:00 to 22:00).
inline bool Daytime() {
    const float t = g_Game ? g_Game->m_TimeOfDay : 0;
    return t >= 14400 && t < 79200;
}

}  // namespace world
