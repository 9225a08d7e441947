/*
 * Lists what one NPC sells, scrolls through it and opens the quantity popup for a chosen good.
 * InitItems filters the NPC's goods into m_Stock, and InsertElements binds a window of that stock,
 * starting at m_FirstItem, to the row widgets. m_RowEntries records what each row holds, so clicks
 * are resolved through it. The popup calls StartBoughtAnimation after a purchase, and SetActive
 * rebuilds stock and rows, since buying can exhaust a good. InitItems therefore has to run before
 * InsertElements whenever the stock may have changed.
 */
#include "screens/shop/c_MenuNPCShop.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/Scales.h"
#include "core/c_Input.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "game/c_NPC.h"
#include "game/c_ObjectList.h"
#include "save/c_UserData.h"
#include "screens/shop/ShopLook.h"
#include "screens/shop/c_BuyQuantity.h"

namespace {

// Patterns for the widgets that make up one row; showRow and moveRows walk both tables so that a
// row's parts stay together.
const char* const kRowButtons[] = {"menuiconitem%d", "menutextitem%d", "menubuycoin%d"};
const char* const kRowLabels[] = {"menu_item%d", "menu_price%d"};
constexpr const char* kRowImage = "menuitemsextrasmall";
constexpr const char* kSelectedRowImage = "menuitemsextrasmall_selector";

std::string rowName(const char* pattern, int row) {
    char buf[32];
    std::snprintf(buf, sizeof buf, pattern, row);
    return buf;
}

float scale() { return static_cast<float>(g_GlobalScalingInterface); }

bool dragged() { return g_Input && g_Input->m_Dragged[0]; }

// Units of a limited good still to be had; -1 for an unlimited one.
int unitsLeft(const c_ObjectList& o, int id) {
    // With a Max of 5 and 3 gathered this gives 2. The result stops at 0, because -1 already means
    // unlimited.
    if (o.Max == -1) return -1;
    return std::max(0, o.Max - (g_UserData ? g_UserData->GetNbGathered(id) : 0));
}

}  // namespace

c_Scene* c_MenuNPCShop::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_MenuNPCShop>(name, value, value2);
}

// The id is an index into the game's NPC list; one outside it yields null, which makes init fail
// and Currency fall back to gold.
const c_NPC* c_MenuNPCShop::Npc() const {
    if (!g_Game || m_NpcId < 0 || m_NpcId >= static_cast<int>(g_Game->m_NPCs.size())) return nullptr;
    return g_Game->m_NPCs[static_cast<size_t>(m_NpcId)];
}

int c_MenuNPCShop::Currency() const {
    const c_NPC* npc = Npc();
    return npc ? npc->Currency : c_BuyQuantity::kGold;
}

bool c_MenuNPCShop::init(int npcId, int value2) {
    // Stored first because Npc() reads it. An unknown NPC ends init before the base screen is set
    // up.
    m_NpcId = npcId;
    if (!Npc()) return false;
    c_Menu::init(npcId, value2);
    m_RowOffset = 0;
    if (c_Sprite* b = FindButton("CreatedObject")) b->setVisible(false);
    if (c_InterfaceLabel* l = FindLabel("NumberCreatedObject")) l->setVisible(false);
    if (c_Sprite* currency = FindButton("Currency")) currency->setScale(2 * scale());
    return true;
}

void c_MenuNPCShop::LoadPage(int page) {
    m_Page = page;
    // Index -1 puts a blank row above the first good, so the first good lands in row 1, the row
    // selected below.
    m_FirstItem = -1;
    InitItems();
    m_SelectedItem = 1;
    InsertElements(-1);
}

// Keeps the goods that exist, can be packed for the popup and are not sold out, in the NPC's
// order, and refreshes the currency display. Goods dropped as unknown or unpackable are reported
// through SendStat; sold-out ones are dropped silently.
void c_MenuNPCShop::InitItems() {
    m_StockCount = 0;
    const c_NPC* npc = Npc();
    if (npc && g_Game) {
        for (const c_NPC::s_ShopEntry& e : npc->m_Shop) {
            const c_ObjectList* o = g_Game->FindObject(e.item);
            if (!o) {
                if (g_UserData) g_UserData->SendStat("WrongShopItem", e.item);
                continue;
            }
            // The quantity popup's value packs the price in three digits.
            if (c_BuyQuantity::Pack(e.item, e.cost, 0) < 0) {
                if (g_UserData) g_UserData->SendStat("WrongShopPrice", e.cost);
                continue;
            }
            // Stands before the capacity test, so that sold-out goods take up no place in m_Stock.
            if (unitsLeft(*o, e.item) == 0) continue;
            // m_Stock has a fixed size, so this has to be tested before the write; further goods
            // are left out.
            if (m_StockCount == kMaxStock) {
                if (g_UserData) g_UserData->SendStat("ShopTooLong", m_NpcId);
                break;
            }
            m_Stock[static_cast<size_t>(m_StockCount++)] = {e.item, e.cost};
        }
    }
    const c_ObjectList* currency = g_Game ? g_Game->FindObject(Currency()) : nullptr;
    if (c_Sprite* icon = FindButton("Currency"))
        if (currency) icon->SetImage(shoplook::IconOf(*currency).c_str());
    shoplook::SetText(FindLabel("CurrencyNumber"), std::to_string(c_BuyQuantity::Held(Currency())));
}

