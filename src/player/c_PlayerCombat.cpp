// Combat, damage taken and the per-frame timers.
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

void c_Player::GetAttacked(int damage, c_MonsterList*, bool) {
    if (g_UserData && damage > 0) g_UserData->SetHp(std::max(0, g_UserData->Hp - damage));
}

void c_Player::SetFallSound() {
    if (g_Sound) g_Sound->SetFall(0, "Fall");
}

void c_Player::UseBow() {}
void c_Player::UseSpell() {}
