/*
 * Lays out the backpack panel and keeps its tab marks current, on top of the slot grid inherited
 * from c_DynamicInventory. The base init fills the object list for the tab; init here then shifts
 * the panel, adapts it to the screen size and builds the grid from that list. While the screen is
 * active, update refreshes the marks from the game's m_NewItem flags, which the base class clears
 * one by one on taps and the destructor clears for the whole tab.
 */
#include "screens/inventory/c_Backpack.h"

#include "core/Scales.h"
#include "core/c_ClippingNode.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "screens/hud/HudWidgets.h"
#include "screens/hud/c_MainInterface.h"

namespace {

// Indexed by tab number, in the same order as the cases of TabHolds.
const char* const kMarks[c_DynamicInventory::kTabs] = {"menu_items_exclamation", "menu_food_exclamation",
                                                       "menu_tools_exclamation", "menu_equipment_exclamation"};
// The Types whose "new" flags each tab clears when the backpack closes.
const std::vector<int> kCleanTypes[c_DynamicInventory::kTabs] = {
    {0}, {2, 8, 18}, {4, 1, 3}, {22, 9, 20, 10, 11, 12, 13, 14, 15, 16, 17, 19}};

// What moves with the panel.
const char* const kPanel[] = {"backpack_background", "top_line", "ItemName", "Empty", "menu_items", "menu_food",
                              "menu_tools", "menu_equipment", "menu_items_tab", "menu_food_tab", "menu_tools_tab",
                              "menu_equipment_tab", "menu_items_exclamation", "menu_food_exclamation",
                              "menu_tools_exclamation", "menu_equipment_exclamation", "item_info",
                              // the tabs' names, on the tabs
                              "menu_items_text", "menu_food_text", "menu_tools_text", "menu_equipment_text"};
// What a compact screen pulls a little further left.
const char* const kCompactShift[] = {"menu_items_tab", "menu_food_tab", "menu_tools_tab", "menu_equipment_tab",
                                     "menu_items", "menu_food", "menu_tools", "menu_equipment",
                                     "menu_items_exclamation", "menu_food_exclamation", "menu_tools_exclamation",
                                     "menu_equipment_exclamation", "item_info", "top_line", "menu_items_text",
                                     "menu_food_text", "menu_tools_text", "menu_equipment_text"};

// Looks among the buttons first, then the labels, so the tables above can mix both kinds. moveBy
// ignores a null result.
vx::Node* widget(c_Interface* screen, const char* name) {
    if (c_Sprite* b = screen->FindButton(name)) return b;
    return screen->FindLabel(name);
}

void moveBy(vx::Node* n, float dx, float dy) {
    if (n) n->setPosition(n->getPositionX() + dx, n->getPositionY() + dy);
}

// Divides the scale out before comparing: a visible width of 1800 at scale 2 counts as 900 and is
// below the limit.
bool largeWidthBelow1000() {
    return static_cast<float>(GetVisibleWidth()) / static_cast<float>(g_GlobalScalingInterface) < 1000.0f;
}

}  // namespace

c_Scene* c_Backpack::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_Backpack>(name, value, value2);
}

c_Backpack::c_Backpack(const char* name) : c_DynamicInventory(name) {
    // The HUD's inventory button reopens the backpack.
    if (g_Game) g_Game->m_MainMenuTab = 0;
}

c_Backpack::~c_Backpack() {
    if (!g_Game) return;
    if (c_MainInterface* h = g_Game->m_MainInterface) h->CloseFoodSelector();
    // init stores the tab it is given without a range check, so the index is tested before it
    // reaches the table.
    if (m_Tab >= 0 && m_Tab < kTabs)
        for (int type : kCleanTypes[m_Tab]) g_Game->CleanNewItem(type);
}

// At scale 2 this gives 362 - 88 = 274 on a compact layout, otherwise 432, or 392 when the screen
// is narrow. The result is already scaled, so callers apply it to positions directly.
int c_Backpack::PanelOffset() {
    const int s = g_GlobalScalingInterface;
    if (IsCompactLayout()) return 362 * s / 2 - 44 * s;
    return 432 * s / 2 - (largeWidthBelow1000() ? 20 * s : 0);
}

// The base init must run first because it fills m_ItemIds, from which CreateElements builds the
// grid and the "Empty" label is decided.
bool c_Backpack::init(int tab, int value2) {
    c_DynamicInventory::init(tab, value2);
    const float s = static_cast<float>(g_GlobalScalingInterface);
    const float offset = static_cast<float>(PanelOffset());
    for (const char* n : kPanel) moveBy(widget(this, n), -offset, 0);
    c_ClippingNode* clipper = FindClipping(kClipper);
    // The slots are created later as children of the clipper, so moving the clipper places the
    // whole grid; they need no shift of their own.
    moveBy(clipper, -offset, 0);
    if (g_Game) g_Game->CheckForTutorial(20, 0, 0, nullptr);
    ShowExclamations();

    if (IsCompactLayout()) {
        moveBy(clipper, -5 * s, 0);
        // Comes on top of the shift all panel widgets have already had, so a tab on a compact
        // screen moves by the offset plus 11 * s.
        for (const char* n : kCompactShift) moveBy(widget(this, n), -11 * s, 0);
        if (c_Sprite* b = FindButton("backpack_background")) b->SetImage("backpack_background_small");
        if (c_Sprite* b = FindButton("top_line")) b->SetImage("backpack_line_small");
    } else if (static_cast<float>(GetVisibleHeight()) / s < 640.0f) {
        if (c_Sprite* b = FindButton("backpack_background")) b->SetImage("backpack_background_medium");
        if (c_Sprite* b = FindButton("top_line")) b->SetImage("backpack_line_medium");
        for (const char* n : kPanel) moveBy(widget(this, n), 0, -25 * s);
        moveBy(clipper, 0, -25 * s);
    }

    hud::Show(this, "ItemName", false);
    hud::Show(this, "Empty", false);
    CreateElements();
    ShowExclamations();
    hud::Show(this, "Empty", m_ItemIds.empty());
    return true;
}

void c_Backpack::ShowExclamations() {
    // One pass over the "new" flags serves the four tabs (asking per Type would walk them for each).
    bool any[kTabs] = {};
    if (g_Game)
        for (size_t id = 0; id < g_Game->m_NewItem.size(); ++id) {
            // Only 1 means new; a tap on the slot sets the flag to -1.
            if (g_Game->m_NewItem[id] != 1) continue;
            if (const c_ObjectList* o = g_Game->FindObject(static_cast<int>(id)))
                for (int tab = 0; tab < kTabs; ++tab) any[tab] = any[tab] || TabHolds(tab, o->Type);
        }
    for (int tab = 0; tab < kTabs; ++tab) hud::Show(this, kMarks[tab], any[tab]);
}

// The compact layout uses a smaller background, hence one column fewer. Mode 0 centres the
// columns.
void c_Backpack::CreateElements() { CreateEmptySlots(0, IsCompactLayout() ? 5 : 6); }

// The marks are read again on each active frame because a tap in the grid can clear a flag at any
// time. The base update runs even when inactive and does its own input check.
void c_Backpack::update(float dt) {
    if (m_Active) {
        ShowExclamations();
        hud::Show(this, "Empty", m_ItemIds.empty());
    }
    c_DynamicInventory::update(dt);
}
