/*
 * Collects the tiles to mark by running over the live game lists and the saved state: spawned
 * objects, NPCs, chests, one monster and two fixed spots. Nothing is cached, so each call reflects
 * the state at that moment. The passes append in turn without removing duplicates, so two finds
 * inside one inner map give the same entrance tile twice.
 */
#include "screens/map/MapSecrets.h"

#include <algorithm>
#include <initializer_list>

#include "game/c_Game.h"
#include "game/c_NPC.h"
#include "game/c_ObjectList.h"
#include "game/c_SpawnList.h"
#include "game/c_SpawnMonster.h"
#include "save/c_UserData.h"

namespace {

constexpr int kSecretObjects[] = {212, 222, 226, 271};
constexpr int kSecretGifts[] = {2, 50, 76, 102, 113, 150, 175, 183, 375, 377, 378};
constexpr int kSecretGuards[] = {302, 303, 304, 309};  // monster spawns guarding tile (41, 107)
constexpr int kGuardedSpot[2] = {41, 107};
constexpr int kUnsolvedSpot[2] = {115, 148};
constexpr int kSpotConditions[] = {24, 25, 26};  // tile (115, 148) shows until all are set
constexpr int kLoneMonster = 1100;
constexpr int kSpellOfChests = 10;  // reveals the chests of maps 110 to 119

template <size_t N>
bool listed(const int (&list)[N], int id) {
    return std::find(std::begin(list), std::end(list), id) != std::end(list);
}

// An id outside the spawn table counts as not alive, so the constants above can be tested without
// a check of their own.
bool monsterAlive(const c_UserData& user, int id) {
    return id >= 0 && id < BigData::kSpawns && user.m_BigData.m_SpawnMonsters[id].m_Placed != 0;
}

}  // namespace

std::vector<s_SecretPlace> SecretPlaces(c_Game& game, const c_UserData& user, const std::string& mapName,
                                        int mapId) {
    std::vector<s_SecretPlace> out;
    const bool outside = mapId == 0;
    // A place of the map named `map` at (x, y) of that map.
    auto place = [&](const std::string& map, int x, int y) {
        // The name decides first: on the map shown the exact tile is used. Otherwise only the
        // outside map falls back to the entrance, and a map with no entrance entry adds nothing.
        if (map == mapName) {
            out.push_back({x, y});
        } else if (outside && !map.empty()) {
            if (const s_MapEntranceInfo* e = game.GetMapEntranceInfoFromName(map.c_str()))
                out.push_back({e->PosX, e->PosY - 1});
        }
    };

    // Objects still lying on their spawn points: the secret ones, then those of an owned treasure map.
    for (const bool ofTreasureMap : {false, true}) {
        // The whole table is scanned once per pass, which puts all secret objects ahead of all
        // treasure map objects in the result.
        for (int id = 0; id < BigData::kSpawns; ++id) {
            const s_SpawnState& state = user.m_BigData.m_SpawnObjects[id];
            if (!state.m_Placed) continue;
            const c_SpawnList* spawn = game.FindSpawn(id);
            if (!spawn) continue;
            // The type held by the spawn is preferred; the lookup by id is for spawns without one.
            // It may still find nothing, and the object then counts as belonging to no treasure
            // map.
            const c_ObjectList* object = spawn->m_ObjectType ? spawn->m_ObjectType : game.FindObject(spawn->ObjectId);
            const int treasureMap = object ? object->TreasureMap : -1;
            bool shown = false;
            if (!ofTreasureMap) {
                // What the player would get: the item the object gives, or the object itself when
                // GiveItem is -1. An object 300 that gives item 50 is thus found in kSecretGifts
                // through 50.
                const int gift = object && object->GiveItem != -1 ? object->GiveItem : spawn->ObjectId;
                // Requiring -1 here and another value in the second pass keeps the passes apart,
                // so no spawn is added twice.
                shown = treasureMap == -1 &&
                        (listed(kSecretObjects, spawn->ObjectId) || listed(kSecretGifts, gift) || spawn->IsSecret);
            } else {
                shown = treasureMap != -1 && user.GetNbInventory(treasureMap) >= 1;
            }
            if (shown) place(spawn->map, state.m_PosX, state.m_PosY);
        }
    }

    // NPCs with something left to do or to buy, where they stand.
    for (const c_NPC* npc : game.m_NPCs) {
        // From the outside map NPCs of all maps are considered, since each has a main map location
        // to be marked at.
        if (!npc || !(outside || npc->MapID == mapId)) continue;
        bool shown = false;
        if (npc->m_ShopKind == c_NPC::kNoShop) {
            shown = npc->HasOptionalNotCompleted();
        } else if (npc->m_ShopKind == c_NPC::kShop) {
            shown = std::any_of(npc->m_Shop.begin(), npc->m_Shop.end(), [&](const c_NPC::s_ShopEntry& e) {
                const c_ObjectList* o = game.FindObject(e.item);
                // A Max of -1 means no limit, so such an item never keeps a shop marked. With Max
                // 3 the shop shows while the player has gathered 0 to 2, and one such item is
                // enough.
                return o && o->Max != -1 && user.GetNbGathered(e.item) < o->Max;
            });
        }
        if (shown) out.push_back({npc->MainMapLocationX, npc->MainMapLocationY});
    }

    // Chests not opened yet (a condition outside the table is never set).
    const bool chestSpell = user.m_BigData.m_SpellKnown[kSpellOfChests] != 0;
    for (const s_SecretChest& chest : game.m_SecretChests) {
        if (chest.MapID >= 110 && chest.MapID <= 119 && !chestSpell) continue;
        if (user.HasCondition(chest.condition)) continue;
        // Chests carry a map id and no map name, so they are matched by id here instead of going
        // through place().
        if (chest.MapID == mapId) {
            out.push_back({chest.PosX, chest.PosY});
        } else if (outside && chest.MapID > 0 && chest.MapID < c_Game::kMapEntrances) {
            // The range test above keeps this index inside m_MapEntrances; id 0 never gets here
            // from the outside map, as the branch before has taken it.
            const s_MapEntranceInfo& e = game.m_MapEntrances[chest.MapID];
            if (!e.Name.empty()) out.push_back({e.PosX, e.PosY - 1});
        }
    }

    // A lone monster where it stands, on its own map.
    if (monsterAlive(user, kLoneMonster))
        if (const c_SpawnMonster* spawn = game.FindMonsterSpawn(kLoneMonster); spawn && spawn->map == mapName) {
            // The tile comes from the saved state; the spawn entry only tells which map it belongs
            // to.
            const s_SpawnState& state = user.m_BigData.m_SpawnMonsters[kLoneMonster];
            out.push_back({state.m_PosX, state.m_PosY});
        }

    // Two spots of the outside map.
    if (outside) {
        // One living guard is enough to keep the spot marked; it goes when the last of the four is
        // gone.
        if (std::any_of(std::begin(kSecretGuards), std::end(kSecretGuards), [&](int id) { return monsterAlive(user, id); }))
            out.push_back({kGuardedSpot[0], kGuardedSpot[1]});
        if (std::any_of(std::begin(kSpotConditions), std::end(kSpotConditions),
                        [&](int id) { return !user.HasCondition(id); }))
            out.push_back({kUnsolvedSpot[0], kUnsolvedSpot[1]});
    }
    return out;
}
