// The amulet choice: the rows of bonuses, the order of the list, what equipping does to the slots
// and to the mana, and the list's scrolling.
#include "MagicFixture.h"
#include "screens/magic/c_SelectAmulet.h"

using namespace magictest;

namespace {

// The tests use slots 12 to 15 for amulets. This is the first of them, and the slot a screen fills
// unless a test passes another.
constexpr int kSlot = 12;

class Amulets : public Magic {
protected:
    // The slot goes in as the screen's value, and EquipAmulet later writes to that slot. Because
    // open() clears the noted calls, a test sees only what happens after the screen is up.
    vx::RefPtr<c_SelectAmulet> choose(int slot = kSlot) { return open<c_SelectAmulet>("menuselectamulet", slot); }
    // A missing label gives "(none)", so the comparison fails with a readable text instead of a
    // null pointer being followed.
    std::string text(c_SelectAmulet& s, const std::string& name) {
        c_InterfaceLabel* l = s.FindLabel(name.c_str());
        return l ? l->getString() : "(none)";
    }
    std::string image(c_SelectAmulet& s, const std::string& name) {
        c_Sprite* b = s.FindButton(name.c_str());
        return b ? b->m_ImageName : "(none)";
    }
};

// Icon and value are joined into one string per row, so that a single EXPECT_EQ checks content,
// order and number of rows together.
std::vector<std::string> shown(const std::vector<s_AmuletBonusRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(std::string(r.icon) + " " + r.value);
    return out;
}

}  // namespace

TEST_F(Amulets, BonusRowsComeInTheirOrderWithTheirSignsAndPercents) {
    const struct {
        const char* what;
        void (*set)(c_ObjectList&);
        std::vector<std::string> rows;
    } cases[] = {
        {"none", [](c_ObjectList&) {}, {}},
        {"damage", [](c_ObjectList& o) { o.AmuletDam = 5; }, {"amulet_damage +5"}},
        {"a malus", [](c_ObjectList& o) { o.AmuletDef = -3; }, {"amulet_defense -3"}},
        {"percent rows", [](c_ObjectList& o) { o.AmuletCrit = 10; o.AmuletHeal = -4; },
         {"amulet_crit +10%", "amulet_heal -4%"}},
        // Movement speed comes after mana, whatever the order of the fields.
        {"speed after mana", [](c_ObjectList& o) { o.AmuletSpeed = 7; o.AmuletMana = 12; },
         {"amulet_mana +12", "amulet_run +7%"}},
        {"crit damage and attack speed", [](c_ObjectList& o) { o.AmuletAttSpeed = 3; o.AmuletCritDam = 2; },
         {"amulet_crit_damage +2", "amulet_attack_speed +3%"}},
        {"invisibility", [](c_ObjectList& o) { o.AmuletInv = 1; }, {"amulet_invisible +1"}},
        // Room for three rows: the first three in row order.
        {"all nine", [](c_ObjectList& o) {
             o.AmuletDam = o.AmuletDef = o.AmuletCrit = o.AmuletCritDam = o.AmuletAttSpeed = 1;
             o.AmuletHeal = o.AmuletMana = o.AmuletSpeed = o.AmuletInv = 1;
         },
         {"amulet_damage +1", "amulet_defense +1", "amulet_crit +1%"}},
    };
    for (const auto& c : cases) {
        // A fresh object for each case keeps one case's bonuses out of the next. The "none" case
        // relies on the constructor leaving every bonus at zero, since a bonus of zero gives no
        // row.
        c_ObjectList o(430);
        c.set(o);
        EXPECT_EQ(shown(c_SelectAmulet::BonusRows(o)), c.rows) << c.what;
    }
}

