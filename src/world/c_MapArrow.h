// A projectile on the map, owned by its map (c_Map::m_Arrows). Stand-in until the projectiles come:
// the sprite the map owns and deletes.
#pragma once

#include "core/c_Sprite.h"

class c_MapArrow : public c_Sprite {
public:
    const char* typeName() const override { return "c_MapArrow"; }
};
