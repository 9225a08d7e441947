// Monster types and spawn points: the combat numbers, loot and gold, spawning by day and night, and
// what a kill leaves behind on a small map.
#include "CatalogueFixture.h"
#include "game/c_MonsterList.h"
#include "game/c_SpawnMonster.h"

namespace {

// Objects the drops refer to. The Max of 2 on 24 is there to be reached, the autoloot ones go to
// the pack instead of the ground, and 60 and 61 hand over another object in their place: 7 of 150,
// or 722.
const char* kCatalogue = R"(<root><Objects>
  <Object id="23" Resource="item_23" Label="obj_23" Max="-1"/>
  <Object id="24" Resource="item_24" Label="obj_24" Max="2"/>
  <Object id="31" Resource="item_31" Label="obj_31" Max="-1" autoloot="true"/>
  <Object id="39" Resource="item_39" Label="obj_39" Max="-1" Type="21" autoloot="true"/>
  <Object id="50" Resource="item_50" Label="obj_50" Max="-1"/>
  <Object id="60" Resource="item_60" Label="obj_60" Max="-1" autoloot="true" GiveItem="150" GiveAmount="7"/>
  <Object id="61" Resource="item_61" Label="obj_61" Max="-1" autoloot="true" GiveItem="722"/>
  <Object id="150" Resource="item_150" Label="obj_150" Max="-1"/>
  <Object id="610" Resource="item_610" Label="obj_610" Max="-1"/>
  <Object id="722" Resource="item_722" Label="obj_722" Max="-1"/>
</Objects></root>)";

}  // namespace

class MonsterRulesTest : public CatalogueTest {
protected:
    // The objects are read before any monster, whose drops name them by id.
    void SetUp() override {
        CatalogueTest::SetUp();
        read(Objects, kCatalogue);
    }
    // A monster type read from its attributes and children.
    c_MonsterList* monster(int id, const std::string& attrs, const std::string& children = "") {
        // Wraps one type in a whole document and runs it through the scene's reader; types read
        // earlier stay in the game, so a test can build up several under different ids.
        read(Monsters, "<root><Monsters><Monster id=\"" + std::to_string(id) + "\" Resource=\"m\" Label=\"m\" " + attrs +
                           ">" + children + "</Monster></Monsters></root>");
        return game->FindMonster(id);
    }
    c_SpawnMonster* spawn(int id, const std::string& attrs) {
        // Spawns made here belong to mainmap, so a test that wants them placed has to show a map
        // of that name.
        read(Monsters,
             "<root><Spawns map=\"mainmap\"><Spawn id=\"" + std::to_string(id) + "\" " + attrs + "/></Spawns></root>");
        return game->FindMonsterSpawn(id);
    }
};

