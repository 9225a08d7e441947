/*
 * Builds and runs the scrolled grid of learned plans. GenerateList sorts the plans into groups and
 * flattens them into m_RecipeIds, CreateEmptySlots lays out headers and slots from the group
 * counts, and ShowItems fills the slots in, so after a change they run in that order. Slot i
 * stands for m_RecipeIds[i], and its widgets are found by formatted names such as "SlotItem_3".
 * Scrolling moves the existing widgets by the same amount as m_ScrollOffset instead of rebuilding
 * them. A tap swaps the detail on top of the menu stack for the chosen plan's.
 */
#include "screens/craft/c_MenuCreation.h"

#include <cmath>
#include <cstdio>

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
#include "game/c_RecipeList.h"
#include "save/c_UserData.h"
#include "screens/craft/CraftRules.h"
#include "screens/hud/HudWidgets.h"

namespace {

using hud::Format;

constexpr const char* kClipper = "creation_clipper";
// Localization keys, indexed by the group number GroupOfType returns. The last one belongs to
// kMaxedGroup, so the order here and the constants must change together.
constexpr const char* kGroupKeys[c_MenuCreation::kGroups] = {"Category material", "Category tool", "Category food",
                                                              "Category equipment", "Category other", "Category Maxed"};
constexpr int kSlotStep = 70;
constexpr int kHeaderStep = 50;

// A press that became a drag is a scroll, so the click and long-press handlers drop it.
bool dragged() { return g_Input && g_Input->m_Dragged[0]; }

void stat(const char* name, int value) {
    if (g_UserData) g_UserData->SendStat(name, value);
}

const char* text(const char* key) { return g_Localization ? g_Localization->GetString(key) : key; }

// The name is tried as a button, then a label, then a clipper, and the first match moves. A name
// found nowhere is ignored, which lets callers pass mixed lists.
void moveX(c_Interface* s, const char* name, float dx) {
    if (c_Sprite* b = s->FindButton(name)) b->setPositionX(b->getPositionX() + dx);
    else if (c_InterfaceLabel* l = s->FindLabel(name)) l->setPositionX(l->getPositionX() + dx);
    else if (c_ClippingNode* c = s->FindClipping(name)) c->setPositionX(c->getPositionX() + dx);
}
void moveY(c_Interface* s, const char* name, float dy) {
    if (c_Sprite* b = s->FindButton(name)) b->setPositionY(b->getPositionY() + dy);
    else if (c_InterfaceLabel* l = s->FindLabel(name)) l->setPositionY(l->getPositionY() + dy);
    else if (c_ClippingNode* c = s->FindClipping(name)) c->setPositionY(c->getPositionY() + dy);
}

void dropLabel(c_Interface* s, const std::string& name) {
    if (c_InterfaceLabel* l = s->FindLabel(name.c_str())) {
        l->removeFromParent();
        s->RemoveLabel(name.c_str());
    }
}

}  // namespace

// The column count is fixed here because both the row count in GenerateList and the slot positions
// depend on it.
c_MenuCreation::c_MenuCreation(const char* name) : c_Menu(name) {
    m_Columns = IsCompactLayout() ? 5 : 6;
    if (g_Game) g_Game->m_MainMenuTab = 1;
}

c_MenuCreation::~c_MenuCreation() {
    // The gameplay scene may be gone before the menus it left open.
    if (!m_NewMarkShown && g_Game) g_Game->m_NewRecipe = false;
}

// The kinds that give -1 match no group in GenerateList and are also refused by its bench search,
// so they appear only through kMaxedGroup.
int c_MenuCreation::GroupOfType(int type) {
    switch (type) {
        case 0: return 0;
        case 1: case 4: return 1;
        case 2: case 18: return 2;
        case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 19: case 20: return 3;
        case 3: case 5: return 4;
        default: return -1;
    }
}

