// The new-game screen "newgame": the options the router copies into a reset request.
#pragma once

#include "core/ui/c_Menu.h"

class c_NewGame : public c_Menu {
public:
    explicit c_NewGame(const char* name) : c_Menu(name) {}
    const char* typeName() const override { return "c_NewGame"; }

    bool m_Hardcore = false;
    bool m_Challenge = false;
};
