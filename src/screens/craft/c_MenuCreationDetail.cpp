/*
 * Shows one plan with its ingredients, lets the player choose a quantity and craft it, and offers
 * a scrolled row of plans that use its result. Setup fills the panel, GenerateList gathers the
 * plans that could be made with one more of the result, and CreateBottomList keeps those that need
 * it and builds their buttons. A craft checks bench and stock, books the result, takes the
 * ingredients, and then refreshes this panel and the list through afterCraft before saving. Moving
 * to another plan replaces the whole menu instead of changing m_RecipeId.
 */
#include "screens/craft/c_MenuCreationDetail.h"

#include <algorithm>
#include <cstdint>

#include "core/Scales.h"
#include "core/c_ClippingNode.h"
#include "core/c_Input.h"
#include "core/c_Localization.h"
#include "core/c_Resource.h"
#include "core/c_Resources.h"
#include "core/c_SceneManager.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "core/ui/c_InterfaceTouch.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "game/c_RecipeList.h"
#include "player/c_Player.h"
#include "save/c_UserData.h"
#include "screens/craft/CraftRules.h"
#include "screens/craft/c_MenuCreation.h"
#include "screens/hud/HudWidgets.h"
#include "screens/hud/c_MainInterface.h"
#include "world/c_Map.h"
#include "world/c_Tile.h"

namespace {

using hud::Format;
using hud::Show;

constexpr const char* kBottomClipper = "bottom_clipper";
// Distance between neighbours in the bottom row, used for both placing the buttons and limiting
// the scroll.
constexpr int kTowardStep = 75;
// An ingredient with this id is required but never taken from the inventory by a craft.
constexpr int kShip = 606;
// Results from 550 to 599 are the only ones MenuItemClick accepts while condition 223 holds and
// 224 does not.
constexpr int kFirstShipResult = 550;
constexpr int kLastShipResult = 599;
const vx::Color3B kEnough(62, 122, 82), kShort(81, 75, 65);

bool dragged() { return g_Input && g_Input->m_Dragged[0]; }
void click() {
    if (g_Sound) g_Sound->playSound("sound_menu_click", 100);
}
void stat(const char* name, int value) {
    if (g_UserData) g_UserData->SendStat(name, value);
}
const char* text(const char* key) { return g_Localization ? g_Localization->GetString(key) : key; }
int owned(int id) { return g_UserData ? g_UserData->GetNbInventory(id) : 0; }
// The menu popped is normally the detail whose handler is running, so callers use no members after
// this.
void replaceDetail(int recipe) {
    if (!g_SceneManager) return;
    g_SceneManager->PopMenu(1);
    g_SceneManager->PushMenu("detailcreation", recipe, 0, true, nullptr);
}
void widgetScale(c_Interface* s, const char* name, float scale) {
    if (c_Sprite* b = s->FindButton(name)) b->setScale(scale);
    else if (c_InterfaceLabel* l = s->FindLabel(name)) l->setScale(scale);
}
void widgetOpacity(c_Interface* s, const char* name, float opacity) {
    if (c_Sprite* b = s->FindButton(name)) b->SetOpacity(opacity);
}
void tintLabel(c_Interface* s, const char* name, const vx::Color3B& c) {
    if (c_InterfaceLabel* l = s->FindLabel(name)) l->setColor(c);
}

// The plan shown and its catalogued result, both null when there is none.
struct s_Shown {
    const c_RecipeList* recipe = nullptr;
    const c_ObjectList* result = nullptr;
};
// Both pointers are cleared when the result is missing, so testing either one is enough for the
// callers.
s_Shown shown(int recipeId) {
    s_Shown s;
    s.recipe = craft::Recipe(recipeId);
    s.result = s.recipe ? craft::Result(*s.recipe) : nullptr;
    if (!s.result) s.recipe = nullptr;
    return s;
}

// Sets the order of the bottom row by kind, one pass after another. Type 4 goes last here,
// although the list groups it with tools. Plans 65 and 72 also have to be learned, and a type that
// no pass names is left out.
bool inPass(int pass, const c_RecipeList& r, int type) {
    switch (pass) {
        case 0: return type == 0;
        case 1: return type == 1;
        case 2: return (type == 2 || type == 18) && ((r.id != 65 && r.id != 72) || craft::Learned(r));
        case 3: return (type >= 9 && type <= 17) || type == 19 || type == 20;
        default: return type == 5 || type == 3 || type == 4;
    }
}

}  // namespace

