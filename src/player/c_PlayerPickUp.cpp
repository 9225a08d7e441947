// Pick-up, rewards, condition tiles, seeds, placed items and equipment.
#include <cstdio>

#include "base/Director.h"
#include "core/Scales.h"
#include "game/c_SeedList.h"
#include "game/c_SpawnList.h"
#include "player/PlayerRules.h"
#include "player/c_Player.h"
#include "world/c_MapObject.h"

using namespace playerrules;

namespace {

// Objects of which at most kPickUpLimit are picked up on one map.
bool limited(int id) {
    // These ids share the one counter m_NbPickUp. PickUpObject tests it against the id of the
    // lying object, not against what that object gives.
    return id == 8 || id == 9 || id == 10 || (id >= 26 && id <= 29) || (id >= 51 && id <= 57) || id == 77 ||
           (id >= 167 && id <= 174) || id == 176 || id == 198 || id == 199 || id == 376 || id == 502;
}

// The empty container a filled one is made from (0 for objects that need none).
int containerOf(int r) {
    // PickUpObject asks this about the item handed out. It refuses when the container is not
    // carried, and otherwise adds one filled item and takes one container away.
    switch (r) {
    case 568: return 566;
    case 576: return 575;
    case 612: return 611;
    case 711: return 610;
    default: return 0;
    }
}

// The gold rule: object 50 pays out as gold, and gold is raised by 30 percent.
void goldRule(int& item, int& amount) {
    // Both arguments are changed in place, so callers go on with item 150 and the raised amount.
    // Fractions are cut off at each step: 10 of item 150 become 13, while 10 of object 50 become
    // 13 and then 16, since 13 * 1.3 is 16.9.
    if (item == 50) {
        item = 150;
        amount = static_cast<int>(static_cast<int>(amount * 1.3) * 1.3);
    } else if (item == 150) {
        amount = static_cast<int>(amount * 1.3);
    }
}

// Adds max HP for a heart piece (kind 6) or a half heart piece (kind 21) and fills the hearts.
bool heartPiece(int item) {
    // Returns true when the item was a heart and has been fully dealt with, so callers must not
    // add it to the inventory as well. The maximum is raised before the hearts are filled, because
    // SetHp reads the new MaxHP.
    const int kind = kindOf(item);
    if (kind != 6 && kind != 21) return false;
    gathered(item, 1);
    g_UserData->SetMaxHP(g_UserData->MaxHP + (kind == 6 ? 60 : 30));
    g_UserData->SetHp(g_UserData->MaxHP);
    return true;
}

// A scroll is recorded and explained but never passed to add, so it does not become an inventory
// item here. An id without a catalogue entry skips only the spell.
void learnScroll(int item, int amount) {
    if (const c_ObjectList* o = object(item)) g_UserData->SetSpellKnown(o->Spell);
    gathered(item, amount);
    explain("code_63", item, true);
}

// The partner condition set with a spell target's condition, or -1.
int spellPartner(int c) {
    // The partner lies at a fixed distance within each range: 200 gives 209, 288 gives 292, 307
    // gives 308. In the range 307 to 357 only odd conditions have a partner, so 308 gives -1.
    if (c == 193) return 194;
    if (c >= 200 && c <= 208) return c + 9;
    if (c == 285) return 286;
    if (c >= 288 && c <= 291) return c + 4;
    if (c == 296 || c == 298 || c == 305) return c + 1;
    if (c >= 307 && c <= 357 && c % 2 == 1) return c + 1;
    if (c == 723 || c == 725 || c == 727 || c == 729 || c == 731) return c + 1;
    if (c == 742 || c == 744 || c == 746 || c == 748 || c == 750) return c + 1;
    if (c == 753) return 754;
    return -1;
}

// The teleport stone of the maps 86 to 93: its condition and its treasure map.
struct s_Stone {
    // The condition field is the one to remove; the one to set in its place is always condition +
    // 1. Entries therefore need that following number to be free for the same stone.
    int map, condition, treasure;
};
constexpr s_Stone kStones[] = {{86, 412, 118}, {87, 422, 123}, {88, 414, 119}, {89, 418, 121},
                               {90, 424, 124}, {91, 410, 117}, {92, 416, 120}, {93, 420, 122}};

// The offsets are given unscaled and multiplied by the interface scale here, so callers pass the
// same numbers at every screen size. Without an interface or the named button nothing is shown.
void handAt(const char* button, float dx, float dy, bool turned) {
    c_MainInterface* h = hud();
    const c_Sprite* b = h ? h->FindButton(button) : nullptr;
    if (!b) return;
    const float s = static_cast<float>(g_GlobalScalingInterface);
    h->ShowHand(b->getPositionX() + dx * s, b->getPositionY() + dy * s, turned);
}

}  // namespace

