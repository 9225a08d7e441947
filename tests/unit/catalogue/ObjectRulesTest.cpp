// Plans, object spawn points and seed slots at work on a small map.
#include "CatalogueFixture.h"
#include "game/c_RecipeList.h"
#include "game/c_SeedList.h"
#include "game/c_SpawnList.h"

namespace {

// Every test starts from these definitions. Max="-1" means the object has no limit, while 800 and
// 43 have small ones for the limit checks. Ids 52 and 472 lie 420 apart for the raised spawn. The
// plan ids run 0, 1, 2, 65, 3, so position and id part ways after the third plan.
const char* kObjects = R"(<root><Objects>
  <Object id="11" Resource="item_11" Label="obj_11" Max="-1" GiveAmount="2"/>
  <Object id="13" Resource="item_13" Label="obj_13" Max="-1"/>
  <Object id="15" Resource="item_15" Label="obj_15" Max="-1"/>
  <Object id="52" Resource="item_52" Label="obj_52" Max="-1"/>
  <Object id="472" Resource="item_472" Label="obj_472" Max="-1"/>
  <Object id="197" Resource="item_197" Label="obj_197" Max="-1"/>
  <Object id="200" Resource="item_200" Label="obj_200" Max="-1"/>
  <Object id="800" Resource="item_800" Label="obj_800" Max="1"/>
  <Object id="43" Resource="item_43" Label="obj_43" Max="2"/>
</Objects>
<plans>
  <plan id="0" name="p_club" create="800"><ingredient id="200" Nb="3"/></plan>
  <plan id="1" name="p_rope" create="15"><ingredient id="13" Nb="3"/><ingredient id="11" Nb="1"/></plan>
  <plan id="2" name="p_free" create="13"/>
  <plan id="65" name="p_extra" create="13"><ingredient id="200" Nb="1"/></plan>
  <plan id="3" name="p_none" create="13"><ingredient id="11"/></plan>
</plans></root>)";

}  // namespace

// Loads the shared objects and plans, then lets each test add its own spawns or seed slots through
// the same reader. Time, random rolls and the player's position are set by hand, so the results
// are exact.
class ObjectRulesTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        read(Objects, kObjects);
        // plan() indexes the list without a bounds check, so a short list has to stop here. A
        // fatal failure in SetUp keeps the test body from running.
        ASSERT_EQ(game->m_Recipes.size(), 5u);
    }
    // Takes a position in m_Recipes, not a plan id; m_RecipeLearned is indexed by id instead.
    c_RecipeList* plan(int i) { return game->m_Recipes[static_cast<size_t>(i)]; }
    // Adds a spawn read from one Spawn element on "mainmap".
    c_SpawnList* spawn(const std::string& attrs, const std::string& children = "") {
        // The counter is shared by all the tests of one process, so each call gets an id no
        // earlier spawn used, and no saved state left under it. The fixed ids 752, 1200 and 1201
        // must stay clear of the range it reaches.
        static int next = 1000;
        const int id = next++;
        // The attributes are pasted into the tag as they are, so callers must pass them quoted and
        // well formed. The map name sits on the parent element and applies to the spawn inside.
        read(Objects, "<root><Spawns map=\"mainmap\"><Spawn id=\"" + std::to_string(id) + "\" " + attrs + ">" +
                          children + "</Spawn></Spawns></root>");
        return game->FindSpawn(id);
    }
};

TEST_F(ObjectRulesTest, PlansCanBeMadeFromWhatIsOwned) {
    const struct {
        int wood, n;
        bool can;
    } rows[] = {{-1, 1, false}, {0, 1, false}, {2, 1, false}, {3, 1, true}, {5, 2, false}, {6, 2, true}, {9, 0, false}};
    // Plan 0 takes 3 of object 200 per piece, so two pieces need 6: 5 is refused and 6 passes. An
    // owned count of -1 stands for never owned, and asking for 0 pieces is refused even with 9 in
    // hand.
    for (const auto& row : rows) {
        own(200, row.wood);
        EXPECT_EQ(plan(0)->CanCreate(row.n), row.can) << row.wood << " x" << row.n;
    }
    // The result at its Max can no longer be made or listed; Max -1 is never reached.
    own(200, 9);
    // With 9 of object 200 there is enough for three pieces, so only the created count reaching
    // Max 1 can be the reason for a refusal.
    user->m_BigData.m_NbCreated[800] = 1;
    EXPECT_TRUE(plan(0)->GotMax());
    EXPECT_FALSE(plan(0)->CanCreate(1));
    EXPECT_FALSE(plan(0)->CanCreate());
    user->m_BigData.m_NbCreated[13] = 30000;
    EXPECT_FALSE(plan(2)->GotMax());
    // An ingredient asked in quantity 0 needs nothing, even never owned.
    EXPECT_TRUE(plan(4)->CanCreate(3));
}