c_MenuCreationDetail::c_MenuCreationDetail(const char* name) : c_Menu(name) {}

c_MenuCreationDetail::~c_MenuCreationDetail() = default;

// The plan id is settled first because each later step reads it. GenerateList comes before
// CreateBottomList, which builds its buttons from the candidates found.
bool c_MenuCreationDetail::init(int value, int value2) {
    m_TowardScroll = 0;
    // A plan id from outside the plans shows the empty panel.
    m_RecipeId = craft::Recipe(value) ? value : -1;
    c_Menu::init(value, value2);
    GenerateList();
    Setup();
    layoutPanel();
    CreateBottomList();
    return true;
}

void c_MenuCreationDetail::layoutPanel() {
    const float s = static_cast<float>(g_GlobalScalingInterface);
    const bool compact = IsCompactLayout();
    const float W = static_cast<float>(GetVisibleWidth());
    const int H = GetVisibleHeight();
    const bool medium = !compact && static_cast<float>(H) / s < 640;
    // The counterpart of the list's shift, to the right: at scale 1 it is 216 on a wide screen,
    // 236 below 1000 units of width, and 181 + 32 = 213 in the compact layout.
    float c = (compact ? 362.0f : 432.0f) * s / 2;
    if (compact) c += 32 * s;
    else if (W / s < 1000) c += 20 * s;
    const auto fixed = [](const std::string& n) { return n == "CreatedObject" || n == "NumberCreatedObject"; };
    const auto move = [&](vx::Node* n) {
        // Widgets inside a clipper move along with it and would be shifted twice. The two widgets
        // of the crafting animation keep their own place.
        if (n->getParent() != this || fixed(n->getName())) return;
        n->setPositionX(n->getPositionX() + c);
        if (medium) n->setPositionY(n->getPositionY() - 25 * s);
    };
    for (c_InterfaceTouch* b : m_Buttons) move(b);
    for (c_InterfaceLabel* l : m_Labels) move(l);
    for (c_ClippingNode* k : m_Clippers) move(k);
    if (c_InterfaceLabel* l = FindLabel("menu_create")) l->setLineSpacing(-10);
    Show(this, "CreatedObject", false);
    Show(this, "NumberCreatedObject", false);
    if (compact) {
        if (c_Sprite* b = FindButton("menuclose")) b->setPositionX(b->getPositionX() - 35 * s);
        if (c_Sprite* b = FindButton("LineSeparator")) b->SetImage("craft_separator_line_small");
        if (c_Sprite* b = FindButton("crafting_background")) b->SetImage("crafting_background_small");
    } else if (medium) {
        if (c_Sprite* b = FindButton("crafting_background")) b->SetImage("crafting_background_medium");
    }
    Show(this, "LineSeparator", true);
    Show(this, "craft_scroll_background", true);
    // An absolute height that replaces the shift applied above, so that button and caption line
    // up. At scale 1, a height of 800 gives 130 + 400 = 530 and a height of 600 gives 105 + 300 =
    // 405.
    const float y = static_cast<float>((medium ? 105 : 130)) * s + static_cast<float>(H / 2);
    if (c_Sprite* b = FindButton("menucreate")) b->setPositionY(y);
    if (c_InterfaceLabel* l = FindLabel("menu_create")) l->setPositionY(y);
    // Setup never changes the visibility of the ingredient backgrounds, so the surplus ones are
    // hidden here.
    for (int i = kShownIngredients; i < kIngredientSlots; ++i)
        for (const char* pattern : {"IngredientBackground%d", "Ingredient%d", "menu_itemNb%d"})
            Show(this, Format(pattern, i).c_str(), false);
}

// The test for -1 is needed because CanCraftItemHere answers true for a plan it does not know.
bool c_MenuCreationDetail::HasRequiredWorkBench() const {
    return m_RecipeId != -1 && c_MenuCreation::CanCraftItemHere(m_RecipeId);
}

