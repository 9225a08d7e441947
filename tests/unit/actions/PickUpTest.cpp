// Picking up, rewards of condition tiles, seeds, placed items and equipment.
#include "ActionFixture.h"

namespace {

constexpr int kTool = 601, kTree = 40, kWood = 41;

}  // namespace

// A refused pick-up changes nothing: the tool, the map's limit and the treasure map are only used
// once every reason to refuse has been ruled out.
TEST_F(ActionTest, RefusedPickUpConsumesNothing) {
    struct Row {
        const char* what;
        int object;      // lying on the faced cell
        int give;        // its GiveItem
        int treasure;    // its treasure map, -1 none
        bool container;  // the empty container is owned
        int picked;      // limited pick-ups made on the map before
        bool taken;
    };
    const Row rows[] = {
        {"filled amphora without an empty one", kTree, 568, -1, false, 0, false},
        {"filled amphora with an empty one", kTree, 568, -1, true, 0, true},
        {"treasure find without an empty net", kTree, 711, 118, false, 0, false},
        {"treasure find with the net", kTree, 711, 118, true, 0, true},
        {"limited object at the limit", 8, -1, -1, true, 15, false},
        {"limited object without its container", 8, 612, -1, false, 3, false},
        {"limited object under the limit", 8, 612, -1, true, 3, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        c_Map* m = world(3, 3);
        item(kTool, 0);
        c_ObjectList* o = item(r.object, 0, kTool);
        o->GiveItem = r.give;
        o->TreasureMap = r.treasure;
        for (int id : {568, 566, 711, 610, 612, 611, 118}) {
            item(id, 0);
            own(id, -1);
        }
        own(kTool, 2);
        if (r.treasure != -1) own(r.treasure, 1);
        const int container = r.give == 568 ? 566 : r.give == 711 ? 610 : 611;
        if (r.container) own(container, 1);
        stand(1, 1, 1);
        player->m_NbPickUp = r.picked;
        c_MapObject* lying = lay(m, r.object, 2, 1);
        ASSERT_NE(lying, nullptr);

        std::string message;
        EXPECT_EQ(player->PickUpObject(2, 1, true, &message), r.taken);
        if (r.taken) {
            EXPECT_EQ(raw(kTool), 1) << "one tool used";
            EXPECT_EQ(m->TileAt(2, 1)->m_Object, nullptr);
            EXPECT_EQ(raw(container), 0);
            EXPECT_EQ(raw(r.give), 1);
            if (r.treasure != -1) {
                EXPECT_EQ(raw(r.treasure), 0);
            }
            if (r.object == 8) {
                EXPECT_EQ(player->m_NbPickUp, r.picked + 1);
            }
        } else {
            EXPECT_EQ(raw(kTool), 2) << "no tool used";
            EXPECT_EQ(m->TileAt(2, 1)->m_Object, lying) << "the object stays";
            EXPECT_EQ(player->m_NbPickUp, r.picked);
            if (r.treasure != -1) {
                EXPECT_EQ(raw(r.treasure), 1) << "the treasure map stays";
            }
            if (r.give != -1) {
                EXPECT_EQ(raw(r.give), -1);
            }
        }
    }
}

// A missing tool is named in the message and nothing changes; a tool of kind 1 is never used up.
TEST_F(ActionTest, ToolsAreNamedWhenMissingAndKeptWhenLasting) {
    c_Map* m = world(3, 3);
    item(kWood, 0);
    item(kTree, 0, kTool)->GiveItem = kWood;
    item(kTool, 1);
    stand(1, 1, 1);
    lay(m, kTree, 2, 1);
    std::string message;
    EXPECT_FALSE(player->PickUpObject(2, 1, true, &message));
    EXPECT_EQ(message, "code_33");
    own(kTool, 1);
    EXPECT_TRUE(player->PickUpObject(2, 1, true, &message));
    EXPECT_EQ(raw(kTool), 1) << "a lasting tool";
    EXPECT_EQ(raw(kWood), 1);
    EXPECT_EQ(user->GetNbGathered(kWood), 1);
}

// The gold rule and the heart pieces of a pick-up.
TEST_F(ActionTest, PickedGoldAndHeartPieces) {
    struct Row {
        int object, give, amount, coins, maxHp;
    };
    const Row rows[] = {
        {150, -1, 10, 13, 30},  // gold is raised by 30 percent
        {50, -1, 10, 16, 30},   // object 50 pays out as gold, twice raised
        {20, 150, 10, 13, 30},  // a find that gives gold
        {21, -1, 1, 0, 90},     // a heart piece
        {22, -1, 1, 0, 60},     // a half heart piece
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.object);
        user->Coin = 0;
        user->MaxHP = 30;
        user->Hp = 30;
        c_Map* m = world(3, 3);
        item(150, 0);
        item(50, 0);
        item(20, 0)->GiveItem = 150;
        item(21, 6);
        item(22, 21);
        stand(1, 1, 1);
        lay(m, r.object, 2, 1, r.amount);
        EXPECT_TRUE(player->PickUpObject(2, 1, true, nullptr));
        EXPECT_EQ(user->Coin, r.coins);
        EXPECT_EQ(user->MaxHP, r.maxHp);
        EXPECT_EQ(user->Hp, r.maxHp);
    }
}

