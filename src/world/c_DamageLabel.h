// A floating damage number, owned by its map (c_Map::m_DamageLabels). Stand-in until the map's frame
// update comes: the record the map owns and deletes.
#pragma once

#include "text/Label.h"

class c_DamageLabel : public vx::Label {
public:
    float m_Life = 1;  // seconds left
    bool m_BigHit = false;
};
