// The events of a tile entered, the explored cells and the metal detector.
#include "ActionFixture.h"

// The cells around the player are marked in the table of the map; maps beyond the tables are
// reported once a call and mark nothing.
TEST_F(ActionTest, ExplorationMarksCellsAroundThePlayer) {
    c_Map* m = world(100, 100);
    m->id = 5;
    stand(10, 10, 2);
    player->UpdateFog();
    const uint8_t* cells = user->m_BigData.m_DiscoveredMaps[5];
    int marked = 0;
    for (int i = 0; i < 45 * 45; ++i) marked += cells[i];
    EXPECT_EQ(marked, 5 * 4);  // columns 6..14 and rows 6..13 in cells of 2 x 2
    EXPECT_EQ(cells[(6 / 2) * 45 + 6 / 2], 1);
    EXPECT_EQ(cells[(14 / 2) * 45 + 14 / 2], 0) << "row 14 lies beyond the window";

    stand(95, 95, 2);
    player->UpdateFog();
    EXPECT_EQ(stats("WrongDiscovered Map2").size(), 1u);
    m->id = 170;
    player->UpdateFog();
    EXPECT_EQ(stats("WrongDiscovered Map"), std::vector<std::string>{"170"});
    m->id = -1;
    player->UpdateFog();
    EXPECT_EQ(stats("WrongDiscovered Map").size(), 1u);
}

// A floor switch is pressed once; a second entry leaves it.
TEST_F(ActionTest, FloorSwitchPressedOnce) {
    c_Map* m = world(30, 20);
    m->id = 72;
    stand(22, 16, 1);
    clearSounds();
    player->EnterTile(21, 16);
    EXPECT_TRUE(user->HasCondition(622));
    EXPECT_EQ(sounds(), std::vector<std::string>{"sound_push_button 100"});
    EXPECT_EQ(user->PlayerPosX, 22);
    stand(21, 16, 3);
    player->EnterTile(22, 16);
    clearSounds();
    stand(22, 16, 1);
    player->EnterTile(21, 16);
    EXPECT_TRUE(sounds().empty());
}

// Entering a tile picks up what lies there and presses its plate; in the balloon neither happens,
// yet the position is kept and the map explored.
TEST_F(ActionTest, TileEntryPicksUpAndPressesUnlessInTheBalloon) {
    for (bool balloon : {false, true}) {
        SCOPED_TRACE(balloon);
        for (int c = 0; c < 1000; ++c) user->m_BigData.m_Conditions[c] = 0;
        std::fill(std::begin(user->m_BigData.m_DiscoveredMaps[1]), std::end(user->m_BigData.m_DiscoveredMaps[1]),
                  0);
        c_Map* m = world(
            3, 3, [](int x, int y) { return x == 1 && y == 1 ? std::string("AcceptCondition=\"80\"") : ""; },
            "<conditions><tile name=\"tile_201\" posX=\"1\" posY=\"1\" condition=\"80\" StepOver=\"\"/>"
            "</conditions>");
        item(42, 0)->autopickup = true;
        own(42, -1);
        lay(m, 42, 1, 1);
        user->IsInBalloon = balloon;
        stand(1, 1, 1);
        player->EnterTile(0, 1);
        EXPECT_EQ(raw(42), balloon ? -1 : 1);
        EXPECT_EQ(user->HasCondition(80), !balloon);
        EXPECT_EQ(user->PlayerPosX, 1);
        EXPECT_EQ(user->m_BigData.m_DiscoveredMaps[1][0], 1);
    }
    user->IsInBalloon = false;
}

// The detector beeps fast over a find, slowly three tiles away, and not at all in the balloon.
TEST_F(ActionTest, DetectorBeepsByDistance) {
    c_Map* m = world(9, 9);
    item(183, 0)->hidden = true;
    own(714, 0);  // ever owned
    c_MainInterface* h = game->m_MainInterface;
    stand(4, 4, 2);
    player->SetBeep();
    EXPECT_FLOAT_EQ(h->m_BeepRate, 0);
    lay(m, 183, 7, 4);
    player->SetBeep();
    EXPECT_NEAR(h->m_BeepRate, 1.0 / std::pow(12.5 / 5.0, 0.7), 1e-4);  // (3.5 T)^2 + (T / 2)^2 = 12.5 T^2
    lay(m, 183, 4, 4);
    player->SetBeep();
    EXPECT_FLOAT_EQ(h->m_BeepRate, 10);
    user->IsInBalloon = true;
    player->SetBeep();
    EXPECT_FLOAT_EQ(h->m_BeepRate, 0);
    user->IsInBalloon = false;
    // Without the detector ever owned there is nothing to find.
    own(714, -1);
    player->SetBeep();
    EXPECT_FLOAT_EQ(h->m_BeepRate, 0);
}
