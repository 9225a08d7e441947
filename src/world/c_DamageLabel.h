// A floating damage number, owned by its map (c_Map::m_DamageLabels) and a child of the map's second
// layer. The map's frame update makes it rise, shrink and fade for its second of life, then deletes
// it. Its position is in engine coordinates (y upward), as for every plain text label.
#pragma once

#include "text/Label.h"

class c_DamageLabel : public vx::Label {
public:
    c_DamageLabel() = default;
    ~c_DamageLabel() override = default;

    const char* typeName() const override { return "c_DamageLabel"; }

    float m_Life = 1;       // seconds left
    bool m_BigHit = false;  // pops (grows, then shrinks back) before it rises
};
