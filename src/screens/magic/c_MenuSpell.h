// The spell menu "menuspell": the eleven spells with their mana costs and the player's MP. A tap
// casts a timed spell, starts the exit or the teleport spell, or chooses the attack spell that the
// HUD's spell button casts.
#pragma once

#include "core/ui/c_Menu.h"

class c_MenuSpell : public c_Menu {
public:
    static c_Scene* create(const char* name, int value, int value2);
    explicit c_MenuSpell(const char* name) : c_Menu(name) {}

    const char* typeName() const override { return "c_MenuSpell"; }

    bool init(int value, int value2) override;
    void update(float dt) override;
    void MenuItemClick(int spell) override;

    // The story holds the player where no travel spell may take him away.
    static bool StoryHoldsPlayer();
    // An attack spell becomes the one the HUD's spell button casts; the choice is saved.
    static void SelectAttackSpell(int spell);

private:
    void castExit();
    void castTeleport();
};
