// A monster on the map. Stand-in until the monsters come: the cell it stands on and walks to, its
// pixel place, its spawn point, its health, its two halves and its death fade, which the tiles, the
// spawn points, the culling and the map's frame update read.
#pragma once

#include <cstdint>

#include "core/c_Sprite.h"

class c_SpawnMonster;

class c_MapMonster : public c_Sprite {
public:
    const char* typeName() const override { return "c_MapMonster"; }

    // The cell and its pixel place; the sprite follows. Stand-in: without the type's offsets.
    void SetPosX(int column);
    void SetPosY(int row);
    // Shows the image at that pace. Stand-in: the sprite's own image setter.
    void SetMonsterImage(const char* name, float duration);

    c_SpawnMonster* m_SpawnMonster = nullptr;
    float m_DeathFade = 0;  // seconds of the death fade left; 0 while alive
    int m_Hp = 0;
    int m_MaxHp = 0;
    int16_t m_TargetX = 0;  // the cell it walks to
    int16_t m_TargetY = 0;
    int m_PosX = 0;  // the cell it stands on
    int m_PosY = 0;
    float m_PixelPosX = 0;
    float m_PixelPosY = 0;
    c_Sprite* m_BottomHalf = nullptr;  // the halves of a type drawn in two parts (children)
    c_Sprite* m_TopHalf = nullptr;
};