TEST_F(Amulets, TheWornAmuletsBonusesAddUpOverTheFourSlots) {
    amulet(500).AmuletDef = 5;
    amulet(501).AmuletDef = 3;
    amulet(502).AmuletMana = 10;
    // The reference stays good while more amulets are added, because the catalogue holds pointers
    // to heap objects. This amulet mixes a bonus with a malus: with all four slots filled, defense
    // is 5 + 3 - 1 = 7.
    c_ObjectList& mixed = amulet(503);
    mixed.AmuletDam = 2;
    mixed.AmuletDef = -1;
    const struct {
        std::vector<std::pair<int, int>> worn;  // slot, amulet
        int defense, mana, damage;
    } rows[] = {
        {{}, 0, 0, 0},
        {{{12, 500}}, 5, 0, 0},
        {{{12, 500}, {13, 501}}, 8, 0, 0},
        {{{12, 500}, {13, 501}, {14, 502}, {15, 503}}, 7, 10, 2},
        {{{5, 502}}, 0, 0, 0},  // an amulet outside the amulet slots counts for nothing
    };
    for (const auto& r : rows) {
        // wear() only adds to a slot, so without emptying first the amulets of the previous row
        // would still be counted.
        user->Equipment->Empty();
        for (auto [slot, id] : r.worn) wear(slot, id);
        EXPECT_EQ(user->GetAmuletDefenseBonus(), r.defense);
        EXPECT_EQ(user->GetAmuletManaBonus(), r.mana);
        EXPECT_EQ(user->GetAmuletDamageBonus(), r.damage);
    }
}

// The order goes by rising rank. With ranks 3, 1 and 2 for 510, 511 and 512 the list reads 511,
// 512, 510.
TEST_F(Amulets, TheListHoldsEveryAmuletEverOwnedByRank) {
    const struct {
        std::vector<std::pair<int, int>> amulets;  // id, rank
        std::vector<int> order;
    } rows[] = {
        // The sort keeps no id order among equal ranks.
        {{{510, 1}, {511, 1}, {512, 0}}, {512, 511, 510}},
        {{{510, 2}, {511, 2}, {512, 2}}, {510, 511, 512}},
        {{{510, 3}, {511, 1}, {512, 2}}, {511, 512, 510}},
    };
    for (const auto& r : rows) {
        for (auto [id, rank] : r.amulets) {
            // The map's emplace leaves an existing entry alone, so the id has to be free before
            // amulet() adds the new object, or the new rank would not reach the list.
            game->m_Objects.erase(id);
            amulet(id, rank);
            own(id, 0);  // used up, still listed
        }
        auto s = choose();
        EXPECT_EQ(s->m_AmuletList, r.order);
        // The object is deleted before its entry is erased, since the lookup needs the entry. The
        // next row reuses the same ids with other ranks.
        for (auto [id, rank] : r.amulets) delete game->m_Objects[id], game->m_Objects.erase(id);
    }
    // Ids 510 to 512 still have an inventory count of 0 here but have left the catalogue, so the
    // empty list also shows that a count without a catalogue entry lists nothing.
    amulet(520);  // never owned
    object(521, 0);
    own(521, 3);  // owned, but no amulet
    EXPECT_TRUE(choose()->m_AmuletList.empty());
}

TEST_F(Amulets, EquippingMovesTheMaximumManaAndKeepsManaWithinIt) {
    amulet(500).AmuletMana = 10;
    amulet(501).AmuletMana = 4;
    amulet(502).AmuletDef = 6;
    // A count is needed for the amulets to be listed.
    for (int id : {500, 501, 502}) own(id, 1);
    user->MaxMP = 20;
    user->MP = 20;
    const struct {
        int equip;
        int maxAfter, mpAfter;
    } steps[] = {
        {500, 30, 20},  // the maximum rises; MP is not filled up
        {501, 24, 20},  // the old bonus comes off, the new one goes on
        {502, 20, 20},
        {500, 30, 20},
    };
    // One screen serves all the steps, so each step starts from the slot and the maximum left by
    // the one before. 500 gives 20 + 10 = 30, then 501 gives 30 - 10 + 4 = 24, then 502, without
    // mana, gives 24 - 4 = 20.
    auto s = choose();
    for (const auto& st : steps) {
        s->EquipAmulet(st.equip);
        EXPECT_EQ(user->Equipment->m_Items[kSlot], st.equip);
        EXPECT_EQ(user->MaxMP, st.maxAfter) << "equipping " << st.equip;
        EXPECT_EQ(user->MP, st.mpAfter) << "equipping " << st.equip;
    }
    // Full of mana with the mana amulet on: taking it off leaves no MP above the new maximum.
    user->MP = 30;
    // The maximum falls from 30 to 20 and MP is cut down with it.
    s->EquipAmulet(502);
    EXPECT_EQ(user->MaxMP, 20);
    EXPECT_EQ(user->MP, 20);
    // The save holds the slot and both numbers.
    c_UserData reread;
    // The second user state reads from the same writable folder. The test itself never saves, so
    // finding 502 in the slot shows that EquipAmulet wrote the save.
    reread.Init();
    g_UserData = &reread;
    reread.LoadUserData();
    // The global has to go back to the fixture's user, because reread is a local that is destroyed
    // when the test ends.
    g_UserData = user.get();
    EXPECT_EQ(reread.Equipment->m_Items[kSlot], 502);
    EXPECT_EQ(reread.MaxMP, 20);
    EXPECT_EQ(reread.MP, 20);
}

