// The backpack lists what the player owns or has owned by tab, lays the slots out in a scrolling
// grid, selects, picks arrows and opens details; it takes no input while a popup covers it and
// closes cleanly when the game scene has gone first.
#include "InventoryFixture.h"

#include "core/c_Input.h"

namespace invtest {
namespace {

class BackpackTest : public InventoryFixture {};


TEST_F(BackpackTest, TabsListWhatWasEverOwnedOfTheirKinds) {
    Object(15, 0);                // fibre, owned
    Object(21, 0, true);          // plank, hidden when none is left
    Object(22, 0);                // rope, never owned
    Object(2, 2, true);           // food hidden when empty elsewhere: the food tab lists it anyway
    Object(25, 8);
    Object(41, 18);
    Object(617, 4);
    Object(608, 1, true);         // a tool used up
    Object(609, 3);
    Object(37, 9);
    Object(38, 10);
    Object(375, 19);
    Object(430, 22);
    Object(431, 5);               // a treasure map belongs to no tab
    Own(15, 3);
    Own(21, 0);
    Own(2, 0);
    Own(25, 1);
    Own(41, 2);
    Own(617, 1);
    Own(608, 0);
    Own(609, 1);
    Own(37, 1);
    Own(38, 1);
    Own(375, 12);
    Own(430, 1);
    Own(431, 1);
    Own(999, 5);                  // owned but in no catalogue
    const struct {
        int tab;
        std::vector<int> ids;
        const char* active;
    } cases[] = {
        {0, {15}, "menu_items_tab"},
        {1, {2, 25, 41}, "menu_food_tab"},
        {2, {609, 617}, "menu_tools_tab"},
        {3, {37, 38, 375, 430}, "menu_equipment_tab"},
        {7, {}, nullptr},
        {-1, {}, nullptr},
    };
    for (const auto& c : cases) {
        c_Backpack& b = Backpack(c.tab);
        EXPECT_EQ(b.m_ItemIds, c.ids) << "tab " << c.tab;
        for (const char* tab : {"menu_items_tab", "menu_food_tab", "menu_tools_tab", "menu_equipment_tab"})
            EXPECT_EQ(Image(b, tab), c.active && std::string(tab) == c.active ? "backpack_tab_active" : "backpack_tab_inactive")
                << "tab " << c.tab << " " << tab;
        EXPECT_EQ(Shown(b, "Empty"), c.ids.empty()) << "tab " << c.tab;
        for (size_t i = 0; i < c.ids.size(); ++i) EXPECT_TRUE(b.FindButton(("SlotItem_" + std::to_string(i)).c_str()));
        EXPECT_FALSE(b.FindButton(("SlotItem_" + std::to_string(c.ids.size())).c_str()));
    }
}

TEST_F(BackpackTest, SlotsShowIconCountAndNewMark) {
    Object(2, 2, true);
    Stock({{25, 8, 4}, {38, 10, 1}, {375, 19, 150}});
    Own(2, 0);
    g_Game->m_NewItem[25] = 1;
    c_Backpack& food = Backpack(1);
    ASSERT_EQ(food.m_ItemIds, (std::vector<int>{2, 25}));
    EXPECT_EQ(Image(food, "SlotItem_0"), "item_2");
    EXPECT_NEAR(food.FindButton("SlotItem_0")->GetOpacity(), 0.5f, 0.01f);  // none left
    EXPECT_NEAR(food.FindButton("SlotItem_1")->GetOpacity(), 1.0f, 0.01f);
    EXPECT_EQ(Text(food, "SlotAmount_0"), "0");
    EXPECT_EQ(Text(food, "SlotAmount_1"), "4");
    EXPECT_FALSE(Shown(food, "NewItem_0"));
    EXPECT_TRUE(Shown(food, "NewItem_1"));
    EXPECT_TRUE(Shown(food, "menu_food_exclamation"));
    EXPECT_FALSE(Shown(food, "menu_items_exclamation"));
    // Armour shows no count on the equipment tab; arrows do.
    c_Backpack& gear = Backpack(3);
    ASSERT_EQ(gear.m_ItemIds, (std::vector<int>{38, 375}));
    EXPECT_FALSE(Shown(gear, "SlotAmount_0"));
    EXPECT_TRUE(Shown(gear, "SlotAmount_1"));
    EXPECT_EQ(Text(gear, "SlotAmount_1"), "150");
}

// Columns by screen, rows and the scroll's reach; the first slot's column start.
TEST_F(BackpackTest, GridPagesByRowsAndScrollsWithinItsReach) {
    const std::vector<int> up30(30, -10);  // 300 points dragged up, 10 a frame
    const struct {
        int w, h, objects;
        int columns, rows;
        float firstX;             // slot 0 from the clipper's centre
        std::vector<int> moves;   // the pointer's movement, frame after frame
        float offset;             // where the grid ends
    } cases[] = {
        {1280, 720, 11, 6, 2, -175, up30, 0},     // two rows fit: no scroll
        {1280, 720, 18, 6, 3, -175, up30, -10},
        {800, 480, 20, 5, 4, -146, up30, -80},    // compact: five columns, six points further left
        {800, 480, 20, 5, 4, -146, {-10, -10, -10}, -30},
        {800, 480, 20, 5, 4, -146, {-10, 25}, 0},  // back down, no further than the top
        {800, 480, 20, 5, 4, -146, {40}, 0},       // already at the top
        {800, 480, 20, 5, 4, -146, {-100}, -100},  // one long pull goes past the end...
        {800, 480, 20, 5, 4, -146, {-100, -5}, -80},  // ...and the next frame brings it back
        {1280, 720, 0, 6, 0, 0, up30, 0},         // nothing to scroll
    };
    for (const auto& c : cases) {
        SetScreen(c.w, c.h, 1);
        for (auto& n : g_UserData->m_BigData.m_NbInventory) n = -1;
        for (int i = 0; i < c.objects; ++i) {
            if (!g_Game->FindObject(100 + i)) Object(100 + i, 0);
            Own(100 + i, 1);
        }
        c_Backpack& b = Backpack(0);
        const std::string where = std::to_string(c.w) + "x" + std::to_string(c.h) + " " + std::to_string(c.objects) +
                                  " objects, " + std::to_string(c.moves.size()) + " moves";
        EXPECT_EQ(b.m_Columns, c.columns) << where;
        EXPECT_EQ(b.m_Rows, c.rows) << where;
        c_Sprite* first = b.FindButton("InterfaceSlot_0");
        float startY = 0;
        if (c.objects > 0) {
            c_ClippingNode* clip = b.FindClipping(c_DynamicInventory::kClipper);
            ASSERT_TRUE(first && clip);
            EXPECT_FLOAT_EQ(first->getPositionX() - clip->getContentSize().width / 2, c.firstX) << where;
            c_Sprite* nextRow = b.FindButton(("InterfaceSlot_" + std::to_string(c.columns)).c_str());
            if (nextRow) {
                EXPECT_FLOAT_EQ(nextRow->getPositionY() - first->getPositionY(), 70) << where;
            }
            startY = first->getPositionY();
        }
        g_Input->m_Dragged[0] = true;
        for (int m : c.moves) {
            g_Input->m_DeltaY[0] = m;
            b.update(1.0f / 60);
        }
        g_Input->m_Dragged[0] = false;
        g_Input->m_DeltaY[0] = 0;
        EXPECT_FLOAT_EQ(b.m_ScrollOffset, c.offset) << where;
        if (first) {
            EXPECT_FLOAT_EQ(first->getPositionY() - startY, c.offset) << where;
        }
    }
}

TEST_F(BackpackTest, TapSelectsPicksArrowsAndTapAgainClears) {
    Stock({{375, 19, 0}, {377, 19, 6}, {38, 10, 1}});
    g_Game->m_NewItem[375] = 1;
    c_Backpack& b = Backpack(3);
    ASSERT_EQ(b.m_ItemIds, (std::vector<int>{38, 375, 377}));
    // An arrow with none left is selected but not chosen.
    b.MenuItemClick(1);
    EXPECT_EQ(b.m_Selected, 1);
    EXPECT_EQ(g_UserData->CurrentArrow, -1);
    EXPECT_EQ(Image(b, "InterfaceSlot_1"), "inventory_case_selected");
    EXPECT_TRUE(Shown(b, "ItemName"));
    EXPECT_EQ(Text(b, "ItemName"), Tr("obj_375"));
    EXPECT_FALSE(Shown(b, "NewItem_1"));
    EXPECT_EQ(g_Game->m_NewItem[375], -1);
    // One with arrows is chosen.
    b.MenuItemClick(2);
    EXPECT_EQ(g_UserData->CurrentArrow, 377);
    EXPECT_EQ(Image(b, "InterfaceSlot_1"), "inventory_case");
    EXPECT_EQ(Image(b, "InterfaceSlot_2"), "inventory_case_selected");
    // The same slot again clears the selection.
    b.MenuItemClick(2);
    EXPECT_EQ(b.m_Selected, -1);
    EXPECT_FALSE(Shown(b, "ItemName"));
    EXPECT_FALSE(Shown(b, "item_info"));
    // A tap that ends a drag is a scroll.
    g_Input->m_Dragged[0] = true;
    b.MenuItemClick(0);
    EXPECT_EQ(b.m_Selected, -1);
}

TEST_F(BackpackTest, InfoOpensTheDetailOfTheSelectedSlotOnly) {
    Object(15, 0);
    Object(19, 0);
    Own(15, 1);
    Own(19, 2);
    c_Backpack& b = Backpack(0);
    b.MenuItemInfo(-5);  // nothing selected
    b.MenuItemInfo(9);   // no such slot
    EXPECT_TRUE(Pushes().empty());
    b.MenuItemClick(1);
    EXPECT_TRUE(Shown(b, "item_info"));
    b.MenuItemInfo(-5);
    b.MenuItemInfo(0);   // the long press on a slot
    g_Input->m_Dragged[0] = true;
    b.MenuItemInfo(1);
    EXPECT_EQ(Pushes(), (std::vector<s_Push>{{"detailitem", 19, 0, true}, {"detailitem", 15, 0, true}}));
}

// A popup kept over the backpack and the equipment lets no drag scroll the grid below it, and no
// touch reach its slots; the equipment beside it does not count as covering.
TEST_F(BackpackTest, TakesNoInputWhileAPopupCoversIt) {
    for (int i = 0; i < 20; ++i) {
        Object(100 + i, 0);
        Own(100 + i, 1);
    }
    c_Backpack& b = Backpack(0);
    c_Equipment& e = Equipment();
    m_Scenes->addChild(&b);
    m_Scenes->addChild(&e);
    auto drag = [&] {
        g_Input->m_Dragged[0] = true;
        g_Input->m_DeltaY[0] = -20;
        b.update(1.0f / 60);
        g_Input->m_Dragged[0] = false;
        g_Input->m_DeltaY[0] = 0;
    };
    drag();
    EXPECT_FLOAT_EQ(b.m_ScrollOffset, -20);  // beside the equipment, it scrolls
    c_MenuItemDetail& d = Detail(100);
    m_Scenes->addChild(&d);
    drag();
    EXPECT_FLOAT_EQ(b.m_ScrollOffset, -20);
    // A tap on the popup over a slot does not select the slot.
    Tap(b, "InterfaceSlot_7");
    EXPECT_EQ(b.m_Selected, -1);
    m_Scenes->removeChild(&d, true);
    drag();
    EXPECT_FLOAT_EQ(b.m_ScrollOffset, -40);
    Tap(b, "InterfaceSlot_7");
    EXPECT_EQ(b.m_Selected, 7);
    m_Scenes->removeAllChildren();
}

// The backpack closes the food selector and clears the tab's "new" flags, when there is still a
// game (and a HUD) to do it on.
TEST_F(BackpackTest, ClosingChecksTheGameAndTheHudAreStillThere) {
    Object(25, 8);
    Object(15, 0);
    Own(25, 1);
    Own(15, 1);
    g_Game->m_NewItem[25] = g_Game->m_NewItem[15] = 1;
    c_MainInterface& hud = Hud();
    if (!hud.FindButton("FoodSelector"))
        hud.CreateButton(nullptr, "FoodSelector", nullptr, "item_transparent", 0, 0, LAYOUT_CENTER, LAYOUT_CENTER, 0, 0,
                         nullptr, nullptr, 0, false, false, false, false);
    c_Sprite* selector = hud.FindButton("FoodSelector");
    ASSERT_TRUE(selector);
    selector->setVisible(true);
    Backpack(1);
    m_Screens.clear();
    vx::AutoreleasePool::instance().drain();
    EXPECT_FALSE(hud.FoodSelectorActif());
    EXPECT_EQ(g_Game->m_NewItem[25], -1);
    EXPECT_EQ(g_Game->m_NewItem[15], 1);  // another tab's

    // The HUD gone first.
    g_Game->m_MainInterface = nullptr;
    m_Hud = nullptr;
    g_Game->m_NewItem[25] = 1;
    Backpack(1);
    m_Screens.clear();
    vx::AutoreleasePool::instance().drain();
    EXPECT_EQ(g_Game->m_NewItem[25], -1);

    // The game scene gone first.
    Backpack(1);
    Equipment();
    g_Game->release();
    g_Game = nullptr;
    m_Screens.clear();
    vx::AutoreleasePool::instance().drain();
    SUCCEED();
}

}  // namespace
}  // namespace invtest
