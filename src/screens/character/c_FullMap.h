// The full map "fullmap": the part the application core calls (the wheel zooms it).
#pragma once

#include "core/ui/c_Menu.h"

class c_FullMap : public c_Menu {
public:
    explicit c_FullMap(const char* name) : c_Menu(name) {}
    const char* typeName() const override { return "c_FullMap"; }

    void SetZoom(float zoom);

    float m_Zoom = 1;
};
