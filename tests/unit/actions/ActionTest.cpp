// The context button's code and what pressing it does.
#include "ActionFixture.h"

namespace {

// Catalogue ids for the monster rows. A worn weapon's id is itself the button's code, so kSword is
// both put in the equipment and expected as a result.
constexpr int kSword = 210, kNet = 610;

}  // namespace

// What the button offers for the tile faced (and the own tile), one fixture per row: the player
// stands on (1, 1) of a 3 x 3 map facing right, toward (2, 1).
TEST_F(ActionTest, ContextButtonCodes) {
    // One case: cells and extra build the map, setUp then changes the finished map or the player's
    // state, and code is the value expected in CurrentItem. Codes from 0 up are object ids,
    // negative ones are actions or, at -1, nothing to do.
    struct Row {
        const char* what;
        std::function<std::string(int, int)> cells;
        std::string extra;
        std::function<void(c_Map*)> setUp;
        int code;
    };
    // The returned function keeps only the pointer, so attrs has to outlive the row; the string
    // literals passed below do.
    auto cell = [](const char* attrs) {
        return [attrs](int x, int y) { return x == 2 && y == 1 ? std::string(attrs) : std::string(); };
    };
    // Captures by value because the returned function runs later, in the loop over the rows. The
    // currency decides a shop's code: 150 gives -6, while 175 gives -10.
    auto npc = [this](int kind, int currency) {
        return [this, kind, currency](c_Map* m) {
            addNPC("npc", kind);
            game->m_NPCs.back()->Currency = currency;
            c_TileSpecialInfo& info = m->TileAt(2, 1)->Info();
            info.m_NPC = game->m_NPCs.back();
            info.m_NPCSprite = new c_Sprite();
        };
    };
    // Monster type 3 and spawn 30 are reused once they exist, since the rows share one game. Both
    // flags are therefore written each time, or a chicken row would leak into the next one.
    auto monster = [this](bool chicken, bool animal, bool net, int weapon) {
        return [=, this](c_Map* m) {
            c_MonsterList* type = game->FindMonster(3) ? game->FindMonster(3) : addMonsterType(3, false);
            type->chicken = chicken;
            type->animal = animal;
            monsterOn(m, 2, 1, game->FindMonsterSpawn(30) ? game->FindMonsterSpawn(30) : spawnOf(30, 3));
            item(kNet, 0);
            // -1 is the count of an object not owned, the same value the loop resets the whole
            // inventory to.
            own(kNet, net ? 1 : -1);
            item(kSword, 9);
            user->Equipment->m_Items[0] = weapon;
        };
    };
    // The two wall rows differ on purpose: a shop keeps its code -6 across a wall, while a bed
    // behind the same wall falls to -1.
    const Row rows[] = {
        {"nothing", {}, "", {}, -1},
        {"a bed", cell("Sleep=\"\""), "", {}, -2},
        {"a work bench", cell("WorkbenchTool=\"0\""), "", {}, -4},
        {"a shop in gold", {}, "", npc(c_NPC::kShop, 150), -6},
        {"a shop in object 175", {}, "", npc(c_NPC::kShop, 175), -10},
        {"a converter", {}, "", npc(c_NPC::kConverter, 150), -7},
        {"a shop behind a wall",
         [](int x, int y) { return x == 1 && y == 1 ? std::string("nocrosseast=\"\"") : ""; }, "",
         npc(c_NPC::kShop, 150), -6},
        {"a bed behind a wall",
         [](int x, int y) {
             // The wall is on the player's own cell, closing its east side, and the bed lies on
             // the cell beyond.
             return x == 1 && y == 1 ? std::string("nocrosseast=\"\"") : x == 2 && y == 1 ? "Sleep=\"\"" : "";
         },
         "",
         {},
         -1},
        {"a chicken with the net", {}, "", monster(true, false, true, -1), -9},
        {"a chicken without the net", {}, "", monster(true, false, false, kSword), -5},
        {"a monster, a sword worn", {}, "", monster(false, false, false, kSword), kSword},
        {"a monster, bare hands", {}, "", monster(false, false, false, -1), -5},
        {"an animal", {}, "", monster(false, true, false, kSword), -1},
        {"a tree and the axe",
         {},
         "",
         [this](c_Map* m) {
             // Object 40 names 601 as its tool, so owning 601 makes the button offer 601. The next
             // row leaves out only the ownership and gets -5.
             item(601, 1);
             item(40, 0, 601);
             own(601, 1);
             lay(m, 40, 2, 1);
         },
         601},
        {"a tree without the axe",
         {},
         "",
         [this](c_Map* m) {
             item(601, 1);
             item(40, 0, 601);
             lay(m, 40, 2, 1);
         },
         -5},
        {"a find whose treasure map is not owned",
         {},
         "",
         [this](c_Map* m) {
             // Treasure map 118 is at -1 after the loop's reset, so the find lying there is not
             // offered.
             item(41, 0)->TreasureMap = 118;
             lay(m, 41, 2, 1);
         },
         -1},
        {"a condition button",
         cell("AcceptCondition=\"40\""),
         "<conditions><tile name=\"tile_201\" posX=\"2\" posY=\"1\" condition=\"40\" Button=\"\"/></conditions>",
         {},
         -5},
        {"an empty seed slot with a full can",
         {},
         "",
         [this](c_Map* m) {
             // The same slot goes into the game's list and onto the faced tile, so both refer to
             // one object.
             auto* slot = new c_SeedList(0);
             game->m_Seeds.push_back(slot);
             m->TileAt(2, 1)->Info().m_Seed = slot;
             item(612, 0);
             own(612, 1);
         },
         612},
        {"a paid object with the gold", cell("AcceptCondition=\"41\""),
         "<conditions><tile name=\"tile_201\" posX=\"2\" posY=\"1\" condition=\"41\" "
         "object=\"165\"/></conditions>",
         [this](c_Map*) {
             // Quest 27 is completed here and in the next row, so the gold alone decides: 10 coins
             // give object 165, 9 give -1.
             user->Coin = 10;
             user->m_BigData.m_QuestCompleted[27] = 1;
         },
         165},
        {"a paid object without the gold", cell("AcceptCondition=\"41\""),
         "<conditions><tile name=\"tile_201\" posX=\"2\" posY=\"1\" condition=\"41\" "
         "object=\"165\"/></conditions>",
         [this](c_Map*) {
             user->Coin = 9;
             user->m_BigData.m_QuestCompleted[27] = 1;
         },
         -1},
        {"an accepted condition below -1", cell("AcceptCondition=\"-5\""), "", {}, -1},
    };
    // The user outlives each row, so whatever a row can change is put back first. The map is made
    // anew before setUp, which needs its tiles.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        user->Coin = 0;
        std::fill(std::begin(user->m_BigData.m_NbInventory), std::end(user->m_BigData.m_NbInventory), int16_t{-1});
        user->Equipment->Empty();
        user->m_BigData.m_QuestCompleted[27] = 0;
        c_Map* m = world(3, 3, r.cells, r.extra);
        if (r.setUp) r.setUp(m);
        stand(1, 1, 1);
        player->SetActionButton();
        EXPECT_EQ(user->CurrentItem, r.code);
    }
}

