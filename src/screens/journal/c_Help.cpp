/*
 * Builds one row of widgets per open hint and lets the finger drag them. init collects the hint
 * ids into m_RowHints and creates the widgets, whose names end in the row index; update feeds
 * pointer movement to InitiateScroll, which finds the widgets by those names and shifts them. A
 * tap carries the row number back to MenuItemClick, which turns it into a hint id for the popup.
 */
#include "screens/journal/c_Help.h"

#include <string>

#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "game/c_HelpList.h"
#include "screens/journal/JournalScreens.h"

using namespace journal;

namespace {
// Name prefixes of the widgets in a row. They must match the names init creates: a kind left out
// here would stay in place while the rest of its row is dragged.
const char* const kRowWidgets[] = {"OptionalLock_", "SecondaryTask_", "OptionalLockBackground_", "OptionalBullet_"};
}

// Records the open tab: 0 here, 1 for the quests and 2 for the maps.
c_Help::c_Help(const char* name) : c_Menu(name) {
    if (g_Game) g_Game->m_InfoMenuTab = 0;
}

// Only notes the page; the rows are built in init and do not depend on it.
void c_Help::LoadPage(int page) { m_Page = page; }

bool c_Help::init(int value, int value2) {
    c_Menu::init(value, value2);
    m_ScrollOffset = 0;
    m_RowCount = 0;
    m_RowHints.clear();
    if (g_Game)
        for (const auto& [id, h] : g_Game->m_Helps)
            if (h && h->IsReady() && !h->IsCompleted()) m_RowHints.push_back(id);
    m_RowCount = static_cast<int>(m_RowHints.size());
    for (int i = 0; i < m_RowCount; ++i) {
        // Rows lie 70 apart, from -100 for row 0 to 110 for row 3.
        const int y = 70 * i - 100;
        const std::string n = std::to_string(i);
        // All three buttons of a row carry i + 1 and the same handler, so a tap on any of them
        // reports the same 1-based row.
        CreateButton("backgroundclipper", ("OptionalLockBackground_" + n).c_str(), "MenuItemClick",
                     "craft_case_small", 200, y, LAYOUT_CENTER, LAYOUT_CENTER, i + 1, 0, nullptr, nullptr, 0, false,
                     false, false, true);
        CreateButton("backgroundclipper", ("OptionalLock_" + n).c_str(), "MenuItemClick", "lightbulb", 200, y,
                     LAYOUT_CENTER, LAYOUT_CENTER, i + 1, 0, nullptr, nullptr, 0, false, false, false, true);
        CreateButton("backgroundclipper", ("OptionalBullet_" + n).c_str(), "MenuItemClick", "bullet", -255, y,
                     LAYOUT_CENTER, LAYOUT_CENTER, i + 1, 0, nullptr, nullptr, 0, false, false, false, true);
    }
    for (int i = 0; i < m_RowCount; ++i) {
        // Without a game m_RowCount is 0 and this body does not run; the ids came from m_Helps
        // with null entries left out, so the lookup finds an existing hint.
        const c_HelpList* h = g_Game->m_Helps[m_RowHints[static_cast<size_t>(i)]];
        CreateLabel("backgroundclipper", ("SecondaryTask_" + std::to_string(i)).c_str(),
                    Text(h->m_Text1 ? h->m_Text1->c_str() : nullptr).c_str(), "font_extra_small", -40, 70 * i - 100,
                    370, LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_ALIGN_LEFT, 51, 27, 0, 255, false);
    }
    ShowExclamations();
    return true;
}

void c_Help::update(float dt) {
    if (m_Active) {
        c_Menu::update(dt);
        // The list stays still under the hint popup: only the screen on top follows the finger.
        if (const int dy = DragY(); dy != 0) InitiateScroll(dy);
    }
    // Marks and bulb images are refreshed even while the tab is not active, unlike the scrolling
    // above.
    ShowExclamations();
    for (int i = 0; i < m_RowCount; ++i) SetImage(this, "OptionalLock_" + std::to_string(i), "lightbulb");
}

void c_Help::ShowExclamations() { ShowMarks(this); }

void c_Help::MenuItemClick(int row) {
    if (Dragging()) return;
    // Rows are 1-based, so 0 and numbers past the list are refused before the index is formed.
    if (row < 1 || row > static_cast<int>(m_RowHints.size())) return;
    Push("popuphelp", m_RowHints[static_cast<size_t>(row - 1)], 0, true);
}

void c_Help::InitiateScroll(int delta) {
    // The limit brings the last row to y = 30 whatever the count: with 10 rows it is -500, and row
    // 9 goes from 530 to 30. Up to two rows give a positive limit, for which DragStep answers 0.
    const int step = DragStep(m_ScrollOffset, delta, 200 - 70 * m_RowCount);
    if (step == 0) return;
    for (int i = 0; i < m_RowCount; ++i) {
        for (const char* kind : kRowWidgets) {
            const std::string n = kind + std::to_string(i);
            if (c_Sprite* b = FindButton(n.c_str())) b->setPosition(b->getPositionX(), b->getPositionY() + step);
            else if (c_InterfaceLabel* l = FindLabel(n.c_str())) l->setPosition(l->getPositionX(), l->getPositionY() + step);
        }
    }
    m_ScrollOffset += step;
}

// Counts completed hints from m_Helps, not quests, over the whole catalogue and not just the rows
// shown.
int c_Help::GetNbCompletedQuests() {
    int n = 0;
    if (g_Game)
        for (const auto& [id, h] : g_Game->m_Helps)
            if (h && h->IsCompleted()) ++n;
    return n;
}