TEST_F(MonsterRulesTest, HitPointsDamageAndExperience) {
    // Challenge and player level are set on the user before each type is read and asked. Some rows
    // show one factor at a time: at level 10, an HP of 2 lifts hit points from 456 to 684 and
    // experience from 64 to 74 but leaves damage at 276, while the last row differs from the first
    // by LessExp alone, which cuts experience from 3 to 1.
    const struct {
        const char* attrs;
        int challenge, playerLevel;
        int hp, damage, exp;
    } rows[] = {
        {R"(Level="0")", 0, 1, 70, 36, 3},
        {R"(Level="1" HP="-3" Damage="-4" Coin="2")", 0, 1, 44, 19, 1},
        {R"(Level="5")", 0, 1, 196, 116, 25},
        {R"(Level="10")", 0, 1, 456, 276, 64},
        {R"(Level="10" HP="2")", 0, 1, 684, 276, 74},
        {R"(Level="25" HP="5")", 0, 1, 21760, 1376, 382},
        {R"(Level="0" HP="5" boss="true")", 1, 1, 3500, 38, 20},
        {R"(Level="12" HP="2" Damage="2" boss="true")", 1, 3, 9390, 367, 402},
        {R"(Level="8" HP="1" Damage="1")", 1, 10, 515, 165, 32},
        {R"(Level="3")", 0, 5, 134, 58, 8},
        {R"(Level="4" animal="true")", 0, 1, 0, 88, 0},
        {R"(Level="4" chicken="true")", 0, 1, 0, 88, 0},
        {R"(Level="0" LessExp="")", 0, 1, 70, 36, 1},
    };
    int id = 1;
    for (const auto& row : rows) {
        user->ChallengeLevel = row.challenge;
        user->Level = row.playerLevel;
        const c_MonsterList* m = monster(id++, row.attrs);
        // Stops the test here, since the checks below follow the pointer.
        ASSERT_TRUE(m) << row.attrs;
        EXPECT_EQ(m->GetHP(), row.hp) << row.attrs;
        EXPECT_EQ(m->GetDamage(), row.damage) << row.attrs;
        EXPECT_EQ(m->GetExp(), row.exp) << row.attrs;
    }
    EXPECT_EQ(c_MonsterList::BaseDamage(1), 40);
    EXPECT_EQ(c_MonsterList::BaseDamage(25), 830);
    // Past level 25 the base falls back to the value of level 1.
    EXPECT_EQ(c_MonsterList::BaseDamage(26), 40);
}

TEST_F(MonsterRulesTest, LootRollsInFileOrderAndPaysGoldExactly) {
    const c_MonsterList* m = monster(1, "", R"(<drop id="24" chance="100"/><drop id="23" chance="50" Nb="4"/>)");
    // A drop comes when its roll is below its chance, so 99 still meets a chance of 100.
    links.rolls = {99};
    s_Loot loot = m->FindLoot();
    EXPECT_EQ(loot.id, 24);
    EXPECT_EQ(loot.quantity, 1);
    // At its Max gathered the first drop is passed over; a roll at the chance misses.
    user->m_BigData.m_NbGathered[24] = 2;
    links.rolls = {0, 49};
    loot = m->FindLoot();
    EXPECT_EQ(loot.id, 23);
    EXPECT_EQ(loot.quantity, 4);
    // The first drop uses up a roll even when it is passed over. Were it not so, the second would
    // get the 0 here and hit, instead of 50 missing a chance of 50.
    links.rolls = {0, 50};
    EXPECT_FALSE(m->FindLoot().found());
    EXPECT_FALSE(monster(2, "")->FindLoot().found());

    // n x 1.3 truncated, exactly: 10 x 1.3 is 13 however the compiler evaluates floating point, and
    // 180 x 1.3 is 234 where single precision comes to 233.99998.
    const struct {
        // object and n are read, id and quantity expected. Object 150 takes x 1.3 once, while 50
        // turns into 150 and takes it twice with a cut after each: 16 -> 20 -> 26, where 16 x 1.69
        // in one step would give 27. The last row goes 30000 -> 39000 -> 50700, so the quantity
        // has to be wider than a signed 16-bit number.
        int object, n, id, quantity;
    } gold[] = {{150, 7, 150, 9},     {50, 7, 150, 11},    {150, 8, 150, 10},   {50, 8, 150, 13},
                {150, 10, 150, 13},   {50, 10, 150, 16},   {150, 16, 150, 20},  {50, 16, 150, 26},
                {150, 20, 150, 26},   {50, 20, 150, 33},   {150, 180, 150, 234}, {50, 180, 150, 304},
                {150, 190, 150, 247}, {50, 140, 150, 236}, {50, 30000, 150, 50700}};
    // Starts past the two types above, so they are not read over.
    int id = 10;
    for (const auto& row : gold) {
        const c_MonsterList* g = monster(id++, "", "<drop id=\"" + std::to_string(row.object) + "\" chance=\"100\" Nb=\"" +
                                                      std::to_string(row.n) + "\"/>");
        // No rolls are left, so Rand() gives 0 and the chance of 100 hits.
        loot = g->FindLoot();
        EXPECT_EQ(loot.id, row.id) << row.object << " x" << row.n;
        EXPECT_EQ(loot.quantity, row.quantity) << row.object << " x" << row.n;
    }
}

