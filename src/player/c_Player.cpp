// The player's frame, and what the player does on the map until the actions, combat and tile
// events come: a tile's events on entry, the bed, talking to NPCs, exploring.
#include "player/c_Player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Scales.h"
#include "core/c_SceneManager.h"
#include "core/c_Sound.h"
#include "game/c_Game.h"
#include "game/c_NPC.h"
#include "game/c_ObjectList.h"
#include "save/c_UserData.h"
#include "screens/hud/c_MainInterface.h"
#include "world/c_Map.h"
#include "world/c_MapObject.h"
#include "world/c_Tile.h"

namespace {

constexpr const char* kStand[4] = {"Arret_Arriere", "Arret_Droit", "Arret_Devant", "Arret_Gauche"};

c_Map* currentMap() { return g_Game ? g_Game->m_CurrentMap : nullptr; }

}  // namespace

void c_Player::update(float dt) {
    c_Sprite::update(dt);
    m_SailSoundTimer = std::max(0.0f, m_SailSoundTimer - dt);
    m_TurnTime += dt;

    if (m_MovingByKey) {
        UpdatePlayerMovementFromKey(m_KeyDirectionX, m_KeyDirectionY, dt, false);
    } else if (m_MovingByTouch) {
        UpdatePlayerMovement(m_JoystickX, m_JoystickY, dt, false);
    } else if (!m_Walking || m_AutoMoving) {
        if (m_SavePending) {
            m_SavePending = false;
            if (g_UserData) g_UserData->SaveUserData();
        }
    } else if (SameAnimation("Obtient_Devant") || SameAnimation("Releve_Devant") || SameAnimation("Sleep")) {
        if (m_SavePending) {
            m_SavePending = false;
            if (g_UserData) g_UserData->SaveUserData();
        }
    } else {
        m_Walking = false;
        if (m_Direction >= 0 && m_Direction <= 3) SetAllImage(kStand[m_Direction], false);
        if (g_Game) g_Game->SetAmbient();
        m_WalkSound = -1;
        m_SailSoundTimer = 0;
    }

    if (m_AutoMoving) {
        // A far thumb in the target's direction.
        const c_MainInterface* hud = g_Game ? g_Game->m_MainInterface : nullptr;
        const float ox = hud ? hud->m_MoveOriginX : 0.0f, oy = hud ? hud->m_MoveOriginY : 0.0f;
        UpdatePlayerMovement(ox + (static_cast<float>(m_AutoTargetX) - m_PixelPosX) * 100.0f,
                             oy + (static_cast<float>(m_AutoTargetY) - m_PixelPosY) * 100.0f, dt, true);
    }

    if (m_ToolTimer > 0) {
        m_ToolTimer -= dt;
        if (m_ToolTimer <= 0) {
            m_ToolTimer = 0;
            m_TurnedRecently = false;
        }
    }
    m_RangedTimer = std::max(0.0f, m_RangedTimer - dt);
}

// Until the tile events come: the position is kept, the cells around are explored, the view
// follows, and a bed walks the player onto its middle, where he lies down.
void c_Player::EnterTile() {
    c_Map* map = currentMap();
    if (g_UserData) {
        g_UserData->SetPos(m_PlayerPosX, m_PlayerPosY);
        if (map && g_Game && map == g_Game->m_MainMap) {
            g_UserData->OutsideMapPosX = m_PlayerPosX;
            g_UserData->OutsideMapPosY = m_PlayerPosY;
        }
    }
    UpdateFog();
    if (!map) return;
    map->ReloadTiles(m_PlayerPosX, m_PlayerPosY, false);
    map->HideUnhideNPCs(false);
    if (g_Game) g_Game->SetAmbient();
    const c_Tile* here = map->TileAt(m_PlayerPosX, m_PlayerPosY);
    if (here && here->Sleep && !m_AutoMoving && !m_Sleeping) ForceMovePlayer(m_PlayerPosX, m_PlayerPosY, true);
}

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

void c_Player::SetFallSound() {
    if (g_Sound) g_Sound->SetFall(0, "Fall");
}

void c_Player::GetAttacked(int damage, c_MonsterList*, bool) {
    if (g_UserData && damage > 0) g_UserData->SetHp(std::max(0, g_UserData->Hp - damage));
}

// Combat, tools and condition tiles come with the character.
void c_Player::Action(bool) {}
bool c_Player::PlaceItem(int) { return false; }
void c_Player::UseBow() {}
void c_Player::UseSpell() {}
