/*
 * Builds, fills and scrolls a grid of object slots for one category tab. init lists the object ids
 * in m_ItemIds, CreateEmptySlots makes four widgets for each, and ShowChestItems fills them with
 * icon, count and mark. Slot i, its widgets' name suffix and m_ItemIds[i] always refer to the same
 * object, which is how taps find their way back to an id. update passes input on only while no
 * foreign screen lies above, and turns drags into scrolling.
 */
#include "screens/inventory/c_DynamicInventory.h"

#include <algorithm>
#include <string>

#include "core/Scales.h"
#include "core/c_ClippingNode.h"
#include "core/c_Input.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "core/ui/c_InterfaceTouch.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "save/BigData.h"
#include "save/c_UserData.h"
#include "screens/hud/HudWidgets.h"
#include "screens/hud/c_MainInterface.h"

namespace {

const char* const kTabButtons[c_DynamicInventory::kTabs] = {"menu_items_tab", "menu_food_tab", "menu_tools_tab",
                                                            "menu_equipment_tab"};

std::string slotName(const char* prefix, int i) { return hud::Format("%s_%i", prefix, i); }

// Lets the click handlers ignore a pointer that is scrolling the grid, so a drag across a slot
// does not select it.
bool dragged() { return g_Input && g_Input->m_Dragged[0]; }

c_ObjectList* object(int id) { return g_Game ? g_Game->FindObject(id) : nullptr; }

}  // namespace

c_DynamicInventory::c_DynamicInventory(const char* name) : c_Menu(name) {}

c_DynamicInventory::~c_DynamicInventory() = default;

// The type sets do not overlap, so an object appears in one tab at most. A type outside them, such
// as 25, is listed nowhere, and an unknown tab holds nothing.
bool c_DynamicInventory::TabHolds(int tab, int type) {
    switch (tab) {
        case 0: return type == 0;
        case 1: return type == 2 || type == 8 || type == 18;
        case 2: return type == 4 || type == 1 || type == 3;
        case 3: return (type >= 9 && type <= 17) || type == 19 || type == 20 || type == 22;
        default: return false;
    }
}

std::vector<int> c_DynamicInventory::ListTab(int tab) {
    std::vector<int> ids;
    if (!g_Game || !g_UserData || tab < 0 || tab >= kTabs) return ids;
    for (int id = 0; id < BigData::kObjects; ++id) {
        // A stored -1 keeps an object out of every tab, while a count of 0 may still be listed.
        if (g_UserData->m_BigData.m_NbInventory[id] == -1) continue;
        const c_ObjectList* o = g_Game->FindObject(id);
        if (!o || !TabHolds(tab, o->Type)) continue;
        // Food is listed whatever is left of it, so the player sees what he can cook again.
        if (tab != 1 && o->DontShowIfEmpty && g_UserData->GetNbInventory(id) <= 0) continue;
        ids.push_back(id);
    }
    return ids;
}

// A tab outside the range leaves all four tab buttons inactive and the list empty. The grid itself
// is not built here; the derived screen calls CreateEmptySlots afterwards.
bool c_DynamicInventory::init(int tab, int) {
    c_Menu::init(tab, 0);
    m_Tab = tab;
    for (const char* b : kTabButtons)
        if (c_Sprite* s = FindButton(b)) s->SetImage("backpack_tab_inactive");
    hud::Show(this, "ItemName", false);
    hud::Show(this, "item_info", false);
    m_ItemIds = ListTab(tab);
    if (tab >= 0 && tab < kTabs)
        if (c_Sprite* s = FindButton(kTabButtons[tab])) s->SetImage("backpack_tab_active");
    return true;
}

// Widget names are derived from the current size of m_ItemIds, so the old grid has to be removed
// before that list is replaced by a shorter one, or the surplus names stay registered.
void c_DynamicInventory::removeGrid() {
    // The clippers' children first: removing a widget by name only drops the screen's reference.
    for (c_ClippingNode* c : m_Clippers) c->removeAllChildren();
    for (int i = 0; i < static_cast<int>(m_ItemIds.size()); ++i) {
        RemoveButton(slotName("InterfaceSlot", i).c_str());
        RemoveButton(slotName("SlotItem", i).c_str());
        RemoveButton(slotName("NewItem", i).c_str());
        RemoveLabel(slotName("SlotAmount", i).c_str());
    }
}