// A reward flies from an object of its own: what lies on the player's tile stays where it is.
TEST_F(ActionTest, ButtonRewardLeavesTheObjectOnThePlayersTile) {
    c_Map* m = world(
        3, 3, [](int x, int y) { return x == 2 && y == 1 ? std::string("AcceptCondition=\"40\"") : ""; },
        "<conditions><tile name=\"tile_201\" posX=\"2\" posY=\"1\" condition=\"40\" Button=\"\" "
        "GiveItem=\"150\" Amount=\"10\"/></conditions>");
    item(150, 0);
    item(kTool, 0);
    item(kTree, 0, kTool);  // a stump the player has no tool for
    stand(1, 1, 1);
    c_MapObject* stump = lay(m, kTree, 1, 1);
    ASSERT_NE(stump, nullptr);
    user->Coin = 0;
    player->SetActionButton();
    EXPECT_EQ(user->CurrentItem, -5) << "the own tile's object comes first";
    player->Action(true);
    EXPECT_EQ(user->Coin, 13);
    EXPECT_TRUE(user->HasCondition(40));
    EXPECT_EQ(m->TileAt(1, 1)->m_Object, stump) << "the object lying there survives the reward";
    ASSERT_EQ(m->m_PickUps.size(), 1u);
    EXPECT_NE(m->m_PickUps.front(), stump);
}

// A buried object without a spawn is a wrong spot: nothing is gained and no spawn is asked.
TEST_F(ActionTest, ObjectsWithoutASpawnTakeNoSpawnAction) {
    c_Map* m = world(3, 3);
    item(737, 0);
    user->SetCondition(365, true);
    stand(1, 1, 1);
    lay(m, 737, 2, 1, 1, nullptr);
    EXPECT_TRUE(player->PickUpObject(2, 1, true, nullptr));
    EXPECT_EQ(raw(737), -1);
    for (int c = 366; c <= 375; ++c) EXPECT_FALSE(user->HasCondition(c));
    EXPECT_TRUE(m->m_PickUps.empty()) << "it vanishes without animation";

    // With an odd spawn it is found; a night spawn that never comes back stops for good.
    auto* spawn = new c_SpawnList(901);
    spawn->timer = -1;
    spawn->Time = true;
    game->m_ObjectSpawns[c_SpawnList::BucketOf(901)].try_emplace(901, spawn);
    lay(m, 737, 2, 1, 2, spawn);
    EXPECT_TRUE(player->PickUpObject(2, 1, true, nullptr));
    EXPECT_EQ(raw(737), 2);
    EXPECT_EQ(spawn->timer, c_SpawnPoint::kNever);
    EXPECT_EQ(spawn->Saved().m_Timer, c_SpawnPoint::kNever);
}

