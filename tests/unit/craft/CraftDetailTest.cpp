// The crafting detail and the craft: the panel for a plan, the quantity's limits, what a craft
// takes and gives (and refuses), the row of what a result leads to, and the save that follows.
#include <functional>

#include "CraftFixture.h"

#include "core/ui/c_InterfaceTouch.h"
#include "save/c_Chest.h"
#include "save/c_UserData.h"

namespace crafttest {
namespace {

class CraftDetail : public CraftTest {};

// The handler is called directly, so the click itself must refuse; a dimmed button alone would not
// stop it.
TEST_F(CraftDetail, WithoutAPlanThePanelIsEmpty) {
    const int crafted = user->TotalItemCrafted;
    c_MenuCreationDetail* d = OpenDetail(-1);
    EXPECT_EQ(d->m_RecipeId, -1);
    EXPECT_FALSE(Shown(d, "ResultIcon"));
    for (int i = 0; i < c_MenuCreationDetail::kIngredientSlots; ++i)
        EXPECT_FALSE(Shown(d, "Ingredient" + std::to_string(i))) << i;
    EXPECT_NEAR(d->FindButton("menucreate")->GetOpacity(), 0.5f, 0.01f);
    d->MenuItemClick(0);  // nothing to craft
    EXPECT_EQ(user->TotalItemCrafted, crafted);
}

// The labels read "owned/needed". Object 2 has the count -1 for never owned, which is shown as 0.
TEST_F(CraftDetail, ThePanelShowsTheResultIngredientsAndWhatIsMissing) {
    Object(1, 0);
    Object(2, 0);
    Object(10, 0, 0);  // made at a fire
    const int plan = Plan(10, 3, {{1, 2}, {2, 1}});
    Own(1, 5);
    c_MenuCreationDetail* d = OpenDetail(plan);
    EXPECT_EQ(Text(d, "menu_Title"), "obj_10 (x3)");
    EXPECT_EQ(Image(d, "ResultIcon"), "item_10");
    EXPECT_EQ(Text(d, "menu_itemNb0"), "5/2");
    EXPECT_EQ(Text(d, "menu_itemNb1"), "0/1");
    EXPECT_EQ(Tint(d->FindButton("Ingredient1")), "0,0,0");  // never owned
    EXPECT_FALSE(Shown(d, "Ingredient2"));
    // Object 2 is missing as well at this point, yet the button names the missing fire.
    EXPECT_EQ(Text(d, "menu_create"), "Require fire");
    EXPECT_NEAR(d->FindButton("menucreate")->GetOpacity(), 0.5f, 0.01f);
    Own(2, 1);
    // The player stands on (4,4), so a fire on (4,5) is next to them. The panel picks up the new
    // state when Setup runs again.
    Bench(4, 5, 0);
    d->Setup();
    EXPECT_EQ(Text(d, "menu_create"), "Craft");
    EXPECT_NEAR(d->FindButton("menucreate")->GetOpacity(), 1.0f, 0.01f);
}

// The highest quantity is the smaller of what the ingredients allow and what Max still allows, the
// latter divided by the amount per craft: with Max 9, none made and 3 per craft, (9 - 0) / 3 = 3.
TEST_F(CraftDetail, TheQuantityStaysWithinTheIngredientsAndTheMax) {
    Object(1, 0);
    const struct {
        int max, made, amount, owned;
        int highest;
    } cases[] = {
        {-1, 0, 1, 4, 4},  // four crafts' worth of ingredients
        {5, 3, 1, 10, 2},  // two more may be made
        {9, 0, 3, 10, 3},  // three crafts of three
        {5, 5, 1, 10, 0},  // maxed
        {1, 0, 1, 10, 1},
    };
    // Each case gets its own id, because the catalogue keeps the first object stored under an id
    // and a second one would not bring its own Max.
    int result = 10;
    for (const auto& c : cases) {
        Object(result, 0, -1, c.max);
        user->m_BigData.m_NbCreated[result] = static_cast<int16_t>(c.made);
        const int plan = Plan(result, c.amount, {{1, 1}});
        Own(1, c.owned);
        c_MenuCreationDetail* d = OpenDetail(plan);
        // Twelve steps go well past the largest limit in the table, so it is the clamp that stops
        // the quantity.
        for (int k = 0; k < 12; ++k) d->AddCreationNumber(1, 0);
        EXPECT_EQ(d->m_Quantity, c.highest) << "max " << c.max << " made " << c.made;
        // The needed units grow with the quantity, not with the amount made: three crafts of three
        // still show "10/3".
        if (c.highest > 1) {
            EXPECT_EQ(Text(d, "menu_itemNb0"), std::to_string(c.owned) + "/" + std::to_string(c.highest));
        }
        for (int k = 0; k < 12; ++k) d->AddCreationNumber(-1, 0);
        // Stepping down stops at 1, or stays at 0 when nothing can be made.
        EXPECT_EQ(d->m_Quantity, c.highest == 0 ? 0 : 1);
        // The button depends on Max alone: a result made 5 times out of 5 still shows it.
        EXPECT_EQ(Shown(d, "plus"), c.max != 1);
        ++result;
    }
}

// One craft from a fresh catalogue each: what it takes, gives and asks for.
TEST_F(CraftDetail, ACraftTakesTheIngredientsAndGivesTheResult) {
    struct Case {
        const char* what;
        int result, type, bench, max, amount;
        Ingredients ingredients;
        // Extra setup for the case, run once the result is catalogued and before the ingredients
        // are given; null when none is needed.
        std::function<void()> world;
        int quantity;
        int made;                  // units of the result after the craft
        std::vector<int> left;     // ingredient counts after it (owned before: 10 each)
        const char* requested;     // the screen asked for, "" none
    };
    // Worked through for the first row: two crafts take 2 * 2 of the 10 units and leave 6, and
    // give 2 * 3 = 6. The second asks for three crafts but Max 1 allows one, so 10 - 2 = 8 remain.
    // In the fourth, object 606 is required but not used up. A made value of -1 means that the
    // craft was refused.
    const Case cases[] = {
        {"three per craft, twice", 10, 0, -1, -1, 3, {{1, 2}}, nullptr, 2, 6, {6}, ""},
        {"a result made once at most", 11, 1, -1, 1, 1, {{1, 2}}, nullptr, 3, 1, {8}, ""},
        {"a filled vessel gives its vessel back", 12, 2, -1, -1, 1, {{612, 2}},
         [this] { Object(612, 1).container = 611; }, 2, 2, {6}, ""},
        {"the ship is kept", 13, 0, -1, -1, 1, {{606, 1}, {1, 1}}, nullptr, 1, 1, {10, 9}, ""},
        {"short of an ingredient", 14, 0, -1, -1, 1, {{1, 11}}, nullptr, 1, -1, {10}, ""},
        {"no fire next to the player", 15, 2, 0, -1, 1, {{1, 1}}, nullptr, 1, -1, {10}, "tutorial 10 0"},
        {"no leatherworker", 16, 11, 2, -1, 1, {{1, 1}}, nullptr, 1, -1, {10}, "tutorial 33 0"},
        {"no furnace", 17, 0, 3, -1, 1, {{1, 1}}, nullptr, 1, -1, {10}, ""},
        {"the fire beside the player", 18, 2, 0, -1, 1, {{1, 1}}, [this] { Bench(3, 4, 0); }, 1, 1, {9},
         ""},
        {"aboard the ship, a ship's result", 560, 0, -1, -1, 1, {{1, 1}},
         [this] { user->SetCondition(223, true); }, 1, 1, {9}, ""},
        {"aboard the ship, anything else", 600, 0, -1, -1, 1, {{1, 1}},
         [this] { user->SetCondition(223, true); }, 1, -1, {10}, ""},
        {"after the voyage", 601, 0, -1, -1, 1, {{1, 1}},
         [this] {
             // Condition 223 alone refuses a result such as 600; with 224 set as well, 601 can be
             // made.
             user->SetCondition(223, true);
             user->SetCondition(224, true);
         },
         1, 1, {9}, ""},
    };
    for (const Case& c : cases) {
        // Plans and objects start over, so the same ids can be registered again with the next
        // case's values.
        game->ReleaseCatalogues();
        // Conditions belong to the user data and outlast the catalogues, so they are undone
        // separately.
        for (int id : {223, 224}) user->RemoveCondition(id, true);
        scenes->m_MenuRequested = false;
        Object(1, 0);
        Object(606, 1);
        Object(611, 1);
        Object(c.result, c.type, c.bench, c.max);
        // Starting at -1 lets a refused craft be told apart from one that leaves a count of 0.
        Own(c.result, -1);
        if (c.world) c.world();
        for (const auto& [id, units] : c.ingredients) Own(id, 10);
        const int plan = Plan(c.result, c.amount, c.ingredients);
        c_MenuCreationDetail* d = OpenDetail(plan);
        // Set directly, past the limits of AddCreationNumber, so the click has to check the
        // quantity again by itself.
        d->m_Quantity = c.quantity;
        d->MenuItemClick(0);
        EXPECT_EQ(Count(c.result), c.made) << c.what;
        // The created counter starts at 0, not -1, so a refusal leaves it at 0.
        EXPECT_EQ(user->GetNbCreated(c.result), c.made == -1 ? 0 : c.made) << c.what;
        for (size_t i = 0; i < c.ingredients.size(); ++i)
            EXPECT_EQ(Count(c.ingredients[i].first), c.left[i]) << c.what << ", ingredient " << i;
        EXPECT_EQ(Requested(), c.requested) << c.what;
        // Takes away the fire one of the cases may have placed, which would otherwise satisfy the
        // bench of a later one.
        Bench(3, 4, -1);
    }
}

// Three crafts of two units use six filled vessels and return six of 611. The counts of 611 and 12
// start at -1 and end at 6 and 3, so never owned has to be treated as 0 before adding.
TEST_F(CraftDetail, AFilledVesselComesBackAsManyTimesAsItWasUsed) {
    Object(611, 1);
    Object(612, 1).container = 611;
    Object(12, 2);
    const int plan = Plan(12, 1, {{612, 2}});
    Own(612, 6);
    c_MenuCreationDetail* d = OpenDetail(plan);
    d->m_Quantity = 3;
    d->MenuItemClick(0);
    EXPECT_EQ(Count(612), 0);
    EXPECT_EQ(Count(611), 6);
    EXPECT_EQ(Count(12), 3);
}

TEST_F(CraftDetail, AfterACraftThePopUpShowsTheListIsRebuiltTheResultWornAndTheGameSaved) {
    Object(200, 0);
    Object(800, 9);
    Object(10, 0);
    const int club = Plan(800, 1, {{200, 3}});
    Plan(10, 1, {{200, 1}});
    Own(200, 7);
    c_MenuCreation* list = OpenList();
    // Plan ids and slots differ here: the club is plan 0 but sits in slot 1.
    ASSERT_EQ(list->m_RecipeIds, (std::vector<int>{1, club}));  // materials before equipment
    list->MenuItemClick(1);
    ASSERT_EQ(list->m_SelectedSlot, 1);
    c_MenuCreationDetail* d = OpenDetail(club);
    d->MenuItemClick(0);
    EXPECT_EQ(Count(800), 1);
    EXPECT_EQ(Count(200), 4);
    EXPECT_EQ(user->Equipment->m_Items[0], 800);
    // Rebuilding the list drops the selection made above.
    EXPECT_EQ(list->m_SelectedSlot, -1);
    EXPECT_FALSE(Shown(list, "NewItem_1"));  // the club is made now
    EXPECT_TRUE(Shown(list, "NewItem_0"));
    EXPECT_TRUE(Shown(d, "CreatedObject"));
    EXPECT_EQ(Image(d, "CreatedObject"), "item_800");
    // Sixty frames are one second, by which time the pop-up has to be gone.
    for (int f = 0; f < 60; ++f) d->update(1.0f / 60);
    EXPECT_FALSE(Shown(d, "CreatedObject"));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "tutorial 4 800 -"), calls.end());