void c_DynamicInventory::CreateEmptySlots(int mode, int columns) {
    removeGrid();
    m_ScrollOffset = 0;
    // The last touched item may be one of the slots just removed, and update reads through this
    // pointer.
    m_LastTouchItem = nullptr;
    if (mode < 0 || mode > 2 || columns <= 0) return;
    m_GridMode = mode;
    // Centre of the first column; the 35 is half the slot pitch and moves from a column's left
    // edge to its centre. Five centred columns run from -140 to 140, while mode 2 with columns = 5
    // makes ten, starting at 385.
    int x0;
    if (mode == 2) {
        m_Columns = 2 * columns;
        x0 = columns * kSlotPitch + 35;
    } else {
        m_Columns = columns;
        // Half a column kept: 5 columns start at -140, 6 at -175.
        x0 = static_cast<int>(-(static_cast<float>(columns) / 2) * kSlotPitch) + 35;
    }
    const int n = static_cast<int>(m_ItemIds.size());
    // Rounds up so that a partly filled last row counts: 13 objects in 6 columns give (13 + 5) / 6
    // = 3 rows.
    m_Rows = (n + m_Columns - 1) / m_Columns;
    if (IsCompactLayout()) x0 -= 6;
    const char* font = "font_extra_extra_small";
    const char* zero = g_Localization ? g_Localization->GetString("0") : "0";
    // Fills row by row. With 6 columns starting at -175, slot 7 lands in column 1 of row 1, at x =
    // -105 and y = -72.
    for (int i = 0; i < n; ++i) {
        const int x = x0 + kSlotPitch * (i % m_Columns);
        const int y = -142 + kSlotPitch * (i / m_Columns);
        // Only this button carries the click handler and the slot index; the icon and the mark are
        // created without a handler.
        CreateButton(kClipper, slotName("InterfaceSlot", i).c_str(), "MenuItemClick", "inventory_case", x, y,
                     LAYOUT_CENTER, LAYOUT_CENTER, i, 0, nullptr, nullptr, 0, false, false, false, true);
        CreateButton(kClipper, slotName("SlotItem", i).c_str(), nullptr, "item_transparent", x, y, LAYOUT_CENTER,
                     LAYOUT_CENTER, 0, 0, nullptr, nullptr, 0, false, false, false, true);
        if (c_Sprite* icon = FindButton(slotName("SlotItem", i).c_str())) icon->setScale(2.0f);
        CreateButton(kClipper, slotName("NewItem", i).c_str(), nullptr, "smallexclamation", x + 25, y - 20,
                     LAYOUT_CENTER, LAYOUT_CENTER, 0, 0, nullptr, nullptr, 0, false, false, false, true);
        hud::Show(this, slotName("NewItem", i).c_str(), false);
        CreateLabel(kClipper, slotName("SlotAmount", i).c_str(), zero, font, x - 1, y + 24, 64, LAYOUT_CENTER,
                    LAYOUT_CENTER, LAYOUT_ALIGN_RIGHT, 51, 27, 0, 255, false);
    }
    // The widgets start with a transparent icon, a hidden mark and a placeholder count; this call
    // gives them their real content.
    ShowChestItems();
}

// Refreshes the existing slots without listing the objects again, so one used up while the screen
// is open keeps its slot and is drawn at half opacity.
void c_DynamicInventory::ShowChestItems() {
    if (!g_UserData) return;
    for (int i = 0; i < static_cast<int>(m_ItemIds.size()); ++i) {
        const int id = m_ItemIds[static_cast<size_t>(i)];
        const c_ObjectList* o = object(id);
        const int count = g_UserData->GetNbInventory(id);
        if (c_Sprite* icon = FindButton(slotName("SlotItem", i).c_str()); icon && o) {
            hud::SetImageOnce(icon, hud::Icon(*o).c_str());
            icon->setVisible(true);
            icon->SetOpacity(count >= 1 ? 1.0f : 0.5f);
        }
        const bool isNew = g_Game && id >= 0 && id < static_cast<int>(g_Game->m_NewItem.size()) &&
                           g_Game->m_NewItem[static_cast<size_t>(id)] == 1;
        hud::Show(this, slotName("NewItem", i).c_str(), isNew);
        const std::string amount = slotName("SlotAmount", i);
        // Equipment shows no count, except for Type 19, the arrows, which are used up by number.
        // An object missing from the catalogue shows none on this tab either.
        if (m_Tab == 3 && !(o && o->Type == 19)) {
            hud::Show(this, amount.c_str(), false);
        } else {
            hud::SetText(this, amount.c_str(), std::to_string(count));
            hud::Show(this, amount.c_str(), true);
        }
    }
}

// Walks the scene manager's children from the last added backwards, so everything met before this
// screen lies above it. Hidden nodes and the named partner are passed over. A screen that is not
// among the children counts as uncovered.
bool c_DynamicInventory::TakesInput(const char* partnerAbove) const {
    if (!m_Active) return false;
    if (!g_SceneManager) return true;
    const auto& children = g_SceneManager->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const vx::Node* n = *it;
        if (n == this) return true;
        if (!n->isVisible()) continue;
        if (partnerAbove && n->getName() == partnerAbove) continue;
        // Something else stands over the screen: the fader is no screen.
        if (dynamic_cast<const c_Interface*>(n)) return false;
    }
    return true;
}

void c_DynamicInventory::update(float dt) {
    const bool uncovered = TakesInput("equipment");
    // The menu's own input handling is skipped while covered, so a tap meant for a popup does not
    // also select a slot.
    if (uncovered) c_Menu::update(dt);
    // A drag scrolls the grid when it started on nothing or on one of its own slots.
    if (!uncovered || !g_Input || !g_Input->m_Dragged[0] || g_Input->m_DeltaY[0] == 0) return;
    c_InterfaceTouch* last = m_LastTouchItem;
    if (!last || (last->allowscroll && last->m_Owner == this))
        InitiateScroll(static_cast<float>(g_Input->m_DeltaY[0]));
}