// The filter is stored before anything else because GenerateList reads it, and the list must exist
// before slots are made for it.
bool c_MenuCreation::init(int value, int value2) {
    m_BenchFilter = value2;
    c_Menu::init(value, value2);
    m_SelectedSlot = -1;
    if (g_Game) g_Game->m_NewRecipe = false;
    layoutPanel();
    GenerateList();
    CreateEmptySlots();
    if (!m_RecipeIds.empty()) hud::Show(this, "Empty", false);
    return true;
}

void c_MenuCreation::layoutPanel() {
    const float s = static_cast<float>(g_GlobalScalingInterface);
    const bool compact = IsCompactLayout();
    const float W = static_cast<float>(GetVisibleWidth()), H = static_cast<float>(GetVisibleHeight());
    // The panel moves left by half its width plus a correction. At scale 1 that is 216 on a wide
    // screen, 216 - 20 = 196 below 1000 units of width, and 181 - 44 = 137 in the compact layout.
    float c = (compact ? 362.0f : 432.0f) * s / 2;
    if (compact) c -= 44 * s;
    else if (W / s < 1000) c -= 20 * s;
    for (const char* n : {"backpack_background", kClipper, "ItemName", "Title", "Empty"}) moveX(this, n, -c);
    if (compact) {
        moveX(this, "ItemName", -15 * s);
        moveX(this, "Title", -30 * s);
        moveX(this, "Empty", -30 * s);
        if (c_Sprite* b = FindButton("backpack_background")) b->SetImage("menucreation_background_small");
    } else if (H / s < 640) {
        if (c_Sprite* b = FindButton("backpack_background")) b->SetImage("menucreation_background_medium");
        for (const char* n : {"Title", "ItemName", kClipper, "backpack_background"}) moveY(this, n, -25 * s);
    }
    hud::Show(this, "ItemName", false);
}

// Works in stages: classify each plan, collect and sort each group, widen the result at a bench,
// then flatten the groups into m_RecipeIds. Without a game the list stays empty with zero counts.
void c_MenuCreation::GenerateList() {
    m_RecipeIds.clear();
    for (int& n : m_GroupCounts) n = 0;
    m_RowCount = 0;
    if (!g_Game) return;
    const std::vector<c_RecipeList*>& recipes = g_Game->m_Recipes;
    const size_t count = recipes.size();

    // Each plan's group now (-2: not listed at all) and its result's rank, found once.
    std::vector<int> groupOf(count, -2), rank(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const c_RecipeList* r = recipes[i];
        if (!r || !craft::Learned(*r)) continue;
        const c_ObjectList* result = craft::Result(*r);
        if (!result) {
            stat("CraftListNoObject", static_cast<int>(i));
            continue;
        }
        rank[i] = result->Rank;
        // Being maxed wins over the type, so a finished tool leaves the tool group, and a kind
        // without a group of its own gets listed at last.
        groupOf[i] = craft::Maxed(*result) ? kMaxedGroup : GroupOfType(result->Type);
    }

    std::vector<int> groups[kGroups];
    std::vector<bool> listed(count, false);
    for (int g = 0; g < kGroups; ++g) {
        for (size_t i = 0; i < count; ++i) {
            if (groupOf[i] != g) continue;
            // The result cannot be null here: only plans whose result was found have a group
            // number of 0 or more.
            if (m_BenchFilter != -1 && craft::Result(*recipes[i])->WorkbenchTool != m_BenchFilter) continue;
            groups[g].push_back(static_cast<int>(i));
            listed[i] = true;
        }
        // Both bounds are inclusive, so an empty group passes -1 as its upper end. Ranks are
        // looked up by plan index, which is what the groups hold.
        craft::PivotSort(groups[g], 0, static_cast<int>(groups[g].size()) - 1,
                         [&rank](int a, int pivot) { return rank[a] <= rank[pivot]; });
        m_GroupNames[g] = kGroupKeys[g];
    }

    // At a bench, what its results lead to is listed too, wherever it is made.
    if (m_BenchFilter != -1) {
        // A work list that grows while it is walked, so the search follows chains: if the bench
        // makes A, B needs A and C needs B, both B and C are added. The listed flags admit a plan
        // once, which also ends loops between plans. It is walked by index because push_back may
        // move the storage.
        std::vector<int> visit;
        for (const std::vector<int>& g : groups) visit.insert(visit.end(), g.begin(), g.end());
        for (size_t k = 0; k < visit.size(); ++k) {
            const int made = recipes[static_cast<size_t>(visit[k])]->create;
            for (size_t j = 0; j < count; ++j) {
                if (listed[j] || groupOf[j] < 0) continue;
                const std::vector<int>& in = recipes[j]->m_Ingredients;
                bool uses = false;
                // Only the first five ingredients of a plan are compared.
                for (size_t n = 0; n < in.size() && n < 5; ++n) uses = uses || in[n] == made;
                if (!uses) continue;
                // Added after the sort, so these plans follow the bench's own ones in their group
                // regardless of rank.
                groups[groupOf[j]].push_back(static_cast<int>(j));
                listed[j] = true;
                visit.push_back(static_cast<int>(j));
            }
        }
    }

    for (int g = 0; g < kGroups; ++g) {
        m_RecipeIds.insert(m_RecipeIds.end(), groups[g].begin(), groups[g].end());
        m_GroupCounts[g] = static_cast<int>(groups[g].size());
        // Rounds up to whole rows: 7 plans in 6 columns give (7 + 5) / 6 = 2, and an empty group
        // gives 0.
        m_RowCount += (m_GroupCounts[g] + m_Columns - 1) / m_Columns;
    }
    // Six more rows are added whatever the list holds. They lengthen the scroll range only, since
    // CreateEmptySlots works from the group counts.
    m_RowCount += 6;
}

