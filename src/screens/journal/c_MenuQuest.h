// The quests tab of the journal "menuquest": the quest each NPC is on, sorted by level, in a window
// of seven rows that drags row by row through the list. A tap opens the quest's detail.
#pragma once

#include <vector>

#include "core/ui/c_Menu.h"

class c_MenuQuest : public c_Menu {
public:
    static constexpr int kRows = 7;
    static constexpr int kRowPitch = 58;

    explicit c_MenuQuest(const char* name);
    const char* typeName() const override { return "c_MenuQuest"; }

    bool init(int value, int value2) override;
    void LoadPage(int page) override;
    void SetActive(bool active) override;
    void update(float dt) override;
    void MenuItemClick(int row) override;
    void MenuItemInfo(int row) override;
    void ScrollUp() override;
    void ScrollDown() override;
    void MoveDown() override;
    void MoveUp() override;

    // Fills the rows from that index of the sorted log (-1: a spacer row above the first quest).
    void InsertElements(int first);
    // Drags the rows by a pointer movement (screen points, positive downward).
    void InitiateScroll(int delta);
    void ShowExclamations();

    std::vector<int> m_RowQuests;  // quest id of each filled row; -1 the spacer
    int m_FirstIndex = -1;
    std::vector<int> m_QuestIds;   // the log, sorted
    int m_QuestCount = 0;
    int m_ScrollOffset = 0;        // unscaled points, -58..58

private:
    void openDetail(int row);
    void moveRows(int by);
    void select(int row, bool on);
};
