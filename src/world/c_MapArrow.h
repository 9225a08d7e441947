// A projectile on the map, owned by its map (c_Map::m_Arrows). Stand-in until the projectiles come:
// the sprite the map owns, fades by its age and deletes.
#pragma once

#include <cstdint>

#include "core/c_Sprite.h"

class c_ObjectList;

class c_MapArrow : public c_Sprite {
public:
    // From the arrow or spell object, flying in that direction (-1: the player's facing); a hostile
    // one is a trap's. Stand-in: the fields only.
    c_MapArrow(c_ObjectList* type, int direction, bool hostile);

    const char* typeName() const override { return "c_MapArrow"; }

    c_ObjectList* m_ObjectType = nullptr;
    float m_Age = 0;  // seconds since it was made
    int8_t m_Direction = 0;
    bool m_Hit = false;
    bool m_Hostile = false;
    bool m_Spell = false;
};
