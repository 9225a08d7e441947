// The shop list and its quantity popup: which goods are on sale, the rows and their scrolling, the
// quantity's limits, purchases at the bounds of the coins, the prices and the counts, goods sold one
// at a time, and screens that stand still while covered.
#include <algorithm>
#include <climits>

#include "ShopFixture.h"

using namespace shoptest;

namespace {

// Feeds a small object catalogue and six NPCs, held as XML text, to the shop list and the quantity
// popup, and checks what they sell and charge. ShopTest::SetUp reads both texts before a test,
// which then sets coins and counts on the shared user state, opens a list or a popup and acts on
// it by direct calls. Results are read from three places: the labels, the user state and the calls
// noted by the scene manager. Popups are opened directly rather than through the list, so the list
// has to be made inactive by hand where a test wants it covered. Coins and counts must be set
// before opening, since the screens take them up then.
const char* kObjects = R"(
  <Object id="2" Resource="item_2" Label="obj_2" description="obj_2_desc" Type="2" Max="-1"/>
  <Object id="31" Resource="item_31" Label="obj_31" Type="0" Max="-1"/>
  <Object id="40" Resource="item_40" Label="obj_40" Type="0" Max="3"/>
  <Object id="41" Resource="item_41" Label="obj_41" Type="21" Max="-1"/>
  <Object id="42" Resource="item_42" Label="obj_42" Type="23" Max="-1" Spell="3"/>
  <Object id="43" Resource="item_43" Label="obj_43" Type="24" Max="-1" Damage="5"/>
  <Object id="44" Resource="item_44" Label="obj_44" Type="0" Max="-1" GiveItem="45" GiveAmount="2"/>
  <Object id="45" Resource="item_45" Label="obj_45" Type="0" Max="-1"/>
  <Object id="76" Resource="item_76" Label="obj_76" Type="0" Max="-1"/>
  <Object id="150" Resource="item_150" Label="obj_150" Type="0" Max="-1"/>
  <Object id="603" Resource="item_603" Label="obj_603" Type="3" Max="-1"/>
  <Object id="609" Resource="item_609" Label="obj_609" Type="1" Max="1"/>)";

// The currency is an object id: 150 is paid from the coins, another such as 31 from the inventory
// count of that object.
std::string npc(int id, int currency, const std::string& entries) {
    return "<NPC id=\"" + std::to_string(id) + "\" Resource=\"npc_wenna\" Name=\"npc_2\" Bubble=\"left\" Currency=\"" +
           std::to_string(currency) + "\">" + entries + "</NPC>";
}
// The entries share object 2, which has no gather limit, and differ by price: goods(3) costs 1, 2
// and 3. The length of the list is then the one thing that matters to the scrolling tests.
std::string goods(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "<Shop item=\"2\" cost=\"" + std::to_string(i + 1) + "\"/>";
    return s;
}

// 0 the demo's kind of shop, with prices at and past the packed limit; 1 none; 2 paid in moss; 3 to 5
// five, six and eight goods.
const std::string kNPCs =
    npc(0, 150, R"(<Shop item="603" cost="3"/><Shop item="609" cost="7"/><Shop item="40" cost="4"/>
                   <Shop item="2" cost="999"/><Shop item="45" cost="1000"/><Shop item="44" cost="-5"/>)") +
    npc(1, 150, "") + npc(2, 31, R"(<Shop item="2" cost="2"/>)") + npc(3, 150, goods(5)) + npc(4, 150, goods(6)) +
    npc(5, 150, goods(8));

}  // namespace

class ShopTest : public Shop {
protected:
    void SetUp() override {
        Shop::SetUp();
        readCatalogue(kObjects, kNPCs);
        // Below the 120 that the maximum HP good leads to, so that its gain of 30 shows in both
        // values.
        user->MaxHP = user->Hp = 90;
    }
};

// The packed value is item x 1,000,000 + price x 1,000 + currency, so 12, 250 and 150 give
// 12250150. Three parts of 999 give 999999999, which still fits a 32-bit int. A part below 0 or
// above 999 would spill into its neighbour, so the result is -1 instead.
TEST_F(ShopTest, APurchasePacksIntoOneValueOfThreeDigitParts) {
    const struct {
        int item, price, currency, packed;
    } rows[] = {
        {12, 250, 150, 12250150}, {0, 0, 0, 0},      {999, 999, 999, 999999999}, {603, 3, 150, 603003150},
        {12, 1000, 150, -1},      {1000, 1, 150, -1}, {12, 1, 1000, -1},          {12, -1, 150, -1},
        {-1, 1, 150, -1},         {12, 1, -1, -1},
    };
    for (const auto& r : rows)
        EXPECT_EQ(c_BuyQuantity::Pack(r.item, r.price, r.currency), r.packed) << r.item << " " << r.price << " " << r.currency;
    // The popup reads its good back from the value.
    auto p = openPopup(12, 250, 150);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->m_ItemId, 12);
    EXPECT_EQ(p->m_Price, 250);
    EXPECT_EQ(p->m_Currency, 150);
}

