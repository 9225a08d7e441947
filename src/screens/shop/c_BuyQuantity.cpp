/*
 * Lets the player choose how many units of one good to buy, then checks, charges and hands them
 * over. init unpacks the good from the screen value, and AddCreationNumber changes m_Quantity and
 * redraws the total. MenuItemClick tests the limits again, takes the payment and calls grant,
 * which applies the effect and decides which screen follows. The good (m_ItemId) and the object it
 * grants (grantedId) can differ: price and gather limit belong to the first, inventory room to the
 * second.
 */
#include "screens/shop/c_BuyQuantity.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/Scales.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "player/c_Player.h"
#include "save/c_UserData.h"
#include "screens/hud/c_MainInterface.h"
#include "screens/shop/ShopLook.h"
#include "screens/shop/c_MenuNPCShop.h"

namespace {

constexpr int kMaxHpItem = 21;
constexpr int kSpellScroll = 23;
constexpr int kBonusItem = 24;
constexpr int kHeartPiece = 76;
constexpr int kFishingFly = 6;
constexpr int kRecipeBook = 197;
constexpr int kRecipeOfBook = 65;
constexpr int kMaxHpStep = 30;

void sound(const char* name) {
    if (g_Sound) g_Sound->playSound(name, 100);
}

void save() {
    if (g_UserData) g_UserData->SaveUserData();
}

}  // namespace

c_Scene* c_BuyQuantity::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_BuyQuantity>(name, value, value2);
}

// Three decimal digits per part let init split the value again: item 76, price 250 and currency
// 150 become 76250150. The largest result, 999999999, still fits a 32-bit int.
int c_BuyQuantity::Pack(int item, int price, int currency) {
    auto part = [](int v) { return v >= 0 && v < kPackedPart; };
    if (!part(item) || !part(price) || !part(currency)) return -1;
    return item * 1000000 + price * 1000 + currency;
}

int64_t c_BuyQuantity::Held(int currency) {
    if (!g_UserData) return 0;
    return currency == kGold ? g_UserData->Coin : g_UserData->GetNbInventory(currency);
}

const c_ObjectList* c_BuyQuantity::item() const { return g_Game ? g_Game->FindObject(m_ItemId) : nullptr; }

// A GiveItem of -1 means that the good grants itself; an unknown good also falls back to its own
// id.
int c_BuyQuantity::grantedId() const {
    const c_ObjectList* o = item();
    return o && o->GiveItem != -1 ? o->GiveItem : m_ItemId;
}

const c_ObjectList* c_BuyQuantity::granted() const { return g_Game ? g_Game->FindObject(grantedId()) : nullptr; }

bool c_BuyQuantity::OneUnitOnly() const {
    const c_ObjectList* o = item();
    if (!o) return false;
    if (o->Max == 1 || o->Type == kMaxHpItem || o->Type == kSpellScroll) return true;
    // The granted object is tested as well, since an ordinary good may hand out a one-time object.
    const c_ObjectList* m = granted();
    return m && (m->Type == kMaxHpItem || m->Type == kSpellScroll || (m->Type == kBonusItem && m->Damage != 0));
}

// A Max of -1 means no limit. A Max of 5 with 3 already gathered leaves 2, and a count above Max
// gives 0 instead of a negative number.
int64_t c_BuyQuantity::gatherLimit() const {
    const c_ObjectList* o = item();
    if (!o || o->Max == -1 || !g_UserData) return kUnlimited;
    return std::max<int64_t>(0, static_cast<int64_t>(o->Max) - g_UserData->GetNbGathered(m_ItemId));
}

int64_t c_BuyQuantity::roomFor() const {
    const c_ObjectList* o = item();
    const c_ObjectList* m = granted();
    if (!o || !m || !g_UserData) return kUnlimited;
    // The type tests match the branches of grant that add nothing to the inventory. A GiveAmount
    // of 0 or less has to leave here too, before the division below.
    if (m->Type == kMaxHpItem || m->Type == kSpellScroll || o->Type == kBonusItem || o->GiveAmount <= 0) return kUnlimited;
    // Room is counted in whole units bought: with 32760 owned and 5 granted per unit, 7 places are
    // free, so 1 unit fits.
    const int64_t free = std::max(0, kCountTop - g_UserData->GetNbInventory(grantedId()));
    return free / o->GiveAmount;
}