// Planting needs an empty slot, a full can and the seed; a refusal lowers no count.
TEST_F(ActionTest, PlantingRefusesWithoutCanSeedOrEmptySlot) {
    constexpr int kSeed = 300, kPlant = 301;
    struct Row {
        const char* what;
        int can, seed;
        bool empty, planted;
    };
    const Row rows[] = {
        {"never owned a full can", -1, 2, true, false},
        {"no full can left", 0, 2, true, false},
        {"no seed left", 1, 0, true, false},
        {"a plant grows there", 1, 2, false, false},
        {"all there", 1, 2, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        c_Map* m = world(3, 3);
        c_ObjectList* seed = item(kSeed, 8);
        seed->Plant = kPlant;
        seed->Timer = 40;
        seed->NbSteps = 3;
        item(612, 0);
        item(611, 0);
        auto* slot = new c_SeedList(0);
        slot->m_Empty = r.empty;
        slot->m_ObjectId = r.empty ? 0 : 77;
        game->m_Seeds.push_back(slot);
        m->TileAt(2, 1)->Info().m_Seed = slot;
        own(612, r.can);
        own(kSeed, r.seed);
        own(611, -1);
        stand(1, 1, 1);
        player->PlantSeed(kSeed);
        EXPECT_EQ(!slot->m_Empty && slot->m_ObjectId == kPlant, r.planted);
        EXPECT_EQ(raw(612), r.planted ? r.can - 1 : r.can);
        EXPECT_EQ(raw(kSeed), r.planted ? r.seed - 1 : r.seed);
        EXPECT_EQ(raw(611), r.planted ? 1 : -1);
        if (r.planted) {
            EXPECT_EQ(slot->m_Total, 40);
            EXPECT_EQ(slot->m_NbSteps, 3);
        }
    }
    // No slot ahead: reported, nothing else.
    world(3, 3);
    own(612, 1);
    own(kSeed, 1);
    stand(1, 1, 0);
    player->PlantSeed(kSeed);
    EXPECT_EQ(stats("WrongSeedPosition"), std::vector<std::string>{"1 1 0 -1"});
    EXPECT_EQ(raw(612), 1);
}

// The gold-paid objects need their gold; the target challenge's time follows the conditions.
TEST_F(ActionTest, PlacingPaidObjectsChecksTheGold) {
    struct Row {
        int object, coins;
        std::vector<int> set;
        bool placed;
        int coinsAfter;
        float timer;
    };
    const Row rows[] = {
        {165, 9, {}, false, 9, 0},    {165, 10, {}, true, 0, 90},   {165, 12, {51}, true, 2, 65},
        {165, 10, {52}, true, 0, 55}, {165, 10, {50}, true, 0, 75}, {166, 49, {}, false, 49, 0},
        {166, 50, {}, true, 0, 0},    {164, 19, {}, false, 19, 0},  {164, 25, {}, true, 5, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.object) + " with " + std::to_string(r.coins));
        for (int c = 0; c < 1000; ++c) user->m_BigData.m_Conditions[c] = 0;
        world(
            3, 3, [](int x, int y) { return x == 2 && y == 1 ? std::string("AcceptCondition=\"60\"") : ""; },
            "<conditions><tile name=\"tile_201\" posX=\"2\" posY=\"1\" condition=\"60\" object=\"" +
                std::to_string(r.object) + "\"/></conditions>");
        item(r.object, 4);
        for (int c : r.set) user->SetCondition(c, true);
        user->Coin = r.coins;
        game->m_TargetChallengeTimer = 0;
        game->m_TargetChallengeCount = 0;
        stand(1, 1, 1);
        EXPECT_EQ(player->PlaceItem(r.object), r.placed);
        EXPECT_EQ(user->Coin, r.coinsAfter);
        EXPECT_EQ(user->HasCondition(60), r.placed);
        EXPECT_FLOAT_EQ(game->m_TargetChallengeTimer, r.timer);
        EXPECT_EQ(game->m_TargetChallengeCount, r.timer > 0 ? 20 : 0);
    }
}

// Which slot a new piece goes to, and the ids that are never worn.
TEST_F(ActionTest, AutoEquipTakesBetterCataloguedPiecesOnly) {
    item(100, 14);  // helms
    item(120, 14);
    item(200, 9);  // a weapon
    item(603, 0);  // candle and lantern
    item(619, 0);
    item(809, 20);  // a bow
    item(714, 0);   // the metal detector
    c_Chest& e = *user->Equipment;
    struct Row {
        int worn, slot, object, after;
    };
    const Row rows[] = {
        {-1, 2, 100, 100},  {100, 2, 120, 120}, {120, 2, 100, 120}, {-1, 0, 200, 200},  {-1, 9, 603, 603},
        {603, 9, 619, 619}, {619, 9, 603, 619}, {-1, 11, 809, 809}, {-1, 10, 714, 714}, {300, 10, 714, 300},
    };
    for (const Row& r : rows) {
        e.Empty();
        e.m_Items[static_cast<size_t>(r.slot)] = r.worn;
        player->AutoEquip(r.object);
        EXPECT_EQ(e.m_Items[static_cast<size_t>(r.slot)], r.after) << r.object << " over " << r.worn;
    }
    // Ids outside the catalogue are reported and change nothing.
    e.Empty();
    for (int bad : {-1, -7, 1000, 5000, 777}) player->AutoEquip(bad);
    for (int id : e.m_Items) EXPECT_EQ(id, -1);
    EXPECT_EQ(stats("removing_item_negatif"), (std::vector<std::string>{"59", "-7", "1000", "5000", "777"}));

    // After the catalogue is read, pieces it lacks are taken off.
    e.m_Items[2] = 100;
    e.m_Items[3] = 555;
    e.m_Amounts[3] = 1;
    EXPECT_EQ(c_Player::DropUnknownEquipment(), 1);
    EXPECT_EQ(e.m_Items[2], 100);
    EXPECT_EQ(e.m_Items[3], -1);
    EXPECT_EQ(e.m_Amounts[3], 0);
}