TEST_F(Amulets, AWornAmuletIsFadedAndCannotBeEquippedTwice) {
    // Ranks 0 and 1 fix the order of the rows. The widget names below carry the row index, so row
    // 0 is 500 and row 1 is 501.
    amulet(500, 0).AmuletDef = 5;
    amulet(501, 1).AmuletDam = 2;
    own(500, 1);
    own(501, 1);
    // 500 is worn in slot 13 while the screen chooses for slot 12, so being worn in any other
    // amulet slot has to block it as well.
    wear(13, 500);
    auto s = choose(kSlot);
    // An ASSERT, because the checks by row index mean nothing if the order differs.
    ASSERT_EQ(s->m_AmuletList, (std::vector<int>{500, 501}));
    EXPECT_NEAR(s->FindButton("AmuletListImage0")->GetOpacity(), 0.5f, 0.01f);
    EXPECT_NEAR(s->FindButton("AmuletListBonus0_1")->GetOpacity(), 0.5f, 0.01f);
    EXPECT_NEAR(s->FindButton("AmuletListImage1")->GetOpacity(), 1.0f, 0.01f);
    EXPECT_EQ(text(*s, "AmuletListBonusValue0_1"), "+5");
    EXPECT_EQ(image(*s, "AmuletListBonus1_1"), "amulet_damage");
    // The refused amulet leaves slot 12 at -1, the value of an empty slot, and asks nothing of the
    // scene manager.
    s->EquipAmulet(500);
    EXPECT_EQ(user->Equipment->m_Items[kSlot], -1);
    EXPECT_TRUE(manager->calls.empty());
    s->EquipAmulet(501);
    EXPECT_EQ(user->Equipment->m_Items[kSlot], 501);
    // The row fades on the open screen, without it being built again.
    EXPECT_NEAR(s->FindButton("AmuletListImage1")->GetOpacity(), 0.5f, 0.01f);
    // The top shows the one now in the slot.
    EXPECT_EQ(image(*s, "AmuletImage"), "item_501");
    EXPECT_EQ(image(*s, "BonusImage_1"), "amulet_damage");
    EXPECT_EQ(text(*s, "BonusValue_1"), "+2");
    // With one bonus, the second place at the top exists but is hidden. Bonus places count from 1,
    // list rows from 0.
    EXPECT_FALSE(s->FindButton("BonusImage_2")->isVisible());
}

TEST_F(Amulets, AnAmuletWithMoreThanThreeBonusesShowsThreeRows) {
    c_ObjectList& charm = amulet(430);
    // Five bonuses are set, two more than there is room for.
    charm.AmuletDam = charm.AmuletDef = charm.AmuletCrit = charm.AmuletSpeed = charm.AmuletMana = 1;
    own(430, 1);
    wear(kSlot, 430);
    auto s = choose();
    EXPECT_TRUE(s->FindButton("BonusImage_3")->isVisible());
    // In the list a fourth place is not built at all, so the lookup gives null.
    EXPECT_EQ(s->FindButton("AmuletListBonus0_4"), nullptr);
    EXPECT_EQ(s->FindLabel("AmuletListBonusValue0_4"), nullptr);
    // Three rows take the three-bonus places.
    EXPECT_FLOAT_EQ(s->FindButton("AmuletListBonus0_1")->getPositionX() - s->FindButton("AmuletBackground0")->getPositionX(),
                    95 - 210);
}