// A faced cell off the map, and one whose accepted condition is below -1, are nothing to act on.
TEST_F(ActionTest, FacedCellsOffTheMapOrWithBadConditionsAreInert) {
    world(3, 3, [](int x, int y) { return x == 1 && y == 1 ? std::string("AcceptCondition=\"-5\"") : ""; });
    item(70, 4);
    own(70, 1);
    // From the corner (0, 0), direction 0 looks up and 3 looks left, so both face a cell off the
    // map.
    for (int d : {0, 3}) {
        stand(0, 0, d);
        player->SetActionButton();
        EXPECT_EQ(user->CurrentItem, -1);
        EXPECT_EQ(player->FacedTile(), nullptr);
        EXPECT_FALSE(player->PlaceItem(70));
        player->CheckForRequireSpell();
        player->Action(true);
    }
    // Facing the cell of the bad condition, and standing on i
    stand(1, 0, 2);
    EXPECT_FALSE(player->PlaceItem(70));
    player->Action(true);
    stand(1, 1, 0);
    EXPECT_FALSE(player->PlaceItem(70));
    player->CheckForStepOverButton();
    // A refused placement must not use up the object.
    EXPECT_EQ(raw(70), 1);
    EXPECT_TRUE(stats("WrongCondition").empty());
}

// A swing at nothing rests the button for half a second; talk comes before anything else, never
// across a wall.
TEST_F(ActionTest, SwingRestsTheButtonAndTalkNeedsNoWall) {
    // The wall closes only the east side of (1, 1), so the swing downward meets an empty cell and
    // the talk to (2, 1) is blocked.
    world(3, 3, [](int x, int y) { return x == 1 && y == 1 ? std::string("nocrosseast=\"\"") : ""; });
    stand(1, 1, 2);
    player->Action(true);
    EXPECT_TRUE(player->SameAnimation("Attack_Devant"));
    EXPECT_FLOAT_EQ(player->m_ToolTimer, 0.5f);
    player->UpdateActions(0.3f);
    EXPECT_NEAR(player->m_ToolTimer, 0.2f, 1e-5);
    EXPECT_FALSE(player->SetAllImage("Arret_Devant", false)) << "the swing holds its picture";
    player->Action(true);
    EXPECT_NEAR(player->m_ToolTimer, 0.2f, 1e-5) << "no second swing while resting";
    // 0.2 s are left and 0.25 s pass: the timer stops at 0 and does not go down to -0.05.
    player->UpdateActions(0.25f);
    EXPECT_FLOAT_EQ(player->m_ToolTimer, 0.0f);

    addNPC("npc", c_NPC::kShop);
    c_TileSpecialInfo& info = game->m_CurrentMap->TileAt(2, 1)->Info();
    info.m_NPC = game->m_NPCs.back();
    info.m_NPCSprite = new c_Sprite();
    stand(1, 1, 1);
    EXPECT_FALSE(player->TalkToNPC(2, 1)) << "a wall between";
    // The same NPC reached from below, where no wall stands between.
    stand(2, 2, 0);
    EXPECT_TRUE(player->TalkToNPC(2, 1));
    info.m_NPCSprite->setVisible(false);
    EXPECT_FALSE(player->TalkToNPC(2, 1)) << "a hidden NPC";
}