// Keeps the offset between LowestOffset and 0. With 5 rows the lowest offset is 200 - 350 = -150.
// With 2 rows it is 60, so the computed step is +60 and the check for an offset below 0 rejects
// it: a short grid stays still.
void c_DynamicInventory::InitiateScroll(float dy) {
    const float s = static_cast<float>(g_GlobalScalingInterface);
    // Pointer movement is in screen points but the slots use unscaled positions, so 30 points at
    // scale 2 move the grid by 15.
    const float d = dy / s;
    const float lowest = LowestOffset(m_Rows);
    float step;
    // An offset already beyond the lower end is pulled back to it first, whatever the direction of
    // the drag. At the upper end the step is cut so that the offset lands exactly on 0.
    if (m_ScrollOffset < lowest) step = lowest - m_ScrollOffset;
    else if (m_ScrollOffset + d > 0) step = -m_ScrollOffset;
    else step = d;
    if (step > 0 && !(m_ScrollOffset < 0)) return;
    if (step < 0 && !(m_ScrollOffset > lowest)) return;
    if (step == 0) return;
    m_ScrollOffset += step;
    auto move = [step](vx::Node* n) {
        if (n) n->setPosition(n->getPositionX(), n->getPositionY() + step);
    };
    // All four widgets of a slot take the same step as m_ScrollOffset; leaving one out would let
    // it drift away from its slot.
    for (int i = 0; i < static_cast<int>(m_ItemIds.size()); ++i) {
        move(FindButton(slotName("InterfaceSlot", i).c_str()));
        move(FindButton(slotName("SlotItem", i).c_str()));
        move(FindButton(slotName("NewItem", i).c_str()));
        move(FindLabel(slotName("SlotAmount", i).c_str()));
    }
}

// Toggles the selection: a tap on the selected slot clears it, a tap on another moves it there.
// All frames are reset first, so at most one is drawn as selected.
void c_DynamicInventory::MenuItemClick(int slot) {
    if (dragged()) return;
    c_Menu::MenuItemClick(slot);
    for (int i = 0; i < static_cast<int>(m_ItemIds.size()); ++i)
        if (c_Sprite* b = FindButton(slotName("InterfaceSlot", i).c_str())) b->SetImage("inventory_case");
    if (slot < 0 || slot >= static_cast<int>(m_ItemIds.size())) return;
    const int id = m_ItemIds[static_cast<size_t>(slot)];
    if (slot == m_Selected) {
        if (g_Sound) g_Sound->playSound("sound_menu_click", 100);
        m_Selected = -1;
        hud::Show(this, "ItemName", false);
        hud::Show(this, "item_info", false);
    } else {
        const c_ObjectList* o = object(id);
        // An arrow becomes the current one only while at least one is left, and the choice is
        // saved at once.
        if (o && o->Type == 19 && g_UserData && g_UserData->GetNbInventory(id) >= 1) {
            g_UserData->CurrentArrow = id;
            if (c_MainInterface* h = g_Game ? g_Game->m_MainInterface : nullptr)
                h->SetExplanation(g_Localization ? g_Localization->GetString("code_24") : " ", -1, -1, false, false);
            g_UserData->SaveUserData();
        }
        m_Selected = slot;
        if (c_Sprite* b = FindButton(slotName("InterfaceSlot", slot).c_str())) b->SetImage("inventory_case_selected");
        if (o) hud::SetText(this, "ItemName", g_Localization ? g_Localization->GetString(o->Label.c_str()) : " ");
        hud::Show(this, "ItemName", true);
        hud::Show(this, "item_info", o && !o->description.empty());
    }
    hud::Show(this, slotName("NewItem", slot).c_str(), false);
    // Both branches reach this, so even a tap that deselects counts as having seen the object. The
    // widget is hidden directly, and the flag keeps later refreshes from showing it again.
    if (g_Game && id >= 0 && id < static_cast<int>(g_Game->m_NewItem.size())) g_Game->m_NewItem[static_cast<size_t>(id)] = -1;
}

void c_DynamicInventory::MenuItemInfo(int slot) {
    if (dragged()) return;
    c_Menu::MenuItemInfo(slot);
    // With nothing selected m_Selected is -1, which the range check below turns away.
    if (slot == -5) slot = m_Selected;
    if (slot < 0 || slot >= static_cast<int>(m_ItemIds.size())) return;
    // The detail screen receives the object id, not the slot number.
    if (g_SceneManager) g_SceneManager->PushMenu("detailitem", m_ItemIds[static_cast<size_t>(slot)], 0, true, nullptr);
}

// Counts can change while another screen is in front, so the slots are refreshed on each change of
// the active state.
void c_DynamicInventory::SetActive(bool active) {
    c_Menu::SetActive(active);
    ShowChestItems();
}