TEST_F(MonsterRulesTest, GoldOfAKill) {
    const struct {
        const char* attrs;
        // The second roll is added to three quarters of the base: 200 gives 150 + 15 = 165 or 150
        // + 14 = 164, which after x 1.3 and the final tenth ends at 21.5 or 21.3 and pays 22 or
        // 21.
        std::deque<int> rolls;
        int gold;
    } rows[] = {
        {R"(Level="1" Coin="2")", {0}, 1},                 // 4 -> 5.2 -> 0.5, rounded away from 0
        {R"(Level="1" Coin="0")", {0}, 0},
        {R"(Level="3" Coin="1")", {0}, 1},                  // 12 x 0.5 = 6 -> 5 -> 6.5 -> 7 -> 0.7
        {R"(Level="5" Coin="3")", {0, 0}, 3},               // 30 -> 23 -> 29.9 -> 30 -> 3
        {R"(Level="5" Coin="3")", {0, 14}, 5},              // 30 -> 37 -> 48.1 -> 48 -> 4.8
        {R"(Level="5" Coin="3")", {0, 29}, 5},              // r2 mod 15 = 14 again
        {R"(Level="2" Coin="5" boss="true")", {0, 0}, 10},  // base 40: 100 -> 75 -> 97.5 -> 98 -> 9.8
        {R"(Level="20" Coin="5")", {0, 15}, 22},            // 200 -> 165 -> 214.5 -> 215 -> 21.5
        {R"(Level="20" Coin="5")", {0, 14}, 21},            // 164 -> 213.2 -> 213 -> 21.3
    };
    int id = 1;
    for (const auto& row : rows) {
        const c_MonsterList* m = monster(id++, row.attrs);
        links.rolls = row.rolls;
        EXPECT_EQ(m->Dropcurrency(), row.gold) << row.attrs;
    }
    // The seventh row is the boss. Its stored amount stays at the base of 40; the 100 is worked
    // out at the kill.
    EXPECT_EQ(game->FindMonster(7)->m_CoinAmount, 40);
}

TEST_F(MonsterRulesTest, NightSpawnsWaitForTheNightUnlessForced) {
    makeMap("mainmap", 12, 12);
    // tile_100 is what makeMap lays everywhere, so the ground does not stand in the way.
    monster(3, R"(Level="2")", R"(<tilePossible id="tile_100"/>)");
    c_SpawnMonster* bat = spawn(410, R"(MonsterId="3" posX="4" posY="4" Time="night" timer="60")");
    // This counts as day and 79200 below as night.
    game->m_TimeOfDay = 40000;
    bat->Spawn(false);
    EXPECT_FALSE(tile(4, 4)->m_Monster);
    bat->Spawn(true);
    ASSERT_TRUE(tile(4, 4)->m_Monster);
    EXPECT_EQ(tile(4, 4)->m_Monster->m_SpawnMonster, bat);
    EXPECT_EQ(bat->Saved().m_Placed, 1);

    c_SpawnMonster* other = spawn(411, R"(MonsterId="3" posX="5" posY="4" Time="night")");
    game->m_TimeOfDay = 79200;
    // It is night already, so the intro is the one thing holding update back.
    user->IntroCompleted = false;
    other->update(1);
    EXPECT_FALSE(tile(5, 4)->m_Monster);  // nothing during the intro
    user->IntroCompleted = true;
    other->update(1);
    EXPECT_TRUE(tile(5, 4)->m_Monster);
    // Not on the player's tile, nor where a monster stands, nor on the map border.
    links.hasPlayer = true;
    links.playerColumn = 6;
    links.playerRow = 4;
    // Forced and with no Time set, so the player's tile is the reason for the refusal.
    spawn(412, R"(MonsterId="3" posX="6" posY="4")")->Spawn(true);
    EXPECT_FALSE(tile(6, 4)->m_Monster);
    c_SpawnMonster* second = spawn(413, R"(MonsterId="3" posX="4" posY="4")");
    second->Spawn(true);
    // The earlier monster stays and the newcomer is not recorded as placed.
    EXPECT_EQ(tile(4, 4)->m_Monster->m_SpawnMonster, bat);
    EXPECT_EQ(second->Saved().m_Placed, 0);
    c_SpawnMonster* edge = spawn(414, R"(MonsterId="3" posX="0" posY="4")");
    edge->Spawn(true);
    EXPECT_EQ(edge->Saved().m_Placed, 0);
}