// Pressing the button on a bed walks onto it keeping the facing.
TEST_F(ActionTest, BedWalksOntoItKeepingTheFacing) {
    world(3, 3, [](int x, int y) { return x == 2 && y == 1 ? std::string("Sleep=\"\"") : ""; });
    stand(1, 1, 1);
    player->Action(true);
    EXPECT_TRUE(player->m_AutoMoving);
    EXPECT_TRUE(player->m_KeepDirection);
    // A second player given the same walk supplies the expected target, so the test holds no pixel
    // positions of its own.
    c_Player walker;  // the walk the movement keeps for the bed's tile
    walker.ForceMovePlayer(2, 1, true);
    EXPECT_EQ(player->m_AutoTargetX, walker.m_AutoTargetX);
    EXPECT_EQ(player->m_AutoTargetY, walker.m_AutoTargetY);
    EXPECT_FLOAT_EQ(player->m_ToolTimer, 0.5f);
}

// Sleeping in a rest map's bed makes it the revival place.
TEST_F(ActionTest, SleepInARestMapMovesTheRevivalPlace) {
    innMap();
    // Starts from another map, so that the change to the inn is visible.
    user->RespawnMap = "0_house1";
    player->Sleep();
    EXPECT_TRUE(player->m_Sleeping);
    EXPECT_EQ(player->m_Direction, 2);
    EXPECT_EQ(user->RespawnMap, "1_inn_village");
    EXPECT_EQ(user->RespawnPositionX, 15);
    EXPECT_EQ(user->RespawnPositionY, 15);
    EXPECT_EQ(saves(), 1);
}

// The clock's hourly save, taken once the player stands still, keeps to one save a frame with the
// saves of the actions.
TEST_F(ActionTest, HourlySaveWaitsForAFrameThatHasNotSaved) {
    innMap();
    // A fresh frame and an empty journal, so the save made by Sleep is the first of both.
    nextFrame();
    vx::Journal::get("save").clear();
    player->Sleep();
    ASSERT_EQ(saves(), 1);
    // Set by hand in place of the clock.
    player->m_SavePending = true;
    player->update(0.016f);
    // The request is taken off the flag although nothing is written yet; the save still owed has
    // to survive until the next frame's update.
    EXPECT_FALSE(player->m_SavePending);
    EXPECT_EQ(saves(), 1) << "not twice in one frame";
    nextFrame();
    player->update(0.016f);
    EXPECT_EQ(saves(), 2) << "written with the next frame";
    nextFrame();
    player->update(0.016f);
    EXPECT_EQ(saves(), 2) << "and only once";
}