bool c_Player::IsDetectable(int id) {
    // Object 737 depends on condition 365 alone and skips the test for 714. Any id that is neither
    // 737 nor of detector kind gives false, so callers check detectorKind first, as PickUpObject
    // does.
    if (id == 737) return hasCondition(365);
    return detectorKind(id) && everOwned(714);
}

c_Tile* c_Player::FacedTile() const {
    c_Map* map = currentMap();
    // The direction indexes kDx and kDy, so anything outside 0 to 3 must stop here. Callers have
    // to cope with a null result.
    if (!map || m_Direction < 0 || m_Direction > 3) return nullptr;
    return map->TileAt(m_PlayerPosX + kDx[m_Direction], m_PlayerPosY + kDy[m_Direction]);
}

// ---- Saves ----

c_Player::SaveBatch::SaveBatch(c_Player& p) : m_Player(p), m_Held(g_UserData) {
    // Batches nest: completeCondition opens one and then calls grantReward, which opens its own.
    // Each hold therefore needs exactly one release.
    if (m_Held) m_Held->HoldSaves();
}

c_Player::SaveBatch::~SaveBatch() {
    // The release goes to the object that was held at the start, even if g_UserData has been
    // replaced since. A save is requested only if that object is still the current one, as
    // requestSave writes whatever g_UserData points to.
    if (m_Held && m_Held->ReleaseSaves() && m_Held == g_UserData) m_Player.requestSave();
}

// Writes at most once per frame. The first call in a frame saves at once; a second call in the
// same frame only sets m_SaveDue. Code that calls SaveUserData directly bypasses this and leaves
// m_LastSaveFrame alone.
void c_Player::requestSave() {
    if (!g_UserData) return;
    const uint64_t frame = vx::Director::getInstance()->getTotalFrames();
    if (frame == m_LastSaveFrame) {
        m_SaveDue = true;  // the next frame's update writes it
        return;
    }
    m_LastSaveFrame = frame;
    // The write below covers any save still waiting from an earlier frame.
    m_SaveDue = false;
    g_UserData->SaveUserData();
}

void c_Player::markQuestDone(int quest) {
    // The quest number indexes m_QuestCompleted directly, so it must lie in 0 to kQuests - 1;
    // other numbers are ignored without a save.
    if (!g_UserData || quest < 0 || quest >= BigData::kQuests) return;
    g_UserData->m_BigData.m_QuestCompleted[quest] = 1;
    g_UserData->SaveUserData();
}

// ---- Rewards and conditions ----

void c_Player::showReward(int item, int amount, bool fromPlayer) {
    // An id without a catalogue entry is just not shown. grantReward has booked the item before it
    // gets here, so the player keeps it either way.
    c_Map* map = currentMap();
    c_ObjectList* type = object(item);
    if (!map || !type) return;
    // Made unplaced: an object lying on the player's tile stays where it is.
    map->CreatePickUpAnimation(m_PlayerPosX, m_PlayerPosY, map->CreateNewObject(nullptr, type, amount), amount,
                               fromPlayer, 0, 0, -1, false);
}

