// The player state's own operations: new-game values, inventory, conditions, spells, pins.
#include <cstring>

#include "SaveFixture.h"

using UserDataTest = SaveTest;

// Drives the player state through its own operations and checks its fields together with the calls
// the recorder received. Many tests turn on links.game or links.hud first, since redraws, messages
// and object facts come through those neighbours. Saves are counted from the journal to show which
// operations write to disk. Several tests also read or set m_BigData directly, to check how counts
// are stored and how the block is laid out.
TEST_F(UserDataTest, NewGameValuesComeFromTheGameDataFileAndTheTable) {
    c_UserData& u = *user;
    EXPECT_EQ(u.CurrentMap, "mainmap");
    EXPECT_EQ(u.PlayerPosX, 32);
    EXPECT_EQ(u.PlayerPosY, 33);
    EXPECT_EQ(u.Time, 28800);
    EXPECT_EQ(u.RespawnMap, "0_house1");
    EXPECT_EQ(u.RespawnPositionX, 10);
    EXPECT_EQ(u.MaxHP, 30);
    EXPECT_EQ(u.Level, 1);
    EXPECT_EQ(u.Diamonds, 25);
    EXPECT_EQ(u.Language, -1);
    EXPECT_EQ(u.TotalMonsterKilled, -1);
    EXPECT_DOUBLE_EQ(u.CandleTimeLeft, 119.0);
    EXPECT_TRUE(u.SoundOn && u.MusicOn && u.Use360Movement);
    EXPECT_GE(u.UniqueUser, 0);
    EXPECT_LT(u.UniqueUser, 32000);
    ASSERT_TRUE(u.Equipment);
    EXPECT_EQ(u.Equipment->Size(), 16);
    EXPECT_EQ(u.Equipment->Type, 3);
    EXPECT_EQ(u.Equipment->BagItemID, 1);
    for (int id : {0, 1, 500, 999}) EXPECT_EQ(u.GetNbInventory(id), 0);
    EXPECT_FALSE(u.HasAnAmulet());
    EXPECT_FALSE(u.KnowOneSpell());
    int conditions = 0;
    for (int c = 0; c < 1000; ++c) conditions += u.HasCondition(c);
    // Of the thousand conditions a new game holds exactly one, number 271.
    EXPECT_EQ(conditions, 1);
    EXPECT_TRUE(u.HasCondition(271));
}

TEST_F(UserDataTest, AFirstGainFlagsTheObjectNewAndTellsTheHudOnce) {
    links.game = true;
    links.object(40, 1);
    user->AddInventory(40, 5, false);
    EXPECT_EQ(user->GetNbInventory(40), 5);
    EXPECT_EQ(links.newItem[40], 1);
    ASSERT_EQ(links.explanations.size(), 1u);
    EXPECT_EQ(links.explanations[0], "T(code_8): T(obj_40)");
    // The object is owned by now, so this gain changes the count and shows no second message.
    user->AddInventory(40, 1, false);
    EXPECT_EQ(links.explanations.size(), 1u);
    EXPECT_EQ(user->GetNbInventory(40), 6);
}

TEST_F(UserDataTest, AddInventoryRules) {
    links.game = true;
    links.object(120, 5);           // treasure map
    links.object(6, 6);             // no message for kinds 6, 7, 21
    links.object(2, 2);
    links.object(300, 19);          // arrows
    links.object(301, 19);
    links.object(77, 3).DontShowIfEmpty = true;

    user->AddInventory(120, 1, false);
    EXPECT_EQ(links.newMapItem, 1);
    // A treasure map sets the separate map mark, so it gets no entry of its own in newItem.
    EXPECT_FALSE(links.newItem.count(120));

    user->AddInventory(6, 1, false);
    EXPECT_EQ(links.explanations.size(), 1u);  // only the treasure map's

    user->AddInventory(2, 3, true);
    // Taking away exactly one potion counts as using it. The removal of two further down leaves
    // PotionUsed at 1.
    user->AddInventory(2, -1, true);
    EXPECT_EQ(user->PotionUsed, 1);
    user->AddInventory(2, -2, true);
    EXPECT_EQ(user->PotionUsed, 1);

    user->AddInventory(300, 4, true);
    EXPECT_EQ(user->CurrentArrow, 300);
    user->AddInventory(301, 4, true);
    EXPECT_EQ(user->CurrentArrow, 300);  // the selected arrow still has units
    // This empties arrow 300, which frees the selection. The next gain of 301 then takes it over,
    // while the gain before it did not.
    user->AddInventory(300, -4, true);
    user->AddInventory(301, 1, true);
    EXPECT_EQ(user->CurrentArrow, 301);

    user->AddInventory(77, 2, true);
    // With DontShowIfEmpty set, using up the last unit puts the new-item mark back to -1.
    user->AddInventory(77, -2, true);
    EXPECT_EQ(links.newItem[77], -1);
}