// Goes by the slot count and header mask of the last build, not by m_GroupCounts, which
// GenerateList may already have replaced.
void c_MenuCreation::removeSlots() {
    for (int i = 0; i < m_SlotCount; ++i)
        for (const char* pattern : {"InterfaceSlot_%i", "SlotItem_%i", "NewItem_%i"}) craft::DropButton(this, Format(pattern, i));
    for (int g = 0; g < kGroups; ++g) {
        if (!(m_HeaderMask & (1 << g))) continue;
        craft::DropButton(this, Format("BackgroundCategory_%i", g));
        dropLabel(this, Format("CategoryName_%i", g));
    }
    m_HeaderMask = 0;
    m_SlotCount = 0;
}

void c_MenuCreation::CreateEmptySlots() {
    m_NewMarkShown = false;
    // This pointer is shared by all interfaces and may refer to a slot that is about to be
    // removed.
    c_Interface::m_LastTouchItem = nullptr;
    removeSlots();
    if (!FindClipping(kClipper)) return;
    const bool compact = IsCompactLayout();
    // Centres the row on the clipper: six columns start at 35 - 210 = -175 and end at +175. Five
    // compact columns start at 35 - 175 - 11 = -151.
    const int x0 = 35 - 35 * m_Columns - (compact ? 11 : 0);
    // The kept scroll offset goes into the starting height, since a rebuild does not reset it.
    int y = static_cast<int>(m_ScrollOffset - 152);
    int slot = 0;
    for (int g = 0; g < kGroups; ++g) {
        if (m_GroupCounts[g] == 0) continue;
        CreateButton(kClipper, Format("BackgroundCategory_%i", g).c_str(), nullptr,
                     compact ? "craft_separator_line_small" : "craft_separator_line", compact ? -11 : -50, y - 20,
                     LAYOUT_CENTER, LAYOUT_CENTER, 0, 0, nullptr, nullptr, 0, false, false, false, true);
        CreateLabel(kClipper, Format("CategoryName_%i", g).c_str(), text(m_GroupNames[g].c_str()), "font_extra_small",
                    compact ? 65 : 43, y - 2, 500, LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_ALIGN_LEFT, 51, 27, 0, 255, false);
        // Remembers which headers exist, so that removeSlots and moveAll touch no others.
        m_HeaderMask |= 1 << g;
        y += kHeaderStep;
        // Slot numbers run on across groups and follow the order of m_RecipeIds. With 8 plans in 6
        // columns, left is 8 and then 2, giving a row of six and a row of two.
        for (int left = m_GroupCounts[g]; left > 0; left -= m_Columns, y += kSlotStep) {
            for (int j = 0; j < m_Columns && j < left; ++j, ++slot) {
                const int x = x0 + kSlotStep * j;
                CreateButton(kClipper, Format("InterfaceSlot_%i", slot).c_str(), "MenuItemClick", "inventory_case", x, y,
                             LAYOUT_CENTER, LAYOUT_CENTER, slot, 0, nullptr, nullptr, 0, false, false, false, true);
                CreateButton(kClipper, Format("SlotItem_%i", slot).c_str(), nullptr, "item_transparent", x, y,
                             LAYOUT_CENTER, LAYOUT_CENTER, 0, 0, nullptr, nullptr, 0, false, false, false, true);
                if (c_Sprite* item = FindButton(Format("SlotItem_%i", slot).c_str())) item->setScale(2);
                CreateButton(kClipper, Format("NewItem_%i", slot).c_str(), nullptr, "smallexclamation", x + 25, y - 20,
                             LAYOUT_CENTER, LAYOUT_CENTER, 0, 0, nullptr, nullptr, 0, false, false, false, true);
                hud::Show(this, Format("NewItem_%i", slot).c_str(), false);
            }
        }
    }
    m_SlotCount = slot;
    ShowItems();
}