// An item of -1 means there is no reward. With first set, scrolls (kind 23) are learned and kind
// 24 is only recorded; without it both go to the inventory like ordinary items. The combined flag
// marks the extra reward for completing all tiles of a condition, which is offered to AutoEquip
// only if it went to the inventory.
void c_Player::grantReward(int item, int amount, bool first, bool combined) {
    if (item == -1 || !g_UserData) return;
    SaveBatch batch(*this);
    goldRule(item, amount);
    const int kind = kindOf(item);
    bool ordinary = false;
    // The empty branch is intended: heartPiece has already applied the reward, and matching here
    // keeps it away from the branches below.
    if (heartPiece(item)) {
    } else if (item == 150) {
        g_UserData->Coin += amount;
    } else if (first && kind == 23) {
        learnScroll(item, amount);
    } else if (first && kind == 24) {
        gathered(item, amount);
    } else {
        gathered(item, amount);
        add(item, amount);
        ordinary = true;
    }
    if (!combined || ordinary) AutoEquip(item);
    showReward(item, amount, !combined);
    if (g_Game) g_Game->CheckForAvailablerecipe();
    if (SameAnimation("Obtient_Devant")) sound("sound_got_special_item", 80);
    tutorial(2, item);
    tutorial(3, item);
    tutorial(27, item);
}

// Shared end of stepping on a plate (origin 6) and placing an item (origin 5). Callers change the
// condition's tiles and pay out the tile's own reward first; this then sets the condition and pays
// the reward for a fully completed group. The placed item is only used in the report, and is -1
// for plates.
void c_Player::completeCondition(int c, const c_Tile* conditionTile, int origin, int placed, int column, int row) {
    c_Map* map = currentMap();
    if (!g_UserData || !map) return;
    SaveBatch batch(*this);
    if (c >= BigData::kConditions) {
        char where[160];
        if (origin == 5)
            std::snprintf(where, sizeof where, "%s %i %i %i", mapName(), placed, column, row);
        else
            std::snprintf(where, sizeof where, "%s %i %i", mapName(), column, row);
        g_UserData->SendStat(origin == 5 ? "WrongConditionPlaceItem" : "WrongConditionButton", where);
    }
    const s_ConditionData* data = conditionTile ? conditionTile->m_ConditionData : nullptr;
    // The old condition goes before the new one is set, so a tile can swap one for the other.
    if (data && data->removecondition != -1) g_UserData->RemoveCondition(data->removecondition, false);
    if (c < 2) stat("SettingCondition0or1", origin);
    g_UserData->SetCondition(c, false);
    if (data) {
        if (!data->Sound.empty()) sound(data->Sound.c_str(), 100);
        if (data->ExplosionType != 0) map->CreateExplosion(data->ExplosionType);
    }
    // Asked only after c has been set, so that the lookup sees the new state.
    const c_Tile* all = map->GetConditionTileWithAllCompleted(c);
    if (!all) return;
    map->SetConditionsTiles(-1, -1, false);
    if (const s_ConditionData* d = all->m_ConditionData) {
        grantReward(d->GiveItem, d->Amount, false, true);
        if (!d->Sound.empty()) sound(d->Sound.c_str(), 100);
        if (d->ExplosionType != 0) map->CreateExplosion(d->ExplosionType);
    }
}

// ---- Pick-up ----