// One placed item that sets a condition, removes another and pays a reward saves once in its frame;
// a second event of the same frame is saved with the next frame.
TEST_F(ActionTest, OneSaveAFrameForTheActions) {
    world(
        3, 3,
        [](int x, int y) {
            return x == 2 && y == 1   ? std::string("AcceptCondition=\"60\"")
                   : x == 1 && y == 1 ? std::string("AcceptCondition=\"62\"")
                                      : "";
        },
        "<conditions><tile name=\"tile_201\" posX=\"2\" posY=\"1\" condition=\"60\" object=\"70\" "
        "removecondition=\"61\" GiveItem=\"71\" Amount=\"1\"/>"
        "<tile name=\"tile_202\" posX=\"1\" posY=\"1\" condition=\"62\" StepOver=\"\" GiveItem=\"150\" "
        "Amount=\"10\"/></conditions>");
    item(70, 4);
    item(71, 21);  // a half heart piece: raising the max HP saves on its own
    own(70, 1);
    user->SetCondition(61, true);
    stand(1, 1, 1);
    nextFrame();
    vx::Journal::get("save").clear();
    ASSERT_TRUE(player->PlaceItem(70));
    EXPECT_EQ(saves(), 1);
    EXPECT_FALSE(user->HasCondition(61));
    EXPECT_EQ(raw(70), 0);
    EXPECT_EQ(user->MaxHP, 60) << "the tile's reward";

    // The same frame: a plate pressed as well.
    user->Coin = 0;
    item(150, 0);
    player->CheckForStepOverButton();
    EXPECT_TRUE(user->HasCondition(62));
    EXPECT_EQ(user->Coin, 13);
    EXPECT_EQ(saves(), 1) << "not twice in one frame";
    player->UpdateActions(0.016f);
    EXPECT_EQ(saves(), 1);
    nextFrame();
    player->UpdateActions(0.016f);
    EXPECT_EQ(saves(), 2) << "written with the next frame";
    player->UpdateActions(0.016f);
    EXPECT_EQ(saves(), 2);
}

// A button that completes the last condition of a combined tile also pays the combined tile's
// reward; one that leaves a condition clear pays nothing more.
TEST_F(ActionTest, CombinedTilePaysOnceAllItsConditionsAreSet) {
    for (bool otherSet : {false, true}) {
        SCOPED_TRACE(otherSet);
        for (int c = 0; c < 1000; ++c) user->m_BigData.m_Conditions[c] = 0;
        user->Coin = 0;
        world(3, 3, [](int x, int y) { return x == 2 && y == 1 ? std::string("AcceptCondition=\"40\"") : ""; },
              "<conditions><tile name=\"tile_201\" posX=\"2\" posY=\"1\" condition=\"40\" Button=\"\"/>"
              "<tile name=\"tile_204\" posX=\"0\" posY=\"0\" condition=\"40\" condition=\"41\" GiveItem=\"150\" "
              "Amount=\"10\"/></conditions>");
        item(150, 0);
        if (otherSet) user->SetCondition(41, true);
        stand(1, 1, 1);
        player->Action(true);
        EXPECT_TRUE(user->HasCondition(40));
        EXPECT_EQ(user->Coin, otherSet ? 13 : 0);
        EXPECT_EQ(game->m_CurrentMap->TileAt(0, 0)->m_TileNumber, otherSet ? 204 : 100);
    }
}
