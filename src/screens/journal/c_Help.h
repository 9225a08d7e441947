// The hints tab of the journal "help": every hint that is ready and not yet completed, one row
// each in a dragged window; a tap opens the hint's popup over the list.
#pragma once

#include <vector>

#include "core/ui/c_Menu.h"

class c_Help : public c_Menu {
public:
    explicit c_Help(const char* name);
    const char* typeName() const override { return "c_Help"; }

    bool init(int value, int value2) override;
    void update(float dt) override;
    // row: 1-based.
    void MenuItemClick(int row) override;
    void LoadPage(int page) override;

    void InitiateScroll(int delta);
    void ShowExclamations();
    // How many hints of the catalogue are completed.
    static int GetNbCompletedQuests();

    int m_ScrollOffset = 0;  // unscaled points, 0 at the top, negative when dragged
    int m_RowCount = 0;
    std::vector<int> m_RowHints;  // hint id of each row
};