// CanCreate() without a number asks only whether each ingredient was ever owned, unlike
// CanCreate(n), which compares quantities. Plan 1 passes below with 0 of object 13 left, though
// making one takes 3.
TEST_F(ObjectRulesTest, PlansAreListedAndLearnedOnceEveryIngredientWasOwned) {
    EXPECT_TRUE(plan(2)->CanCreate());  // no ingredients
    EXPECT_FALSE(plan(1)->CanCreate());
    own(13, 0);  // owned once, none left
    EXPECT_FALSE(plan(1)->CanCreate());
    game->CheckForAvailablerecipe();
    EXPECT_FALSE(user->m_BigData.m_RecipeLearned[1]);
    own(11, 2);
    EXPECT_TRUE(plan(1)->CanCreate());
    game->CheckForAvailablerecipe();
    // The second call must change nothing: a plan already learned is not announced again, which
    // the link counts of 1 below confirm.
    game->CheckForAvailablerecipe();
    EXPECT_TRUE(user->m_BigData.m_RecipeLearned[1]);
    EXPECT_TRUE(user->m_BigData.m_RecipeLearned[2]);
    EXPECT_EQ(links.count("LearnedRecipe 1"), 1u);
    EXPECT_EQ(links.count("LearnedRecipe 2"), 1u);
    // Plan 65 also waits for object 197 to be gathered once.
    own(200, 1);
    game->CheckForAvailablerecipe();
    EXPECT_FALSE(user->m_BigData.m_RecipeLearned[65]);
    // The plan's only ingredient, object 200, is already owned, so the gathered count is the one
    // thing that changes between the two checks.
    user->m_BigData.m_NbGathered[197] = 1;
    game->CheckForAvailablerecipe();
    EXPECT_TRUE(user->m_BigData.m_RecipeLearned[65]);
}

TEST_F(ObjectRulesTest, SpawnPlacesItsObjectWhenDueOnItsMap) {
    makeMap("mainmap", 10, 10);
    c_SpawnList* s = spawn(R"(ObjectId="11" posX="3" posY="4" timer="90")");
    ASSERT_TRUE(s);
    // Replaces the 90-second timer with a short wait. 2 - 1.5 leaves 0.5, which is not due yet;
    // the next second takes it below zero and the object is placed.
    s->m_Remaining = 2;
    s->update(1.5f);
    EXPECT_EQ(objectAt(3, 4), -1);
    EXPECT_EQ(s->Saved().m_Timer, 0);  // 0.5 s kept as whole seconds
    s->update(1.0f);
    EXPECT_EQ(objectAt(3, 4), 11);
    EXPECT_EQ(amountAt(3, 4), 2);  // the type's GiveAmount
    // The placed object keeps a link to its spawn, and the saved state records the tile, so both
    // sides have to agree after placing.
    EXPECT_EQ(tile(3, 4)->m_Object->m_Spawn, s);
    EXPECT_EQ(s->Saved().m_Placed, 1);
    EXPECT_EQ(s->Saved().m_PosX, 3);
    EXPECT_EQ(s->Saved().m_PosY, 4);
    // Placed: no more counting down.
    s->Saved().m_Timer = 55;
    // 55 is a marker: an update that still counted down would overwrite it.
    s->update(1);
    EXPECT_EQ(s->Saved().m_Timer, 55);

    // Picked up: due again after its timer (with up to 5 s either way from 15 s on).
    const struct {
        int timer, roll;
        float remaining;
    } rows[] = {{14, 0, 14}, {15, 0, 10}, {15, 10, 20}, {90, 7, 92}};
    for (const auto& row : rows) {
        s->timer = row.timer;
        links.rolls = {row.roll};
        // The wait is timer - 5 + roll from 15 s on: 15 with roll 0 gives 10, and 90 with roll 7
        // gives 92. At 14 the roll has no effect. The saved timer stays the plain one, without the
        // shift.
        s->HasBeenPickedUp();
        EXPECT_EQ(s->m_Remaining, row.remaining) << row.timer << "/" << row.roll;
        EXPECT_EQ(s->Saved().m_Timer, row.timer);
        EXPECT_EQ(s->Saved().m_Placed, 0);
        EXPECT_EQ(s->Saved().m_PosX, 0);
    }
}