TEST_F(ShopTest, TheStockSkipsPricesOutsideThreeDigitsAndTellsOfThem) {
    user->Coin = 10;
    c_MenuNPCShop* s = openShop(0);
    ASSERT_NE(s, nullptr);
    // Six entries are read and two are dropped, the prices 1000 and -5, which Pack could not hold
    // either.
    ASSERT_EQ(s->m_StockCount, 4);
    EXPECT_EQ(s->m_Stock[3], c_MenuNPCShop::s_Entry(2, 999));
    EXPECT_TRUE(reported("WrongShopPrice 1000"));
    EXPECT_TRUE(reported("WrongShopPrice -5"));
    // Row 0 waits above the list; rows 1 to 4 show the goods with their prices, red where one unit
    // is more than the ten gold held; rows 5 and 6 stay empty.
    const struct {
        int row;
        const char* name;
        const char* price;
        // The number in brackets after a name is what the gather limit still allows, so it appears
        // for objects 609 and 40 but not for those with a Max of -1.
        bool affordable;
    } rows[] = {{1, "obj_603", "3", true}, {2, "obj_609 (1)", "7", true}, {3, "obj_40 (3)", "4", true}, {4, "obj_2", "999", false}};
    for (const auto& r : rows) {
        const std::string n = std::to_string(r.row);
        EXPECT_EQ(text(s, ("menu_item" + n).c_str()), r.name);
        EXPECT_EQ(text(s, ("menu_price" + n).c_str()), r.price);
        const vx::Color3B c = s->FindLabel(("menu_price" + n).c_str())->getColor();
        // The red channel alone tells the two label colours apart: 51 for a price that can be
        // paid, 140 for one that cannot.
        EXPECT_EQ(c.r, r.affordable ? 51 : 140) << r.name;
    }
    EXPECT_FALSE(shown(s, "menu_item5"));
    EXPECT_FALSE(shown(s, "menutextitem6"));
    EXPECT_FALSE(shown(s, "empty"));
    EXPECT_EQ(text(s, "CurrencyNumber"), "10");
    // The portrait's image is the NPC's Resource with "_face" added.
    EXPECT_EQ(s->FindButton("NPC")->m_ImageName, "npc_wenna_face");
}

TEST_F(ShopTest, ATappedRowOpensThePopupWithItsGoodPacked) {
    c_MenuNPCShop* s = openShop(0);
    ASSERT_NE(s, nullptr);
    // At rest m_FirstItem is -1 and row r shows stock entry m_FirstItem + r, so row 0 stands for
    // entry -1 and must not open anything.
    s->MenuItemClick(0);  // the blank row
    s->MenuItemClick(7);  // no such row
    s->MenuItemClick(-1);
    EXPECT_TRUE(manager->calls.empty());
    // Row 2 is stock entry 1: object 609 at 7 in currency 150.
    s->MenuItemClick(2);
    EXPECT_TRUE(asked("push buyquantity 609007150"));
    EXPECT_EQ(c_MenuNPCShop::create("menunpcshop", 99, 0), nullptr) << "no NPC 99";
}

