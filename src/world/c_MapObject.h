// An object lying on a tile or flying in a pick-up animation: what the catalogue records hand to
// the map. The map's own rules (drawing, fading, the animations) fill it in.
#pragma once

class c_ObjectList;
class c_SpawnList;

class c_MapObject {
public:
    c_MapObject(c_SpawnList* spawn, c_ObjectList* type, int amount, const char* image);
    virtual ~c_MapObject() = default;

    c_SpawnList* m_Spawn = nullptr;        // the spawn point it came from; none for drops and rewards
    c_ObjectList* m_ObjectType = nullptr;  // its catalogue record (not owned)
    float m_Life = 0;                      // seconds left of a floating animation; 0 on a tile
    short m_Amount = 0;                    // number of items it stands for
    bool m_SpecialFind = false;
    bool m_NoEnding = false;
};