bool c_Player::PickUpObject(int column, int row, bool force, std::string* message) {
    // Returns true only when the object was taken. With force, hidden objects and those without
    // automatic pick-up are accepted too, but all other refusals still apply. The message is
    // filled in only when a tool is missing.
    c_Map* map = currentMap();
    if (!map || !g_UserData) return false;
    c_Tile* tile = map->TileAt(column, row);
    if (!tile) return false;
    const bool own = column == m_PlayerPosX && row == m_PlayerPosY;
    // A wall blocks from either side: on the player's tile in the direction faced, or on the
    // object's tile on the opposite side, so direction 1 checks side 3 there. An object under the
    // player needs no wall test.
    if (!own && m_Direction >= 0 && m_Direction <= 3) {
        const c_Tile* here = map->TileAt(m_PlayerPosX, m_PlayerPosY);
        if ((here && here->Wall(m_Direction)) || tile->Wall((m_Direction + 2) % 4)) return false;
    }
    c_MapObject* lying = tile->m_Object;
    if (!lying || !lying->m_ObjectType) return false;
    // This refers to the type, not to the lying object, and is read again near the end after the
    // object may have been deleted. The type must outlive the object.
    const c_ObjectList& o = *lying->m_ObjectType;
    const int id = o.id;
    // Only the low 16 bits of the amount count, read as signed: 65535 would become -1.
    int n = static_cast<int16_t>(lying->m_Amount);

    // Every reason to refuse comes first: a refused pick-up uses no tool, counts nothing against
    // the map's limit and keeps the treasure map.
    if (o.TreasureMap != -1 && count(o.TreasureMap) == 0) return false;
    if (detectorKind(id) && !IsDetectable(id)) return false;
    if (!force && (!o.autopickup || o.hidden)) return false;
    if (o.tool != -1 && count(o.tool) < 1) {
        if (message) *message = "code_33";
        return false;
    }
    if (limited(id) && m_NbPickUp >= kPickUpLimit) {
        explain("code_65", -1);
        return false;
    }
    // From here on r is what the player receives, while id stays what was lying there. The gold
    // rule may turn r into 150, which is why the container is looked up after it.
    int r = o.GiveItem != -1 ? o.GiveItem : id;
    goldRule(r, n);
    const int container = containerOf(r);
    if (container != 0 && count(container) < 1) return false;

    // Opened only once nothing can refuse any more, so a refused pick-up does not lead to a save.
    SaveBatch batch(*this);
    // The tool is used up unless it is of kind 1, which only has to be carried.
    if (o.tool != -1 && kindOf(o.tool) != 1) add(o.tool, -1);
    if (limited(id)) ++m_NbPickUp;
    if (o.TreasureMap != -1) {
        if (o.TreasureMap >= BigData::kObjects)
            stat("WrongTreasure", o.TreasureMap);
        else
            add(o.TreasureMap, -1);
    }

    // The buried object of the detector puzzle: an odd spawn is the right spot.
    bool wrongSpot = false;
    const int kind = kindOf(r);
    // The first match wins, so special ids must stand before the general branch at the end. Items
    // 26 to 29 match an empty branch: they give nothing, and the object is deleted further down.
    if (heartPiece(r)) {
    } else if (r == 150) {
        g_UserData->Coin += n;
    } else if (r >= 26 && r <= 29) {
    } else if (r == 30) {
        g_UserData->SetCondition(273, false);
    } else if (container != 0) {
        // Always one filled item for one container, whatever amount was lying there.
        gathered(r, 1);
        add(r, 1);
        add(container, -1);
    } else if (kind == 23) {
        learnScroll(r, 1);
    } else if (kind == 24) {
        gathered(r, 1);
    } else if (r == 401 || r == 406 || r == 407 || r == 578) {
        // These items count threefold and the next group twofold: an amount of 2 gives 6 here and
        // 4 there. The pick-up animation below is still given the plain amount.
        add(r, 3 * n);
        gathered(r, 3 * n);
    } else if (r == 403 || r == 411 || r == 426) {
        add(r, 2 * n);
        gathered(r, 2 * n);
    } else if (r == 737) {
        const c_SpawnList* spawn = lying->m_Spawn;
        if (spawn && spawn->id % 2 == 1) {
            add(737, n);
            gathered(737, n);
        } else {
            // An even spawn (or none: a buried object always has one) is a wrong spot.
            wrongSpot = true;
            // Each even spawn from 900 to 918 has its own condition from 366 to 375; spawn 904,
            // for example, sets 368.
            if (spawn && spawn->id >= 900 && spawn->id <= 918)
                g_UserData->SetCondition(366 + (spawn->id - 900) / 2, false);
            sound("wrong", 60);
        }
    } else {
        add(r, n);
        AutoEquip(r);
        gathered(r, n);
    }

    // Hints.
    if (c_MainInterface* h = hud()) {
        if (count(200) > 3 && !everOwned(800)) handAt("Craft", 50, 115, false);
        if (count(g_UserData->FoodItem) <= 0) h->SetFood(false);
    }
    if (r == 255 || r == 426) {
        if (c_Tile* t = r == 255 ? map->TileAt(49, 30) : map->TileAt(15, 14)) t->HideHand();
    }
    if (r == 559) {
        markQuestDone(346);
        markQuestDone(347);
    }
    if (map->id == 0 && questDone(54) && r == 209 && !everOwned(303) && everOwned(302)) {
        if (c_Tile* t = map->TileAt(34, 49)) t->ShowHand(0);
    }

    // The object leaves the tile, with its upper part.
    tile->RemoveObject();
    // The tile lets go of the object here, and the local pointer is what the rest of the method
    // works with until the object is deleted or passed to the animation.
    tile->m_Object = nullptr;
    // The two offsets are cleared separately. If both are set, one tile beside and one above or
    // below are cleared, not the diagonal one.
    if (o.offsetX != 0) map->RemoveTile2(column + o.offsetX, row);
    if (o.offsetY != 0) map->RemoveTile2(column, row + o.offsetY);
    if (c_SpawnList* spawn = lying->m_Spawn) {
        spawn->HasBeenPickedUp();
        // A timed spawn whose timer is -1 gets kNever in its timer, its remaining time and its
        // saved record. All three must agree, or the running and the saved state would differ.
        if (spawn->Time && spawn->timer == -1) {
            spawn->timer = c_SpawnPoint::kNever;
            spawn->m_Remaining = static_cast<float>(c_SpawnPoint::kNever);
            spawn->Saved().m_Timer = c_SpawnPoint::kNever;
        }
    }
    // Items 26 to 30 and a wrong spot have nothing to show, so the object is deleted instead of
    // going to the pick-up animation. Everything needed from it, such as its spawn, has to be read
    // before this point.
    const bool deleted = (r >= 26 && r <= 30) || wrongSpot;
    if (deleted)
        delete lying;
    else
        map->CreatePickUpAnimation(column, row, lying, n, false, 0, 0, -1, false);

    const c_ObjectList* reward = object(r);
    if (reward && reward->special) requestSave();
    if (g_Game) g_Game->CheckForAvailablerecipe();

    const int inHand = g_UserData->CurrentItem;
    // The image follows the item in hand, and the order of the tests matters: a known tool wins
    // over the general attack image, which needs force. With another item and no force the image
    // stays as it is, and a running "Obtient_Devant" is not interrupted.
    if (!SameAnimation("Obtient_Devant")) {
        const char* prefix = inHand == 604                                     ? "Shovel_"
                             : inHand == 601 || inHand == 617                  ? "Axe_"
                             : inHand == 608 || inHand == 614 || inHand == 624 ? "Pickaxe_"
                             : inHand == 0                                     ? "Hammer_"
                             : force                                           ? "Attack_"
                                                                               : nullptr;
        if (prefix) SetAllImage(anim(prefix, m_Direction).c_str(), false);
    }
    // Frees the slot for PlantSeed, which refuses any slot that is not empty.
    if (tile->m_SpecialInfo && tile->m_SpecialInfo->m_Seed) tile->m_SpecialInfo->m_Seed->m_Empty = true;

    if (deleted)
        sound("sound_use_shovel", 80);
    else if (r == 612 || r == 568)
        sound("sound_fill_amphora", 100);
    else if (o.tool != -1 && (inHand == 604 || inHand == 608 || inHand == 614 || inHand == 624))
        sound("sound_use_shovel", 80);
    else if (o.tool != -1 && (inHand == 601 || inHand == 617))
        sound("sound_use_axe", 80);
    else
        sound("sound_pickup_item", 100);
    if (SameAnimation("Obtient_Devant")) sound("sound_got_special_item", 80);

    tutorial(2, r);
    tutorial(3, r);
    tutorial(27, r);
    if (r == 729) g_UserData->SetCondition(620, false);
    // Only the entry for the current map applies. On map 86, condition 412 is removed, 413 is set
    // and inventory entry 118 is reset. The tiles are updated on the main map, not on the map the
    // player is standing on. On a map outside the table nothing happens.
    if (r == 735) {
        for (const s_Stone& stone : kStones) {
            if (stone.map != map->id) continue;
            g_UserData->RemoveCondition(stone.condition, true);
            g_UserData->SetCondition(stone.condition + 1, true);
            if (g_Game && g_Game->m_MainMap) g_Game->m_MainMap->SetConditionsTiles(stone.condition + 1, -1, false);
            g_UserData->ResetInventory(stone.treasure);
            g_UserData->SaveUserData();
        }
    }
    SetBeep();
    return true;
}

