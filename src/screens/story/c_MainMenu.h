// The title menu "mainmenu": its layout, whose buttons the router runs. Its play buttons wait for
// the start-up cloud decision (the router checks it).
#pragma once

#include "core/ui/c_Menu.h"

class c_MainMenu : public c_Menu {
public:
    explicit c_MainMenu(const char* name);
    ~c_MainMenu() override;
    const char* typeName() const override { return "c_MainMenu"; }

    static c_Scene* create(const char* name, int value, int value2);
};
