// A monster on the map. Stand-in until the monsters come: the cell it stands on, its spawn point and
// its health, which the tiles, the spawn points and the rules read.
#pragma once

#include "core/c_Sprite.h"

class c_SpawnMonster;

class c_MapMonster : public c_Sprite {
public:
    const char* typeName() const override { return "c_MapMonster"; }

    c_SpawnMonster* m_SpawnMonster = nullptr;
    int m_Hp = 0;
    int m_MaxHp = 0;
    int m_PosX = 0;  // the cell it stands on
    int m_PosY = 0;
};
