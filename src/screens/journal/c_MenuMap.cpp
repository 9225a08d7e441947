/*
 * Lays out the player's treasure maps as a two-column grid of buttons that can be dragged.
 * LoadPage gathers the owned maps and creates the widgets, update passes pointer movement to
 * InitiateScroll, and the two tap handlers open the detail popup or the quest map. Buttons are
 * named by grid index but carry the object id, so the handlers need no lookup in m_Maps.
 */
#include "screens/journal/c_MenuMap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/c_Sprite.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "save/c_UserData.h"
#include "screens/journal/JournalScreens.h"

using namespace journal;

c_MenuMap::c_MenuMap(const char* name) : c_Menu(name) {
    if (g_Game) g_Game->m_InfoMenuTab = 2;
}

// The new-map flag is cleared when the tab is destroyed, not when it opens, so it stays as it was
// while the tab exists.
c_MenuMap::~c_MenuMap() {
    if (g_Game) g_Game->m_NewMapItem = false;
}

bool c_MenuMap::init(int value, int value2) {
    c_Menu::init(value, value2);
    m_ScrollOffset = 0;
    ShowExclamations();
    return true;
}

// Sets the scroll offset to 0 along with the new widgets, which are created at their undragged
// positions; the two must agree for the drag limits to hold.
void c_MenuMap::LoadPage(int page) {
    c_Menu::LoadPage(page);
    m_ScrollOffset = 0;
    m_Maps.clear();
    if (g_Game && g_UserData)
        for (int id = 0; id < BigData::kObjects; ++id) {
            const c_ObjectList* o = g_Game->FindObject(id);
            if (o && o->Type == 5 && g_UserData->GetNbInventory(id) > 0) m_Maps.push_back(id);
        }
    Show(this, "Empty", m_Maps.empty());
    for (size_t i = 0; i < m_Maps.size(); ++i) {
        const int id = m_Maps[i];
        const int n = static_cast<int>(i);
        const bool even = n % 2 == 0;
        // Integer division pairs the maps into rows: index 3 is odd, so x = 135, and 3 / 2 = 1
        // gives y = 70.
        const int x = even ? -135 : 135, y = 140 * (n / 2) - 70;
        const std::string image = "map_" + std::to_string(id);
        CreateButton("backgroundclipper", ("Map_" + std::to_string(n)).c_str(), "MenuItemClick", image.c_str(), x, y,
                     LAYOUT_CENTER, LAYOUT_CENTER, id, 0, nullptr, nullptr, 0, false, false, false, true);
        CreateButton("backgroundclipper", ("Background_" + std::to_string(n)).c_str(), "MenuItemClick",
                     "treasuremap_border", x, y, LAYOUT_CENTER, LAYOUT_CENTER, id, 0, nullptr, nullptr, 0, false,
                     false, false, true);
        const c_ObjectList* o = g_Game->FindObject(id);
        // The help icon exists only for maps with a place to show. It sits 67 left of its tile's x
        // and 35 below its y value: -202 against -135, and -105 against -70 in the first row.
        if (o && o->HelpPositionX != -1)
            CreateButton("backgroundclipper", ("MiniMap_" + std::to_string(n)).c_str(), "MenuItemInfo",
                         "treasuremap_help_icon", even ? -202 : 68, 140 * (n / 2) - 105, LAYOUT_CENTER,
                         LAYOUT_CENTER, id, 0, nullptr, nullptr, 0, false, false, false, true);
    }
    // The tutorial opens over the tab once a map is owned and as long as its seen entry is unset;
    // this code only reads that entry.
    if (g_UserData && !g_UserData->m_BigData.m_TutorialSeen[36] && g_UserData->HasTreasureMap())
        Push("tutorial", 36, 0, true);
}

void c_MenuMap::update(float dt) {
    if (!m_Active) return;
    if (const int dy = DragY(); dy != 0) InitiateScroll(dy);
    ShowExclamations();
    c_Menu::update(dt);
}

void c_MenuMap::ShowExclamations() { ShowMarks(this); }

// Two rows fit without dragging and each further one adds 150. Dividing by 2.0 makes an odd last
// map count as a full row: 5 maps give ceil(0.5) = 1 and -150, 7 give -300, and 4 or fewer give 0.
int c_MenuMap::LowestOffset() const {
    const int m = static_cast<int>(m_Maps.size());
    return -150 * std::max(0, static_cast<int>(std::ceil(m / 2.0 - 2)));
}

void c_MenuMap::InitiateScroll(int delta) {
    const int step = DragStep(m_ScrollOffset, delta, LowestOffset());
    if (step == 0) return;
    // Tiles without a help icon have no "MiniMap_" button, hence the null check.
    for (size_t i = 0; i < m_Maps.size(); ++i)
        for (const char* kind : {"Background_", "Map_", "MiniMap_"})
            if (c_Sprite* b = FindButton((kind + std::to_string(i)).c_str()))
                b->setPosition(b->getPositionX(), b->getPositionY() + step);
    m_ScrollOffset += step;
}

void c_MenuMap::MenuItemClick(int object) {
    if (Dragging()) return;
    c_Menu::MenuItemClick(object);
    Push("detailitem", object, 0, false);
}

// The help icon skips the detail popup and opens the quest map with the same value 2 that the
// popup's own button passes.
void c_MenuMap::MenuItemInfo(int object) {
    if (Dragging()) return;
    c_Menu::MenuItemInfo(object);
    Push("questmap", object, 2, false);
}
