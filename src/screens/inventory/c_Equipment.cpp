/*
 * Shows what the player wears in sixteen slots, together with coins, damage, attack speed and
 * defense. init shifts the panel to the right, adapts it to the screen size and fills it; after
 * that update refreshes the figures while the screen is active, even under another screen. Slot
 * contents come from the Equipment chest in the user data, where slot i of the screen is entry i
 * of the chest. Slots from kFirstAmuletSlot on hold amulets, may need a player level and open a
 * selection menu instead of the object detail.
 */
#include "screens/inventory/c_Equipment.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/Scales.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "save/c_Chest.h"
#include "save/c_UserData.h"
#include "screens/hud/HudWidgets.h"
#include "screens/hud/c_MainInterface.h"

namespace {

// Indexed by equipment slot; the last four are the amulet slots and share one image.
const char* const kEmptyImages[c_Equipment::kSlots] = {
    "background_weapon", "background_armor",  "background_helm",           "background_arms",
    "background_bracers", "background_belt",  "background_greaves",        "background_gloves",
    "background_boots",  "background_lantern", "background_metal_detector", "background_bow",
    "background_amulet", "background_amulet", "background_amulet",         "background_amulet"};

// EquipmentNumber9 and EquipmentNumber11 are the counts drawn for slots 9 and 11.
const char* const kStats[] = {"equipment_background", "menuclose", "EquipmentBackground", "Title",
                              "stat_background1", "stat_background2", "Damage_icon", "Damage",
                              "AttackSpeed_icon", "Damage Speed", "Defense_icon", "Dam_Reduction", "Coin",
                              "CoinAmont", "EquipmentNumber9", "EquipmentNumber11"};

std::string name(const char* pattern, int i) { return hud::Format(pattern, i); }

vx::Node* widget(c_Interface* screen, const std::string& n) {
    if (c_Sprite* b = screen->FindButton(n.c_str())) return b;
    return screen->FindLabel(n.c_str());
}

void moveBy(vx::Node* n, float dx, float dy) {
    if (n) n->setPosition(n->getPositionX() + dx, n->getPositionY() + dy);
}

// Every element of the screen: what moves with the panel.
std::vector<std::string> panelWidgets() {
    std::vector<std::string> all(std::begin(kStats), std::end(kStats));
    for (int i = 0; i < c_Equipment::kSlots; ++i) {
        all.push_back(name("EquipmentBackground%i", i));
        all.push_back(name("EquipmentItem%i", i));
    }
    // Only the amulet slots have a hand and a level label.
    for (int i = c_Equipment::kFirstAmuletSlot; i < c_Equipment::kSlots; ++i) {
        all.push_back(name("EquipmentItem%iHand", i));
        all.push_back(name("EquipmentLvl%i", i));
    }
    return all;
}

// Without user data the level is 0, which leaves the slots that need a level locked.
int level() { return g_UserData ? g_UserData->Level : 0; }

// Returns -1 for an empty slot and also when there is no chest or the chest has fewer entries than
// the screen has slots, so callers test a single value.
int slotItem(int slot) {
    const c_Chest* chest = g_UserData ? g_UserData->Equipment.get() : nullptr;
    if (!chest || slot < 0 || slot >= chest->Size()) return -1;
    return chest->m_Items[static_cast<size_t>(slot)];
}

const char* text(const char* key) { return g_Localization ? g_Localization->GetString(key) : " "; }

}  // namespace

c_Scene* c_Equipment::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_Equipment>(name, value, value2);
}

// Counterpart of the backpack's offset, added to x where that one is subtracted. At scale 2 it
// gives 362 + 64 = 426 on a compact layout, otherwise 432, or 472 when the screen is narrow.
int c_Equipment::PanelOffset() {
    const int s = g_GlobalScalingInterface;
    if (IsCompactLayout()) return 362 * s / 2 + 32 * s;
    const bool narrow = static_cast<float>(GetVisibleWidth()) / static_cast<float>(s) < 1000.0f;
    return 432 * s / 2 + (narrow ? 20 * s : 0);
}

// Slot 12 falls under the default and is open from the start. At level 15, slots 13 and 14 are
// open and 15 is still locked.
int c_Equipment::AmuletSlotLevel(int slot) {
    switch (slot) {
        case 13: return 10;
        case 14: return 15;
        case 15: return 20;
        default: return 0;
    }
}

const char* c_Equipment::EmptySlotImage(int slot) {
    return slot >= 0 && slot < kSlots ? kEmptyImages[slot] : "";
}

