// The death popup "popupdiewatchmovie": the hero fainted (or his light went out in a cave) and may
// get up again for 15 gold, or give up and wake at his revival place. A paid revive starts a
// cooldown during which the next death is final at once.
#pragma once

#include "core/ui/c_Menu.h"

class c_PopUpDie : public c_Menu {
public:
    static constexpr int kPrice = 15;
    static constexpr float kReviveCooldown = 20;

    static c_Scene* create(const char* name, int value, int value2);
    explicit c_PopUpDie(const char* name) : c_Menu(name) {}

    const char* typeName() const override { return "c_PopUpDie"; }

    bool init(int value, int value2) override;
    void update(float dt) override;

    // The paid revive: false, with nothing changed, when the gold does not suffice.
    static bool Revive();
    // Giving up: the popup closes and the death takes its course.
    static void GiveUp();
};