// The quantity starts at 1 and AddCreationNumber holds it between 1 and the smallest of three
// limits: what the coins pay for, what the gather limit leaves, and the room in a count that ends
// at 32767. With 100 coins at 4 apiece the coins would allow 25, but object 40 has a Max of 3 and
// 1 gathered, so 2 is the result. A price of 0 leaves the coins out of it. The lower bound of 1
// holds even when one unit is too dear, so the purchase itself has to refuse.
TEST_F(ShopTest, PurchasesAtTheBoundsOfCoinsAndQuantity) {
    const struct {
        const char* name;
        int coins, item, price, gathered, step;
        int quantity, coinsAfter, ownedAfter;
        bool bought;
    } rows[] = {
        {"coins exactly enough for two", 6, 603, 3, 0, 1, 2, 0, 2, true},
        {"one short of two: the quantity stops at one", 5, 603, 3, 0, 1, 1, 2, 1, true},
        {"one short of one: refused", 2, 603, 3, 0, 1, 1, 2, -1, false},
        {"a price of 999, exactly paid", 999, 2, 999, 0, 1, 1, 0, 1, true},
        {"the largest quantity: the count's room", 1000000, 603, 1, 0, c_BuyQuantity::kUnlimited, 32767, 1000000 - 32767, 32767, true},
        {"the largest quantity: the gather limit", 100, 40, 4, 1, 10, 2, 92, 2, true},
        {"free goods still stop at the count's room", 0, 603, 0, 0, 40000, 32767, 0, 32767, true},
        {"minus never goes below one", 50, 603, 3, 0, -5, 1, 47, 1, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        user->Coin = r.coins;
        // A count of -1 stands for none held and is not added to: buying two from here gives 2,
        // not 1.
        user->m_BigData.m_NbInventory[r.item] = -1;
        user->m_BigData.m_NbGathered[r.item] = static_cast<int16_t>(r.gathered);
        // The rows share one manager, and a "pop 1" left from an earlier row would make a refused
        // purchase look accepted.
        manager->calls.clear();
        auto p = openPopup(r.item, r.price);
        ASSERT_TRUE(p);
        p->AddCreationNumber(r.step, 0);
        EXPECT_EQ(p->m_Quantity, r.quantity);
        EXPECT_EQ(text(p.get(), "menu_Qte_number"), std::to_string(r.quantity));
        // Multiplied in 64 bits, as the popup's own total is.
        EXPECT_EQ(text(p.get(), "price"), std::to_string(static_cast<int64_t>(r.price) * r.quantity));
        p->MenuItemClick(0);
        EXPECT_EQ(user->Coin, r.coinsAfter);
        EXPECT_EQ(owned(r.item), r.ownedAfter);
        EXPECT_EQ(asked("pop 1"), r.bought) << "the popup closes after a purchase only";
        EXPECT_EQ(user->GetNbGathered(r.item), r.gathered + (r.bought ? r.quantity : 0));
    }
}

TEST_F(ShopTest, TotalsAreWideEnoughThatNoQuantityPaysLessThanItCosts) {
    // 999 x 4,300,000 wraps in 32 bits to 732,704, which these coins would pay.
    user->Coin = 1000000;
    auto p = openPopup(2, 999);
    ASSERT_TRUE(p);
    // Set past AddCreationNumber and its limits, so that the check made at the purchase has to
    // refuse by itself.
    p->m_Quantity = 4300000;
    EXPECT_EQ(p->Total(), int64_t{4295700000});
    p->MenuItemClick(0);
    EXPECT_EQ(user->Coin, 1000000);
    EXPECT_EQ(owned(2), -1);
    EXPECT_FALSE(asked("pop 1"));

    // The most gold there can be: the quantity stops at what the count can take, and the label
    // shows the whole total.
    user->Coin = INT_MAX;
    // The coins would pay for over two million units at 999, so the count's room decides: 32767 x
    // 999 = 32734233.
    auto q = openPopup(2, 999);
    q->AddCreationNumber(c_BuyQuantity::kUnlimited, 0);
    EXPECT_EQ(q->m_Quantity, 32767);
    EXPECT_EQ(text(q.get(), "price"), "32734233");
    q->MenuItemClick(0);
    EXPECT_EQ(user->Coin, INT_MAX - 32734233);
    EXPECT_EQ(owned(2), 32767);
}

TEST_F(ShopTest, AGoodGivingSeveralUnitsStopsWhereTheCountIsFull) {
    // Each bundle 44 gives two of object 45, of which 32,000 are held: 383 bundles fill it to 32,766.
    user->Coin = 10000;
    user->m_BigData.m_NbInventory[45] = 32000;
    auto p = openPopup(44, 1);
    ASSERT_TRUE(p);
    // The coins would cover all 1000 asked for, so the room for object 45 is the limit: 767 units
    // are free and 767 / 2 rounds down to 383.
    p->AddCreationNumber(1000, 0);
    EXPECT_EQ(p->m_Quantity, 383);
    p->MenuItemClick(0);
    EXPECT_EQ(owned(45), 32766);
    EXPECT_EQ(user->Coin, 10000 - 383);
    // Full, nothing more is sold: the buy takes no gold for units that could not be kept.
    user->m_BigData.m_NbInventory[45] = 32767;
    auto full = openPopup(44, 1);
    full->MenuItemClick(0);
    EXPECT_EQ(user->Coin, 10000 - 383);
}

// Object 609 is sold singly because its Max is 1. The other three have no limit, so their Type
// decides: 21, 23 or 24.
TEST_F(ShopTest, GoodsSoldOneAtATimeIgnoreTheQuantityKeys) {
    const struct {
        const char* name;
        int item;
    } rows[] = {{"gathered at most once", 609}, {"maximum HP", 41}, {"a spell scroll", 42}, {"a permanent attack bonus", 43}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        user->Coin = 100;
        auto p = openPopup(r.item, 10);
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->OneUnitOnly());
        EXPECT_FALSE(shown(p.get(), "plus"));
        EXPECT_FALSE(shown(p.get(), "minus"));
        EXPECT_FALSE(shown(p.get(), "menu_Qte_number"));
        // The page keys and the wheel reach the popup all the same.
        for (int step : {1, 1, 1, -1, 1}) p->AddCreationNumber(step, 0);
        EXPECT_EQ(p->m_Quantity, 1);
        EXPECT_EQ(text(p.get(), "price"), "10");
    }
    // Each is paid once and grants once.
    user->Coin = 100;
    // The reference returned by openPopup lasts until the end of the statement, which keeps the
    // popup alive through the click.
    openPopup(41, 10)->MenuItemClick(0);
    EXPECT_EQ(user->MaxHP, 120);
    EXPECT_EQ(user->Hp, 120);
    openPopup(43, 10)->MenuItemClick(0);
    // The gain is the Damage value of object 43, as the spell index below is the Spell value of
    // object 42.
    EXPECT_EQ(user->ExtraDamage, 5);
    EXPECT_TRUE(asked("push levelup 1"));
    openPopup(42, 10)->MenuItemClick(0);
    EXPECT_TRUE(user->m_BigData.m_SpellKnown[3]);
    // Three purchases at 10 from 100 coins.
    EXPECT_EQ(user->Coin, 70);
    EXPECT_EQ(owned(43), -1) << "a bonus good is not kept";
}

