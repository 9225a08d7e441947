// The item detail popup: name, description and picture, a treasure map's picture and its button to
// the quest map, an amulet's bonus rows (never more than the layout's three), and what it does
// with an id the catalogue lacks.
#include "InventoryFixture.h"

#include "core/c_Input.h"

namespace invtest {
namespace {

class ItemDetailTest : public InventoryFixture {};

TEST_F(ItemDetailTest, ShowsNamePictureAndDescription) {
    Object(2, 2);
    Object(15, 0);
    Object(37, 9).ResourceIcon = "item_38";  // an icon of its own wins over the map picture
    const struct {
        int id;
        std::string title, description, icon;
    } cases[] = {
        {2, "75 " + Tr("obj_2"), Tr("obj_2_desc"), "item_2"},
        {15, Tr("obj_15"), Tr("obj_15_desc"), "item_15"},
        {37, Tr("obj_37"), Tr("obj_37_desc"), "item_38"},
    };
    for (const auto& c : cases) {
        c_MenuItemDetail& d = Detail(c.id);
        EXPECT_EQ(Text(d, "menu_Title"), c.title) << c.id;
        EXPECT_EQ(Text(d, "Desciption"), c.description) << c.id;
        EXPECT_EQ(Image(d, "item_icon"), c.icon) << c.id;
        EXPECT_TRUE(Shown(d, "item_icon")) << c.id;
        EXPECT_FALSE(Shown(d, "map_icon")) << c.id;
        EXPECT_FALSE(Shown(d, "Minimap")) << c.id;
        EXPECT_FALSE(Shown(d, "ExplanationInvisibility")) << c.id;
        for (int k = 1; k <= 3; ++k) {
            EXPECT_TRUE(Shown(d, "BonusImage_" + std::to_string(k))) << c.id;
            EXPECT_FALSE(Shown(d, "BonusValue_" + std::to_string(k))) << c.id;
            EXPECT_FALSE(Shown(d, "BonusText_" + std::to_string(k))) << c.id;
        }
    }
}

TEST_F(ItemDetailTest, MissingTextsAndObjectsAreReported) {
    c_ObjectList& o = Object(15, 0);
    o.description = "no_such_text";
    c_MenuItemDetail& d = Detail(15);
    EXPECT_EQ(StatCount("MissingDesc"), 1u);
    EXPECT_EQ(Text(d, "Desciption"), Tr("dialog_empty"));  // the layout's own text stays
    // An id no catalogue holds: an empty popup, no picture, and a report.
    c_MenuItemDetail& none = Detail(321);
    EXPECT_FALSE(Shown(none, "item_icon"));
    EXPECT_FALSE(Shown(none, "Minimap"));
    EXPECT_EQ(Text(none, "menu_Title"), " ");
    EXPECT_EQ(StatCount("WrongItemDetail"), 1u);
    // A name longer than a title holds is cut at 99 characters.
    o.Label = "long_name";
    g_Localization->m_Texts.emplace("long_name", std::string(150, 'x'));
    EXPECT_EQ(Text(Detail(15), "menu_Title"), std::string(99, 'x'));
}

TEST_F(ItemDetailTest, TreasureMapsShowTheirMapAndOpenTheQuestMap) {
    c_ObjectList& placed = Object(431, 5);
    placed.HelpPositionX = 60;
    placed.HelpPositionY = 56;
    Object(432, 5);  // a map without a place
    c_MenuItemDetail& d = Detail(431);
    EXPECT_TRUE(Shown(d, "map_icon"));
    EXPECT_EQ(Image(d, "map_icon"), "map_431");
    EXPECT_FALSE(Shown(d, "item_icon"));
    EXPECT_EQ(Text(d, "Desciption"), "");
    EXPECT_TRUE(Shown(d, "Minimap"));
    c_MenuItemDetail& unplaced = Detail(432);
    EXPECT_TRUE(Shown(unplaced, "map_icon"));
    EXPECT_FALSE(Shown(unplaced, "Minimap"));
    // The tap that ends a drag opens nothing; a tap opens the quest map on the object.
    g_Input->m_Dragged[0] = true;
    d.MenuItemClick(0);
    EXPECT_TRUE(Pushes().empty());
    g_Input->m_Dragged[0] = false;
    d.MenuItemClick(0);
    EXPECT_EQ(Pushes(), (std::vector<s_Push>{{"questmap", 431, 2, false}}));
}

struct AmuletCase {
    const char* what;
    int dam, def, crit, critDam, attSpeed, heal, mana, speed, inv;
    std::vector<std::pair<std::string, std::string>> rows;  // icon and value, in order
    std::vector<std::string> names;                          // text keys of the names
    bool invisibilityNote;
};

TEST_F(ItemDetailTest, AmuletsShowAtMostThreeBonusRows) {
    const AmuletCase cases[] = {
        {"one bonus", 3, 0, 0, 0, 0, 0, 0, 0, 0, {{"amulet_damage", "+3"}}, {"Damage"}, false},
        {"negative", 0, -2, 0, 0, -4, 0, 0, 0, 0, {{"amulet_defense", "-2"}, {"amulet_attack_speed", "-4%"}},
         {"Defense", "Attack speed"}, false},
        {"percent rows", 0, 0, 5, 0, 0, 10, 0, 0, 0, {{"amulet_crit", "+5%"}, {"amulet_heal", "+10%"}},
         {"Critical strike", "Food heal"}, false},
        {"movement after mana", 0, 0, 0, 0, 0, 0, 7, 8, 0, {{"amulet_mana", "+7"}, {"amulet_run", "+8%"}},
         {"Mana", "Movement speed"}, false},
        {"invisibility", 0, 0, 0, 0, 0, 0, 0, 0, 1, {{"amulet_invisible", "+1"}}, {"Invisibility"}, true},
        // Every bonus set: the first three rows, and nothing looked up beyond them.
        {"nine bonuses", 2, 2, 1, 3, 1, 1, 1, 1, 1,
         {{"amulet_damage", "+2"}, {"amulet_defense", "+2"}, {"amulet_crit", "+1%"}},
         {"Damage", "Defense", "Critical strike"}, false},
    };
    int id = 500;
    for (const AmuletCase& c : cases) {
        c_ObjectList& o = Object(id, 22);
        o.AmuletDam = static_cast<int16_t>(c.dam);
        o.AmuletDef = static_cast<int16_t>(c.def);
        o.AmuletCrit = static_cast<int16_t>(c.crit);
        o.AmuletCritDam = static_cast<int16_t>(c.critDam);
        o.AmuletAttSpeed = static_cast<int16_t>(c.attSpeed);
        o.AmuletHeal = static_cast<int16_t>(c.heal);
        o.AmuletMana = static_cast<int16_t>(c.mana);
        o.AmuletSpeed = static_cast<int16_t>(c.speed);
        o.AmuletInv = static_cast<int16_t>(c.inv);
        c_MenuItemDetail& d = Detail(id++);
        for (int k = 1; k <= 3; ++k) {
            const std::string n = std::to_string(k);
            const bool row = k <= static_cast<int>(c.rows.size());
            EXPECT_EQ(Shown(d, "BonusValue_" + n), row) << c.what << " row " << k;
            EXPECT_EQ(Shown(d, "BonusText_" + n), row) << c.what << " row " << k;
            EXPECT_TRUE(Shown(d, "BonusImage_" + n)) << c.what << " row " << k;
            if (!row) continue;
            EXPECT_EQ(Image(d, "BonusImage_" + n), c.rows[static_cast<size_t>(k - 1)].first) << c.what << " row " << k;
            EXPECT_EQ(Text(d, "BonusValue_" + n), c.rows[static_cast<size_t>(k - 1)].second) << c.what << " row " << k;
            std::string name = Tr(c.names[static_cast<size_t>(k - 1)].c_str());
            if (c.names[static_cast<size_t>(k - 1)] == "Invisibility") name += " *";
            EXPECT_EQ(Text(d, "BonusText_" + n), name) << c.what << " row " << k;
        }
        EXPECT_EQ(Shown(d, "ExplanationInvisibility"), c.invisibilityNote) << c.what;
        EXPECT_FALSE(d.FindButton("BonusImage_4"));
    }
}

}  // namespace
}  // namespace invtest
