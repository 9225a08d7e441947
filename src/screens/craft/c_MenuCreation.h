// The crafting list "menucreation": a scrolled grid of the learned plans in six groups, each slot
// showing the result's icon tinted by whether it can be made here and now, with a mark on results
// never made. It always opens with the crafting detail "detailcreation" chained over it: the list on
// the left half, the detail on the right. A tap shows that plan in the detail; a long press opens the
// result's item detail.
#pragma once

#include <string>
#include <vector>

#include "core/ui/c_Menu.h"

class c_MenuCreation : public c_Menu {
public:
    static constexpr int kGroups = 6;
    static constexpr int kMaxedGroup = 5;

    // Records crafting as the inventory's last tab.
    explicit c_MenuCreation(const char* name);
    ~c_MenuCreation() override;

    const char* typeName() const override { return "c_MenuCreation"; }

    // value2: the bench kind the list is limited to (-1 none).
    bool init(int value, int value2) override;
    void update(float dt) override;
    void MenuItemClick(int slot) override;
    void MenuItemInfo(int slot) override;
    // Showing the list again refreshes the tints and marks.
    void SetActive(bool active) override;

    // The listed plans, group after group, and the scroll limit's rows.
    void GenerateList();
    // Rebuilds the slot and header widgets for the list.
    void CreateEmptySlots();
    // Images, tints and marks of the slots.
    void ShowItems();
    // Scrolls by a vertical pointer movement, kept between the bottom limit and 0.
    void InitiateScroll(float d);
    // The selected plan's result name.
    void ShowItemInfo();
    void ShowExclamations() {}
    // The plan's bench stands next to the player (or it needs none, or there is no catalogue).
    static bool CanCraftItemHere(int recipe);
    // The group of a result of that Type when it is not maxed; -1 for kinds listed only once maxed.
    static int GroupOfType(int type);

    std::vector<int> m_RecipeIds;
    int m_GroupCounts[kGroups] = {};
    float m_ScrollOffset = 0;
    int m_Columns = 6;
    int m_RowCount = 0;
    int m_SelectedSlot = -1;
    int m_SlotCount = 0;
    int m_BenchFilter = -1;
    std::string m_GroupNames[kGroups];
    bool m_NewMarkShown = false;

private:
    void layoutPanel();
    void removeSlots();
    void moveAll(float dy);
    int m_HeaderMask = 0;  // groups whose header widgets exist
};