TEST_F(ShopTest, ALimitedGoodShowsWhatIsLeftAndGoesOnceBoughtOut) {
    user->Coin = 100;
    user->m_BigData.m_NbGathered[40] = 1;
    c_MenuNPCShop* s = openShop(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(text(s, "menu_item3"), "obj_40 (2)");
    // Stands in for the popup covering the list. Making the list active again further down is what
    // brings its rows and its currency number up to date.
    s->SetActive(false);
    auto p = openPopup(40, 4);
    p->AddCreationNumber(1, 0);
    // The second step changes nothing: three may be gathered, one already is, and two are chosen.
    p->AddCreationNumber(1, 0);
    EXPECT_EQ(p->m_Quantity, 2);
    p->MenuItemClick(0);
    EXPECT_EQ(user->Coin, 92);
    s->SetActive(true);
    // All three units of object 40 are gathered now, so it leaves the stock and object 2 moves up
    // from row 4 to row 3.
    ASSERT_EQ(s->m_StockCount, 3);
    EXPECT_EQ(text(s, "menu_item3"), "obj_2");
    EXPECT_EQ(text(s, "CurrencyNumber"), "92");
}

TEST_F(ShopTest, AnotherCurrencyIsPaidFromTheInventory) {
    user->m_BigData.m_NbInventory[31] = 5;
    user->Coin = 50;
    c_MenuNPCShop* s = openShop(2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(text(s, "CurrencyNumber"), "5");
    s->MenuItemClick(1);
    // The parts are 002, 002 and 031; the leading zeros of the first are lost in the number.
    EXPECT_TRUE(asked("push buyquantity 2002031"));
    auto p = openPopup(2, 2, 31);
    p->AddCreationNumber(5, 0);
    // Five held at a price of 2 pay for two units, and one is left over. The coins must not move.
    EXPECT_EQ(p->m_Quantity, 2);
    p->MenuItemClick(0);
    EXPECT_EQ(owned(31), 1);
    EXPECT_EQ(owned(2), 2);
    EXPECT_EQ(user->Coin, 50);
}

TEST_F(ShopTest, APurchasePlaysBackOnTheList) {
    user->Coin = 100;
    c_MenuNPCShop* s = openShop(0);
    ASSERT_NE(s, nullptr);
    s->SetActive(false);
    auto five = openPopup(603, 3);
    // One to start with and four more: five units for 15 coins.
    five->AddCreationNumber(4, 0);
    five->MenuItemClick(0);
    EXPECT_FLOAT_EQ(s->m_BoughtTimer, c_MenuNPCShop::kBoughtSeconds);
    EXPECT_TRUE(shown(s, "CreatedObject"));
    EXPECT_EQ(s->FindButton("CreatedObject")->m_ImageName, "item_603");
    EXPECT_TRUE(shown(s, "NumberCreatedObject"));
    EXPECT_EQ(text(s, "NumberCreatedObject"), "X 5");

    // Covered, the list stands still; active again, the animation runs out.
    s->update(0.5f);
    EXPECT_FLOAT_EQ(s->m_BoughtTimer, c_MenuNPCShop::kBoughtSeconds);
    s->MenuItemClick(1);
    // The popup above was not opened through the manager, so this call could come from nothing but
    // the list answering a click while covered.
    EXPECT_FALSE(asked("push buyquantity 603003150"));
    s->SetActive(true);
    s->update(0.5f);
    s->update(0.5f);
    // Compared exactly: the timer stops at zero and does not run below it.
    EXPECT_EQ(s->m_BoughtTimer, 0.0f);
    EXPECT_FALSE(shown(s, "CreatedObject"));
    EXPECT_FALSE(shown(s, "NumberCreatedObject"));

    openPopup(603, 3)->MenuItemClick(0);
    EXPECT_TRUE(shown(s, "CreatedObject"));
    EXPECT_FALSE(shown(s, "NumberCreatedObject")) << "one unit shows only the icon";
}

// Five goods fill rows 1 to 5 with m_FirstItem at -1, so the last position is the number of goods
// less 6, and never under -1. Eight goods end at 2, where those rows show entries 3 to 7.
TEST_F(ShopTest, TheListScrollsOnlyAsFarAsItsGoods) {
    const struct {
        int npc, goods, lastFirst;
    } rows[] = {{1, 0, -1}, {3, 5, -1}, {4, 6, 0}, {5, 8, 2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.goods) + " goods");
        c_MenuNPCShop* s = openShop(r.npc);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->m_StockCount, r.goods);
        const float restY = s->FindButton("menutextitem1")->getPositionY();
        int deepest = -1;
        // A hundred steps go far past the end of the longest list, so the bound is pushed against
        // again and again.
        for (int i = 0; i < 100; ++i) {
            s->InitiateScroll(-7);
            deepest = std::max(deepest, s->m_FirstItem);
            EXPECT_GE(s->m_RowOffset, -49);
        }
        // The deepest position equals the final one below, which shows that the list did not run
        // past its end and come back.
        EXPECT_EQ(deepest, r.lastFirst);
        EXPECT_EQ(s->m_FirstItem, r.lastFirst);
        EXPECT_EQ(s->m_RowOffset, 0);
        for (int i = 0; i < 100; ++i) s->InitiateScroll(7);
        EXPECT_EQ(s->m_FirstItem, -1);
        EXPECT_EQ(s->m_RowOffset, 0);
        EXPECT_FLOAT_EQ(s->FindButton("menutextitem1")->getPositionY(), restY) << "the rows are back at rest";
        EXPECT_EQ(shown(s, "empty"), r.goods == 0);
        EXPECT_EQ(shown(s, "menu_item1"), r.goods > 0);
        // m_shop holds a single shop and TearDown removes just that one, so each is removed before
        // the next opens. Clearing the pointer keeps TearDown from removing the last one twice.
        manager->Remove(s);
        m_shop = nullptr;
    }
}

