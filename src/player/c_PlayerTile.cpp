// Tile entry, exploration and the metal detector.
#include "player/c_Player.h"

#include <algorithm>
#include <cstdlib>

#include "core/c_SceneManager.h"
#include "core/c_Sound.h"
#include "game/c_Game.h"
#include "game/c_NPC.h"
#include "save/c_UserData.h"
#include "world/c_Map.h"
#include "world/c_Tile.h"

namespace {
c_Map* currentMap() { return g_Game ? g_Game->m_CurrentMap : nullptr; }
}  // namespace

void c_Player::UpdateFog() {
    c_Map* map = currentMap();
    if (!map || map->id == -1 || !g_UserData) return;
    for (int i = -4; i <= 4; ++i)
        for (int j = -4; j <= 3; ++j) {
            const int c = m_PlayerPosX + i, r = m_PlayerPosY + j;
            if (!map->InGrid(c, r)) continue;
            if (uint8_t* cell = g_UserData->DiscoveredCell(map->id, c, r)) *cell = 1;
        }
}

void c_Player::SetBeep() {}

