// The secret places of a completed game, seen from the outside map, from the inner map that holds
// them and from another inner map: objects on their spawn points, NPCs, chests, and the guarded
// spots of the outside map.
#include <ostream>
#include <string>
#include <vector>

#include "game/c_Quest.h"
#include "game/c_SpawnList.h"
#include "game/c_SpawnMonster.h"
#include "screens/map/MapSecrets.h"
#include "unit/world/MapFixture.h"

// Places read as (column,row) in the failure messages.
void PrintTo(const s_SecretPlace& p, std::ostream* os) { *os << "(" << p.column << "," << p.row << ")"; }

namespace {

constexpr int kCave = 152, kMine = 153;

class SecretPlacesTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        game->m_MapEntrances[kCave] = {kCave, "cave", 66, 14};
        game->m_MapEntrances[kMine] = {kMine, "mine", 10, 20};
        // The two spots of the outside map stay quiet unless a test wakes them.
        for (int c : {24, 25, 26}) user->SetCondition(c, true);
    }
    // A spawn of `object` on `map`, lying at its saved place (x, y) when placed, elsewhere in the file.
    c_SpawnList* spawn(int id, const char* map, int object, bool placed, int x, int y, bool secret = false) {
        auto* s = new c_SpawnList(id);
        s->map = map;
        s->ObjectId = object;
        s->posX = 1;
        s->posY = 1;
        s->IsSecret = secret;
        s->m_ObjectType = game->FindObject(object);
        game->m_ObjectSpawns[c_SpawnList::BucketOf(id)].try_emplace(id, s);
        s_SpawnState& state = user->m_BigData.m_SpawnObjects[id];
        state.m_Placed = placed ? 1 : 0;
        state.m_PosX = static_cast<uint8_t>(x);
        state.m_PosY = static_cast<uint8_t>(y);
        return s;
    }
    void monster(int id, const char* map, bool alive, int x, int y) {
        auto* s = new c_SpawnMonster(id);
        s->map = map;
        game->m_MonsterSpawns[id % c_Game::kSpawnBuckets].try_emplace(id, s);
        s_SpawnState& state = user->m_BigData.m_SpawnMonsters[id];
        state.m_Placed = alive ? 1 : 0;
        state.m_PosX = static_cast<uint8_t>(x);
        state.m_PosY = static_cast<uint8_t>(y);
    }
    std::vector<s_SecretPlace> from(const std::string& map, int id) {
        return SecretPlaces(*game, *user, map, id);
    }
    struct View {
        const char* map;
        int id;
        std::vector<s_SecretPlace> places;
    };
    void expectViews(const std::vector<View>& views, const char* when) {
        for (const View& v : views) EXPECT_EQ(from(v.map, v.id), v.places) << v.map << " " << when;
    }
};

// Objects still on their spawn points, by what makes them secret; a treasure map's object only
// once the map is owned; picked-up objects and uncatalogued spawns never.
TEST_F(SecretPlacesTest, ObjectsShowOnTheirMapAndAtItsEntranceFromOutside) {
    addObject(31, "moss");
    addObject(212, "relic");
    addObject(60, "pouch")->GiveItem = 50;
    addObject(150, "gold");
    addObject(90, "treasure_map");
    addObject(80, "buried")->TreasureMap = 90;
    spawn(205, "cave", 31, true, 30, 28, true);      // marked secret
    spawn(206, "cave", 31, true, 5, 5);              // plain moss
    spawn(207, "mainmap", 212, true, 5, 6);          // a secret object
    spawn(208, "mainmap", 60, true, 7, 8);           // gives a secret object
    spawn(209, "mainmap", 150, true, 9, 10);         // is one, giving itself
    spawn(210, "mainmap", 212, false, 12, 12);       // picked up
    spawn(211, "mine", 80, true, 3, 4, true);        // a treasure map's, however marked
    spawn(5950, "mainmap", 212, true, 11, 12);       // the last bucket
    user->m_BigData.m_SpawnObjects[300].m_Placed = 1;  // no such spawn

    expectViews({{"mainmap", 0, {{66, 13}, {5, 6}, {7, 8}, {9, 10}, {11, 12}}},
                 {"cave", kCave, {{30, 28}}},
                 {"mine", kMine, {}}},
                "without the treasure map");
    user->AddInventory(90, 1, true);
    expectViews({{"mainmap", 0, {{66, 13}, {5, 6}, {7, 8}, {9, 10}, {11, 12}, {10, 19}}},
                 {"cave", kCave, {{30, 28}}},
                 {"mine", kMine, {{3, 4}}}},
                "with the treasure map");
}

// NPCs with an optional quest open or a shop with an object still below its most; chests not
// opened, those of maps 110 to 119 once spell 10 is known, from outside at their map's entrance.
TEST_F(SecretPlacesTest, NPCsWithSomethingLeftAndUnopenedChests) {
    auto* quest = new c_Quest(5);
    quest->m_RewardObject = 7;
    game->m_Quests.emplace(5, quest);
    addObject(40, "rope");  // Max 5
    addObject(41, "bread")->Max = -1;
    auto npc = [&](int kind, int mapId, int x, int y) {
        addNPC("npc", kind);
        c_NPC* n = game->m_NPCs.back();
        n->MapID = mapId;
        n->MainMapLocationX = x;
        n->MainMapLocationY = y;
        return n;
    };
    npc(c_NPC::kNoShop, 0, 20, 21)->m_Quests = {5};
    npc(c_NPC::kShop, 0, 22, 23)->m_Shop = {{40, 3}};
    npc(c_NPC::kShop, 0, 24, 25)->m_Shop = {{41, 3}};
    npc(c_NPC::kConverter, 0, 26, 27)->m_Shop = {{40, 3}};
    npc(c_NPC::kNoShop, kCave, 8, 9)->m_Quests = {5};
    game->m_SecretChests = {{450, kCave, 30, 4}, {500, 112, 5, 5}, {1200, 0, 40, 41}, {-1, 160, 2, 2}};
    game->m_MapEntrances[112] = {112, "vault", 70, 71};
    user->AddGathered(40, 4);

    expectViews({{"mainmap", 0, {{20, 21}, {22, 23}, {8, 9}, {66, 13}, {40, 41}}},
                 {"cave", kCave, {{8, 9}, {30, 4}}},
                 {"mine", kMine, {}}},
                "at first");
    user->m_BigData.m_QuestCompleted[5] = 1;
    user->AddGathered(40, 1);
    user->SetCondition(450, true);
    user->SetSpellKnown(10);
    expectViews({{"mainmap", 0, {{70, 70}, {40, 41}}}, {"cave", kCave, {}}, {"vault", 112, {{5, 5}}}},
                "after the quest, the rope and the chest, with the spell");
}

// The lone monster where it stands on its own map; the guarded spot while a guard lives and the
// unsolved spot until its three conditions are set, on the outside map only.
TEST_F(SecretPlacesTest, GuardedSpotsFollowTheirMonstersAndConditions) {
    monster(1100, "mainmap", true, 50, 51);
    monster(303, "mainmap", true, 1, 1);
    user->RemoveCondition(25, true);
    expectViews({{"mainmap", 0, {{50, 51}, {41, 107}, {115, 148}}}, {"cave", kCave, {}}}, "with the monsters");
    user->m_BigData.m_SpawnMonsters[1100].m_Placed = 0;
    user->m_BigData.m_SpawnMonsters[303].m_Placed = 0;
    user->SetCondition(25, true);
    expectViews({{"mainmap", 0, {}}}, "once they are gone");
}

}  // namespace