TEST_F(UserDataTest, OutOfRangeIdsAreReportedAndChangeNothing) {
    const struct {
        int id;
    } rows[] = {{1000}, {-1}, {5000}};
    for (const auto& row : rows) {
        // Cleared for every row, so a count of 1 belongs to the id under test.
        vx::Journal::get("stats").clear();
        user->AddInventory(row.id, 5, false);
        EXPECT_EQ(stats("ModifyingWrongObject", std::to_string(row.id)), 1u);
        user->SetCondition(row.id, true);
        EXPECT_EQ(stats("WrongCondition", std::to_string(row.id)), 1u);
        user->RemoveCondition(row.id, true);
        // Reading a count outside 0 to 999 gives 0 and does not touch the table.
        EXPECT_EQ(user->GetNbInventory(row.id), 0);
    }
    user->SetSpellKnown(20);
    EXPECT_EQ(stats("WrongSpellID", "20"), 1u);
    EXPECT_FALSE(user->KnowOneSpell());
    // SetSpellKnown saves when it accepts an id, so zero saves show that spell 20 was turned away
    // before that step.
    EXPECT_EQ(saves(), 0u);
}

TEST_F(UserDataTest, CountsHoldAtTheirLimitsInsteadOfWrapping) {
    user->AddInventory(10, 32000, true);
    user->AddInventory(10, 32000, true);
    // The sum would be 64000, more than a signed 16-bit count can hold, so it stays at 32767.
    EXPECT_EQ(user->GetNbInventory(10), 32767);
    user->AddInventory(10, -40000, true);
    EXPECT_EQ(user->GetNbInventory(10), 0);  // none left, still owned
    user->AddInventory(11, -3, true);
    EXPECT_EQ(user->m_BigData.m_NbInventory[11], 0);
}

TEST_F(UserDataTest, GatheredCountsHoldAtTheirUnsignedLimits) {
    const struct {
        int before, amount, after;
    } rows[] = {{65534, 1, 65535}, {65535, 1, 65535}, {65000, 1000, 65535}, {40000, 1, 40001},
                {3, -5, 0},        {0, 0, 0},         {0, 65535, 65535},   {65535, -65535, 0}};
    for (const auto& r : rows) {
        // The slot is signed but holds an unsigned count, so the casts keep the bit pattern: 65534
        // is stored as -2. The sums are held to 0 and 65535, as in 65000 + 1000, which would
        // otherwise wrap to 464.
        user->m_BigData.m_NbGathered[8] = static_cast<int16_t>(static_cast<uint16_t>(r.before));
        user->AddGathered(8, r.amount);
        EXPECT_EQ(user->GetNbGathered(8), r.after) << r.before << " + " << r.amount;
    }
    const BigData before = user->m_BigData;
    user->AddGathered(1000, 1);
    user->AddGathered(-1, 1);
    // Comparing the whole block shows that an id just outside the table did not write into a
    // neighbouring one.
    EXPECT_EQ(std::memcmp(&before, &user->m_BigData, sizeof(BigData)), 0);
}

TEST_F(UserDataTest, CountTopBitReadsUnsignedWhenGatheredAndSignedWhenCrafted) {
    user->m_BigData.m_NbGathered[7] = static_cast<int16_t>(40000);
    user->m_BigData.m_NbCreated[7] = static_cast<int16_t>(40000);
    EXPECT_EQ(user->GetNbGathered(7), 40000);
    // The same stored bits read as 40000 for gathered and as -25536 for crafted. Changing either
    // getter's type would change what existing counts mean.
    EXPECT_EQ(user->GetNbCreated(7), 40000 - 65536);
    EXPECT_EQ(user->GetNbGathered(1000), 0);
}