// ---- Plates, seeds, placed items and spells ----

void c_Player::CheckForStepOverButton() {
    c_Map* map = currentMap();
    c_Tile* own = map ? map->TileAt(m_PlayerPosX, m_PlayerPosY) : nullptr;
    const int a = acceptCondition(own);
    // A non-null own tile implies a non-null map, so the map needs no test of its own.
    const c_Tile* conditionTile = own ? map->GetConditionTile(own) : nullptr;
    if (a == -1 || !conditionTile || !conditionTile->m_ConditionData || !conditionTile->m_ConditionData->StepOver)
        return;
    // If the map does not accept the change, neither the reward nor the condition follows.
    if (!map->SetConditionsTiles(a, -1, false)) return;
    SaveBatch batch(*this);
    grantReward(conditionTile->m_ConditionData->GiveItem, conditionTile->m_ConditionData->Amount, false, false);
    completeCondition(a, conditionTile, 6, -1, m_PlayerPosX, m_PlayerPosY);
}

void c_Player::PlantSeed(int seed) {
    c_Tile* faced = FacedTile();
    c_SeedList* slot = faced && faced->m_SpecialInfo ? faced->m_SpecialInfo->m_Seed : nullptr;
    if (!slot) {
        char where[64];
        // The fallback to 2 only keeps the table index in range for the report; nothing is planted
        // on this path.
        const int d = m_Direction >= 0 && m_Direction <= 3 ? m_Direction : 2;
        std::snprintf(where, sizeof where, "%i %i %i %i", m_PlayerPosX, m_PlayerPosY, kDx[d], kDy[d]);
        if (g_UserData) g_UserData->SendStat("WrongSeedPosition", where);
        return;
    }
    // A growing plant is never planted over, and neither the full can nor the seed is taken when
    // there is none of it.
    const c_ObjectList* s = object(seed);
    if (!slot->m_Empty || !s || s->Plant < 0 || count(612) < 1 || count(seed) < 1) return;
    // The slot takes everything from the seed's catalogue entry, and the remaining time starts at
    // the full total. Clearing m_Empty is what protects the plant from being planted over until it
    // is picked.
    slot->m_ObjectId = s->Plant;
    slot->m_Total = s->Timer;
    slot->m_Remaining = static_cast<float>(s->Timer);
    slot->m_NbSteps = s->NbSteps;
    slot->m_Empty = false;
    faced->SetPourTimer(m_Direction != 3);
    // Planting spends one 612 and one seed and hands back a 611, the same pair containerOf uses
    // for filling. The can is thus emptied, not lost.
    takeOne(612);
    takeOne(seed);
    add(611, 1);
    sound("sound_pour_water", 100);
}