TEST_F(MonsterRulesTest, RandomPlacesAndTheTilesBesideThePlayer) {
    makeMap("mainmap", 12, 12);
    monster(1, "", R"(<tilePossible id="tile_102"/>)");
    // Column 8 is the one place the type accepts, so the rolls have to lead there.
    for (int r = 0; r < 12; ++r) retile(8, r, 102);
    c_SpawnMonster* slime = spawn(400, R"(MonsterId="1" posRandom="true" topleftX="6" topleftY="2" bottomrightX="9" bottomrightY="3")");
    // Offsets from the top left corner of the area: 6 + 2 = 8 and 2 + 1 = 3.
    links.rolls = {2, 1};
    slime->Spawn(false);
    EXPECT_TRUE(tile(8, 3)->m_Monster);
    // The chosen cell is written back to the spawn point.
    EXPECT_EQ(slime->posX, 8);
    EXPECT_EQ(slime->posY, 3);
    // Alive at (0, 0) after a restart: reported and placed anew.
    user->m_BigData.m_SpawnMonsters[401] = s_SpawnState{0, 0, 1, 0, 0};
    c_SpawnMonster* lost = spawn(401, R"(MonsterId="1" posRandom="true")");
    // Without an area the offsets count from (0, 0), so the rolls are the cell itself.
    links.rolls = {8, 5};
    lost->Spawn(true);
    EXPECT_EQ(stats("BugMonsterPos0"), 1u);
    EXPECT_TRUE(tile(8, 5)->m_Monster);
    // Spawns 1110..1119 appear beside the player on the first "tile_502" to the left, right or above.
    links.hasPlayer = true;
    links.playerColumn = 4;
    links.playerRow = 7;
    // Both the right and the upper neighbour qualify, and the right one is tried first. Their tile
    // is not the tile_102 the type asks for, so these spawns go by their own rule.
    retile(5, 7, 502);
    retile(4, 6, 502);
    c_SpawnMonster* story = spawn(1112, R"(MonsterId="1" posRandom="true")");
    story->Spawn(true);
    EXPECT_TRUE(tile(5, 7)->m_Monster);
    retile(5, 7, 100);
    c_SpawnMonster* below = spawn(1113, R"(MonsterId="1" posRandom="true")");
    // With no tile_502 left beside the player, the spawn falls back to the tile below, (4, 8),
    // though it is plain ground.
    retile(4, 6, 100);
    below->Spawn(true);
    EXPECT_TRUE(tile(4, 8)->m_Monster);
}

