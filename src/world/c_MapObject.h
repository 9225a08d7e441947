// An object lying on a tile (its tile owns it as c_Tile::m_Object) or flying in a floating
// animation (the map owns it in c_Map::m_PickUps).
#pragma once

#include <cstdint>

#include "core/c_Sprite.h"

class c_ObjectList;
class c_SpawnList;
namespace vx {
class Label;
}

class c_MapObject : public c_Sprite {
public:
    // The image is `image` when given, else the type's image for that amount.
    c_MapObject(c_SpawnList* spawn, c_ObjectList* type, int amount, const char* image);
    ~c_MapObject() override;

    const char* typeName() const override { return "c_MapObject"; }

    // Fades an object lying on a tile in.
    void update(float dt) override;
    // The amount label "X <n>", a child of the object in the engine's coordinates.
    void CreateLabel(int amount);

    c_SpawnList* m_Spawn = nullptr;        // the spawn point it came from; none for drops and rewards
    c_ObjectList* m_ObjectType = nullptr;  // its catalogue record (not owned)
    float m_Life = 0;                      // seconds left of a floating animation; 0 on a tile
    vx::Label* m_Label = nullptr;          // the amount label (owned), or none
    short m_Amount = 0;                    // number of items it stands for
    int8_t m_RiseStep = 0;                 // points a frame it rises while floating
    bool m_SpecialFind = false;
    bool m_NoEnding = false;
};
