// The amulet choice "menuselectamulet" for one of the four amulet slots of the equipment: the
// amulet in the slot with its bonuses on top, and below it a list, dragged in its clipper, of every
// amulet the player has ever owned, by rank. Amulets worn in any amulet slot are faded and cannot be
// chosen again; a tap on another puts it into the slot.
#pragma once

#include <string>
#include <vector>

#include "core/ui/c_Menu.h"

class c_ObjectList;

// One bonus row of an amulet: its icon, its value as shown and the text key of its name.
struct s_AmuletBonusRow {
    const char* icon = "";
    std::string value;
    const char* nameKey = "";
};

class c_SelectAmulet : public c_Menu {
public:
    static constexpr int kFirstSlot = 12;
    static constexpr int kSlots = 4;
    // The panel and every list row have room for three bonus rows.
    static constexpr int kMaxBonusRows = 3;
    static constexpr int kAmuletType = 22;

    static c_Scene* create(const char* name, int value, int value2);
    explicit c_SelectAmulet(const char* name) : c_Menu(name) {}

    const char* typeName() const override { return "c_SelectAmulet"; }

    bool init(int slot, int value2) override;
    // The list follows the finger only while this is the active screen: under the item detail it
    // opened it stays.
    void update(float dt) override;
    void MenuItemClick(int unused) override;
    void MenuItemInfo(int amulet) override;

    // Puts the amulet into the slot in place of the one there, moves the maximum MP with their mana
    // bonuses and saves.
    void EquipAmulet(int amulet);
    // Writes the bonus rows of the amulet into the widgets "<icon prefix>_k" and "<value prefix>_k".
    void SetAmuletStat(const std::string& iconPrefix, const std::string& valuePrefix, int amulet, bool half);
    void DrawCurrentSelection();
    // The opacity of every row: faded when that amulet is worn.
    void InitAmuletList();
    void InitiateScroll(int movement);
    // Lomuto quicksort by rank over [first, last]; equal ranks end in the order it leaves them.
    static void quickSort(std::vector<int>& list, int first, int last);

    // The non-zero bonuses of an amulet in their row order, at most three.
    static std::vector<s_AmuletBonusRow> BonusRows(const c_ObjectList& amulet);
    // The amulet is in one of the four amulet slots.
    static bool IsWorn(int amulet);
    // The lowest offset the list may be dragged to: 200 - 70 per row.
    int BottomStop() const;

    int m_CurrentAmulet = -1;
    int m_ScrollOffset = 0;
    std::vector<int> m_AmuletList;
    int m_Slot = kFirstSlot;

private:
    void createRow(int row, int amulet);
    void fadeRow(int row, int amulet, float opacity);
};