// Collects every unmaxed plan that could be made with one more of the result, whether or not it
// uses that result; CreateBottomList does that selection.
void c_MenuCreationDetail::GenerateList() {
    m_TowardRecipes.clear();
    if (!g_Game || !g_UserData) return;
    // The result counts as owned while the plans are tested. Its raw count is kept and put back, so
    // that nothing else (the current arrow, the new-item marks) sees the lent unit.
    const s_Shown now = shown(m_RecipeId);
    // Stays null without a result or with an id outside the array, and then nothing is lent.
    int16_t* count = now.result && now.result->id >= 0 && now.result->id < BigData::kObjects
                         ? &g_UserData->m_BigData.m_NbInventory[now.result->id]
                         : nullptr;
    const int16_t kept = count ? *count : 0;
    // A raw count of -1 becomes 1 and a count of 4 becomes 5. The sum is done in int and capped,
    // so a full counter does not wrap to a negative one.
    if (count) *count = static_cast<int16_t>(std::min<int>(std::max<int>(kept, 0) + 1, INT16_MAX));

    const std::vector<c_RecipeList*>& recipes = g_Game->m_Recipes;
    // A type of -1 marks the plans that are out, so the five passes need not repeat the tests.
    std::vector<int> rank(recipes.size(), 0), type(recipes.size(), -1);
    for (size_t i = 0; i < recipes.size(); ++i) {
        const c_ObjectList* result = recipes[i] ? craft::Result(*recipes[i]) : nullptr;
        if (!result || craft::Maxed(*result) || !recipes[i]->CanCreate()) continue;
        rank[i] = result->Rank;
        type[i] = result->Type;
    }
    for (int pass = 0; pass < 5; ++pass) {
        // Each pass sorts only what it added: if the first one found 3 plans, the second sorts
        // from index 3. Kinds stay in pass order, with rank deciding inside each.
        const int from = static_cast<int>(m_TowardRecipes.size());
        for (size_t i = 0; i < recipes.size(); ++i)
            if (type[i] != -1 && inPass(pass, *recipes[i], type[i])) m_TowardRecipes.push_back(static_cast<int>(i));
        craft::PivotSort(m_TowardRecipes, from, static_cast<int>(m_TowardRecipes.size()) - 1,
                         [&rank](int a, int pivot) { return rank[a] <= rank[pivot]; });
    }
    // Nothing between the loan and this line may return early, or the player would keep the lent
    // unit.
    if (count) *count = kept;
}

void c_MenuCreationDetail::CreateBottomList() {
    // The shared pointer may still refer to a bottom button that is dropped below.
    c_Interface::m_LastTouchItem = nullptr;
    const s_Shown now = shown(m_RecipeId);
    if (!now.result) return;
    for (int k = 0; k < m_TowardCount; ++k) {
        craft::DropButton(this, Format("Toward_%i", k));
        craft::DropButton(this, Format("Toward_Item_%i", k));
    }
    m_TowardCount = 0;
    if (!FindClipping(kBottomClipper)) return;
    const int x0 = IsCompactLayout() ? -138 : -173;
    for (int candidate : m_TowardRecipes) {
        const c_RecipeList* r = craft::Recipe(candidate);
        const c_ObjectList* result = r ? craft::Result(*r) : nullptr;
        if (!result) continue;
        for (size_t n = 0; n < r->m_Ingredients.size() && n < kIngredientSlots; ++n) {
            if (r->m_Ingredients[n] != now.result->id) continue;
            // Counts matches and not candidates, so the names have no gaps, and the loops that
            // drop or scroll the row can run up to m_TowardCount.
            const int k = m_TowardCount++;
            // In the wide layout the third button lies at -173 + 2 * 75 = -23. The scroll offset
            // is not included, so it must be 0 when the row is built.
            const int x = x0 + kTowardStep * k;
            const std::string slot = Format("Toward_%i", k), item = Format("Toward_Item_%i", k);
            // Case and icon get the same handler and plan id, so a tap works on whichever of them
            // receives it.
            CreateButton(kBottomClipper, slot.c_str(), "ShowTowardItem", "craft_case", x, 0, LAYOUT_CENTER, LAYOUT_CENTER,
                         candidate, 1, "detailcreation", nullptr, 0, false, false, false, true);
            CreateButton(kBottomClipper, item.c_str(), "ShowTowardItem", hud::Icon(*result).c_str(), x, 0, LAYOUT_CENTER,
                         LAYOUT_CENTER, candidate, 1, "detailcreation", nullptr, 0, false, false, false, true);
            if (c_Sprite* b = FindButton(item.c_str())) b->setScale(2);
            // The lent unit is gone by now, so a plan listed thanks to it can still show grey.
            if (c_Sprite* b = FindButton(slot.c_str()))
                b->setColor(r->CanCreate(1) ? vx::Color3B(255, 255, 255) : vx::Color3B(200, 200, 200));
        }
    }
}