int c_BuyQuantity::MaxQuantity() const {
    int64_t most = std::min<int64_t>(gatherLimit(), kUnlimited);
    // A free good skips this, which avoids a division by zero. Otherwise 1000 held at a price of
    // 300 pays for 3.
    if (m_Price > 0) most = std::min(most, Held(m_Currency) / m_Price);
    most = std::min(most, roomFor());
    return static_cast<int>(std::max<int64_t>(1, most));
}

bool c_BuyQuantity::init(int value, int value2) {
    (void)value2;
    // A negative value, such as the -1 of Pack, leaves the member defaults in place.
    if (value >= 0) {
        m_ItemId = value / 1000000;
        m_Price = (value % 1000000) / 1000;
        m_Currency = value % 1000;
    }
    c_Menu::init(m_Currency, 0);
    // Set before Total() is used below, so the first price and its colour stand for one unit.
    m_Quantity = 1;
    const float s = static_cast<float>(g_GlobalScalingInterface);
    shoplook::SetText(FindLabel("menu_Qte_number"), "1");
    shoplook::SetText(FindLabel("price"), std::to_string(m_Price));
    shoplook::SetText(FindLabel("CoinAvailable"), std::to_string(Held(m_Currency)));

    const c_ObjectList* currency = g_Game ? g_Game->FindObject(m_Currency) : nullptr;
    for (const char* name : {"CoinPossession", "CoinNeeded"}) {
        if (c_Sprite* icon = FindButton(name)) {
            icon->setScale(1.5f * s);
            if (currency) icon->SetImage(shoplook::IconOf(*currency).c_str());
        }
    }
    const c_ObjectList* o = item();
    if (c_Sprite* icon = FindButton("itemicon")) {
        if (o) icon->SetImage(shoplook::IconOf(*o).c_str());
        icon->setScale(2 * s);
    }
    shoplook::SetText(FindLabel("ItemName"), o ? shoplook::Text(o->Label) : std::string(" "));
    shoplook::SetText(FindLabel("ItemDesc"), o && !o->description.empty() ? shoplook::Text(o->description) : std::string(" "));

    // An affordable price in another currency keeps the layout's colour.
    if (c_InterfaceLabel* price = FindLabel("price")) {
        if (Held(m_Currency) < Total()) price->setColor(shoplook::kRed);
        else if (m_Currency == kGold) price->setColor(shoplook::kBrown);
    }
    const bool controls = !OneUnitOnly();
    for (const char* name : {"plus", "minus"})
        if (c_Sprite* b = FindButton(name)) b->setVisible(controls);
    for (const char* name : {"menu_Qte_number", "plus_text", "minus_text"})
        if (c_InterfaceLabel* l = FindLabel(name)) l->setVisible(controls);
    return true;
}

void c_BuyQuantity::update(float dt) {
    if (m_Active) c_Menu::update(dt);
}

void c_BuyQuantity::showTotal() {
    shoplook::SetText(FindLabel("menu_Qte_number"), std::to_string(m_Quantity));
    if (c_InterfaceLabel* price = FindLabel("price")) {
        price->setString(std::to_string(Total()));
        price->setColor(Held(m_Currency) >= Total() ? shoplook::kBrown : shoplook::kRed);
    }
}

void c_BuyQuantity::AddCreationNumber(int step, int) {
    // The page keys and the wheel reach this with the controls hidden too.
    if (OneUnitOnly()) return;
    const int most = MaxQuantity();
    const int before = m_Quantity;
    // The sum is formed in 64 bits so that a large step cannot overflow, then cut to the range:
    // from 3 with a maximum of 8, a step of 10 gives 8 and a step of -10 gives 1.
    if (step < 0 && m_Quantity > 1) m_Quantity = static_cast<int>(std::max<int64_t>(1, static_cast<int64_t>(m_Quantity) + step));
    else if (step > 0 && m_Quantity < most) m_Quantity = static_cast<int>(std::min<int64_t>(most, static_cast<int64_t>(m_Quantity) + step));
    if (m_Quantity != before) sound("sound_menu_click");
    showTotal();
}

