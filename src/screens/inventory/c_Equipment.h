// The equipment screen "equipment": the sixteen slots around the hero's figure, his damage, attack
// speed bonus, damage reduction and gold. It stands on the right of the backpack.
#pragma once

#include "core/ui/c_Menu.h"

class c_Equipment : public c_Menu {
public:
    static constexpr int kSlots = 16;
    static constexpr int kFirstAmuletSlot = 12;

    static c_Scene* create(const char* name, int value, int value2);
    explicit c_Equipment(const char* name) : c_Menu(name) {}

    const char* typeName() const override { return "c_Equipment"; }

    bool init(int value, int value2) override;
    void update(float dt) override;
    void ShowChestItems() override;
    // A slot's tap: the worn object's detail, or the amulet choice for slots 12 to 15.
    void MenuItemInfo(int slot) override;

    // How far the equipment panel moves right of the centre at the current size and scale.
    static int PanelOffset();
    // The level from which an amulet slot opens (0 for slot 12).
    static int AmuletSlotLevel(int slot);
    static const char* EmptySlotImage(int slot);

private:
    void showStats();
};