TEST_F(MonsterRulesTest, ARandomPlaceWithNoFreeTilePlacesNothingAndTriesAgain) {
    makeMap("mainmap", 12, 12);
    monster(1, "", R"(<tilePossible id="tile_102"/>)");
    // The one tile the type accepts, taken below by another spawn point.
    retile(5, 5, 102);
    c_SpawnMonster* wanderer = spawn(402, R"(MonsterId="1" posRandom="true")");
    spawn(403, R"(MonsterId="1" posX="5" posY="5")")->Spawn(true);
    ASSERT_TRUE(tile(5, 5)->m_Monster);
    // Repeated, because a failed turn must leave the spawn point able to try again. Rand() gives 0
    // throughout, which points at the corner (0, 0), so a monster put on the drawn cell regardless
    // would show up there.
    for (int turn = 0; turn < 3; ++turn) {
        wanderer->Spawn(true);
        EXPECT_EQ(wanderer->Saved().m_Placed, 0) << turn;
        EXPECT_FALSE(tile(0, 0)->m_Monster) << turn;
    }
    // Nothing was put on the corner, so nothing there was refused and reported either.
    EXPECT_EQ(stats("BugPlaceMonster"), 0u);
    // The tile frees up: the next turn places the monster.
    map->TileAt(5, 5)->SetMonster(nullptr, false, true);
    // The draws are still 0, so reaching (5, 5) takes more than the drawn numbers.
    wanderer->Spawn(true);
    EXPECT_EQ(wanderer->Saved().m_Placed, 1);
    EXPECT_EQ(tile(5, 5)->m_Monster->m_SpawnMonster, wanderer);
}

TEST_F(MonsterRulesTest, DropsGoWhereTheyFit) {
    makeMap("mainmap", 8, 8);
    tile(4, 3)->m_TileNumber = 100;
    // Each setup changes the monster's tile or its east neighbour, and east tells whether a drop
    // may then move there. Walls count on the edge between the two from either side, and water
    // (block 2) takes drops from water but not from ground.
    const struct {
        const char* what;
        std::function<void(c_Tile*, c_Tile*)> setup;  // (monster's tile, east neighbour)
        bool east;
    } rows[] = {
        {"free", [](c_Tile*, c_Tile*) {}, true},
        {"monster there", [](c_Tile*, c_Tile* e) { e->m_Monster = reinterpret_cast<c_MapMonster*>(1); }, false},
        {"blocked", [](c_Tile*, c_Tile* e) { e->block = 1; }, false},
        {"blocked kind 5", [](c_Tile*, c_Tile* e) { e->block = 5; }, false},
        {"wall on the source", [](c_Tile* s, c_Tile*) { s->nocrosseast = true; }, false},
        {"wall on the target", [](c_Tile*, c_Tile* e) { e->nocrosswest = true; }, false},
        {"wall elsewhere", [](c_Tile*, c_Tile* e) { e->nocrosseast = true; }, true},
        {"water beside ground", [](c_Tile*, c_Tile* e) { e->block = 2; }, false},
        {"water beside water", [](c_Tile* s, c_Tile* e) { s->block = 2; e->block = 2; }, true},
        {"object there", [](c_Tile*, c_Tile*) {}, false},
        {"exit", [](c_Tile*, c_Tile* e) { e->m_IsTransition = true; }, false},
    };
    for (const auto& row : rows) {
        // Rows share one map, so what the last one left is cleared first.
        for (c_Tile* t : map->tiles) {
            delete t->m_Object;
            t->m_Object = nullptr;
            t->m_Monster = nullptr;
            t->block = 0;
            t->m_IsTransition = false;
            for (int d = 0; d < 4; ++d) t->SetWall(d, false);
        }
        const std::string what = row.what;
        row.setup(tile(3, 3), tile(4, 3));
        // Placed here because the setups capture nothing and cannot reach the game.
        if (what == "object there") game->m_CurrentMap->CreateNewObject(nullptr, game->FindObject(23), 4, 3, 1);
        c_SpawnMonster probe(1);
        EXPECT_EQ(probe.CanDropTo(3, 3, 1, 0), row.east) << row.what;
        // The marker of 1 is no real monster and must be gone before the map, which owns its
        // monsters, is released.
        tile(4, 3)->m_Monster = nullptr;
    }
    c_SpawnMonster probe(1);
    EXPECT_FALSE(probe.CanDropTo(7, 3, 1, 0));  // outside the map
    links.hasPlayer = true;
    links.playerColumn = 3;
    links.playerRow = 2;
    // The same source with a step south is accepted below, so it is the player that blocks.
    EXPECT_FALSE(probe.CanDropTo(3, 3, 0, -1));  // the player's tile
    EXPECT_TRUE(probe.CanDropTo(3, 3, 0, 1));
}