    c_UserData reloaded;
    reloaded.Init();
    // The global points at the fresh object while it loads, so whatever loading reaches through it
    // does not touch the test's user. It is put back at once. The test never saves by itself, so
    // the values found come from the save made by the craft.
    g_UserData = &reloaded;
    reloaded.LoadUserData();
    g_UserData = user.get();
    EXPECT_EQ(reloaded.m_BigData.m_NbInventory[800], 1);
    EXPECT_EQ(reloaded.m_BigData.m_NbInventory[200], 4);
    EXPECT_EQ(reloaded.m_BigData.m_NbCreated[800], 1);
}

TEST_F(CraftDetail, TheRowShowsThePlansTheResultLeadsTo) {
    Object(1, 0);
    Object(10, 0);
    Object(11, 0);
    Object(12, 9);
    Object(13, 0);
    const int plank = Plan(10, 1, {{1, 1}});
    Plan(11, 1, {{10, 1}});
    Plan(12, 1, {{1, 1}, {10, 2}});
    Plan(13, 1, {{1, 1}});  // does not use planks
    Own(1, 3);
    c_MenuCreationDetail* d = OpenDetail(plank);
    // Plans 1 and 2 use object 10, which plan 0 makes.
    EXPECT_EQ(d->m_TowardCount, 2);
    EXPECT_EQ(Image(d, "Toward_Item_0"), "item_11");
    EXPECT_EQ(Image(d, "Toward_Item_1"), "item_12");
    EXPECT_EQ(d->FindTouch("Toward_0")->Parameter1, 1);
    EXPECT_EQ(Tint(d->FindButton("Toward_0")), "200,200,200");  // no planks yet
    // The argument is a plan id, as stored in Parameter1, not a place in the row, which has just
    // places 0 and 1.
    d->ShowTowardItem(2);
    EXPECT_EQ(Requested(), "detailcreation 2 0");
    // An ingredient that can be made opens its plan, another its item detail.
    OpenDetail(2)->MenuItemInfo(1);
    // The second ingredient of plan 2 is object 10, which plan 0 makes; its first, object 1, has
    // no plan.
    EXPECT_EQ(Requested(), "detailcreation 0 0");
    m_Detail->MenuItemInfo(0);
    EXPECT_EQ(Requested(), "detailitem 1 0");
}