// Called on opening and again after each craft. It resets the quantity and the bottom scroll, so
// nothing chosen before survives it.
void c_MenuCreationDetail::Setup() {
    m_Quantity = 1;
    const float s = static_cast<float>(g_GlobalScalingInterface);
    const s_Shown now = shown(m_RecipeId);
    if (!now.result) {
        // No plan, or one whose result the catalogue lacks: the empty panel.
        if (m_RecipeId != -1) stat("MenuItemClickNoObject", m_RecipeId);
        for (const char* n : {"ResultIcon", "menu_Qte_number", "plus", "minus", "menu_Title", "Max", "MaxText"})
            Show(this, n, false);
        for (int i = 0; i < kIngredientSlots; ++i) {
            Show(this, Format("Ingredient%d", i).c_str(), false);
            Show(this, Format("menu_itemNb%d", i).c_str(), false);
        }
        // Half opacity only looks disabled; MenuItemClick makes its own checks.
        widgetOpacity(this, "menucreate", 0.5f);
        return;
    }
    const c_RecipeList& r = *now.recipe;
    const c_ObjectList& result = *now.result;
    if (c_Sprite* icon = FindButton("ResultIcon")) {
        icon->SetImage(hud::Icon(result).c_str());
        icon->setScale(3 * s);
        icon->setVisible(true);
    }
    // The list may not be open, and the cast also covers a menu of another class under that name.
    if (g_SceneManager)
        if (auto* list = dynamic_cast<c_MenuCreation*>(g_SceneManager->Find("menucreation"))) list->ShowItems();
    Show(this, "menu_Title", true);
    hud::SetText(this, "menu_Title",
                 r.createAmount >= 2 ? Format("%s (x%i)", text(r.name.c_str()), r.createAmount) : Format("%s", text(r.name.c_str())));

    const bool tutorialSeen = g_UserData && g_UserData->m_BigData.m_TutorialSeen[40] != 0;
    for (int i = 0; i < kIngredientSlots; ++i) {
        const std::string icon = Format("Ingredient%d", i), label = Format("menu_itemNb%d", i);
        // Slots beyond the plan's ingredients are hidden, as the layout has a fixed number of
        // them.
        if (i >= static_cast<int>(r.m_Ingredients.size())) {
            Show(this, icon.c_str(), false);
            Show(this, label.c_str(), false);
            continue;
        }
        const int id = r.m_Ingredients[static_cast<size_t>(i)];
        const c_ObjectList* ingredient = g_Game->FindObject(id);
        // A raw count of -1 means never owned and blackens the icon. An ingredient that was used
        // up has 0 and keeps its colours.
        const bool never = g_UserData && id >= 0 && id < BigData::kObjects && g_UserData->m_BigData.m_NbInventory[id] == -1;
        if (c_Sprite* b = FindButton(icon.c_str())) {
            if (ingredient) b->SetImage(hud::Icon(*ingredient).c_str());
            b->setScale(2 * s);
            b->setColor(never ? vx::Color3B(0, 0, 0) : vx::Color3B(255, 255, 255));
            b->setVisible(i < kShownIngredients);
        }
        if (c_Sprite* back = FindButton(Format("IngredientBackground%d", i).c_str()))
            back->setColor(never ? vx::Color3B(100, 100, 100) : vx::Color3B(255, 255, 255));
        // Amounts are matched to ingredients by position, so both arrays must have the same order
        // and at least the same length.
        const int need = r.m_Amounts[static_cast<size_t>(i)];
        Show(this, label.c_str(), i < kShownIngredients);
        hud::SetText(this, label.c_str(), Format("%d/%d", owned(id), need));
        tintLabel(this, label.c_str(), owned(id) >= need ? kEnough : kShort);
        // Until that tutorial is marked as seen, it is offered for ingredients that some plan
        // makes, with the slot number passed along.
        if (!tutorialSeen)
            for (const c_RecipeList* other : g_Game->m_Recipes)
                if (other && other->create == id) g_Game->CheckForTutorial(32, i, 0, nullptr);
    }

    const bool maxed = craft::Maxed(result);
    const bool bench = HasRequiredWorkBench();
    const char* key = "Craft";
    // Maxed comes before the bench, so a finished result asks for no bench even when none is near.
    if (maxed) key = "Maxed";
    else if (!bench) {
        switch (result.WorkbenchTool) {
            case 0: key = "Require fire"; break;
            case 1: key = "Require rockcrusher"; break;
            case 2: key = "Leatherworker required"; break;
            default: key = "Require Furnace"; break;
        }
    }
    hud::SetText(this, "menu_create", text(key));
    // The bench messages are drawn at 0.6 of the size used for the other two captions.
    widgetScale(this, "menu_create", maxed || bench ? s : 0.6f * s);

    // A quantity of 0 marks a maxed result; refreshCounts then leaves the single-unit amounts in
    // place.
    m_Quantity = maxed ? 0 : 1;
    hud::SetText(this, "menu_Qte_number", Format("%d", m_Quantity));
    // With a maximum of 1 there is no quantity to choose.
    for (const char* n : {"menu_Qte_number", "plus", "minus"}) Show(this, n, result.Max != 1);
    Show(this, "Max", false);
    Show(this, "MaxText", false);
    widgetOpacity(this, "menucreate", bench && r.CanCreate(m_Quantity) ? 1.0f : 0.5f);
    // A rebuilt row starts at its left end.
    m_TowardScroll = 0;
}

