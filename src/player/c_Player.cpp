#include "player/c_Player.h"

#include <algorithm>

#include "core/Scales.h"
#include "save/c_UserData.h"

c_Player* g_Player = nullptr;

c_Player::c_Player() = default;
c_Player::~c_Player() {
    if (g_Player == this) g_Player = nullptr;
}
void c_Player::Action(bool) {}
bool c_Player::PlaceItem(int) { return false; }
void c_Player::UseBow() {}
void c_Player::UseSpell() {}
bool c_Player::SameAnimation(const char* animation) const { return animation && m_CurrentAnimation == animation; }
void c_Player::SetFallSound() {}

void c_Player::SetPlayerPosX(int column) {
    m_PlayerPosX = column;
    m_PixelPosX = static_cast<float>(column * g_TileSize * g_GlobalScalingGame);
    m_Moving = false;
}

void c_Player::SetPlayerPosY(int row) {
    m_PlayerPosY = row;
    m_PixelPosY = static_cast<float>(row * g_TileSize * g_GlobalScalingGame);
    m_Moving = false;
}

void c_Player::GetAttacked(int damage, c_MonsterList*, bool) {
    if (g_UserData && damage > 0) g_UserData->SetHp(std::max(0, g_UserData->Hp - damage));
}
