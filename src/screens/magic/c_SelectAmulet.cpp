/*
 * Builds a scrolling list of amulet rows for one equipment slot and swaps the slot's amulet when a
 * row is tapped. The equipment chest is the source of truth: IsWorn, the fading and the top panel
 * read it afresh, so it has to change before they are redrawn. Widgets are found again by name, a
 * prefix plus the row's index in m_AmuletList, so the list must keep its order once the rows
 * exist. m_CurrentAmulet mirrors the slot, and m_ScrollOffset sums the steps by which the rows
 * have been moved.
 */
#include "screens/magic/c_SelectAmulet.h"

#include <algorithm>
#include <utility>

#include "core/Scales.h"
#include "core/c_SceneManager.h"
#include "core/c_Localization.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sprite.h"
#include "core/ui/c_ActionRouter.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/AmuletBonuses.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "save/c_Chest.h"
#include "save/c_UserData.h"
#include "screens/magic/MagicWidgets.h"

using namespace magic;

namespace {

constexpr const char* kClipper = "backgroundclipper";
constexpr int kRowHeight = 70;

// A negative id gives null, so the -1 of an empty slot can be passed straight in.
const c_ObjectList* record(int id) { return g_Game && id >= 0 ? g_Game->FindObject(id) : nullptr; }

int rankOf(int id) {
    const c_ObjectList* o = record(id);
    return o ? o->Rank : 0;
}

const char* iconOf(const c_ObjectList& o) { return o.ResourceIcon.empty() ? o.Resource.c_str() : o.ResourceIcon.c_str(); }

c_Chest* equipment() { return g_UserData ? g_UserData->Equipment.get() : nullptr; }

// Returns -1 for an empty slot and also when there is no chest or the slot lies outside it, so
// callers need one test for all three.
int inSlot(int slot) {
    const c_Chest* chest = equipment();
    if (!chest || slot < 0 || slot >= chest->Size()) return -1;
    return chest->m_Items[static_cast<size_t>(slot)];
}

int manaOf(int id) {
    const c_ObjectList* o = record(id);
    return o ? o->AmuletMana : 0;
}

std::string rowName(const char* prefix, int row) { return prefix + std::to_string(row); }

}  // namespace

c_Scene* c_SelectAmulet::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_SelectAmulet>(name, value, value2);
}