// Rewrites the needed amounts for the chosen quantity: owning 5 of an ingredient that takes 4, a
// quantity of 3 shows "5/12" in the colour for too few. The bench is not tested again because
// AddCreationNumber returns early without it.
void c_MenuCreationDetail::refreshCounts() {
    const s_Shown now = shown(m_RecipeId);
    if (!now.recipe) return;
    const c_RecipeList& r = *now.recipe;
    if (m_Quantity != 0)
        for (size_t i = 0; i < r.m_Ingredients.size() && i < kIngredientSlots; ++i) {
            const std::string label = Format("menu_itemNb%d", static_cast<int>(i));
            const int have = owned(r.m_Ingredients[i]);
            const long need = static_cast<long>(m_Quantity) * r.m_Amounts[i];
            hud::SetText(this, label.c_str(), Format("%d/%ld", have, need));
            tintLabel(this, label.c_str(), have >= need ? kEnough : kShort);
        }
    widgetOpacity(this, "menucreate", r.CanCreate(m_Quantity) ? 1.0f : 0.5f);
    hud::SetText(this, "menu_Qte_number", Format("%d", m_Quantity));
}

// Only the sign of a positive step counts, as going up adds one at a time. A negative step is
// applied in full but stops at 1.
void c_MenuCreationDetail::AddCreationNumber(int step, int) {
    if (dragged() || !HasRequiredWorkBench()) return;
    const s_Shown now = shown(m_RecipeId);
    if (!now.recipe) return;
    const c_ObjectList& result = *now.result;
    if (craft::Maxed(result)) {
        m_Quantity = 0;
    } else if (step < 0) {
        if (m_Quantity > 1) {
            m_Quantity = std::max(1, m_Quantity + step);
            click();
        }
    } else if (step > 0) {
        // Limits the quantity by what may still be made: with a maximum of 10, 4 already created
        // and 2 per craft, (10 - 4) / 2 = 3, so 2 can rise to 3 and no further. A maximum of -1
        // means no limit.
        const bool underMax =
            result.Max == -1 ||
            m_Quantity < (result.Max - g_UserData->GetNbCreated(result.id)) / now.recipe->createAmount;
        if (now.recipe->CanCreate(m_Quantity + 1) && underMax) {
            m_Quantity += 1;
            click();
        }
    }
    refreshCounts();
}

