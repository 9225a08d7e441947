// A projectile on the map: an arrow of the bow, one of the two flying spells (objects 382 and 383)
// or the arrow of a trap. It flies straight, one step a frame, probing the tile just ahead; on its
// first hit it stops: it hurts or kills a monster, triggers a target or breaks a jar, bounces off
// what it cannot hurt, strikes a wall, or, fired by a trap, hurts the player (and passes through
// monsters). The map owns it (c_Map::m_Arrows), fades it by its age and deletes it.
//
// Tiles are those of the game's current map.
#pragma once

#include <cstdint>

#include "core/c_Sprite.h"

class c_MapMonster;
class c_ObjectList;
class c_Tile;

class c_MapArrow : public c_Sprite {
public:
    // The projectile of the object flying in the direction (-1: the player's facing); a trap's
    // when hostile. Without an object it is stopped from the start and only fades.
    c_MapArrow(c_ObjectList* type, int direction, bool hostile);

    const char* typeName() const override { return "c_MapArrow"; }

    // One frame of flight; nothing while the game is paused.
    void update(float dt) override;

    // The age at which a hit leaves it: the fade starts there.
    float HitAge() const { return m_Spell ? 2.0f : 1.5f; }

    c_ObjectList* m_ObjectType = nullptr;  // not owned
    float m_Age = 0;                       // seconds since it was made; a hit sets the hit age
    int8_t m_Direction = 0;                // 0 up, 1 right, 2 down, 3 left
    bool m_Hit = false;                    // stopped: it hit something or left the playable area
    bool m_Hostile = false;                // a trap's
    bool m_Spell = false;

private:
    void hitMonster(c_MapMonster* monster, int column, int row);
    void hitTile(c_Tile* tile);
};
