// The scrolling grid of object slots behind the backpack: the objects of one category tab that the
// player owns or has owned, each with its icon, count and "new" mark; a tap selects a slot (and
// makes an arrow the current one), a long press or the info button opens the object's detail.
#pragma once

#include <vector>

#include "core/ui/c_Menu.h"

class c_DynamicInventory : public c_Menu {
public:
    static constexpr int kSlotPitch = 70;
    static constexpr int kTabs = 4;
    static constexpr const char* kClipper = "backpack_clipper";

    explicit c_DynamicInventory(const char* name);
    ~c_DynamicInventory() override;

    const char* typeName() const override { return "c_DynamicInventory"; }

    bool init(int tab, int value2) override;
    void update(float dt) override;
    void MenuItemClick(int slot) override;
    // slot -5: the selected slot.
    void MenuItemInfo(int slot) override;
    void SetActive(bool active) override;
    void ShowChestItems() override;

    // Builds the four widgets of every listed object in the clipper; modes 0 and 1 centre the
    // columns, mode 2 doubles them to the right.
    void CreateEmptySlots(int mode, int columns);
    // Scrolls the grid by a pointer movement in screen points.
    void InitiateScroll(float dy);

    // Whether an object of that catalogue Type belongs to the tab (0 items .. 3 equipment).
    static bool TabHolds(int tab, int type);
    // The object ids the tab lists for the player now, ascending.
    static std::vector<int> ListTab(int tab);
    // The lowest scroll offset of a grid of that many rows.
    static float LowestOffset(int rows) { return static_cast<float>(200 - kSlotPitch * rows); }

    int m_GridMode = 0;
    int m_Columns = 0;
    int m_Rows = 0;
    float m_ScrollOffset = 0;
    std::vector<int> m_ItemIds;
    int m_Selected = -1;
    int m_Tab = 0;

protected:
    // The screen takes input only while it is active and no other screen than its partner (named,
    // or null) covers it: a popup kept over the pair must not let taps and drags through.
    bool TakesInput(const char* partnerAbove) const;

private:
    void removeGrid();
};