// All the refusals come before the first change to the save data, so a rejected tap leaves counts
// and inventory as they were.
void c_MenuCreationDetail::MenuItemClick(int item) {
    if (dragged()) return;
    c_Menu::MenuItemClick(item);
    if (m_RecipeId == -1 || !g_UserData || !g_Game) return;
    const s_Shown now = shown(m_RecipeId);
    // A result the catalogue lacks is reported before anything is counted or given.
    if (!now.result) {
        stat("MenuItemClickNoObject", m_RecipeId);
        return;
    }
    const c_RecipeList& r = *now.recipe;
    const c_ObjectList& result = *now.result;
    if (!HasRequiredWorkBench()) {
        // Bench kinds 0 and 2 open a tutorial page about what is missing; for the others the tap
        // ends without a popup.
        if (g_SceneManager && result.WorkbenchTool == 0) g_SceneManager->PushMenu("tutorial", 10, 0, true, nullptr);
        if (g_SceneManager && result.WorkbenchTool == 2) g_SceneManager->PushMenu("tutorial", 33, 0, true, nullptr);
        return;
    }
    if (g_UserData->HasCondition(223) && !g_UserData->HasCondition(224) &&
        (result.id < kFirstShipResult || result.id > kLastShipResult)) {
        stat("TriedToCraftInsideShip", result.id);
        return;
    }
    if (!r.CanCreate(m_Quantity)) return;
    if (result.Max == 1) m_Quantity = 1;
    const int quantity = m_Quantity;
    // Units of the result, not crafts: a quantity of 3 with 2 per craft books 6. Ingredients are
    // charged by quantity instead.
    const int made = quantity * r.createAmount;
    g_UserData->AddCreation(result.id, made);
    g_UserData->AddInventory(result.id, made, false);
    g_Game->CheckForAvailablerecipe();

    const float s = static_cast<float>(g_GlobalScalingInterface);
    // Starts the animation that update plays. The scales and the label's height are set anew below
    // because the previous run left them enlarged and moved.
    m_CreatedTimer = kCreatedSeconds;
    if (c_Sprite* b = FindButton("CreatedObject")) {
        b->SetImage(hud::Icon(result).c_str());
        b->setScale(2 * s);
        b->setVisible(true);
    }
    if (c_InterfaceLabel* l = FindLabel("NumberCreatedObject")) {
        l->setVisible(made > 1);
        if (made > 1) {
            l->setString(Format("X %i", made));
            l->setScale(0.5f * s);
            l->setPositionY(20 * s + static_cast<float>(GetVisibleHeight() / 2));
        }
    }
    g_Game->CheckForTutorial(4, result.id, 0, nullptr);
    if (g_Sound) g_Sound->playSound("sound_create_item", 100);

    for (size_t i = 0; i < r.m_Ingredients.size(); ++i) {
        const int id = r.m_Ingredients[i];
        const int use = quantity * r.m_Amounts[i];
        // Takes no more than is owned, so with 3 in stock a use of 5 removes 3 and the count does
        // not fall below zero.
        if (id != kShip) g_UserData->AddInventory(id, -std::min(use, owned(id)), false);
        const c_ObjectList* ingredient = g_Game->FindObject(id);
        // Gives back one container for each unit used: 4 units return 4 containers.
        if (ingredient && ingredient->container != -1) g_UserData->AddInventory(ingredient->container, use, false);
    }
    // Comes before the save, so what it changes in the user data is written too.
    afterCraft(result.id);
    g_UserData->SaveUserData();
}

// What some results change beyond the inventory, then both screens and the player's look.
void c_MenuCreationDetail::afterCraft(int result) {
    c_MainInterface* hud = g_Game->m_MainInterface;
    if (result == 800 && hud) hud->HideHand();
    c_Map* map = g_Game->m_CurrentMap;
    // The hint belongs to one tile of map 0, and the tile is checked for null because the lookup
    // can come back empty.
    if (map && map->id == 0) {
        c_Tile* hint = map->TileAt(34, 49);
        const auto& big = g_UserData->m_BigData;
        if (hint && result == 303) hint->HideHand();
        // The hand appears once 302 is made, if quest 54 is complete, 303 was never owned and 209
        // was owned at some time. Making 303 hides it again.
        if (hint && result == 302 && big.m_QuestCompleted[54] && big.m_NbInventory[303] == -1 && big.m_NbInventory[209] != -1)
            hint->ShowHand(0);
    }
    const auto keep = [](const char* sound) {
        if (c_Resource* res = g_Resources ? g_Resources->FindResourceByName(sound) : nullptr) res->SetMustBeCached();
    };
    if (result == 607) keep("music_8");
    if (result == 606) {
        keep("music_5");
        keep("music_12");
    }
    g_Game->SetCandle();
    // Setup must run before the row is rebuilt, since it sets the scroll back to 0. The candidates
    // are gathered anew because the craft changed the stock they were tested against.
    Setup();
    GenerateList();
    CreateBottomList();
    if (g_Player) {
        // Equipping comes first, so the images set below follow the new equipment.
        g_Player->AutoEquip(result);
        static const char* const kIdle[] = {"Arret_Arriere", "Arret_Droit", "Arret_Devant", "Arret_Gauche"};
        // A direction outside 0 to 3 falls back to index 2, "Arret_Devant", which keeps the array
        // access in range.
        const int facing = g_Player->m_Direction >= 0 && g_Player->m_Direction <= 3 ? g_Player->m_Direction : 2;
        g_Player->SetAllImage(kIdle[facing], false);
    }
    if (g_SceneManager)
        if (auto* list = dynamic_cast<c_MenuCreation*>(g_SceneManager->Find("menucreation"))) {
            // The craft may have maxed the result and moved it to another group, or made more
            // plans available, so old slot numbers no longer fit. The selection is dropped before
            // the list is built again.
            list->m_SelectedSlot = -1;
            list->GenerateList();
            list->CreateEmptySlots();
        }
}