TEST_F(MonsterRulesTest, AKillLeavesLootGoldAndATimer) {
    makeMap("mainmap", 8, 8);
    monster(1, R"(Level="1" Coin="2")", R"(<drop id="23" chance="100" Nb="3"/>)");
    c_SpawnMonster* slime = spawn(400, R"(MonsterId="1" posX="3" posY="3" timer="120")");
    // Set by hand, as the monster was not spawned, so that the kill has something to reset.
    slime->Saved().m_Placed = 1;
    // Rolls: respawn offset, loot, gold.
    links.rolls = {10, 0, 0};
    // False, as the loot is left on the ground; the autoloot kills further down return true.
    EXPECT_FALSE(slime->HasBeenKilled(3, 3, false));
    // The roll of 10 shifts the 120 by 5, and the saved state gets the same number.
    EXPECT_EQ(slime->m_Remaining, 125);
    EXPECT_EQ(slime->Saved().m_Placed, 0);
    EXPECT_EQ(slime->Saved().m_Timer, 125);
    EXPECT_EQ(objectAt(3, 3), 23);
    EXPECT_EQ(amountAt(3, 3), 3);
    EXPECT_EQ(objectAt(4, 3), 150);  // the gold goes east of the loot
    // Level 1 with Coin 2 and a roll of 0 pays 1, as in GoldOfAKill.
    EXPECT_EQ(amountAt(4, 3), 1);
    EXPECT_EQ(links.count("SetAmbient"), 1u);

    // With the tile taken, one unit of loot goes to the first free neighbour: east, west, south, north.
    links.rolls = {0, 0, 0};
    slime->HasBeenKilled(3, 3, false);
    // (3, 3) holds the first loot and (4, 3) the gold, so the loot goes west, cut from 3 to 1, and
    // the gold, coming after it, goes south.
    EXPECT_EQ(objectAt(2, 3), 23);
    EXPECT_EQ(amountAt(2, 3), 1);
    EXPECT_EQ(objectAt(3, 4), 150);
    // Nowhere left but the player's tile for the gold.
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
            if (!tile(c, r)->m_Object) game->m_CurrentMap->CreateNewObject(nullptr, game->FindObject(23), c, r, 1);
    links.hasPlayer = true;
    links.playerColumn = 6;
    links.playerRow = 6;
    // The player's tile becomes the one empty cell. CanDropTo refuses it, but gold may still use
    // it as a last resort.
    clearObject(6, 6);
    links.rolls = {0, 0, 0};
    slime->HasBeenKilled(3, 3, false);
    EXPECT_EQ(objectAt(6, 6), 150);

    // A short timer has no offset; a timer of -1 never comes back.
    c_SpawnMonster* quick = spawn(401, R"(MonsterId="1" timer="9")");
    // The 10 would have shifted a long timer; 9 stays as it is.
    links.rolls = {10, 99, 0};
    quick->HasBeenKilled(1, 1, false);
    EXPECT_EQ(quick->m_Remaining, 9);
    c_SpawnMonster* once = spawn(402, R"(MonsterId="1" timer="-1")");
    once->HasBeenKilled(1, 1, false);
    EXPECT_EQ(once->m_Remaining, c_SpawnMonster::kNever);
    EXPECT_EQ(once->Saved().m_Timer, c_SpawnMonster::kNever);
}