// An unknown plan or result also counts as craftable here, so callers that need a real plan must
// check for one themselves.
bool c_MenuCreation::CanCraftItemHere(int recipe) {
    if (!g_Game || g_Game->m_Objects.empty()) return true;
    const c_RecipeList* r = craft::Recipe(recipe);
    const c_ObjectList* result = r ? craft::Result(*r) : nullptr;
    return !result || craft::BenchNextToPlayer(result->WorkbenchTool);
}

void c_MenuCreation::ShowItems() {
    for (int i = 0; i < m_SlotCount && i < static_cast<int>(m_RecipeIds.size()); ++i) {
        const c_RecipeList* r = craft::Recipe(m_RecipeIds[static_cast<size_t>(i)]);
        const c_ObjectList* result = r ? craft::Result(*r) : nullptr;
        if (!result) continue;
        hud::SetImageOnce(FindButton(Format("SlotItem_%i", i).c_str()), hud::Icon(*result).c_str());
        if (c_Sprite* slot = FindButton(Format("InterfaceSlot_%i", i).c_str())) {
            hud::SetImageOnce(slot, i == m_SelectedSlot ? "inventory_case_selected" : "inventory_case");
            // Grey stays for maxed results and for missing ingredients. Dark red means the bench
            // is not near and hides whether the ingredients are there; white means it can be made
            // now.
            vx::Color3B tint(200, 200, 200);
            if (!craft::Maxed(*result)) {
                if (!CanCraftItemHere(m_RecipeIds[static_cast<size_t>(i)])) tint = vx::Color3B(128, 0, 0);
                else if (r->CanCreate(1)) tint = vx::Color3B(255, 255, 255);
            }
            slot->setColor(tint);
        }
        const bool fresh = g_UserData && g_UserData->GetNbCreated(result->id) == 0;
        hud::Show(this, Format("NewItem_%i", i).c_str(), fresh);
        // Collected over all slots and reset only by CreateEmptySlots; the destructor reads it to
        // decide whether the game's new-recipe flag is cleared.
        m_NewMarkShown = m_NewMarkShown || fresh;
    }
}