void c_MenuCreationDetail::MenuItemInfo(int slot) {
    if (dragged()) return;
    c_Menu::MenuItemInfo(slot);
    const s_Shown now = shown(m_RecipeId);
    if (!now.recipe || slot < 0 || slot >= static_cast<int>(now.recipe->m_Ingredients.size())) return;
    const int id = now.recipe->m_Ingredients[static_cast<size_t>(slot)];
    // The first plan that makes the ingredient replaces this detail, learned or not. Only an
    // ingredient that no plan makes goes on to the item detail.
    for (size_t j = 0; j < g_Game->m_Recipes.size(); ++j)
        if (g_Game->m_Recipes[j] && g_Game->m_Recipes[j]->create == id) {
            replaceDetail(static_cast<int>(j));
            click();
            return;
        }
    if (!g_Game->FindObject(id)) stat("WrongItemfutureDisplayName", 1);
    if (g_SceneManager) g_SceneManager->PushMenu("detailitem", id, 0, true, nullptr);
    click();
}

void c_MenuCreationDetail::ShowTowardItem(int recipe) {
    if (dragged()) return;
    replaceDetail(recipe);
    click();
}

void c_MenuCreationDetail::InitiateScroll(float d) {
    // Ten buttons give a lower limit of 300 - 750 = -450. The same step moves offset and buttons,
    // so they stay aligned.
    const float c = craft::ScrollStep(m_TowardScroll, 300.0f - static_cast<float>(kTowardStep * m_TowardCount), d);
    if (c == 0) return;
    m_TowardScroll += c;
    for (int k = 0; k < m_TowardCount; ++k)
        for (const char* pattern : {"Toward_%i", "Toward_Item_%i"})
            if (c_Sprite* b = FindButton(Format(pattern, k).c_str())) b->setPositionX(b->getPositionX() + c);
}

void c_MenuCreationDetail::update(float dt) {
    // Covered by a popup, the detail neither scrolls nor reacts.
    if (!m_Active) return;
    c_Menu::update(dt);
    if (craft::DragScrolls(this) && g_Input->m_DeltaX[0] != 0) InitiateScroll(static_cast<float>(g_Input->m_DeltaX[0]));
    // Growth and movement are scaled by dt, so the speed does not depend on the frame rate: at
    // scale 1, a frame of 0.05 s adds 0.6 to the icon's scale and 10.5 to the label's height. The
    // early return above also pauses this while a popup covers the detail.
    if (m_CreatedTimer > 0) {
        const float s = static_cast<float>(g_GlobalScalingInterface);
        m_CreatedTimer -= dt;
        if (c_Sprite* b = FindButton("CreatedObject")) b->setScale(b->getScale() + 12 * dt * s);
        if (c_InterfaceLabel* l = FindLabel("NumberCreatedObject")) {
            l->setScale(l->getScale() + 6 * dt * s);
            l->setPositionY(l->getPositionY() + 210 * dt * s);
        }
        if (m_CreatedTimer <= 0) {
            m_CreatedTimer = 0;
            Show(this, "CreatedObject", false);
            Show(this, "NumberCreatedObject", false);
        }
    }
}