TEST_F(ObjectRulesTest, SpawnWaitsForItsMapTheNightAndItsCondition) {
    makeMap("0_glimmer_cave", 10, 10);
    c_SpawnList* other = spawn(R"(ObjectId="11" posX="1" posY="1")");
    // Everything else about this spawn allows placing; only the name of the current map differs
    // from the "mainmap" it was read for.
    other->Spawn();
    EXPECT_EQ(objectAt(1, 1), -1);

    map->setName("mainmap");
    const struct {
        float time;
        bool placed;
    } night[] = {{79199, false}, {79200, true}, {14399, true}, {14400, false}, {0, true}};
    int column = 1;
    // Night runs past midnight: 79200 is the first value inside it and 14400 the first one
    // outside, so a plain low-to-high comparison would fail at 0. Each row has its own column, so
    // an object placed earlier cannot decide a later result.
    for (const auto& row : night) {
        c_SpawnList* s = spawn("ObjectId=\"13\" Time=\"night\" posY=\"2\" posX=\"" + std::to_string(column) + "\"");
        game->m_TimeOfDay = row.time;
        s->Spawn();
        EXPECT_EQ(objectAt(column, 2) == 13, row.placed) << row.time;
        ++column;
    }
    // A daytime value: the spawns below carry no Time attribute and must not depend on the night.
    game->m_TimeOfDay = 40000;
    c_SpawnList* gated = spawn(R"(ObjectId="13" posX="1" posY="3" Condition="590")");
    gated->Spawn();
    EXPECT_EQ(objectAt(1, 3), -1);
    user->SetCondition(590, true);
    gated->Spawn();
    EXPECT_EQ(objectAt(1, 3), 13);
    // A negative condition id is never set: nothing is read outside the flags.
    c_SpawnList* bad = spawn(R"(ObjectId="13" posX="2" posY="3" Condition="-7")");
    bad->Spawn();
    EXPECT_EQ(objectAt(2, 3), -1);
    // Challenge spawns wait for the challenge level.
    c_SpawnList* hard = spawn(R"(ObjectId="13" posX="3" posY="3" ChallengeLevel="1")");
    hard->update(1);
    EXPECT_EQ(objectAt(3, 3), -1);
    user->ChallengeLevel = 1;
    // The refused spawn stays due, so the next update places it without any reset.
    hard->update(1);
    EXPECT_EQ(objectAt(3, 3), 13);
}

TEST_F(ObjectRulesTest, SpawnOnThePlayersTileOrAnOccupiedTile) {
    makeMap("mainmap", 10, 10);
    links.hasPlayer = true;
    links.playerColumn = 5;
    links.playerRow = 5;
    const struct {
        const char* timer;
        bool placed;
    } rows[] = {{"9999", false}, {"30", false}, {"10000", true}, {"-1", true}};
    // The player stands on the target tile. Timers up to 9999 are held back there, while 10000 and
    // -1 are placed all the same. The tile is cleared before each row because all of them share
    // it.
    for (const auto& row : rows) {
        clearObject(5, 5);
        c_SpawnList* s = spawn(std::string(R"(ObjectId="13" posX="5" posY="5" timer=")") + row.timer + "\"");
        s->Spawn();
        EXPECT_EQ(objectAt(5, 5) == 13, row.placed) << row.timer;
    }
    // The timer of -1 gets past the player check, so only object 13, left by the last row above,
    // can stop this one.
    c_SpawnList* s = spawn(R"(ObjectId="11" posX="5" posY="5" timer="-1")");
    s->Spawn();
    EXPECT_EQ(objectAt(5, 5), 13);  // already taken
    EXPECT_EQ(s->Saved().m_Placed, 0);
    // A position outside the map (a damaged save) places nothing.
    c_SpawnList* out = spawn(R"(ObjectId="11" posX="40" posY="2")");
    out->Spawn();
    EXPECT_EQ(out->Saved().m_Placed, 0);
}

