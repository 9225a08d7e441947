#include "player/c_Player.h"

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
