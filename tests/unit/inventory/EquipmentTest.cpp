// The equipment screen: where the two panels stand, the sixteen slots, the counts of the light and
// the arrows, the amulet slots by level, the shown damage, attack speed, defence and gold, and what
// a tap on a slot opens.
#include "InventoryFixture.h"

#include "core/c_Input.h"

namespace invtest {
namespace {

class EquipmentTest : public InventoryFixture {};

TEST_F(EquipmentTest, PanelsStandSideBySideAtEverySize) {
    const struct {
        int w, h, scale;
        int equipment, backpack;
    } cases[] = {
        {800, 480, 1, 213, 137},     // compact
        {1024, 768, 1, 216, 216},    // large
        {980, 720, 1, 236, 196},     // not compact, under 1000 wide
        {1280, 720, 1, 216, 216},
        {1280, 600, 1, 216, 216},    // medium: the same offset
        {1920, 1080, 2, 472, 392},   // 960 points wide at scale 2
        {2560, 1440, 2, 432, 432},
    };
    for (const auto& c : cases) {
        SetScreen(c.w, c.h, c.scale);
        const std::string where = std::to_string(c.w) + "x" + std::to_string(c.h) + "@" + std::to_string(c.scale);
        EXPECT_EQ(c_Equipment::PanelOffset(), c.equipment) << where;
        EXPECT_EQ(c_Backpack::PanelOffset(), c.backpack) << where;
    }
    // The panels themselves move by it, from the centre.
    SetScreen(1280, 720, 1);
    c_Equipment& e = Equipment();
    c_Backpack& b = Backpack();
    EXPECT_FLOAT_EQ(e.FindButton("equipment_background")->getPositionX(), 640 + 216);
    EXPECT_FLOAT_EQ(b.FindButton("backpack_background")->getPositionX(), 640 - 216);
    SetScreen(800, 480, 1);
    c_Equipment& small = Equipment();
    EXPECT_EQ(Image(small, "equipment_background"), "equipment_background_small");
    EXPECT_FLOAT_EQ(small.FindButton("equipment_background")->getPositionX(), 400 + 213);
}

TEST_F(EquipmentTest, SlotsShowWhatIsWornAndTheLightAndArrowCounts) {
    Object(37, 9);
    Object(603, 0);
    Object(619, 0);
    Object(375, 19);
    Object(420, 20);
    g_UserData->Equipment->AddItem(37, 1, 0);
    g_UserData->Equipment->AddItem(603, 1, 9);
    g_UserData->Equipment->AddItem(420, 1, 11);
    Own(603, 150);
    Own(375, 150);
    g_UserData->CurrentArrow = 375;
    c_Equipment& e = Equipment();
    EXPECT_EQ(Image(e, "EquipmentItem0"), "item_37");
    EXPECT_NEAR(e.FindButton("EquipmentItem0")->GetOpacity(), 1.0f, 0.01f);
    for (int slot : {1, 2, 8, 10, 12, 15}) {
        EXPECT_EQ(Image(e, "EquipmentItem" + std::to_string(slot)), c_Equipment::EmptySlotImage(slot)) << slot;
        EXPECT_NEAR(e.FindButton(("EquipmentItem" + std::to_string(slot)).c_str())->GetOpacity(), 0.45f, 0.01f) << slot;
    }
    EXPECT_TRUE(Shown(e, "EquipmentNumber9"));
    EXPECT_EQ(Text(e, "EquipmentNumber9"), "150");   // candles uncapped
    EXPECT_TRUE(Shown(e, "EquipmentNumber11"));
    EXPECT_EQ(Text(e, "EquipmentNumber11"), "99");   // arrows capped
    Own(375, 7);
    e.update(1.0f / 60);
    EXPECT_EQ(Text(e, "EquipmentNumber11"), "7");
    // The lantern burns without a count.
    g_UserData->Equipment->AddItem(619, 1, 9);
    e.ShowChestItems();
    EXPECT_EQ(Image(e, "EquipmentItem9"), "item_619");
    EXPECT_FALSE(Shown(e, "EquipmentNumber9"));
}

TEST_F(EquipmentTest, StatsShowTheFormulasAndFollowThem) {
    Object(37, 9).Damage = 26;
    Object(45, 17).AttackSpeedIncrease = 5;  // gloves
    Object(38, 10).DamRed = 12;
    Object(800, 9).Damage = 18;
    const struct {
        int weapon, armour, coins;
        bool speedShown;
    } cases[] = {{-1, -1, 0, false}, {800, -1, 17, false}, {37, 38, 250, true}};
    for (const auto& c : cases) {
        g_UserData->Equipment->Empty();
        if (c.weapon != -1) g_UserData->Equipment->AddItem(c.weapon, 1, 0);
        if (c.armour != -1) g_UserData->Equipment->AddItem(c.armour, 1, 1);
        if (c.speedShown) g_UserData->Equipment->AddItem(45, 1, 7);
        g_UserData->Coin = c.coins;
        c_Equipment& e = Equipment();
        const std::string where = std::to_string(c.weapon) + "/" + std::to_string(c.armour);
        EXPECT_EQ(Text(e, "Damage"), std::to_string(g_UserData->GetDamage(false, false))) << where;
        EXPECT_EQ(Text(e, "Dam_Reduction"), std::to_string(g_UserData->GetDamageReduction(false, true))) << where;
        EXPECT_EQ(Text(e, "CoinAmont"), std::to_string(c.coins)) << where;
        EXPECT_EQ(Shown(e, "Damage Speed"), c.speedShown) << where;
        EXPECT_EQ(Shown(e, "AttackSpeed_icon"), c.speedShown) << where;
        if (c.speedShown) {
            EXPECT_EQ(Text(e, "Damage Speed"), std::to_string(g_UserData->GetAttackSpeedIncrease()) + "%") << where;
        }
    }
    // The weapon makes a difference, and the shown figures follow a change while the screen is open.
    g_UserData->Equipment->Empty();
    c_Equipment& e = Equipment();
    const std::string bare = Text(e, "Damage");
    g_UserData->Equipment->AddItem(37, 1, 0);
    g_UserData->Coin = 3;
    e.update(1.0f / 60);
    EXPECT_NE(Text(e, "Damage"), bare);
    EXPECT_EQ(Text(e, "Damage"), std::to_string(g_UserData->GetDamage(false, false)));
    EXPECT_EQ(Text(e, "CoinAmont"), "3");
    // Hidden at 0 when built, the attack speed stays hidden.
    EXPECT_FALSE(Shown(e, "Damage Speed"));
    // Covered by a popup, the figures still follow (the amulet choice changes them).
    m_Scenes->addChild(&e);
    c_MenuItemDetail& d = Detail(37);
    m_Scenes->addChild(&d);
    g_UserData->Coin = 4;
    e.update(1.0f / 60);
    EXPECT_EQ(Text(e, "CoinAmont"), "4");
    m_Scenes->removeAllChildren();
}

TEST_F(EquipmentTest, AmuletSlotsOpenByLevel) {
    Object(37, 9);
    Object(500, 22);
    Own(500, 1);  // an amulet was owned
    g_UserData->Equipment->AddItem(37, 1, 0);
    g_UserData->Level = 12;
    c_Equipment& e = Equipment();
    EXPECT_TRUE(Shown(e, "EquipmentItem12Hand"));
    EXPECT_TRUE(Shown(e, "EquipmentItem13Hand"));
    EXPECT_FALSE(Shown(e, "EquipmentItem14Hand"));
    EXPECT_FALSE(Shown(e, "EquipmentItem15Hand"));
    EXPECT_FALSE(Shown(e, "EquipmentLvl12"));
    EXPECT_FALSE(Shown(e, "EquipmentLvl13"));
    EXPECT_TRUE(Shown(e, "EquipmentLvl14"));
    EXPECT_EQ(Text(e, "EquipmentLvl14"), Tr("Level") + std::string(" 15"));
    EXPECT_EQ(Text(e, "EquipmentLvl15"), Tr("Level") + std::string(" 20"));
    const struct {
        int slot;
        std::vector<s_Push> opens;
    } taps[] = {
        {0, {{"detailitem", 37, 0, true}}},
        {1, {}},  // empty
        {12, {{"menuselectamulet", 12, 0, true}}},
        {13, {{"menuselectamulet", 13, 0, true}}},
        {14, {}},  // level 15
        {15, {}},
    };
    for (const auto& t : taps) {
        Pushes().clear();
        e.MenuItemInfo(t.slot);
        EXPECT_EQ(Pushes(), t.opens) << "slot " << t.slot;
    }
    // A worn amulet puts its hint away for good.
    g_UserData->Equipment->AddItem(500, 1, 12);
    e.update(1.0f / 60);
    EXPECT_FALSE(Shown(e, "EquipmentItem12Hand"));
    // Never owned an amulet: no hints.
    for (auto& n : g_UserData->m_BigData.m_NbInventory) n = -1;
    g_UserData->Equipment->Empty();
    c_Equipment& none = Equipment();
    EXPECT_FALSE(Shown(none, "EquipmentItem12Hand"));
}

TEST_F(EquipmentTest, AGirlStandsBehindTheSlotsOfAGirl) {
    g_UserData->Sexe = 1;
    c_Equipment& e = Equipment();
    EXPECT_EQ(Image(e, "EquipmentBackground"), "equipment_background_girl");
    EXPECT_NEAR(e.FindButton("EquipmentBackground")->GetOpacity(), 0.75f, 0.01f);
    g_UserData->Sexe = 2;
    EXPECT_EQ(Image(Equipment(), "EquipmentBackground"), "equipment_figure");
}

// Under a popup kept over it the equipment takes no tap; on top it does.
TEST_F(EquipmentTest, TakesNoTapWhileAPopupCoversIt) {
    Object(37, 9);
    g_UserData->Equipment->AddItem(37, 1, 0);
    c_Equipment& e = Equipment();
    m_Scenes->addChild(&e);
    c_MenuItemDetail& d = Detail(37);
    m_Scenes->addChild(&d);
    Pushes().clear();
    Tap(e, "EquipmentItem0");
    EXPECT_TRUE(Pushes().empty());
    m_Scenes->removeChild(&d, true);
    Tap(e, "EquipmentItem0");
    EXPECT_EQ(Pushes(), (std::vector<s_Push>{{"detailitem", 37, 0, true}}));
    m_Scenes->removeAllChildren();
}

// A worn object the catalogue lacks (an old save) shows the empty slot and opens nothing.
TEST_F(EquipmentTest, AnUncataloguedSlotShowsEmptyAndOpensNothing) {
    g_UserData->Equipment->m_Items[1] = 777;
    g_UserData->Equipment->m_Amounts[1] = 1;
    c_Equipment& e = Equipment();
    EXPECT_EQ(Image(e, "EquipmentItem1"), "background_armor");
    e.MenuItemInfo(1);
    EXPECT_TRUE(Pushes().empty());
}

}  // namespace
}  // namespace invtest