TEST_F(ObjectRulesTest, SpawnLimitsAndSpecialIds) {
    makeMap("mainmap", 10, 10);
    // At its Max gathered the object stops coming, and the timer is not saved.
    c_SpawnList* capped = spawn(R"(ObjectId="43" posX="1" posY="1")");
    // Object 43 has Max 2, so this count reaches it exactly. The 9 written next would be replaced
    // if update still saved its countdown.
    user->m_BigData.m_NbGathered[43] = 2;
    capped->Saved().m_Timer = 9;
    capped->update(1);
    EXPECT_EQ(objectAt(1, 1), -1);
    EXPECT_EQ(capped->Saved().m_Timer, 9);
    // Objects 50..68 come as the object 420 further on, once.
    c_SpawnList* raised = spawn(R"(ObjectId="52" posX="2" posY="1")");
    raised->Spawn();
    EXPECT_EQ(objectAt(2, 1), 472);
    // Only the spawn's ObjectId moves, 52 + 420 = 472; m_ObjectType still points to the definition
    // of 52. Code that needs the placed object must read ObjectId.
    EXPECT_EQ(raised->ObjectId, 472);
    EXPECT_EQ(raised->m_ObjectType->id, 52);
    raised->HasBeenPickedUp();
    clearObject(2, 1);
    // Makes the spawn due at once after the pickup. The second placing must give 472 again, not
    // 892: the raised id is outside 50..68 and is not raised twice.
    raised->m_Remaining = 0;
    raised->Spawn();
    EXPECT_EQ(objectAt(2, 1), 472);
    // Spawns 750..754 never place anything.
    read(Objects, R"(<root><Spawns map="mainmap"><Spawn id="752" ObjectId="13" posX="3" posY="1"/></Spawns></root>)");
    // The spawn is loaded and can be found; it is the call to Spawn that has no effect for this
    // id.
    game->FindSpawn(752)->Spawn();
    EXPECT_EQ(objectAt(3, 1), -1);
}

TEST_F(ObjectRulesTest, RandomSpawnsUseTheirTilesAndTheSavedPlace) {
    makeMap("mainmap", 10, 10);
    for (int c = 0; c < 10; ++c) retile(c, 7, 109);
    c_SpawnList* s = spawn(R"(ObjectId="13" posRandom="true" topleftX="2" topleftY="0" bottomrightX="4" bottomrightY="9")",
                           R"(<tilePossible id="tile_109"/>)");
    // The rolls are offsets from the top left corner: column 2 + 1 = 3 and row 0 + 7 = 7. Row 7 is
    // the one retiled to 109, so the first pick is already an allowed tile.
    links.rolls = {1, 7};
    s->Spawn();
    EXPECT_EQ(objectAt(3, 7), 13);
    EXPECT_EQ(s->posX, 3);
    // A spawn placed before comes back at its saved tile.
    user->m_BigData.m_SpawnObjects[1200] = s_SpawnState{6, 2, 1, 0, 0};
    // The saved state must be there before the spawn is read, because posX is taken from it during
    // loading. Tile (6, 2) was not retiled to 109, so a fresh search could not have chosen it.
    read(Objects, R"(<root><Spawns map="mainmap"><Spawn id="1200" ObjectId="13" posRandom="true">
        <tilePossible id="tile_109"/></Spawn></Spawns></root>)");
    c_SpawnList* back = game->FindSpawn(1200);
    EXPECT_EQ(back->posX, 6);
    back->Spawn();
    EXPECT_EQ(objectAt(6, 2), 13);
    // Saved as placed at (0, 0): reported, then used.
    user->m_BigData.m_SpawnObjects[1201] = s_SpawnState{0, 0, 1, 0, 0};
    // The saved place wins over posX and posY, so the object lands at (0, 0) and not at (4, 4).
    // Loading and placing each report under their own name.
    read(Objects, R"(<root><Spawns map="mainmap"><Spawn id="1201" ObjectId="11" posX="4" posY="4"/></Spawns></root>)");
    EXPECT_EQ(stats("SpawnObjectInitAt0"), 1u);
    game->FindSpawn(1201)->Spawn();
    EXPECT_EQ(objectAt(0, 0), 11);
    EXPECT_EQ(stats("SpawnObjectAt0"), 1u);
}

