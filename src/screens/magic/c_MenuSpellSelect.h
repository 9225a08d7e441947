// The attack-spell choice "menuspellselect", opened by holding the HUD's spell button: the four
// attack spells; a tap on a learned one makes it the spell the button casts, whatever the MP.
#pragma once

#include "core/ui/c_Menu.h"

class c_MenuSpellSelect : public c_Menu {
public:
    static c_Scene* create(const char* name, int value, int value2);
    explicit c_MenuSpellSelect(const char* name) : c_Menu(name) {}

    const char* typeName() const override { return "c_MenuSpellSelect"; }

    bool init(int value, int value2) override;
    void update(float dt) override;
    void MenuItemClick(int spell) override;
};