TEST_F(MonsterRulesTest, NightMonstersTakenAtDaybreakLeaveNothing) {
    makeMap("mainmap", 8, 8);
    monster(3, R"(Level="2" Coin="3")", R"(<drop id="23" chance="100"/>)");
    c_SpawnMonster* bat = spawn(410, R"(MonsterId="3" Time="night" timer="60")");
    links.rolls = {0, 0, 0};
    // The last argument says the monster was taken away rather than killed. A certain drop and
    // coins would otherwise be left, and the night spawn gets 1 instead of its 60, so it is due
    // again almost at once.
    EXPECT_FALSE(bat->HasBeenKilled(2, 2, true));
    EXPECT_EQ(bat->m_Remaining, 1);
    EXPECT_EQ(bat->Saved().m_Timer, 1);
    // The whole map is searched, since drops can land beside the kill.
    for (c_Tile* t : map->tiles) EXPECT_FALSE(t->m_Object);
    // A day spawn taken away waits its full timer, still without loot.
    c_SpawnMonster* day = spawn(411, R"(MonsterId="3" timer="60")");
    links.rolls = {5, 0, 0};
    day->HasBeenKilled(2, 2, true);
    EXPECT_EQ(day->m_Remaining, 60);
    for (c_Tile* t : map->tiles) EXPECT_FALSE(t->m_Object);
}

TEST_F(MonsterRulesTest, LootThatGoesStraightToThePack) {
    makeMap("mainmap", 8, 8);
    monster(1, "", R"(<drop id="31" chance="100" Nb="2"/>)");
    monster(2, "", R"(<drop id="39" chance="100"/>)");
    monster(4, "", R"(<drop id="60" chance="100" Nb="3"/>)");
    monster(5, "", R"(<drop id="61" chance="100" Nb="3"/>)");
    c_SpawnMonster* crawler = spawn(420, R"(MonsterId="1" timer="5")");
    links.animation = "Obtient_Devant";
    links.rolls = {0, 0};
    EXPECT_TRUE(crawler->HasBeenKilled(3, 3, false));
    // The pack and the gathered count both rise by the drop's 2, and the tile stays empty.
    EXPECT_EQ(owned(31), 2);
    EXPECT_EQ(user->m_BigData.m_NbGathered[31], 2);
    EXPECT_FALSE(tile(3, 3)->m_Object);
    EXPECT_EQ(links.count("AutoEquip 31"), 1u);
    EXPECT_EQ(links.count("sound sound_pickup_item 100"), 1u);
    EXPECT_EQ(links.count("sound sound_got_special_item 80"), 1u);
    for (const char* t : {"tutorial 2 31", "tutorial 30 31", "tutorial 3 31", "tutorial 27 31"})
        EXPECT_EQ(links.count(t), 1u) << t;
    EXPECT_EQ(links.count("SetBeep"), 1u);
    EXPECT_EQ(links.count("SetFood 0"), 1u);  // the chosen food (none) is not held

    // A half heart raises the maximum and heals.
    user->MaxHP = 90;
    // Well below the maximum, so that healing shows: the kill lifts both to 120.
    user->Hp = 10;
    spawn(421, R"(MonsterId="2")")->HasBeenKilled(3, 3, false);
    EXPECT_EQ(user->MaxHP, 120);
    EXPECT_EQ(user->Hp, 120);
    EXPECT_EQ(user->m_BigData.m_NbGathered[39], 1);
    // Gold granted in another's place comes as the type's GiveAmount.
    const int coins = user->Coin;
    spawn(422, R"(MonsterId="4")")->HasBeenKilled(3, 3, false);
    // 7 is GiveAmount as it stands, neither the drop's 3 nor 7 x 1.3.
    EXPECT_EQ(user->Coin, coins + 7);

    // The finds that use up object 610: none held gives nothing; never more than held.
    c_SpawnMonster* jar = spawn(423, R"(MonsterId="5")");
    // Cleared so that the empty check below covers this kill alone.
    links.calls.clear();
    EXPECT_TRUE(jar->HasBeenKilled(3, 3, false));
    EXPECT_EQ(owned(722), -1);
    EXPECT_TRUE(links.calls.empty());
    own(610, 2);
    // The drop asks for 3 and 2 of 610 are held, so 2 are given and the 610 are used up.
    jar->HasBeenKilled(3, 3, false);
    EXPECT_EQ(owned(722), 2);
    EXPECT_EQ(owned(610), 0);

    // A gathered count near its top stops there instead of wrapping to nothing.
    user->m_BigData.m_NbGathered[31] = static_cast<int16_t>(65534);
    links.rolls = {0, 0};
    EXPECT_TRUE(spawn(424, R"(MonsterId="1" timer="5")")->HasBeenKilled(3, 3, false));
    // 65534 + 2 would wrap to 0 in 16 bits. The value is stored through a signed cast and
    // GetNbGathered gives it back as unsigned, so the top is 65535.
    EXPECT_EQ(user->GetNbGathered(31), 65535);
}