// The refusals all come before the first change to the player's data, so a rejected click costs
// nothing.
void c_BuyQuantity::MenuItemClick(int) {
    sound("sound_menu_click");
    const c_ObjectList* o = item();
    if (!o || !g_UserData) return;
    const int mId = grantedId();
    const c_ObjectList* m = granted();
    if (!m) {
        // What the good grants is not in the catalogue: nothing is taken for it.
        g_UserData->SendStat("WrongShopItem", mId);
        return;
    }
    const int64_t total = Total();
    if (total < 0 || Held(m_Currency) < total) return;
    // Tested again because MaxQuantity reports at least 1 even when the gather limit or the room
    // is 0.
    if (m_Quantity < 1 || m_Quantity > gatherLimit() || m_Quantity > roomFor()) return;

    // Counted under the good's own id, not the granted object's, because gatherLimit reads it back
    // under that id.
    if (m_ItemId >= 0 && m_ItemId < kPackedPart) g_UserData->AddGathered(m_ItemId, m_Quantity);
    else g_UserData->SendStat("WrongGatherID", m_ItemId);

    // The total is at most what is held, so it fits the holdings' own type.
    if (m_Currency == kGold) {
        g_UserData->Coin -= static_cast<int>(total);
        save();
    } else {
        g_UserData->AddInventory(m_Currency, -static_cast<int>(total), false);
    }
    grant(*m, mId);
}

// Applies what was paid for. The caller must have checked g_UserData, which is used here without a
// test. No member is read once the popup has been popped; m_ItemId and m_Quantity are passed to
// the shop before that.
void c_BuyQuantity::grant(const c_ObjectList& m, int mId) {
    const c_ObjectList* o = item();
    if (m.Type == kMaxHpItem) {
        g_UserData->ResetInventory(kHeartPiece);
        g_UserData->AddGathered(kHeartPiece, 1);
        // The maximum is raised first, so that SetHp fills health up to the new value: from a
        // maximum of 100 both end at 130.
        g_UserData->SetMaxHP(g_UserData->MaxHP + kMaxHpStep);
        g_UserData->SetHp(g_UserData->MaxHP);
    } else if (m.Type == kSpellScroll) {
        g_UserData->SetSpellKnown(m.Spell);
        if (c_MainInterface* hud = g_Game ? g_Game->m_MainInterface : nullptr)
            hud->SetExplanation(shoplook::Text("code_63").c_str(), mId, -1, true, false);
    } else if (o && o->Type != kBonusItem) {
        // Three units of a good that gives 5 add 15. The product is formed in 64 bits and capped
        // at the top of an owned count.
        g_UserData->AddInventory(mId, static_cast<int>(std::min<int64_t>(kCountTop, static_cast<int64_t>(o->GiveAmount) * m_Quantity)), false);
    }
    if (g_Game)
        for (int trigger : {2, 30, 27}) g_Game->CheckForTutorial(trigger, mId, 0, nullptr);

    if (mId == kRecipeBook) {
        if (g_SceneManager) {
            // The shop and the popup are both closed here, so this branch needs neither a pop nor
            // the bought animation.
            g_SceneManager->RemoveAllMenus();
            g_SceneManager->PushMenu("levelup", 3, 0, true, nullptr);
        }
        g_UserData->m_BigData.m_RecipeLearned[kRecipeOfBook] = 1;
        if (g_Game) g_Game->m_NewRecipe = true;
    } else {
        if (mId == kFishingFly) {
            g_UserData->FishingFly = true;
            // Sets the count to exactly 1, replacing whatever AddInventory made of it above.
            g_UserData->m_BigData.m_NbInventory[kFishingFly] = 1;
            save();
        }
        if (m.Type == kBonusItem && m.Damage != 0) {
            // The popup goes before the level-up screen is pushed, so that closing the latter does
            // not lead back to a finished purchase.
            if (g_SceneManager) g_SceneManager->PopMenu(1);
            g_UserData->ExtraDamage += m.Damage;
            save();
            if (g_SceneManager) g_SceneManager->PushMenu("levelup", 1, m.Damage, true, nullptr);
        } else {
            if (g_SceneManager)
                if (auto* shop = dynamic_cast<c_MenuNPCShop*>(g_SceneManager->Find("menunpcshop")))
                    shop->StartBoughtAnimation(m_ItemId, m_Quantity);
            if (g_SceneManager) g_SceneManager->PopMenu(1);
        }
    }
    sound("sound_create_item");
    if (g_Game) g_Game->CheckForAvailablerecipe();
    if (g_Player) g_Player->AutoEquip(mId);
    // Saved last, so that changes made after the earlier saves, such as the learned recipe, are
    // stored too.
    save();
}
