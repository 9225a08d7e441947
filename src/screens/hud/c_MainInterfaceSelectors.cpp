// The HUD's food and seed selectors.
#include "core/Scales.h"
#include "core/c_Sprite.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "save/c_UserData.h"
#include "screens/craft/CraftRules.h"
#include "screens/hud/HudWidgets.h"
#include "screens/hud/c_MainInterface.h"

namespace {

using namespace hud;

constexpr int kFoodType = 2;
constexpr int kManaPotionType = 25;
constexpr int kSeedType = 8;

// Turns one slot button into an empty slot; a scale of 0 keeps the scale the button already has,
// and a missing button is skipped.
void emptySlot(c_Interface* hud, const std::string& name, const char* image, float scale) {
    if (c_Sprite* b = hud->FindButton(name.c_str())) {
        b->setVisible(true);
        b->SetImage(image);
        b->SetOpacity(0.6f);
        if (scale > 0) b->setScale(scale);
    }
}

}  // namespace

// Rebuilds the list from scratch, so it ends up empty without a game or user data. An object
// enters it only with at least one in the inventory.
void c_MainInterface::GenerateFoodItems() {
    m_FoodItems.clear();
    if (!g_Game || !g_UserData) return;
    for (int id = 0; id < BigData::kObjects; ++id) {
        const c_ObjectList* o = g_Game->FindObject(id);
        if (o && (o->Type == kFoodType || o->Type == kManaPotionType) && g_UserData->GetNbInventory(id) >= 1)
            m_FoodItems.push_back(id);
    }
    // The bounds are inclusive, so an empty list passes 0 and -1. The comparison puts the larger
    // heal ahead.
    craft::PivotSort(m_FoodItems, 0, static_cast<int>(m_FoodItems.size()) - 1,
                     [](int a, int pivot) { return g_Game->FindObject(a)->heal > g_Game->FindObject(pivot)->heal; });
}

void c_MainInterface::ShowFoodSelector() {
    const float s = static_cast<float>(g_GlobalScalingInterface);
    Show(this, "FoodSelector", true);
    Show(this, "CloseFoodselector", true);
    for (int i = 0; i < kFoodSlots; ++i) {
        emptySlot(this, Format("food%i", i), "emptyfood", 0);
        Show(this, Format("foodamount%i", i).c_str(), false);
    }
    GenerateFoodItems();
    const int n = std::min<int>(kFoodSlots, static_cast<int>(m_FoodItems.size()));
    for (int i = 0; i < n; ++i) {
        // The pointer is used unchecked because GenerateFoodItems lists only ids that FindObject
        // knew, and lists none without a game or user data.
        const c_ObjectList* o = g_Game->FindObject(m_FoodItems[static_cast<size_t>(i)]);
        if (c_Sprite* b = FindButton(Format("food%i", i).c_str())) {
            b->SetImage(Icon(*o).c_str());
            b->setScale(2 * s);
            b->SetOpacity(1);
        }
        const std::string label = Format("foodamount%i", i);
        Show(this, label.c_str(), true);
        SetText(this, label.c_str(), Format("%i", g_UserData->GetNbInventory(o->id)));
    }
    // Unfilled slots go back to scale s, since an earlier opening may have left them at the 2 * s
    // of a filled slot.
    for (int i = n; i < kFoodSlots; ++i) emptySlot(this, Format("food%i", i), "emptyfood", s);
}

void c_MainInterface::ShowSeedSelector() {
    if (g_Game) g_Game->SetGamePaused(true);
    Show(this, "SeedSelector", true);
    Show(this, "CloseSeedselector", true);
    for (int i = 0; i < kSeedSlots; ++i) {
        emptySlot(this, Format("seed%i", i), "emptyseed", 0);
        Show(this, Format("seedamount%i", i).c_str(), false);
    }
    // Done before the early return, so each slot holds -1 until a seed is put in it.
    m_SeedItems.assign(kSeedSlots, -1);
    if (!g_Game || !g_UserData) return;
    int slot = 0;
    for (int id = 0; id < BigData::kObjects && slot < kSeedSlots; ++id) {
        const c_ObjectList* o = g_Game->FindObject(id);
        // A stored -1 excludes a seed, but one whose count has run down to 0 still takes a slot,
        // unlike food.
        if (!o || o->Type != kSeedType || g_UserData->m_BigData.m_NbInventory[id] == -1) continue;
        m_SeedItems[static_cast<size_t>(slot)] = id;
        const c_ObjectList* plant = g_Game->FindObject(o->Plant);
        if (c_Sprite* b = FindButton(Format("seed%i", slot).c_str())) {
            // The icon is that of the object in Plant, not the seed's own; when it is unknown the
            // empty image stays.
            if (plant) b->SetImage(Icon(*plant).c_str());
            b->SetOpacity(1);
        }
        const std::string label = Format("seedamount%i", slot);
        Show(this, label.c_str(), true);
        SetText(this, label.c_str(), Format("%i", g_UserData->GetNbInventory(id)));
        ++slot;
    }
}