TEST_F(Amulets, WidgetNamesOfAnyLengthAreFound) {
    amulet(500).AmuletMana = 3;
    own(500, 1);
    auto s = choose();
    // Prefixes longer than any fixed buffer would hold.
    const std::string icon(120, 'i'), value(130, 'v');
    // SetAmuletStat finds its widgets by name, prefix plus "_" and the row number, so both must
    // exist before the call. They start with a blank image and "0", which shows that the call
    // changed them.
    s->CreateButton(nullptr, (icon + "_1").c_str(), "", "item_transparent", 0, 0, 2, 2, 0, 0, "", "", 0, false, false,
                    false, false);
    s->CreateLabel(nullptr, (value + "_1").c_str(), "0", "font_extra_small", 0, 0, 100, 2, 2, 0, 51, 27, 0, 255, false);
    s->SetAmuletStat(icon, value, 500, false);
    EXPECT_EQ(image(*s, icon + "_1"), "amulet_mana");
    EXPECT_EQ(text(*s, value + "_1"), "+3");
}

TEST_F(Amulets, TheListScrollsBetweenItsStopsOnlyWhileOnTop) {
    for (int id = 500; id < 504; ++id) {
        // The rank equals the id, so the rows follow the ids and row 3 is 503.
        amulet(id, id);
        own(id, 1);
    }
    auto s = choose();
    // Four rows of 70 take 280 of the 200 in view, so the list can move up by 80 and the stop is
    // -80.
    ASSERT_EQ(s->BottomStop(), 200 - 4 * 70);
    const float top = s->FindButton("AmuletListImage3")->getPositionY();
    s->InitiateScroll(-50);
    EXPECT_EQ(s->m_ScrollOffset, -50);
    s->InitiateScroll(-50);  // past the stop for one frame
    EXPECT_EQ(s->m_ScrollOffset, -100);
    // This call starts beyond the stop, at -100, and ends on the stop itself rather than at -90.
    s->InitiateScroll(10);
    EXPECT_EQ(s->m_ScrollOffset, -80);
    // The widgets move by the same amount as the offset.
    EXPECT_FLOAT_EQ(s->FindButton("AmuletListImage3")->getPositionY(), top - 80);
    // Under the item detail the list stays where it is.
    input->m_DeltaY[0] = 30;
    // An inactive screen ignores the drag of 30 held in the input.
    s->SetActive(false);
    s->update(1.0f / 60);
    EXPECT_EQ(s->m_ScrollOffset, -80);
    s->SetActive(true);
    // The same drag is still in the input, so the now active screen moves from -80 to -50.
    s->update(1.0f / 60);
    EXPECT_EQ(s->m_ScrollOffset, -50);

    // Two rows never move.
    for (int id = 502; id < 504; ++id) own(id, -1);
    // A count of -1 takes 502 and 503 out of the list, but a new screen is needed to read it. The
    // two rows left take 140 of the 200, so there is nothing to scroll.
    auto two = choose();
    two->InitiateScroll(-40);
    EXPECT_EQ(two->m_ScrollOffset, 0);
}

TEST_F(Amulets, TheItemDetailOpensForTheWornAmuletOrARow) {
    amulet(500);
    own(500, 1);
    auto s = choose();
    // The click looks at the amulet in the slot, while MenuItemInfo is given the id of a row's
    // amulet.
    s->MenuItemClick(0);  // empty slot: nothing
    EXPECT_TRUE(manager->calls.empty());
    s->MenuItemInfo(500);
    EXPECT_EQ(manager->calls, std::vector<std::string>{"push detailitem 500 0"});
    s->EquipAmulet(500);
    // The earlier push has to go, since the whole list of calls is compared.
    manager->calls.clear();
    s->MenuItemClick(0);
    EXPECT_EQ(manager->calls, std::vector<std::string>{"push detailitem 500 0"});
}
