// The title menu "mainmenu": continue the saved game or start a new one. What it offers follows the
// save (a character, a finished game, the mode, the hardcore mark); its play buttons wait for the
// start-up cloud decision (the router checks it), and a wheel shows after a second of waiting.
#pragma once

#include "core/ui/c_Menu.h"

class c_MainMenu : public c_Menu {
public:
    explicit c_MainMenu(const char* name);
    ~c_MainMenu() override;
    const char* typeName() const override { return "c_MainMenu"; }

    static c_Scene* create(const char* name, int value, int value2);

    bool init(int value, int value2) override;
    void update(float dt) override;

    // The title picture for a language code; every unlisted code (and -1) has the default.
    static const char* TitleImage(int language);

    float m_WaitDelay = 1.0f;

private:
    void showBonuses();
};
