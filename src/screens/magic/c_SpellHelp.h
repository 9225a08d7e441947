// The spell help "popupspellhelp": a list of the eleven spells with what each does, dragged up and
// down with one finger between its top and a bottom stop.
#pragma once

#include "core/ui/c_Menu.h"

class c_SpellHelp : public c_Menu {
public:
    static constexpr int kBottomStop = -600;

    static c_Scene* create(const char* name, int value, int value2);
    explicit c_SpellHelp(const char* name) : c_Menu(name) {}

    const char* typeName() const override { return "c_SpellHelp"; }

    bool init(int value, int value2) override;
    // The list follows the finger only while this is the active screen: under a popup it stays.
    void update(float dt) override;
    // Moves the list by the pointer's vertical movement (points, measured upward).
    void InitiateScroll(int movement);

    int m_ScrollOffset = 0;  // points from the layout position; 0 at the top, down to the bottom stop
};