void c_MenuCreation::moveAll(float dy) {
    for (int i = 0; i < m_SlotCount; ++i)
        for (const char* pattern : {"InterfaceSlot_%i", "SlotItem_%i", "NewItem_%i"})
            moveY(this, Format(pattern, i).c_str(), dy);
    for (int g = 0; g < kGroups; ++g) {
        if (!(m_HeaderMask & (1 << g))) continue;
        moveY(this, Format("BackgroundCategory_%i", g).c_str(), dy);
        moveY(this, Format("CategoryName_%i", g).c_str(), dy);
    }
}

void c_MenuCreation::InitiateScroll(float d) {
    // The lower limit falls with the number of rows: 10 rows give 300 - 700 = -400. The step that
    // comes back is applied to the offset and the widgets alike, which keeps them aligned.
    const float c = craft::ScrollStep(m_ScrollOffset, 300.0f - static_cast<float>(kSlotStep * m_RowCount), d);
    if (c == 0) return;
    m_ScrollOffset += c;
    moveAll(c);
}

// Runs on each active update, so the name disappears by itself once the detail resets
// m_SelectedSlot after a craft.
void c_MenuCreation::ShowItemInfo() {
    const c_RecipeList* r = m_SelectedSlot >= 0 && m_SelectedSlot < static_cast<int>(m_RecipeIds.size())
                                ? craft::Recipe(m_RecipeIds[static_cast<size_t>(m_SelectedSlot)])
                                : nullptr;
    const c_ObjectList* result = r ? craft::Result(*r) : nullptr;
    hud::Show(this, "ItemName", result != nullptr);
    if (result) hud::SetText(this, "ItemName", text(result->Label.c_str()));
}

void c_MenuCreation::update(float dt) {
    // Covered by a popup, the list neither scrolls nor reacts.
    if (!m_Active) return;
    c_Menu::update(dt);
    if (craft::DragScrolls(this) && g_Input->m_DeltaY[0] != 0) InitiateScroll(static_cast<float>(g_Input->m_DeltaY[0]));
    ShowItemInfo();
}

void c_MenuCreation::MenuItemClick(int slot) {
    if (dragged()) return;
    c_Menu::MenuItemClick(slot);
    if (slot < 0 || slot >= static_cast<int>(m_RecipeIds.size())) return;
    // Only the frames change on a tap; tints and marks stay as ShowItems left them.
    for (int i = 0; i < m_SlotCount; ++i) hud::SetImageOnce(FindButton(Format("InterfaceSlot_%i", i).c_str()), "inventory_case");
    hud::SetImageOnce(FindButton(Format("InterfaceSlot_%i", slot).c_str()), "inventory_case_selected");
    m_SelectedSlot = slot;
    if (g_SceneManager) {
        // The open detail is popped first, so that details do not pile up over the list. The value
        // pushed is the plan's index, not its result's id.
        g_SceneManager->PopMenu(1);
        g_SceneManager->PushMenu("detailcreation", m_RecipeIds[static_cast<size_t>(slot)], 0, true, nullptr);
    }
}

void c_MenuCreation::MenuItemInfo(int slot) {
    if (dragged()) return;
    c_Menu::MenuItemInfo(slot);
    if (slot < 0 || slot >= static_cast<int>(m_RecipeIds.size())) return;
    const c_RecipeList* r = craft::Recipe(m_RecipeIds[static_cast<size_t>(slot)]);
    if (!r) return;
    if (!craft::Result(*r)) stat("WrongItemfutureDisplayName", 9);
    // The item detail takes an object id, hence create. It opens even when the catalogue lacks the
    // result, which is only reported.
    if (g_SceneManager) g_SceneManager->PushMenu("detailitem", r->create, 0, true, nullptr);
    if (g_Sound) g_Sound->playSound("sound_menu_click", 100);
}

void c_MenuCreation::SetActive(bool active) {
    c_Menu::SetActive(active);
    ShowItems();
}