TEST_F(UserDataTest, ManaAndHitPointBounds) {
    user->MaxMP = 20;
    const struct {
        int in, mp;
    } mana[] = {{-5, 0}, {7, 7}, {25, 20}};
    for (const auto& row : mana) {
        user->SetMP(row.in);
        EXPECT_EQ(user->MP, row.mp) << row.in;
    }
    links.game = links.hud = true;
    user->SetHp(100);
    EXPECT_EQ(user->Hp, 30);
    user->SetHp(-3);
    // Hit points are capped at MaxHP, here 30, but not raised to 0, unlike mana, which is held at
    // both ends.
    EXPECT_EQ(user->Hp, -3);
    EXPECT_EQ(links.hearts, 2);
}

TEST_F(UserDataTest, SpellsSelectOnlyTheTwoStarterSpells) {
    links.game = links.hud = true;
    user->SetSpellKnown(3);
    // Spell 3 is learned without being selected. Spell 2 then becomes the current one and redraws
    // the items, and learning 7 later leaves that choice in place. All three calls save.
    EXPECT_EQ(user->CurrentSpell, -1);
    user->SetSpellKnown(2);
    EXPECT_EQ(user->CurrentSpell, 2);
    EXPECT_EQ(links.itemRedraws, 1);
    user->SetSpellKnown(7);
    EXPECT_EQ(user->CurrentSpell, 2);
    EXPECT_TRUE(user->KnowOneSpell());
    EXPECT_EQ(saves(), 3u);
}

TEST_F(UserDataTest, ConditionsRedrawNpcsAndSaveUnlessAsked) {
    links.game = true;
    user->SetCondition(5, false);
    // True as the second argument skips the save, so one save is counted for two conditions.
    // Setting a condition redraws the NPCs, while removing one does not.
    user->SetCondition(6, true);
    EXPECT_EQ(links.npcRedraws, 2);
    EXPECT_EQ(saves(), 1u);
    user->RemoveCondition(5, false);
    EXPECT_FALSE(user->HasCondition(5));
    EXPECT_EQ(links.npcRedraws, 2);
    EXPECT_EQ(saves(), 2u);
}

TEST_F(UserDataTest, ClairvoyanceSwitchesItsTwoConditionsOncePerChange) {
    links.game = true;
    user->SetClairvoyanceTimeLeft(10, false);
    // The same time again changes nothing, so no second tile update follows.
    user->SetClairvoyanceTimeLeft(10, false);
    EXPECT_EQ(links.conditionTiles, std::vector<int>{378});
    EXPECT_TRUE(user->HasCondition(378));
    EXPECT_FALSE(user->HasCondition(379));
    user->SetClairvoyanceTimeLeft(8, true);
    EXPECT_EQ(links.conditionTiles, (std::vector<int>{378, 378}));
    user->SetClairvoyanceTimeLeft(0, false);
    // Reaching 0 drops condition 378 and updates the tiles for 379. Another 0 adds nothing, and
    // the three saves match the three tile updates.
    EXPECT_EQ(links.conditionTiles, (std::vector<int>{378, 378, 379}));
    EXPECT_FALSE(user->HasCondition(378));
    user->SetClairvoyanceTimeLeft(0, true);
    EXPECT_EQ(links.conditionTiles.size(), 3u);
    EXPECT_EQ(user->ClairvoyanceTimeLeft, 0);
    EXPECT_EQ(saves(), 3u);
}