void c_MenuNPCShop::showRow(int row, bool on) {
    for (const char* pattern : kRowButtons)
        if (c_Sprite* b = FindButton(rowName(pattern, row).c_str())) b->setVisible(on);
    for (const char* pattern : kRowLabels)
        if (c_InterfaceLabel* l = FindLabel(rowName(pattern, row).c_str())) l->setVisible(on);
}

// Fills the rows from `first` on and hides those left over. Name, price, icon and colour are
// worked out afresh, so a call after a purchase also shows the new remaining count and what is
// still affordable.
void c_MenuNPCShop::InsertElements(int first) {
    m_RowEntries.clear();
    for (int row = 0; row < kRows; ++row) {
        if (c_Sprite* icon = FindButton(rowName("menuiconitem%d", row).c_str())) icon->setScale(2);
        if (c_Sprite* coin = FindButton(rowName("menubuycoin%d", row).c_str())) coin->setScale(1.5f);
    }
    const c_ObjectList* currency = g_Game ? g_Game->FindObject(Currency()) : nullptr;
    const int64_t held = c_BuyQuantity::Held(Currency());
    int row = 0;
    for (int j = first; j < m_StockCount && row < kRows; ++j, ++row) {
        if (j < 0) {
            // The blank gets an entry as well, so that a row number still indexes m_RowEntries
            // directly.
            m_RowEntries.emplace_back(0, 0);
            continue;
        }
        const s_Entry entry = m_Stock[static_cast<size_t>(j)];
        const c_ObjectList* o = g_Game ? g_Game->FindObject(entry.first) : nullptr;
        if (c_Sprite* icon = FindButton(rowName("menuiconitem%d", row).c_str())) {
            if (o) icon->SetImage(shoplook::IconOf(*o).c_str());
            icon->setScale(2);
            icon->setVisible(true);
        }
        if (c_Sprite* back = FindButton(rowName("menutextitem%d", row).c_str())) back->setVisible(true);
        if (c_InterfaceLabel* name = FindLabel(rowName("menu_item%d", row).c_str())) {
            std::string text = o ? shoplook::Text(o->Label) : std::string(" ");
            if (o && o->Max != -1) text += " (" + std::to_string(unitsLeft(*o, entry.first)) + ")";
            name->setString(text);
            name->setVisible(true);
        }
        if (c_InterfaceLabel* price = FindLabel(rowName("menu_price%d", row).c_str())) {
            price->setString(std::to_string(entry.second));
            // Coloured for a single unit; the popup judges the total of the chosen quantity.
            price->setColor(held >= entry.second ? shoplook::kBrown : shoplook::kRed);
            price->setVisible(true);
        }
        if (c_Sprite* coin = FindButton(rowName("menubuycoin%d", row).c_str())) {
            if (currency) coin->SetImage(shoplook::IconOf(*currency).c_str());
            coin->setVisible(true);
        }
        m_RowEntries.push_back(entry);
    }

    c_InterfaceLabel* empty = FindLabel("empty");
    // A lone 0, 0 entry at a negative start is the blank with no good after it. The shop then has
    // nothing to sell, and the message takes the place of the rows.
    const bool onlyBlank = m_RowEntries.size() == 1 && m_RowEntries[0] == s_Entry(0, 0) && first < 0;
    if (onlyBlank || m_RowEntries.empty()) {
        if (empty) empty->setVisible(true);
        if (c_Sprite* back = FindButton("menutextitem1")) back->SetImage(kRowImage);
        for (int r = 0; r < kRows; ++r) showRow(r, false);
    } else {
        if (empty) empty->setVisible(false);
        for (int r = row; r < kRows; ++r) showRow(r, false);
    }
    if (first == 0 && m_RowOffset == 0)
        if (c_Sprite* back = FindButton("menutextitem0")) back->setVisible(false);
}