// The result is counted as owned while the row is built, and nothing else sees it: an arrow made
// here does not become the current arrow at a count of 0, nor is it flagged new.
TEST_F(CraftDetail, LendingTheResultLeavesTheInventoryAsItWas) {
    Object(1, 0);
    Object(40, 19);  // arrows
    Object(41, 19);
    const int arrows = Plan(40, 5, {{1, 1}});
    Plan(41, 1, {{40, 2}});
    Own(1, 3);
    // Never owned, used up, some, and the largest 16-bit count, where adding even one unit would
    // overflow.
    const struct {
        int count;
    } cases[] = {{-1}, {0}, {7}, {32767}};
    for (const auto& c : cases) {
        Own(40, c.count);
        user->CurrentArrow = -1;
        c_MenuCreationDetail* d = OpenDetail(arrows);
        EXPECT_EQ(d->m_TowardCount, 1) << c.count;
        EXPECT_EQ(Count(40), c.count);
        EXPECT_EQ(user->CurrentArrow, -1) << c.count;
        EXPECT_EQ(game->m_NewItem[40], -1) << c.count;
    }
}

// A plan whose result the catalogue lacks counts nothing and gives nothing.
TEST_F(CraftDetail, APlanWithoutItsResultCraftsNothing) {
    Object(1, 0);
    const int plan = Plan(77, 1, {{1, 1}});
    Own(1, 5);
    const int crafted = user->TotalItemCrafted;
    c_MenuCreationDetail* d = OpenDetail(plan);
    EXPECT_FALSE(Shown(d, "ResultIcon"));
    // Forces a quantity the panel did not offer, so the refusal has to come from the click.
    d->m_Quantity = 1;
    d->MenuItemClick(0);
    EXPECT_EQ(user->GetNbCreated(77), 0);
    EXPECT_EQ(user->TotalItemCrafted, crafted);
    EXPECT_EQ(Count(77), -1);
    EXPECT_EQ(Count(1), 5);
}