bool c_Equipment::init(int value, int value2) {
    c_Menu::init(value, value2);
    const float s = static_cast<float>(g_GlobalScalingInterface);
    const bool compact = IsCompactLayout();
    const bool medium = !compact && static_cast<float>(GetVisibleHeight()) / s < 640.0f;

    const float offset = static_cast<float>(PanelOffset());
    // Kept for the whole method because the medium layout moves the same widgets a second time.
    const std::vector<std::string> all = panelWidgets();
    for (const std::string& n : all) moveBy(widget(this, n), offset, 0);

    // Amulet icons are drawn at 1.5 times the interface scale, the other slots at 2 times.
    for (int i = 0; i < kSlots; ++i)
        if (c_Sprite* b = FindButton(name("EquipmentItem%i", i).c_str())) b->setScale((i < kFirstAmuletSlot ? 2 : 1.5f) * s);

    if (compact) {
        if (c_Sprite* b = FindButton("equipment_background")) b->SetImage("equipment_background_small");
        // The compact background is smaller, so the widgets on the left move right and those on
        // the right move left, back inside its edges.
        for (const char* n : {"Coin", "CoinAmont"}) moveBy(widget(this, n), 30 * s, 0);
        for (const char* n : {"Damage_icon", "Damage", "stat_background1"}) moveBy(widget(this, n), 35 * s, 0);
        for (const char* n : {"menuclose", "Defense_icon", "Dam_Reduction", "stat_background2"})
            moveBy(widget(this, n), -35 * s, 0);
        for (int i = 0; i < kSlots; ++i) {
            const bool amulet = i >= kFirstAmuletSlot;
            // All slots move up or down together by 10 * s, but only the amulet slots also shift
            // sideways, and their hand and level label have to follow them.
            for (const char* p : {"EquipmentBackground%i", "EquipmentItem%i"})
                moveBy(widget(this, name(p, i)), amulet ? 17 * s : 0, -10 * s);
            if (amulet)
                for (const char* p : {"EquipmentItem%iHand", "EquipmentLvl%i"})
                    moveBy(widget(this, name(p, i)), 17 * s, -10 * s);
        }
        for (const char* n : {"EquipmentNumber9", "EquipmentNumber11"}) moveBy(widget(this, n), 0, -10 * s);
    } else if (medium) {
        if (c_Sprite* b = FindButton("equipment_background")) b->SetImage("equipment_background_medium");
        for (const std::string& n : all) moveBy(widget(this, n), 0, -25 * s);
    }

    if (g_UserData && g_UserData->Sexe == 1)
        if (c_Sprite* b = FindButton("EquipmentBackground")) {
            b->SetImage("equipment_background_girl");
            b->SetOpacity(0.75f);
        }

    const bool hasAmulet = g_UserData && g_UserData->HasAnAmulet();
    // The hand invites the player to fill a slot, so it needs an amulet in possession, an empty
    // slot and a sufficient level.
    for (int i = kFirstAmuletSlot; i < kSlots; ++i)
        hud::Show(this, name("EquipmentItem%iHand", i).c_str(),
                  hasAmulet && slotItem(i) == -1 && level() >= AmuletSlotLevel(i));

    // The arrow count shows only with an arrow chosen and a bow worn.
    hud::Show(this, "EquipmentNumber11", false);
    // Has to follow the hiding of EquipmentNumber11, because it shows that label again when slot
    // 11 is filled and an arrow is chosen.
    ShowChestItems();
    if (c_Sprite* coin = FindButton("Coin")) coin->setScale(2 * s);
    showStats();

    hud::Show(this, "EquipmentLvl12", false);
    // Starts at slot 13 because slot 12 needs no level. At level 12, slot 13 shows no label while
    // slots 14 and 15 show 15 and 20.
    for (int i = kFirstAmuletSlot + 1; i < kSlots; ++i) {
        const std::string label = name("EquipmentLvl%i", i);
        const bool locked = level() < AmuletSlotLevel(i);
        if (locked) hud::SetText(this, label.c_str(), hud::Format("%s %i", text("Level"), AmuletSlotLevel(i)));
        hud::Show(this, label.c_str(), locked);
    }
    return true;
}