// Returns true only when the item was placed. Quest and price are checked before the batch opens,
// so a refusal for either of them changes nothing.
bool c_Player::PlaceItem(int item) {
    c_Map* map = currentMap();
    if (item < 0 || !map || !g_UserData || g_UserData->IsInBalloon) return false;
    const int kind = kindOf(item);
    if (kind != 4 && kind != 1) return false;
    // The faced tile goes first and the player's own tile is the fallback. Whichever accepts stays
    // in the variable, as its position is reported later.
    c_Tile* at = FacedTile();
    int c = acceptCondition(at);
    if (c == -1) {
        at = map->TileAt(m_PlayerPosX, m_PlayerPosY);
        c = acceptCondition(at);
    }
    if (c == -1) return false;
    // The condition tile is looked up before it is applied: applying it takes over the cell.
    const c_Tile* conditionTile = map->GetConditionTile(at);
    if ((c == 13 && !questDone(24)) || (c == 27 && !questDone(27))) return false;
    // These three items are paid for in coins and are not taken from the inventory. Having exactly
    // the price is enough. The coins are only deducted further down, once the map has accepted the
    // placement.
    const int price = item == 166 ? 50 : item == 164 ? 20 : item == 165 ? 10 : 0;
    if (g_UserData->Coin < price) return false;

    SaveBatch batch(*this);
    // Condition 55 is withdrawn, along with its tiles, before 56 is applied.
    if (c == 56) {
        g_UserData->RemoveCondition(55, false);
        map->SetConditionsTiles(55, -1, false);
    }
    if (!map->SetConditionsTiles(c, item, false)) return false;
    // The first flag is true here, unlike for plates, so a scroll given by the tile is learned
    // rather than put in the inventory.
    if (const s_ConditionData* data = conditionTile ? conditionTile->m_ConditionData : nullptr)
        grantReward(data->GiveItem, data->Amount, true, false);

    g_UserData->Coin -= price;
    if (item == 165 && g_Game) {
        // The conditions are tested from the highest down, so the shortest time wins: with both 50
        // and 51 set the timer is 65, and with none of them 90.
        g_Game->m_TargetChallengeTimer = hasCondition(53) || hasCondition(52) ? 55.0f
                                         : hasCondition(51)                   ? 65.0f
                                         : hasCondition(50)                   ? 75.0f
                                                                              : 90.0f;
        g_Game->m_TargetChallengeCount = 20;
    } else if (price == 0 && kind == 4) {
        // Only free items of kind 4 are used up; kind 1 stays with the player.
        takeOne(item);
    }

    const int column = at ? at->m_PosX : m_PlayerPosX, row = at ? at->m_PosY : m_PlayerPosY;
    completeCondition(c, conditionTile, 5, item, column, row);
    // The copper levers: a lever placed where it cannot stay is given back.
    if (g_UserData->GetNbCreated(750) == 11 && count(750) == 0 && (hasCondition(224) || !hasCondition(223))) {
        // Eleven levers created match the eleven conditions in the list. With none left in the
        // inventory and at least one of these conditions still unset, one lever is given back.
        // This has to run after the item was taken and the condition set, so that both already
        // count.
        bool open = false;
        for (int lever : {69, 71, 73, 75, 79, 81, 682, 684, 686, 688, 690}) open = open || !hasCondition(lever);
        if (open) {
            add(750, 1);
            stat("CopperLeverPlaceObjectItem", item);
            stat("CopperLeverPlaceObjectCond", c);
        }
    }
    tutorial(5, item);
    if ((c == 563 || c == 564) && hasCondition(595) && hasCondition(596)) g_UserData->SetCondition(660, false);
    if (g_Game) g_Game->CheckForAvailablerecipe();
    g_UserData->SaveUserData();
    return true;
}