TEST_F(MonsterRulesTest, KillCountsOpenTheStory) {
    makeMap("mainmap", 8, 8);
    monster(37, "");
    monster(74, "");
    monster(112, "");
    c_SpawnMonster* s = spawn(300, R"(MonsterId="37")");
    // The count is set by hand on both sides of the threshold: 4 does not open the condition, 5
    // does.
    user->m_BigData.m_MonsterKilled[37] = 4;
    s->HasBeenKilled(2, 2, false);
    EXPECT_FALSE(user->HasCondition(171));
    user->m_BigData.m_MonsterKilled[37] = 5;
    s->HasBeenKilled(2, 2, false);
    // A further kill with the condition already set must not play the sound again.
    s->HasBeenKilled(2, 2, false);
    EXPECT_TRUE(user->HasCondition(171));
    EXPECT_EQ(links.count("sound sound_push_button 100"), 1u);

    c_SpawnMonster* guard = spawn(5141, R"(MonsterId="74" timer="30")");
    c_SpawnMonster* boss = spawn(5142, R"(MonsterId="74" timer="30")");
    user->m_BigData.m_MonsterKilled[74] = 1;
    // Killing one of the pair ends both: the guard gets no further timer, and the boss, though not
    // killed, is saved as not coming back.
    guard->HasBeenKilled(2, 2, false);
    EXPECT_EQ(guard->timer, c_SpawnMonster::kNever);
    EXPECT_EQ(boss->Saved().m_Timer, c_SpawnMonster::kNever);

    spawn(5000, R"(MonsterId="112")")->HasBeenKilled(2, 2, false);
    EXPECT_TRUE(user->HasCondition(763));
    EXPECT_EQ(links.count("SetCutscene"), 1u);
    // The recorder leaves out the transit's last argument, so just the map and cell are checked.
    EXPECT_EQ(links.count("transit 4_volcano4 18 12"), 1u);
}

TEST_F(MonsterRulesTest, SpawnTimersCountDownAndSave) {
    // Another map than the spawn's, so the timer can run down without a monster appearing.
    makeMap("0_glimmer_cave", 8, 8);
    monster(4, "");
    c_SpawnMonster* s = spawn(420, R"(MonsterId="4" posX="3" posY="3" ChallengeLevel="1")");
    s->m_Remaining = 30;
    s->update(10);
    EXPECT_EQ(s->m_Remaining, 30);  // waits for the challenge level
    user->ChallengeLevel = 1;
    s->update(10);
    EXPECT_EQ(s->m_Remaining, 20);
    EXPECT_EQ(s->Saved().m_Timer, 20);
    // 25 is more than the 20 left, and the timer stops at 0 instead of going negative.
    s->update(25);
    EXPECT_EQ(s->m_Remaining, 0);
    EXPECT_FALSE(tile(3, 3)->m_Monster);  // another map is shown
    map->setName("mainmap");
    s->map = "mainmap";
    // The timer is already at 0, so a short step is enough once the spawn's map is the one shown.
    s->update(0.1f);
    EXPECT_TRUE(tile(3, 3)->m_Monster);
    s->StopSpawning();
    // The monster no longer counts as placed, and the saved timer says it is not coming back.
    EXPECT_EQ(s->Saved().m_Placed, 0);
    EXPECT_EQ(s->Saved().m_Timer, c_SpawnMonster::kNever);
}
