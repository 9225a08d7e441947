// The shop list "menunpcshop" of an NPC: the NPC's face, what the player holds of the shop's
// currency and the goods on sale in a recycled list of seven rows (icon, name, unit price and the
// currency's icon), dragged by the pointer or stepped by the keyboard selector. A row's tap opens the
// quantity popup; a purchase plays a short animation back on the list.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "core/ui/c_Menu.h"

class c_NPC;

class c_MenuNPCShop : public c_Menu {
public:
    using s_Entry = std::pair<int, int>;  // (object id, unit price)

    static constexpr int kRows = 7;
    static constexpr int kMaxStock = 100;
    static constexpr int kRowPitch = 50;  // interface points between two rows
    static constexpr float kBoughtSeconds = 0.8f;

    static c_Scene* create(const char* name, int value, int value2);
    explicit c_MenuNPCShop(const char* name) : c_Menu(name) {}
    const char* typeName() const override { return "c_MenuNPCShop"; }

    bool init(int npcId, int value2) override;
    void update(float dt) override;
    void MenuItemClick(int row) override;
    void MenuItemInfo(int row) override;
    void SetActive(bool active) override;
    void LoadPage(int page) override;
    void ScrollUp() override;
    void ScrollDown() override;
    void MoveDown() override;
    void MoveUp() override;

    // Rebuilds the goods on sale and the currency shown.
    void InitItems();
    // Fills the seven rows from the stock index `first` (-1: row 0 blank).
    void InsertElements(int first);
    // Drags the rows by a pointer movement of dy screen points (positive: down).
    void InitiateScroll(int dy);
    // The purchase's animation: the bought object's icon grows out of the list.
    void StartBoughtAnimation(int item, int quantity);

    // The shop's NPC, or null when its id names none.
    const c_NPC* Npc() const;
    int Currency() const;

    std::vector<s_Entry> m_RowEntries;
    std::array<s_Entry, kMaxStock> m_Stock{};
    int m_StockCount = 0;
    int m_FirstItem = -1;
    int m_RowOffset = 0;
    int m_NpcId = -1;
    float m_BoughtTimer = 0;

private:
    void moveRows(float dy);
    void showRow(int row, bool on);
    void selectRow(int row, bool on);
};
