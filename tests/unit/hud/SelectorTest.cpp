// The HUD's food and seed selectors: what they list, in which order, with which counts, and that the
// seed selector holds the game still while it is open.
#include <algorithm>

#include "HudFixture.h"

#include "core/ui/c_ActionRouter.h"
#include "core/ui/c_InterfaceTouch.h"
#include "screens/hud/HudScreens.h"

namespace hudtest {
namespace {

// Opens and closes the HUD's food and seed selectors and reads back what they show: slot ids,
// images, count labels, opacity and the pause flag. The two listing tests run a table of cases
// against one built HUD, and since inventory and pause state are global, they reset what they
// depend on before each case. The last test opens the food selector once and sends its picks
// through the action router, so there the state left by one case carries into the next.
class Selectors : public HudFixture {};

TEST_F(Selectors, TheFoodSelectorListsTheBestHealingFirst) {
    struct Food {
        int id, type, heal, count;
    };
    // In the last case ids 55, 50 and 52 heal 1, 5 and 15 and drop out, so 53 with 90 comes first
    // and 54 with 25 takes the ninth slot.
    const struct {
        const char* what;
        std::vector<Food> owned;
        std::vector<int> shown;  // in slot order
    } cases[] = {
        {"nothing owned", {}, {}},
        {"heal decides, not the id", {{400, 2, 20, 1}, {41, 2, 30, 2}}, {41, 400}},
        {"a mana potion is listed", {{34, 2, 40, 1}, {90, 25, 0, 3}}, {34, 90}},
        {"none left, never owned, or not food", {{32, 2, 10, 0}, {33, 2, 10, -1}, {35, 8, 0, 4}, {36, 2, 25, 1}}, {36}},
        {"twelve foods: the nine that heal most",
         {{50, 2, 5, 1}, {51, 2, 60, 1}, {52, 2, 15, 1}, {53, 2, 90, 1}, {54, 2, 25, 1}, {55, 2, 1, 1},
          {56, 2, 35, 1}, {57, 2, 45, 1}, {58, 2, 55, 1}, {59, 2, 65, 1}, {60, 2, 75, 1}, {61, 2, 85, 1}},
         {53, 61, 60, 59, 51, 58, 57, 56, 54}},
    };
    c_MainInterface& hud = Build();
    for (const auto& c : cases) {
        g_Game->ReleaseCatalogues();
        // A count of -1 means never owned. Without this refill, counts from an earlier case, such
        // as the 2 of id 41, would still be there.
        std::fill(std::begin(g_UserData->m_BigData.m_NbInventory), std::end(g_UserData->m_BigData.m_NbInventory), int16_t{-1});
        for (const Food& f : c.owned) {
            Object(f.id, f.type, f.heal);
            Own(f.id, f.count);
        }
        hud.ShowFoodSelector();
        EXPECT_TRUE(hud.FoodSelectorActif()) << c.what;
        // The slot vector may be longer than the expected list but not shorter, because the loop
        // below indexes it for each expected food.
        ASSERT_GE(hud.m_FoodItems.size(), c.shown.size()) << c.what;
        for (int i = 0; i < c_MainInterface::kFoodSlots; ++i) {
            const std::string slot = "food" + std::to_string(i), count = "foodamount" + std::to_string(i);
            if (i < static_cast<int>(c.shown.size())) {
                const int id = c.shown[static_cast<size_t>(i)];
                EXPECT_EQ(hud.m_FoodItems[static_cast<size_t>(i)], id) << c.what << ", slot " << i;
                EXPECT_EQ(Image(slot.c_str()), "item_" + std::to_string(id)) << c.what << ", slot " << i;
                EXPECT_TRUE(Shown(count.c_str())) << c.what << ", slot " << i;
                EXPECT_EQ(Text(count.c_str()), std::to_string(g_UserData->GetNbInventory(id))) << c.what;
                EXPECT_FLOAT_EQ(Button(slot.c_str())->GetOpacity(), 1.0f);
            } else {
                EXPECT_EQ(Image(slot.c_str()), "emptyfood") << c.what << ", slot " << i;
                EXPECT_FALSE(Shown(count.c_str())) << c.what << ", slot " << i;
                // An empty slot stays visible but dimmed, where a filled one is fully opaque.
                EXPECT_NEAR(Button(slot.c_str())->GetOpacity(), 0.6f, 0.01f);
            }
        }
        hud.CloseFoodSelector();
        EXPECT_FALSE(hud.FoodSelectorActif());
        for (int i = 0; i < c_MainInterface::kFoodSlots; ++i) EXPECT_FALSE(Shown(("food" + std::to_string(i)).c_str()));
    }
}

TEST_F(Selectors, TheSeedSelectorShowsSeedsEverOwnedWithTheirPlants) {
    c_MainInterface& hud = Build();
    Object(36, 2);
    Object(37, 2);
    Object(38, 2);
    // Seeds 41 and 42 share plant 38. A slot shows the plant's image, not the seed's, so seed 35
    // appears as item_36.
    for (int id : {35, 40, 41, 42}) Object(id, 8).Plant = id == 35 ? 36 : id == 40 ? 37 : 38;
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> owned;  // (seed, count)
        // Compared whole with the selector's vector, so unused slots must hold -1.
        std::vector<int> seeds;
        // An empty count means the label must be hidden, while "0" must be shown.
        std::vector<const char*> images, counts;
    } cases[] = {
        {"none ever owned", {}, {-1, -1, -1}, {"emptyseed", "emptyseed", "emptyseed"}, {"", "", ""}},
        {"all planted keeps its slot", {{35, 0}}, {35, -1, -1}, {"item_36", "emptyseed", "emptyseed"}, {"0", "", ""}},
        {"by id, three at most", {{42, 1}, {35, 2}, {41, 3}, {40, 4}}, {35, 40, 41}, {"item_36", "item_37", "item_38"},
         {"2", "4", "3"}},
    };
    for (const auto& c : cases) {
        // Back to never owned, which is different from 0: a seed with count 0 still gets a slot.
        for (int id : {35, 40, 41, 42}) Own(id, -1);
        for (const auto& [seed, count] : c.owned) Own(seed, count);
        // Cleared first so that the pause seen below can only come from opening the selector.
        g_Game->SetGamePaused(false);
        hud.ShowSeedSelector();
        EXPECT_TRUE(hud.SeedSelectorActif()) << c.what;
        EXPECT_TRUE(g_Game->m_GamePaused) << c.what;
        EXPECT_EQ(hud.m_SeedItems, c.seeds) << c.what;
        for (int i = 0; i < c_MainInterface::kSeedSlots; ++i) {
            const std::string count = "seedamount" + std::to_string(i);
            EXPECT_EQ(Image(("seed" + std::to_string(i)).c_str()), c.images[static_cast<size_t>(i)]) << c.what;
            const bool has = *c.counts[static_cast<size_t>(i)] != 0;
            EXPECT_EQ(Shown(count.c_str()), has) << c.what << ", slot " << i;
            if (has) {
                EXPECT_EQ(Text(count.c_str()), c.counts[static_cast<size_t>(i)]) << c.what;
            }
        }
        hud.CloseSeedSelector();
        EXPECT_FALSE(hud.SeedSelectorActif());
        EXPECT_FALSE(g_Game->m_GamePaused);
    }
}

// A pick in the food selector chooses the food the button eats; an empty slot does nothing.
TEST_F(Selectors, APickedFoodBecomesTheButtonsFood) {
    RegisterHudScreens();
    c_MainInterface& hud = Build();
    Object(34, 2, 40);
    Object(400, 2, 15);
    Own(34, 1);
    Own(400, 5);
    g_UserData->FoodItem = 400;
    hud.ShowFoodSelector();
    // The order matters: the successful pick closes the selector, so it has to come last.
    const struct {
        int slot;
        e_Release outcome;
        int food;
        bool open;
    } cases[] = {{5, e_Release::NotConsumed, 400, true}, {-1, e_Release::NotConsumed, 400, true},
                 {0, e_Release::Consumed, 34, false}};
    for (const auto& c : cases) {
        c_InterfaceTouch* slot = hud.FindTouch("food0");
        ASSERT_NE(slot, nullptr);
        // The pick follows this parameter, not the control's name, so food0 can stand for any
        // slot. With two foods owned, 5 is an empty slot, -1 is no slot, and 0 holds 34, which
        // heals 40 against 15.
        slot->Parameter1 = c.slot;
        s_TouchContext ctx;
        ctx.button = slot;
        ctx.screen = &hud;
        EXPECT_EQ(c_ActionRouter::RunRelease("SelectFood", ctx), c.outcome) << c.slot;
        EXPECT_EQ(g_UserData->FoodItem, c.food) << c.slot;
        EXPECT_EQ(hud.FoodSelectorActif(), c.open) << c.slot;
    }
}

}  // namespace
}  // namespace hudtest
