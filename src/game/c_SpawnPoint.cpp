/*
 * Runs the countdown that object and monster spawns share, and calls Place on each update until
 * the save says placed; Place itself must check whether time is left.
 */
#include "game/c_SpawnPoint.h"

#include <algorithm>
#include <cstring>

#include "game/CatalogueMath.h"
#include "game/c_Game.h"
#include "save/c_UserData.h"

namespace {
constexpr float kNightStart = 79200;
constexpr float kNightEnd = 14400;
}  // namespace

void c_SpawnPoint::InitCorner(int x1, int y1, int x2, int y2) {
    topleftX = x1;
    topleftY = y1;
    bottomrightX = x2;
    bottomrightY = y2;
    m_HasCorner = true;
}

void c_SpawnPoint::update(float dt) {
    if (!g_UserData) return;
    if (Saved().m_Placed || g_UserData->ChallengeLevel < ChallengeLevel) return;
    m_Remaining = std::max(0.0f, m_Remaining - dt);
    if (!MayPlace()) return;
    Place();
    // Stored after Place, which may have changed the remaining time.
    Saved().m_Timer = TruncatedInt(m_Remaining);
}

bool c_SpawnPoint::IsNight() {
    const float t = g_Game ? g_Game->m_TimeOfDay : 0;
    // Night crosses midnight, hence "or": 80000 and 3000 are night, 50000 is not.
    return t >= kNightStart || t < kNightEnd;
}

std::string c_SpawnPoint::MapName(const char* name) { return name ? std::string(name, strnlen(name, 49)) : std::string(); }