void c_MenuNPCShop::moveRows(float dy) {
    for (int row = 0; row < kRows; ++row) {
        for (const char* pattern : kRowButtons)
            if (c_Sprite* b = FindButton(rowName(pattern, row).c_str())) b->setPosition(b->getPositionX(), b->getPositionY() + dy);
        for (const char* pattern : kRowLabels)
            if (c_InterfaceLabel* l = FindLabel(rowName(pattern, row).c_str()))
                l->setPosition(l->getPositionX(), l->getPositionY() + dy);
    }
}

// Moves the rows by a screen distance and, after one full pitch, moves the window by one good.
// m_RowOffset holds how far the rows stand from their resting place, in unscaled units.
void c_MenuNPCShop::InitiateScroll(int dy) {
    const int s = std::max(1, g_GlobalScalingInterface);
    const int n = m_StockCount;
    // The limits are what is left to one pitch in either direction, so a single call shifts the
    // list by one row at most.
    int step = std::clamp(dy / s, -kRowPitch - m_RowOffset, kRowPitch - m_RowOffset);
    if (step > 0 && m_FirstItem == -1 && m_RowOffset >= 0) step = 0;
    // Scrolling on stops when five goods or fewer follow the first row. With 8 goods that is at
    // m_FirstItem 2, where 8 - 2 - 1 = 5 and rows 0 to 5 hold goods 2 to 7. Five goods or fewer in
    // all do not scroll.
    if (step < 0 && n - m_FirstItem - 1 <= 5 && m_RowOffset <= 0) step = 0;
    if (step == 0) return;

    const int old = m_RowOffset;
    m_RowOffset += step;
    // A step that would cross zero at either end is replaced by one that takes back the old
    // offset, so the rows come to rest exactly in place.
    if ((m_FirstItem == -1 && m_RowOffset > 0) || (n == m_FirstItem + 6 && m_RowOffset < 0)) {
        step = -old;
        m_RowOffset = 0;
    }
    moveRows(static_cast<float>(step));

    if (m_RowOffset >= kRowPitch || m_RowOffset <= -kRowPitch) {
        // The rows return to their resting place while the goods in them change by one, which
        // looks like one continuous movement.
        moveRows(static_cast<float>(-m_RowOffset));
        m_FirstItem += m_RowOffset > 0 ? -1 : 1;
        // Cleared before the redraw, because InsertElements looks at the offset.
        m_RowOffset = 0;
        InsertElements(m_FirstItem);
    }
}

void c_MenuNPCShop::update(float dt) {
    // Covered by the quantity popup or the item detail, the list neither animates nor drags.
    if (!m_Active) return;
    // This runs only while the list is active, so an animation started from the popup plays once
    // the shop is uncovered.
    if (m_BoughtTimer > 0) {
        m_BoughtTimer -= dt;
        const float s = scale();
        c_Sprite* icon = FindButton("CreatedObject");
        c_InterfaceLabel* count = FindLabel("NumberCreatedObject");
        // The rates are multiplied by dt, so the growth does not depend on the frame rate: over
        // 0.1 seconds the icon goes from 2 to 3.2 times the interface scale.
        if (icon) icon->setScale(icon->getScale() + 12 * s * dt);
        if (count) {
            count->setScale(count->getScale() + 6 * s * dt);
            count->setPosition(count->getPositionX(), count->getPositionY() + 210 * s * dt);
        }
        if (m_BoughtTimer <= 0) {
            m_BoughtTimer = 0;
            if (icon) icon->setVisible(false);
            if (count) count->setVisible(false);
        }
    }
    if (g_Input && g_Input->m_DeltaY[0] != 0) InitiateScroll(g_Input->m_DeltaY[0]);
    c_Menu::update(dt);
}

// Shows the good that was bought, not the object it granted, and restarts the timer if an
// animation is still running.
void c_MenuNPCShop::StartBoughtAnimation(int item, int quantity) {
    const float s = scale();
    m_BoughtTimer = kBoughtSeconds;
    const c_ObjectList* o = g_Game ? g_Game->FindObject(item) : nullptr;
    if (c_Sprite* icon = FindButton("CreatedObject")) {
        icon->setScale(2 * s);
        if (o) icon->SetImage(shoplook::IconOf(*o).c_str());
        icon->setVisible(true);
    }
    if (quantity >= 2)
        if (c_InterfaceLabel* count = FindLabel("NumberCreatedObject")) {
            count->setString("X " + std::to_string(quantity));
            count->setScale(0.5f * s);
            // update moves the label while the animation plays, so its height is set anew for each
            // start.
            count->setPosition(count->getPositionX(), 20 * s + static_cast<float>(GetVisibleHeight()) / 2);
            count->setVisible(true);
        }
}