// No plan was added, so even id 0 lies outside the catalogue. The calls on the empty panel must do
// nothing, with no plan to read from.
TEST_F(CraftDetail, PlansOutsideTheCatalogueShowTheEmptyPanel) {
    const int crafted = user->TotalItemCrafted;
    for (int id : {-5, 0, 3, 1000}) {
        c_MenuCreationDetail* d = OpenDetail(id);
        EXPECT_EQ(d->m_RecipeId, -1) << id;
        d->AddCreationNumber(1, 0);
        d->MenuItemInfo(0);
        d->MenuItemClick(0);
    }
    EXPECT_EQ(user->TotalItemCrafted, crafted);
}

TEST_F(CraftDetail, CoveredByAPopupTheDetailDoesNotRun) {
    Object(1, 0);
    Object(10, 0);
    const int plan = Plan(10, 1, {{1, 1}});
    Own(1, 3);
    c_MenuCreationDetail* d = OpenDetail(plan);
    d->MenuItemClick(0);
    ASSERT_TRUE(Shown(d, "CreatedObject"));
    d->SetActive(false);
    // Two seconds, twice the time in which the pop-up disappears on an active screen, so its timer
    // must have stood still.
    for (int f = 0; f < 120; ++f) d->update(1.0f / 60);
    EXPECT_TRUE(Shown(d, "CreatedObject"));
    EXPECT_GT(d->m_CreatedTimer, 0);
}

}  // namespace
}  // namespace crafttest