// Works on the faced tile only, and only if its data names a spell. It sets the condition itself
// instead of calling completeCondition, so no reward, removed condition or explosion comes from
// here, but the partner condition is set as well.
void c_Player::CheckForRequireSpell() {
    c_Map* map = currentMap();
    c_Tile* faced = FacedTile();
    const int c = acceptCondition(faced);
    const c_Tile* conditionTile = faced && map ? map->GetConditionTile(faced) : nullptr;
    const s_ConditionData* data = conditionTile ? conditionTile->m_ConditionData : nullptr;
    if (c == -1 || !data || data->spell == -1 || !g_UserData) return;
    if (!map->SetConditionsTiles(c, -1, false)) return;
    SaveBatch batch(*this);
    if (c >= BigData::kConditions) {
        char where[160];
        std::snprintf(where, sizeof where, "%s %i %i", mapName(), faced->m_PosX, faced->m_PosY);
        g_UserData->SendStat("WrongConditionButton", where);
    }
    if (c < 2) stat("SettingCondition0or1", 7);
    g_UserData->SetCondition(c, false);
    if (const int partner = spellPartner(c); partner != -1) g_UserData->SetCondition(partner, false);
    if (!data->Sound.empty()) sound(data->Sound.c_str(), 100);
}

// ---- Equipment ----

