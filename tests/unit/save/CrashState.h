// The states the crash test's child saves: state k is a pure function of k, so the test can tell
// which one a save holds and whether it is whole.
#pragma once

#include <cstring>
#include <string>

#include "save/c_UserData.h"

inline void MakeCrashState(c_UserData& u, int k) {
    u.Coin = k;
    u.UniqueUser = k % 32000;
    u.Time = k % 100000;
    u.IntroCompleted = true;  // no load repair moves the player
    u.CurrentMap = k % 2 ? "mainmap" : "0_house1";
    u.PlayerPosX = k % 180;
    u.MiniMapPins.clear();
    u.MiniMapPins.push_back({k % 100, 3, 1, "pin " + std::to_string(k)});
    for (int i = 0; i < BigData::kObjects; ++i) u.m_BigData.m_NbCreated[i] = static_cast<int16_t>((k + i) % 30000);
    std::memset(u.m_BigData.m_DiscoveredMaps, k & 0xff, sizeof u.m_BigData.m_DiscoveredMaps);
    u.m_BigData.m_SpawnMonsters[4990].m_PosX = 25;  // as every load puts them
    u.m_BigData.m_SpawnMonsters[4990].m_PosY = 34;
    u.m_BigData.m_SpawnMonsters[4991].m_PosX = 23;
    u.m_BigData.m_SpawnMonsters[4991].m_PosY = 33;
}