// Runs once from init and then on each active frame, so changes made by other screens appear
// without a notification.
void c_Equipment::showStats() {
    if (!g_UserData) return;
    hud::SetText(this, "CoinAmont", hud::Format("%i", g_UserData->Coin));
    hud::SetText(this, "Damage", hud::Format("%i", g_UserData->GetDamage(false, false)));
    const int speed = g_UserData->GetAttackSpeedIncrease();
    hud::SetText(this, "Damage Speed", hud::Format("%i%%", speed));
    // Hidden for good once the bonus is 0, as when the screen was built.
    if (speed == 0) {
        hud::Show(this, "Damage Speed", false);
        hud::Show(this, "AttackSpeed_icon", false);
    }
    hud::SetText(this, "Dam_Reduction", hud::Format("%i", g_UserData->GetDamageReduction(false, true)));
}

// Draws each slot from the chest. An empty slot and a worn object the catalogue does not know look
// the same: the slot's background image at reduced opacity.
void c_Equipment::ShowChestItems() {
    // Hidden up front because the loop shows it again only when slot 9 holds a known object other
    // than 619.
    hud::Show(this, "EquipmentNumber9", false);
    for (int i = 0; i < kSlots; ++i) {
        c_Sprite* b = FindButton(name("EquipmentItem%i", i).c_str());
        if (!b) continue;
        const int id = slotItem(i);
        const c_ObjectList* o = id >= 0 && g_Game ? g_Game->FindObject(id) : nullptr;
        if (!o) {
            hud::SetImageOnce(b, kEmptyImages[i]);
            b->SetOpacity(0.45f);
            continue;
        }
        hud::SetImageOnce(b, hud::Icon(*o).c_str());
        b->SetOpacity(1.0f);
        // Slot 11 shows the number of the chosen arrow, not of the object worn there. The display
        // stops at 99, so 250 arrows read as 99.
        if (i == 11 && g_UserData && g_UserData->CurrentArrow != -1) {
            hud::Show(this, "EquipmentNumber11", true);
            hud::SetText(this, "EquipmentNumber11",
                         hud::Format("%i", std::min(99, g_UserData->GetNbInventory(g_UserData->CurrentArrow))));
        }
        if (i == 9 && id != 619 && g_UserData) {
            hud::Show(this, "EquipmentNumber9", true);
            hud::SetText(this, "EquipmentNumber9", hud::Format("%i", g_UserData->GetNbInventory(id)));
        }
    }
}

void c_Equipment::update(float dt) {
    if (!m_Active) return;
    // The counts follow what the screens kept above change (the amulet choice), so they refresh
    // while covered; taps wait until nothing but this screen is over the backpack.
    showStats();
    if (g_UserData && g_UserData->CurrentArrow != -1)
        hud::SetText(this, "EquipmentNumber11",
                     hud::Format("%i", std::min(99, g_UserData->GetNbInventory(g_UserData->CurrentArrow))));
    // Takes the hand away once an amulet has been placed. This loop only hides; showing the hand
    // is decided in init.
    for (int i = kFirstAmuletSlot; i < kSlots; ++i)
        if (slotItem(i) != -1 && level() >= AmuletSlotLevel(i)) hud::Show(this, name("EquipmentItem%iHand", i).c_str(), false);
    // Everything above only refreshes the display; from here on input is handled, which requires
    // this screen to be the topmost.
    if (g_SceneManager && g_SceneManager->GetTopScene() != this) return;
    c_Menu::update(dt);
}

// The slot number decides the target: below kFirstAmuletSlot it is the detail of the worn object,
// above it the amulet selection if the level allows. Negative slots do nothing.
void c_Equipment::MenuItemInfo(int slot) {
    if (slot >= 0 && slot < kFirstAmuletSlot) {
        const int id = slotItem(slot);
        // A worn object the catalogue lacks has nothing to tell.
        if (id != -1 && g_Game && g_Game->FindObject(id)) {
            c_Menu::MenuItemInfo(slot);
            if (g_SceneManager) g_SceneManager->PushMenu("detailitem", id, 0, true, nullptr);
        }
        return;
    }
    // The amulet menu receives the slot number, since the slot may still be empty, while the
    // detail screen above receives an object id.
    if (slot >= kFirstAmuletSlot && slot < kSlots && level() >= AmuletSlotLevel(slot))
        if (g_SceneManager) g_SceneManager->PushMenu("menuselectamulet", slot, 0, true, nullptr);
    // Separate from the level check, so tapping a locked amulet slot also hides the HUD's hand.
    if (slot >= kFirstAmuletSlot)
        if (c_MainInterface* h = g_Game ? g_Game->m_MainInterface : nullptr) h->HideHand();
}
