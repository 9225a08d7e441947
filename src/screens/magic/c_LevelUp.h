// The popup "levelup" that announces a gain already made: a new level (mode 0), a permanent attack
// (1) or defence (2) bonus of value2, or one of the two special objects 197 (3) and 298 (4).
#pragma once

#include <string>

#include "core/ui/c_Menu.h"

class c_LevelUp : public c_Menu {
public:
    enum e_Mode { kLevel = 0, kAttackBonus = 1, kDefenseBonus = 2, kObject197 = 3, kObject298 = 4 };

    static c_Scene* create(const char* name, int value, int value2);
    explicit c_LevelUp(const char* name) : c_Menu(name) {}
    // Asks for the tutorials of a raised level and of a first amulet.
    ~c_LevelUp() override;

    const char* typeName() const override { return "c_LevelUp"; }

    bool init(int mode, int value2) override;
    void update(float dt) override;

    // The attack and defence gains the popup shows for a level.
    static std::string AttackGainText(int level);
    static std::string DefenseGainText(int level);
    // What the level added to the maximum MP.
    static std::string ManaGainText(int level);

    // Opens the popup for a level gained. A second level gained before the first popup is built
    // would take the first one's place in the single request slot: it waits, and opens when the
    // popup before it closes, so every level is announced.
    static void AnnounceLevel();
    // Levels gained whose popup has not been asked for yet.
    static int PendingLevels();
    static void ForgetPendingLevels();
};