// The zero test comes before the room test, so zero bonuses use up no row. A value of 5 with the
// percent flag becomes "+5%", while -3 without it becomes "-3", its sign coming from to_string.
std::vector<s_AmuletBonusRow> c_SelectAmulet::BonusRows(const c_ObjectList& amulet) {
    std::vector<s_AmuletBonusRow> rows;
    for (const s_AmuletBonus& kind : kAmuletBonuses) {
        const int v = amulet.*kind.field;
        if (v == 0) continue;
        if (static_cast<int>(rows.size()) == kMaxBonusRows) break;
        s_AmuletBonusRow row;
        row.icon = kind.icon;
        row.value = v > 0 ? "+" : "";
        row.value += std::to_string(v);
        if (kind.percent) row.value += '%';
        row.nameKey = kind.nameKey;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Expects a real amulet id: -1 would match an empty slot.
bool c_SelectAmulet::IsWorn(int amulet) {
    for (int slot = kFirstSlot; slot < kFirstSlot + kSlots; ++slot)
        if (inSlot(slot) == amulet) return true;
    return false;
}

// Depends on the filled list: ten rows give 200 - 700 = -500.
int c_SelectAmulet::BottomStop() const { return 200 - kRowHeight * static_cast<int>(m_AmuletList.size()); }

bool c_SelectAmulet::init(int slot, int value2) {
    c_Menu::init(slot, value2);
    if (c_Sprite* image = FindButton("AmuletImage")) image->setScale(2.0f * static_cast<float>(g_GlobalScalingInterface));
    // DrawCurrentSelection looks the amulet up through m_Slot, so the slot is stored before it is
    // called.
    m_Slot = slot;
    m_ScrollOffset = 0;
    m_CurrentAmulet = inSlot(slot);
    DrawCurrentSelection();

    m_AmuletList.clear();
    for (int id = 0; id < BigData::kObjects; ++id) {
        const c_ObjectList* o = record(id);
        // Only -1 keeps an amulet out, so one whose count is 0 is still listed.
        if (o && o->Type == kAmuletType && g_UserData && g_UserData->m_BigData.m_NbInventory[id] != -1)
            m_AmuletList.push_back(id);
    }
    quickSort(m_AmuletList, 0, static_cast<int>(m_AmuletList.size()) - 1);
    // Each row reads m_NewItem to decide on its exclamation mark, so the rows are built before
    // CleanNewItem is called for this type.
    for (size_t j = 0; j < m_AmuletList.size(); ++j) createRow(static_cast<int>(j), m_AmuletList[j]);
    if (g_Game) g_Game->CleanNewItem(kAmuletType);
    return true;
}

void c_SelectAmulet::createRow(int j, int id) {
    const c_ObjectList* o = record(id);
    if (!o) return;
    const bool worn = IsWorn(id);
    // Rows are 70 apart around the centre of the clipper: row 0 lies at -140 and row 2 at 0. The
    // bar is placed 29 further on than its row.
    const int y = kRowHeight * j - 140;
    // Gives every button the amulet id as its value and returns the widget by name, or null if it
    // is not found, so that callers can scale it.
    auto button = [&](const std::string& name, const char* action, const char* image, int x, int atY) {
        CreateButton(kClipper, name.c_str(), action, image, x, atY, LAYOUT_CENTER, LAYOUT_CENTER, id, 0, "", "", 0,
                     false, false, false, true);
        return FindButton(name.c_str());
    };
    if (c_Sprite* image = button(rowName("AmuletListImage", j), "EquipAmulet", iconOf(*o), -175, y))
        image->setScale(2.0f);
    button(rowName("AmuletBar", j), "", "line", 70, kRowHeight * j - 111);
    button(rowName("AmuletBackground", j), "EquipAmulet", "menuitemsmall", 0, y);
    button(rowName("AmuletListInfo", j), "MenuItemInfo", "info", 175, y);
    // The id is checked against the size of m_NewItem before indexing; an id beyond it counts as
    // not new.
    const bool isNew = g_Game && id < static_cast<int>(g_Game->m_NewItem.size()) &&
                       g_Game->m_NewItem[static_cast<size_t>(id)] != -1;
    if (isNew)
        if (c_Sprite* mark = button(rowName("AmuletNew", j), "MenuItemInfo", "exclamation", -140, y)) mark->setScale(0.7f);

    const int shown = static_cast<int>(BonusRows(*o).size());
    const bool three = shown == kMaxBonusRows;
    const std::string iconPrefix = rowName("AmuletListBonus", j);
    const std::string valuePrefix = rowName("AmuletListBonusValue", j);
    const char* zero = g_Localization ? g_Localization->GetString("0") : "0";
    for (int k = 1; k <= shown; ++k) {
        // Three icons sit at -115, -20 and 75. With one or two bonuses there is room to start 100
        // further right, at -15 and 80, and the labels shift by the same 100.
        button(RowName(iconPrefix, k), "", "item_transparent", three ? 95 * k - 210 : 95 * k - 110, y);
        const std::string label = RowName(valuePrefix, k);
        CreateLabel(kClipper, label.c_str(), zero, "font_extra_small", three ? 95 * k : 95 * k + 100, y, 370,
                    LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_ALIGN_LEFT, 51, 27, 0, 255, false);
    }
    // The widgets must exist before they are faded or filled. SetAmuletStat gives the icons new
    // images after the fade, so it is told of the worn state and sets their half opacity again.
    if (worn) fadeRow(j, id, 0.5f);
    SetAmuletStat(iconPrefix, valuePrefix, id, worn);
}

// Counts the bonuses through BonusRows again, so it asks for just the widget names that createRow
// made for this amulet. The bar and the new mark keep their opacity.
void c_SelectAmulet::fadeRow(int j, int id, float opacity) {
    SetOpacity(FindButton(rowName("AmuletListImage", j).c_str()), opacity);
    SetOpacity(FindButton(rowName("AmuletBackground", j).c_str()), opacity);
    SetOpacity(FindButton(rowName("AmuletListInfo", j).c_str()), opacity);
    const c_ObjectList* o = record(id);
    const int shown = o ? static_cast<int>(BonusRows(*o).size()) : 0;
    for (int k = 1; k <= shown; ++k) {
        SetOpacity(FindButton(RowName(rowName("AmuletListBonus", j), k).c_str()), opacity);
        SetOpacity(FindLabel(RowName(rowName("AmuletListBonusValue", j), k).c_str()), opacity);
    }
}

// Numbers widgets from 1, as createRow does, and steps on even when one is missing, so values stay
// beside their own icons. It only shows rows; hiding leftover ones is up to the caller.
void c_SelectAmulet::SetAmuletStat(const std::string& iconPrefix, const std::string& valuePrefix, int id, bool half) {
    const c_ObjectList* o = record(id);
    if (!o) return;
    int k = 1;
    for (const s_AmuletBonusRow& row : BonusRows(*o)) {
        if (c_Sprite* icon = FindButton(RowName(iconPrefix, k).c_str())) {
            icon->SetImage(row.icon);
            icon->setVisible(true);
            if (half) icon->SetOpacity(0.5f);
        }
        if (c_InterfaceLabel* value = FindLabel(RowName(valuePrefix, k).c_str())) {
            value->setString(row.value);
            value->setVisible(true);
        }
        ++k;
    }
}

void c_SelectAmulet::DrawCurrentSelection() {
    const int id = inSlot(m_Slot);
    if (const c_ObjectList* o = record(id)) {
        if (c_Sprite* image = FindButton("AmuletImage")) {
            image->SetImage(iconOf(*o));
            image->SetOpacity(1.0f);
        }
    }
    // All three rows are hidden first, or going from an amulet with three bonuses to one with a
    // single bonus would leave two old rows on show. With an empty slot they all stay hidden.
    for (int k = 1; k <= kMaxBonusRows; ++k) {
        Show(FindButton(RowName("BonusImage", k).c_str()), false);
        Show(FindLabel(RowName("BonusValue", k).c_str()), false);
    }
    SetAmuletStat("BonusImage", "BonusValue", id, false);
}

// Goes over the whole list because a swap changes two rows: the amulet taken off returns to full
// opacity and the one put on fades.
void c_SelectAmulet::InitAmuletList() {
    for (size_t j = 0; j < m_AmuletList.size(); ++j) {
        const int id = m_AmuletList[j];
        fadeRow(static_cast<int>(j), id, IsWorn(id) ? 0.5f : 1.0f);
    }
}

// Refusing an amulet that is already worn keeps the same id from sitting in two slots. The slot
// range is checked as well, because m_Slot comes unchecked from init's argument.
void c_SelectAmulet::EquipAmulet(int id) {
    if (Dragged() || IsWorn(id) || !g_UserData) return;
    c_Chest* chest = equipment();
    if (!chest || m_Slot < kFirstSlot || m_Slot >= kFirstSlot + kSlots) return;
    Sound("sound_menu_click");
    if (m_CurrentAmulet != -1) {
        // Takes the old bonus off before the new one is added. With a maximum of 100, an old bonus
        // of 20 and a new one of 5, it goes to 80 and then 85. MP is compared only after both
        // steps, so 83 MP is kept rather than cut to 80.
        if (const int mana = manaOf(m_CurrentAmulet)) g_UserData->SetMaxMP(g_UserData->MaxMP - mana, false);
        chest->RemoveItem(m_CurrentAmulet, 1, m_Slot);
    }
    chest->AddItem(id, 1, m_Slot);
    if (const int mana = manaOf(id)) g_UserData->SetMaxMP(g_UserData->MaxMP + mana, false);
    // MP never stays above a maximum that fell with the amulet taken off.
    if (g_UserData->MP > g_UserData->MaxMP) g_UserData->SetMP(g_UserData->MaxMP);
    // From here on the chest holds the new amulet, which the list, the panel and an open equipment
    // screen need for their redraw. Saving comes last, so it follows the item, maximum and MP
    // changes.
    m_CurrentAmulet = id;
    InitAmuletList();
    DrawCurrentSelection();
    if (auto* screen = c_ActionRouter::OpenScreenAs<c_Interface>("equipment")) screen->ShowChestItems();
    g_UserData->SaveUserData();
}

// Ignores its argument and opens the detail of the amulet in the slot; an empty slot has nothing
// to show.
void c_SelectAmulet::MenuItemClick(int) {
    if (Dragged() || inSlot(m_Slot) == -1) return;
    c_Menu::MenuItemClick(0);
    if (g_SceneManager) g_SceneManager->PushMenu("detailitem", m_CurrentAmulet, 0, true, nullptr);
}

void c_SelectAmulet::MenuItemInfo(int id) {
    if (Dragged()) return;
    c_Menu::MenuItemInfo(id);
    if (g_SceneManager) g_SceneManager->PushMenu("detailitem", id, 0, true, nullptr);
}

void c_SelectAmulet::update(float dt) {
    if (!m_Active) return;
    c_Menu::update(dt);
    if (const int movement = PointerMovement()) InitiateScroll(movement);
}

// Moves every widget of a row by one common step and adds that step to the offset, so both stay in
// agreement. A widget kind added to createRow has to be named here too, or it would stand still
// while its row moves.
void c_SelectAmulet::InitiateScroll(int movement) {
    const int step = ScrollStep(movement, m_ScrollOffset, BottomStop());
    if (step == 0) return;
    for (size_t j = 0; j < m_AmuletList.size(); ++j) {
        const int row = static_cast<int>(j);
        for (const char* prefix : {"AmuletListImage", "AmuletListInfo", "AmuletNew", "AmuletBar", "AmuletBackground"})
            magic::MoveDown(FindButton(rowName(prefix, row).c_str()), step);
        for (int k = 1; k <= kMaxBonusRows; ++k) {
            magic::MoveDown(FindButton(RowName(rowName("AmuletListBonus", row), k).c_str()), step);
            magic::MoveDown(FindLabel(RowName(rowName("AmuletListBonusValue", row), k).c_str()), step);
        }
    }
    m_ScrollOffset += step;
}

// Ranks at or below the pivot, the last element, are gathered at the front: ranks 3, 1, 2 become
// 1, 3, 2 and then 1, 2, 3 once the pivot is swapped into place. The left part is sorted by
// recursion and the right part by the loop. An empty list arrives with last = -1 and ends at once.
void c_SelectAmulet::quickSort(std::vector<int>& list, int first, int last) {
    while (first < last && last < static_cast<int>(list.size()) && first >= 0) {
        const int pivot = rankOf(list[static_cast<size_t>(last)]);
        int store = first;
        for (int i = first; i < last; ++i) {
            if (rankOf(list[static_cast<size_t>(i)]) <= pivot) {
                std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(store)]);
                ++store;
            }
        }
        std::swap(list[static_cast<size_t>(store)], list[static_cast<size_t>(last)]);
        quickSort(list, first, store - 1);
        first = store + 1;
    }
}
