// The context button and its actions.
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

void c_Player::Sleep() {
    if (m_SleepIcon) {
        m_SleepIcon->SetImage(g_UserData && !g_UserData->IntroCompleted ? "sleep_007" : "sleep");
        m_SleepIcon->setPosition(0, -40);
    }
    SetAllImage("Arret_Devant", true);
    m_Sleeping = true;
    SetSleepVisible(true);
    // The home bed is where the hero wakes again after fainting.
    if (g_UserData && currentMap() && currentMap()->getName() == "0_house1") {
        g_UserData->RespawnMap = "0_house1";
        g_UserData->RespawnPositionX = 10;
        g_UserData->RespawnPositionY = 11;
        g_UserData->SaveUserData();
    }
}

bool c_Player::TalkToNPC(int column, int row) {
    c_Map* map = currentMap();
    const c_Tile* there = map ? map->TileAt(column, row) : nullptr;
    if (!there || !there->m_SpecialInfo || !there->m_SpecialInfo->m_NPC) return false;
    // A wall on the shared side of two neighbouring tiles keeps them apart.
    const int dx = column - m_PlayerPosX, dy = row - m_PlayerPosY;
    if (std::abs(dx) + std::abs(dy) == 1) {
        const int d = dx == 1 ? 1 : dx == -1 ? 3 : dy == 1 ? 2 : 0;
        const c_Tile* here = map->TileAt(m_PlayerPosX, m_PlayerPosY);
        if ((here && here->Wall(d)) || there->Wall((d + 2) % 4)) return false;
    }
    const c_NPC* npc = there->m_SpecialInfo->m_NPC;
    if (!g_SceneManager) return false;
    if (npc->m_ShopKind == c_NPC::kShop) {
        g_SceneManager->PushMenu("menunpcshop", npc->id, 0, false, nullptr);
        return true;
    }
    const int quest = npc->GetQuest();
    if (quest < 0) return false;
    g_SceneManager->PushMenu("dialog", quest, 0, false, nullptr);
    return true;
}

void c_Player::Action(bool) {}
bool c_Player::PlaceItem(int) { return false; }
