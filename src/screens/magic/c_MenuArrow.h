// The arrow choice "menuarrow", opened by holding the HUD's bow button: the three arrow kinds with
// their counts and damage; a tap chooses the kind the bow shoots.
#pragma once

#include "core/ui/c_Menu.h"

class c_MenuArrow : public c_Menu {
public:
    static c_Scene* create(const char* name, int value, int value2);
    explicit c_MenuArrow(const char* name) : c_Menu(name) {}

    const char* typeName() const override { return "c_MenuArrow"; }

    bool init(int value, int value2) override;
    void update(float dt) override;
    void MenuItemClick(int arrow) override;
};