void c_MenuNPCShop::MenuItemClick(int row) {
    // Row 0 is refused along with rows beyond the filled ones, so the blank's 0, 0 entry cannot
    // reach the popup.
    if (!m_Active || row <= 0 || row >= static_cast<int>(m_RowEntries.size()) || dragged()) return;
    const s_Entry entry = m_RowEntries[static_cast<size_t>(row)];
    // InitItems packed with currency 0, so the NPC's real currency id may still be out of range
    // here; then no popup opens.
    const int packed = c_BuyQuantity::Pack(entry.first, entry.second, Currency());
    if (packed < 0) return;
    if (g_SceneManager) g_SceneManager->PushMenu("buyquantity", packed, 0, false, nullptr);
    c_Menu::MenuItemClick(row);
}

void c_MenuNPCShop::MenuItemInfo(int row) {
    if (!m_Active || row <= 0 || row >= static_cast<int>(m_RowEntries.size()) || dragged()) return;
    const int id = m_RowEntries[static_cast<size_t>(row)].first;
    const c_ObjectList* o = g_Game ? g_Game->FindObject(id) : nullptr;
    // Without a description there would be nothing to show, so neither the base handling nor the
    // detail screen is started.
    if (!o || o->description.empty()) return;
    c_Menu::MenuItemInfo(row);
    if (g_SceneManager) g_SceneManager->PushMenu("detailitem", id, 0, false, nullptr);
}

// Rebuilds the list on both activation and deactivation. Coming back from the popup, this is what
// updates the held currency, the remaining counts and the price colours.
void c_MenuNPCShop::SetActive(bool active) {
    c_Menu::SetActive(active);
    InitItems();
    // Goods sold out meanwhile shorten the list: its first row stays where a full page still fits.
    m_FirstItem = std::clamp(m_FirstItem, -1, std::max(-1, m_StockCount - 6));
    // The start of the list allows no positive offset, so if the window was pulled back there in
    // mid-scroll, the rows return to rest.
    if (m_FirstItem == -1 && m_RowOffset > 0) {
        moveRows(static_cast<float>(-m_RowOffset));
        m_RowOffset = 0;
    }
    InsertElements(m_FirstItem);
    if (c_Sprite* face = FindButton("NPC")) {
        if (const c_NPC* npc = Npc()) face->SetImage((std::string(npc->GetResource()) + "_face").c_str());
        face->setScale(2 * scale());
    }
}

// InitiateScroll divides the scale out again, which leaves 6 unscaled units for each call.
void c_MenuNPCShop::ScrollUp() {
    if (m_Active) InitiateScroll(static_cast<int>(6 * scale()));
}

void c_MenuNPCShop::ScrollDown() {
    if (m_Active) InitiateScroll(static_cast<int>(-6 * scale()));
}

// Changes only the row's picture; the callers keep m_SelectedItem themselves.
void c_MenuNPCShop::selectRow(int row, bool on) {
    if (c_Sprite* back = FindButton(rowName("menutextitem%d", row).c_str())) back->SetImage(on ? kSelectedRowImage : kRowImage);
}

// The highlight walks down to row 5, then stays there while the goods move up under it. Scrolling
// needs more than six filled rows: with six, row 5 already holds the last good.
void c_MenuNPCShop::MoveDown() {
    if (!m_Active || m_RowEntries.size() <= 1) return;
    // The old row is cleared before m_SelectedItem changes; afterwards its number would be lost
    // and two rows would stay highlighted.
    selectRow(m_SelectedItem, false);
    if (m_SelectedItem <= 4 && m_SelectedItem < static_cast<int>(m_RowEntries.size()) - 1) ++m_SelectedItem;
    else if (m_RowEntries.size() > 6) InitiateScroll(static_cast<int>(-kRowPitch * scale()));
    selectRow(m_SelectedItem, true);
}

// Row 1 is the upper stop, which keeps the highlight off the blank row. Beyond it the list scrolls
// back, and InitiateScroll does nothing once the start is reached.
void c_MenuNPCShop::MoveUp() {
    if (!m_Active || m_RowEntries.size() <= 1) return;
    selectRow(m_SelectedItem, false);
    if (m_SelectedItem > 1) --m_SelectedItem;
    else InitiateScroll(static_cast<int>(kRowPitch * scale()));
    selectRow(m_SelectedItem, true);
}
