// The quest detail "detailquest": a quest's title, giver and level, one row per step (craft or
// gather an item, defeat a monster, talk to someone) with how far it has got, and the reward.
#pragma once

#include "core/ui/c_Menu.h"

class c_MenuQuestDetail : public c_Menu {
public:
    explicit c_MenuQuestDetail(const char* name) : c_Menu(name) {}
    const char* typeName() const override { return "c_MenuQuestDetail"; }

    // value: the quest id. A quest that does not exist closes the screen.
    bool init(int value, int value2) override;
    // The map button: the quest's places on the quest map.
    void MenuItemClick(int item) override;
    // The info buttons of the steps (0 to 4) and of the reward (-1): the item's detail.
    void MenuItemInfo(int index) override;

    int m_QuestId = -1;

private:
    void showStep(int slot, const class c_Quest& q);
    void showReward(const class c_Quest& q);
};
