// The crafting list: which learned plans it lists in which group and order, what a bench limits it
// to and what that leads to, the slot tints and marks, the scroll limit, and what it leaves alone
// while covered or once the gameplay scene is gone.
#include "CraftFixture.h"

#include "app/c_GameFrameworkLinks.h"
#include "core/c_Input.h"
#include "input/KeyCode.h"
#include "save/c_UserData.h"

namespace crafttest {
namespace {

class CraftList : public CraftTest {};

TEST_F(CraftList, APlanIsLearnedOnceEveryIngredientWasEverOwned) {
    Object(200, 0);
    Object(15, 0);
    Object(22, 0);
    const int rope = Plan(22, 1, {{200, 1}, {15, 3}}, false);
    const struct {
        int wood, fibre;  // counts, -1 never owned
        bool learned;
    } cases[] = {
        {-1, -1, false},
        {3, -1, false},
        {-1, 5, false},
        {0, 0, true},  // owned once, all used up since
        {2, 9, true},
    };
    for (const auto& c : cases) {
        user->m_BigData.m_RecipeLearned[rope] = 0;
        Own(200, c.wood);
        Own(15, c.fibre);
        game->CheckForAvailablerecipe();
        EXPECT_EQ(user->m_BigData.m_RecipeLearned[rope] != 0, c.learned) << c.wood << " " << c.fibre;
        c_MenuCreation* list = OpenList();
        EXPECT_EQ(list->m_RecipeIds.size(), c.learned ? 1u : 0u) << c.wood << " " << c.fibre;
        EXPECT_EQ(Shown(list, "Empty"), !c.learned);
    }
}

TEST_F(CraftList, PlansGoToTheGroupOfTheirResultSortedByRank) {
    Object(1, 0);
    const struct {
        int result, type, max, made, rank;
        int group;  // -1: listed nowhere
    } cases[] = {
        {10, 0, -1, 0, 2, 0}, {11, 0, -1, 0, 1, 0},  // rank 1 before rank 2
        {12, 1, -1, 0, 0, 1}, {13, 4, -1, 0, 0, 1},
        {14, 2, -1, 0, 0, 2}, {15, 18, -1, 0, 0, 2},
        {16, 9, -1, 0, 0, 3}, {17, 17, -1, 0, 0, 3}, {18, 20, -1, 0, 0, 3},
        {19, 3, -1, 0, 0, 4}, {20, 5, -1, 0, 0, 4},
        {21, 6, -1, 0, 0, -1},  // a kind listed only once maxed
        {22, 6, 1, 1, 0, 5},
        {23, 9, 5, 5, 0, 5},    // made Max times: only among the maxed
        {24, 9, 5, 4, 1, 3},
    };
    for (const auto& c : cases) {
        Object(c.result, c.type, -1, c.max, c.rank);
        user->m_BigData.m_NbCreated[c.result] = static_cast<int16_t>(c.made);
        Plan(c.result, 1, {{1, 1}});
    }
    Plan(25, 1, {{1, 1}});  // its result is not catalogued
    c_MenuCreation* list = OpenList();
    std::vector<int> expected[c_MenuCreation::kGroups];
    for (const auto& c : cases)
        if (c.group >= 0) expected[c.group].push_back(c.result);
    std::swap(expected[0][0], expected[0][1]);  // by rank
    std::vector<int> listed;
    for (int id : list->m_RecipeIds) listed.push_back(game->m_Recipes[static_cast<size_t>(id)]->create);
    size_t at = 0;
    for (int g = 0; g < c_MenuCreation::kGroups; ++g) {
        EXPECT_EQ(list->m_GroupCounts[g], static_cast<int>(expected[g].size())) << "group " << g;
        for (size_t k = 0; k < expected[g].size() && at < listed.size(); ++k, ++at) {
            EXPECT_EQ(listed[at], expected[g][k]) << "group " << g << " place " << k;
        }
    }
    EXPECT_EQ(listed.size(), 14u);
    // A maxed result is tinted grey, a made one loses its mark.
    const auto slotOf = [&](int result) {
        for (size_t i = 0; i < listed.size(); ++i)
            if (listed[i] == result) return static_cast<int>(i);
        return -1;
    };
    EXPECT_EQ(SlotTint(slotOf(23)), "200,200,200");
    EXPECT_FALSE(Shown(list, "NewItem_" + std::to_string(slotOf(23))));
    EXPECT_TRUE(Shown(list, "NewItem_" + std::to_string(slotOf(10))));
    EXPECT_EQ(Image(list, "SlotItem_" + std::to_string(slotOf(10))), "item_10");
}

// Fire (0), leatherworker (2): a bench lists what is made there, then what those results lead to.
TEST_F(CraftList, ABenchListsItsPlansAndWhatTheyLeadTo) {
    Object(1, 0);
    Object(30, 0, 2);    // leather, at the leatherworker
    Object(31, 11, -1);  // boots from leather, made anywhere
    Object(32, 12, 0);   // a belt from boots, at the fire
    Object(33, 2, 0);    // a meal at the fire
    Object(34, 0, -1);   // from nothing listed
    const int leather = Plan(30, 1, {{1, 1}});
    const int boots = Plan(31, 1, {{30, 1}});
    const int belt = Plan(32, 1, {{31, 2}});
    const int meal = Plan(33, 1, {{1, 1}});
    Plan(34, 1, {{1, 1}});
    const struct {
        int bench;
        std::vector<int> listed;  // in order
    } cases[] = {
        {-1, {leather, 4, meal, boots, belt}},
        {2, {leather, boots, belt}},  // the boots, then the belt they lead to
        {0, {meal, belt}},
        {3, {}},
    };
    Own(1, 10);
    for (const auto& c : cases) {
        c_MenuCreation* list = OpenList(c.bench);
        EXPECT_EQ(list->m_RecipeIds, c.listed) << "bench " << c.bench;
    }
    // The leatherworker's list with no leatherworker next to the player: its plan shows dark red,
    // the plan made anywhere white, the one short of boots grey.
    c_MenuCreation* list = OpenList(2);
    EXPECT_EQ(SlotTint(0), "128,0,0");
    EXPECT_EQ(SlotTint(1), "200,200,200");
    Own(30, 1);
    list->ShowItems();
    EXPECT_EQ(SlotTint(1), "255,255,255");
    // The bench on each side of the player in turn, and diagonally (which does not count).
    const struct {
        int column, row;
        bool here;
    } sides[] = {{4, 3, true}, {4, 5, true}, {5, 4, true}, {3, 4, true}, {5, 5, false}, {4, 4, false}};
    for (const auto& s : sides) {
        Bench(s.column, s.row, 2);
        list->ShowItems();
        EXPECT_EQ(c_MenuCreation::CanCraftItemHere(leather), s.here) << s.column << "," << s.row;
        EXPECT_EQ(SlotTint(0), s.here ? "255,255,255" : "128,0,0");
        m_Map->TileAt(s.column, s.row)->SetWorkbenchTool(-1);
    }
}

TEST_F(CraftList, TheScrollStopsAtTheLastRows) {
    Object(1, 0);
    const struct {
        int type, count;
    } groups[] = {{0, 7}, {1, 1}, {2, 12}};
    int id = 100;
    for (const auto& g : groups)
        for (int k = 0; k < g.count; ++k, ++id) {
            Object(id, g.type);
            Plan(id, 1, {{1, 1}});
        }
    c_MenuCreation* list = OpenList();
    ASSERT_EQ(list->m_Columns, 6);  // 1280 x 720 at scale 1
    EXPECT_EQ(list->m_RowCount, 2 + 1 + 2 + 6);
    c_Sprite* first = list->FindButton("InterfaceSlot_0");
    ASSERT_NE(first, nullptr);
    const float y0 = first->getPositionY();
    const struct {
        float d, offset;
    } steps[] = {{30, 0}, {-100, -100}, {-1000, -470}, {-5, -470}, {200, -270}, {1000, 0}};
    for (const auto& s : steps) {
        list->InitiateScroll(s.d);
        EXPECT_FLOAT_EQ(list->m_ScrollOffset, s.offset) << s.d;
        EXPECT_FLOAT_EQ(first->getPositionY(), y0 + s.offset) << s.d;
    }
}

TEST_F(CraftList, OnlyTheActiveListScrollsAndOnlyForItsOwnTouches) {
    Object(1, 0);
    for (int id = 100; id < 130; ++id) {
        Object(id, 0);
        Plan(id, 1, {{1, 1}});
    }
    c_Input input;
    g_Input = &input;
    c_MenuCreation* list = OpenList();
    auto other = vx::RefPtr<c_Menu>(vx::makeAuto<c_Menu>("other"));
    other->CreateButton(nullptr, "elsewhere", "donothing", "item_1", 0, 0, 0, 3, 0, 0, nullptr, nullptr, 0, false,
                        false, false, true);
    const struct {
        const char* what;
        bool active;
        c_InterfaceTouch* took;
        bool scrolls;
    } cases[] = {
        {"a free drag", true, nullptr, true},
        {"a drag from one of its slots", true, list->FindTouch("InterfaceSlot_3"), true},
        {"a drag begun on another screen", true, other->FindTouch("elsewhere"), false},
        {"covered by a popup", false, nullptr, false},
    };
    for (const auto& c : cases) {
        list->m_ScrollOffset = 0;
        list->m_Active = c.active;
        input.m_Dragged[0] = true;
        input.m_DeltaY[0] = -40;
        c_Interface::m_LastTouchItem = c.took;
        list->update(1.0f / 60);
        EXPECT_EQ(list->m_ScrollOffset != 0, c.scrolls) << c.what;
    }
    c_Interface::m_LastTouchItem = nullptr;
    g_Input = nullptr;
}

TEST_F(CraftList, ATapShowsThePlanInTheDetailAndALongPressTheResult) {
    Object(1, 0);
    Object(10, 0);
    Object(11, 0);
    Plan(10, 1, {{1, 1}});
    const int second = Plan(11, 1, {{1, 1}});
    c_MenuCreation* list = OpenList();
    list->MenuItemClick(1);
    EXPECT_EQ(list->m_SelectedSlot, 1);
    EXPECT_EQ(Image(list, "InterfaceSlot_1"), "inventory_case_selected");
    EXPECT_EQ(Image(list, "InterfaceSlot_0"), "inventory_case");
    EXPECT_TRUE(scenes->m_PopRequested);
    EXPECT_EQ(Requested(), "detailcreation " + std::to_string(second) + " 0");
    list->update(0.1f);
    EXPECT_TRUE(Shown(list, "ItemName"));
    EXPECT_EQ(Text(list, "ItemName"), "obj_11");
    list->MenuItemInfo(0);
    EXPECT_EQ(Requested(), "detailitem 10 0");
}

TEST_F(CraftList, OpeningClearsTheNewPlanMarkAndClosingKeepsItWhileASlotShowsNew) {
    Object(1, 0);
    Object(10, 0);
    Plan(10, 1, {{1, 1}});
    const struct {
        int made;
        bool markAfter;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases) {
        user->m_BigData.m_NbCreated[10] = static_cast<int16_t>(c.made);
        game->m_NewRecipe = true;
        OpenList();
        EXPECT_FALSE(game->m_NewRecipe);
        EXPECT_EQ(game->m_MainMenuTab, 1);
        game->m_NewRecipe = true;
        CloseList();
        EXPECT_EQ(game->m_NewRecipe, c.markAfter) << c.made;
    }
    // Closed after the gameplay scene went: nothing of it is touched.
    OpenList();
    c_Game* kept = g_Game;
    g_Game = nullptr;
    CloseList();
    g_Game = kept;
}

// The crafting key opens the whole list, as the HUD's button does, not the fire's.
TEST_F(CraftList, TheCraftingKeyOpensTheListWithoutABench) {
    c_GameFrameworkLinks links;
    links.Shortcut(vx::keyValue(vx::KeyCode::C));
    ASSERT_TRUE(scenes->m_MenuRequested);
    EXPECT_EQ(scenes->m_MenuName, "menucreation");
    EXPECT_EQ(scenes->m_MenuValue, -1);
    EXPECT_EQ(scenes->m_MenuValue2, -1);
    EXPECT_EQ(scenes->m_NextMenuName, "detailcreation");
}

}  // namespace
}  // namespace crafttest