TEST_F(ObjectRulesTest, ARandomSpawnWithNoFreeTilePlacesNothingAndTriesAgain) {
    makeMap("mainmap", 10, 10);
    retile(6, 6, 109);
    // The single tile of the allowed kind is taken by an object that belongs to no spawn, so the
    // search has nowhere to go.
    game->m_CurrentMap->CreateNewObject(nullptr, game->FindObject(11), 6, 6, 1);
    c_SpawnList* s = spawn(R"(ObjectId="13" posRandom="true")", R"(<tilePossible id="tile_109"/>)");
    for (int turn = 0; turn < 3; ++turn) {
        s->Spawn();
        EXPECT_EQ(objectAt(0, 0), -1) << turn;
        EXPECT_EQ(s->Saved().m_Placed, 0) << turn;
    }
    // Said once, not at every turn.
    EXPECT_EQ(stats("SpawnObjectAt0"), 1u);
    clearObject(6, 6);
    // The failed turns leave the spawn usable: once the tile is free, the same object is placed
    // with no reset, and no further report is sent.
    s->Spawn();
    EXPECT_EQ(objectAt(6, 6), 13);
    EXPECT_EQ(s->Saved().m_Placed, 1);
    EXPECT_EQ(stats("SpawnObjectAt0"), 1u);
}

TEST_F(ObjectRulesTest, SeedSlotsGrowThroughTheirStages) {
    read(Objects, R"(<root><seeds><seed id="0"/><seed id="1"/></seeds></root>)");
    c_SeedList* bed = game->FindSeed(0);
    ASSERT_TRUE(bed);
    EXPECT_TRUE(bed->m_Empty);
    EXPECT_EQ(bed->GetTile(), 0);
    // An update also writes the slot to the save. An empty one is stored as 255 remaining with
    // plant -1.
    bed->update(1);
    EXPECT_EQ(user->m_BigData.m_SeedSlots[0].m_Remaining, 255);
    EXPECT_EQ(user->m_BigData.m_SeedSlots[0].m_Plant, -1);

    // Planted as the player plants: the seed's plant, growth time and stages.
    bed->m_ObjectId = 36;
    bed->m_Total = 60;
    bed->m_Remaining = 60;
    bed->m_NbSteps = 3;
    bed->m_Empty = false;
    const struct {
        float after;  // seconds grown
        int stage;
    } rows[] = {{0, 0}, {15, 0}, {21, 1}, {39, 1}, {40, 2}, {41, 2}, {59.5f, 2}, {60, 0}};
    float grown = 0;
    // Three steps over 60 seconds last 20 seconds each, so 39 is still stage 1 and 40 starts stage
    // 2. At 60 nothing remains and GetTile returns 0 again. The rows hold total seconds, so update
    // gets the difference, such as 21 - 15 = 6.
    for (const auto& row : rows) {
        bed->update(row.after - grown);
        grown = row.after;
        EXPECT_EQ(bed->GetTile(), row.stage) << row.after;
    }
    EXPECT_EQ(bed->m_Remaining, 0);
    // A grown slot is saved as 0 remaining with its plant kept, which tells it apart from an empty
    // one.
    EXPECT_EQ(user->m_BigData.m_SeedSlots[0].m_Remaining, 0);
    EXPECT_EQ(user->m_BigData.m_SeedSlots[0].m_Plant, 36);
}

TEST_F(ObjectRulesTest, SeedOfOneHundredSecondsSurvivesAReload) {
    read(Objects, R"(<root><seeds><seed id="7"/></seeds></root>)");
    c_SeedList* bed = game->FindSeed(7);
    bed->m_ObjectId = 36;
    bed->m_Total = 100;
    bed->m_Remaining = 100;
    bed->m_NbSteps = 3;
    bed->m_Empty = false;
    // Saves the slot without letting any time pass.
    bed->update(0);
    // A second object with the same id stands for the reload: it shares nothing with the first but
    // the saved slot that Init reads.
    c_SeedList again(7);
    again.Init();
    EXPECT_FALSE(again.m_Empty);
    EXPECT_EQ(again.m_Remaining, 100);
    EXPECT_EQ(again.m_Total, 100);
    EXPECT_EQ(again.m_NbSteps, 3);
    EXPECT_EQ(again.m_ObjectId, 36);
    EXPECT_EQ(again.GetTile(), 0);
    // A slot of another save that claims time left of a total of 0 shows no stage.
    user->m_BigData.m_SeedSlots[7] = s_SeedState{0, 50, 36, 3, 0};
    // A total of 0 gives no step length to work out a stage from, so GetTile has to answer 0
    // without relying on one.
    again.Init();
    EXPECT_EQ(again.GetTile(), 0);
}