TEST_F(UserDataTest, PinsShareNoPositionAndOnlyARemovalSaves) {
    user->AddMiniMapPin(1, 4, 5, "well");
    user->AddMiniMapPin(2, 6, 5, "tree");
    user->AddMiniMapPin(3, 4, 5, "old well");
    ASSERT_EQ(user->MiniMapPins.size(), 2u);
    EXPECT_EQ(user->MiniMapPins[0].Color, 3);
    // The third pin takes over the first one's place in the list, with its own colour and text,
    // rather than being added.
    EXPECT_EQ(user->MiniMapPins[0].Text, "old well");
    EXPECT_EQ(saves(), 3u);
    user->DestroyMiniMapPin(9, 9);
    // Nothing stands at 9,9, so no save is made. The three adds account for the three saves.
    EXPECT_EQ(saves(), 3u);
    user->DestroyMiniMapPin(4, 5);
    ASSERT_EQ(user->MiniMapPins.size(), 1u);
    EXPECT_EQ(user->MiniMapPins[0].Text, "tree");
    EXPECT_EQ(saves(), 4u);
}

TEST_F(UserDataTest, TreasureMapsAndAmulets) {
    links.game = true;
    links.object(110, 5);
    links.object(111, 3);
    user->AddInventory(111, 1, true);
    // Owning object 111 is not enough: it has type 3, and the map added next has type 5.
    EXPECT_FALSE(user->HasTreasureMap());
    user->AddInventory(110, 1, true);
    EXPECT_TRUE(user->HasTreasureMap());
    user->ResetInventory(505);
    EXPECT_TRUE(user->HasAnAmulet());
    user->RemoveInventory(505);
    EXPECT_FALSE(user->HasAnAmulet());
}

TEST_F(UserDataTest, CleanupClearsSpawnsTheDataNoLongerHas) {
    links.game = true;
    links.unknownSpawns = {12};
    links.unknownMonsterSpawns = {40};
    BigData& b = user->m_BigData;
    b.m_SpawnObjects[12] = {3, 4, 1, 0, 50};
    b.m_SpawnObjects[13] = {5, 6, 1, 0, 60};
    b.m_SpawnMonsters[40] = {7, 8, 0, 0, 30};
    user->Cleanup();
    // Cleanup resets the placed mark and the timer of an unknown spawn but leaves its position.
    // Spawn 13 is known and keeps its state.
    EXPECT_EQ(b.m_SpawnObjects[12].m_Placed, 0);
    EXPECT_EQ(b.m_SpawnObjects[12].m_Timer, 0);
    EXPECT_EQ(b.m_SpawnObjects[12].m_PosX, 3);
    EXPECT_EQ(b.m_SpawnObjects[13].m_Placed, 1);
    EXPECT_EQ(b.m_SpawnMonsters[40].m_Timer, 0);
}

TEST_F(UserDataTest, ExploredCellsStayInsideTheirTables) {
    // One cell covers two by two tiles, so coordinates are halved: on map 1, position 3,5 is
    // column 1 of row 2. Maps 1 to 169 have 45 x 45 cells, or 2025 bytes each, from offset 108082.
    // Map 0 has its own table with rows of 90, and 108082 + 170 * 2025 puts it at 452332. A change
    // to the block's layout moves these offsets.
    const struct {
        int map, x, y;
        bool inside;
        size_t offset;  // from the start of the block
    } rows[] = {
        {0, 0, 0, true, 452332},          {0, 179, 179, true, 452332 + 89 * 90 + 89},
        {0, 180, 0, false, 0},            {1, 3, 5, true, 108082 + 2025 + 2 * 45 + 1},
        {169, 89, 89, true, 108082 + 169 * 2025 + 44 * 45 + 44},
        {169, 90, 0, false, 0},           {170, 0, 0, false, 0},
        {-1, 0, 0, false, 0},             {1, -1, 0, false, 0},
    };
    const auto* base = reinterpret_cast<uint8_t*>(&user->m_BigData);
    for (const auto& row : rows) {
        uint8_t* cell = user->DiscoveredCell(row.map, row.x, row.y);
        // Asserts that the pointer is null for positions outside; the 0 offsets in those rows are
        // never compared.
        ASSERT_EQ(cell != nullptr, row.inside) << row.map << " " << row.x << "," << row.y;
        if (cell) {
            EXPECT_EQ(static_cast<size_t>(cell - base), row.offset);
        }
    }
}

TEST_F(UserDataTest, MapNamesKeepAtMost49Characters) {
    user->SetMap(std::string(70, 'a').c_str());
    // This is the same limit of 49 that parsing applies to CurrentMap.
    EXPECT_EQ(user->CurrentMap.size(), 49u);
}