TEST_F(ShopTest, TheKeyboardSelectorWalksTheRowsAndScrollsPastThem) {
    c_MenuNPCShop* s = openShop(5);
    ASSERT_NE(s, nullptr);
    // The selector starts on row 1, so four moves reach row 5, the last that shows a good.
    for (int i = 0; i < 4; ++i) s->MoveDown();
    EXPECT_EQ(s->m_SelectedItem, 5);
    EXPECT_EQ(s->FindButton("menutextitem5")->m_ImageName, "menuitemsextrasmall_selector");
    EXPECT_EQ(s->FindButton("menutextitem4")->m_ImageName, "menuitemsextrasmall");
    s->MoveDown();
    EXPECT_EQ(s->m_SelectedItem, 5);
    EXPECT_EQ(s->m_FirstItem, 0) << "past the last row the list moves one good on";
    // Four moves bring the selector from row 5 to row 1, one takes the list back from 0 to -1, and
    // the sixth finds nothing further up.
    for (int i = 0; i < 6; ++i) s->MoveUp();
    EXPECT_EQ(s->m_SelectedItem, 1);
    EXPECT_EQ(s->m_FirstItem, -1);
    // A shop without goods has nothing to select.
    c_MenuNPCShop* none = static_cast<c_MenuNPCShop*>(c_MenuNPCShop::create("menunpcshop", 1, 0));
    vx::RefPtr<c_MenuNPCShop> kept(none);
    none->SetActive(true);
    none->MoveDown();
    EXPECT_EQ(none->m_SelectedItem, 1);
}