void c_Player::AutoEquip(int item) {
    // A higher id counts as the better piece. An item goes into its slot if that slot is empty
    // (-1) or holds a lower id, so an equal one changes nothing.
    if (!g_UserData || !g_UserData->Equipment) return;
    c_Chest& chest = *g_UserData->Equipment;
    // Only catalogued objects are worn: an unknown id would be drawn and counted as a piece.
    if (item < 0 || item >= BigData::kObjects || !object(item)) {
        stat("removing_item_negatif", item == -1 ? 59 : item);
        return;
    }
    // The value -2 stands for a slot this chest does not have, which keeps it apart from an empty
    // one at -1; nothing is put there.
    auto slotItem = [&](int slot) { return slot < chest.Size() ? chest.m_Items[static_cast<size_t>(slot)] : -2; };
    auto better = [&](int slot) {
        const int worn = slotItem(slot);
        if (worn != -2 && (worn == -1 || worn < item)) chest.AddItem(item, 1, slot);
    };
    switch (kindOf(item)) {
    case 9: better(0); break;
    case 10: better(1); break;
    case 14: better(2); break;
    case 15: better(3); break;
    case 13: better(4); break;
    case 12: better(5); break;
    case 16: better(6); break;
    case 17: better(7); break;
    case 11: better(8); break;
    default: break;
    }
    // Slot 9 is chosen by id, not by kind. 619 replaces anything up to 618, and 603 anything up to
    // 602, so 603 never displaces 604 or 619. An empty slot at -1 passes both tests.
    if (item == 619 && slotItem(9) != -2 && slotItem(9) <= 618) chest.AddItem(619, 1, 9);
    if (item == 603 && slotItem(9) != -2 && slotItem(9) <= 602) chest.AddItem(603, 1, 9);
    if (kindOf(item) == 20) better(11);
    // Slot 10 takes 714 only while it is empty.
    if (item == 714 && slotItem(10) == -1) chest.AddItem(714, 1, 10);
}

int c_Player::DropUnknownEquipment() {
    // Without the game there is no catalogue to ask, so nothing may be dropped then.
    if (!g_UserData || !g_UserData->Equipment || !g_Game) return 0;
    c_Chest& chest = *g_UserData->Equipment;
    int dropped = 0;
    for (size_t slot = 0; slot < chest.m_Items.size(); ++slot) {
        const int id = chest.m_Items[slot];
        if (id == -1 || g_Game->FindObject(id)) continue;
        g_UserData->SendStat("UnknownEquipment", id);
        // The id and the amount are kept in parallel lists and must be cleared together. The slot
        // itself stays, so the other slots keep their numbers. The method does not save; the
        // returned count tells the caller whether anything changed.
        chest.m_Items[slot] = -1;
        chest.m_Amounts[slot] = 0;
        ++dropped;
    }
    return dropped;
}

// The recipe id is ignored; only the fact that there is a new one is kept, even when no interface
// exists. The mark is hidden and its timer set to 0.5, and showing it again is not done here.
void c_Player::LearnedRecipe(int) {
    if (g_Game) g_Game->m_NewRecipe = true;
    if (c_MainInterface* h = hud()) {
        if (c_Sprite* mark = h->FindButton("Exclamation")) mark->setVisible(false);
        h->m_ExclamationTimer = 0.5f;
    }
}
