// The end-of-game popup "popupcontinuegame": the completion time, a new best time, and the
// permanent bonuses the next game starts with. The first showing records the completion; showing
// it again records nothing.
#pragma once

#include <string>

#include "core/ui/c_Menu.h"

class c_ContinueGame : public c_Menu {
public:
    static c_Scene* create(const char* name, int value, int value2);
    static constexpr int kMaxSpeedBonus = 25;

    explicit c_ContinueGame(const char* name) : c_Menu(name) {}

    const char* typeName() const override { return "c_ContinueGame"; }

    bool init(int value, int value2) override;
    void update(float dt) override;
    void MenuItemClick(int item) override;

    // The bonuses (percent) a completed game adds in a mode: damage and defence, and speed.
    static void Bonuses(int challenge, bool hardcore, int& damDef, int& speed);
    // The best-time field of the current game's mode.
    static int& BestTime();
    // "Bonus: +2 %" and the like; a catalogue text of any length fits.
    static std::string BonusLine(int percent);

    bool m_FirstCompletion = false;
};
