// Behaviour bound to particular maps: the departure ship, the walking NPCs, the final boss's stages
// and arena, the switch rings and the arrow traps.
#include "MapRunFixture.h"
#include "world/MapScripts.h"

class MapScriptsTest : public MapRunTest {
protected:
    void clearConditions() {
        for (int c = 0; c < 1000; ++c) user->m_BigData.m_Conditions[c] = 0;
    }
    std::vector<int> setAmong(std::initializer_list<int> ids) const {
        std::vector<int> out;
        for (int c : ids)
            if (user->HasCondition(c)) out.push_back(c);
        return out;
    }
    // The arrows of the current map, "(column,row) direction" in the order made.
    std::vector<std::string> arrows(const c_Map* m) const {
        const int t = g_TileSize * g_GlobalScalingGame;
        std::vector<std::string> out;
        for (const c_MapArrow* a : m->m_Arrows) {
            EXPECT_TRUE(a->m_Hostile);
            EXPECT_EQ(a->getParent(), m->m_RootLayer);
            const int column = static_cast<int>(a->getPositionX()) / t;
            const int row = (static_cast<int>(a->getPositionY()) + 15 * g_GlobalScalingGame) / t;
            EXPECT_EQ(a->getPositionY(), static_cast<float>(row * t - 15 * g_GlobalScalingGame));
            out.push_back("(" + std::to_string(column) + "," + std::to_string(row) + ") " +
                          "URDL"[static_cast<int>(a->m_Direction)]);
        }
        return out;
    }
    // The switch sounds among those played.
    std::vector<std::string> buttons() const {
        std::vector<std::string> out;
        for (const std::string& s : sounds())
            if (s.rfind("sound_push_button", 0) == 0) out.push_back(s);
        return out;
    }
    static size_t count(const std::vector<std::string>& v, const std::string& s) {
        return static_cast<size_t>(std::count(v.begin(), v.end(), s));
    }
};

// ---- the departure ship ------------------------------------------------------------------------

// The ship rises a tile a second, closes every open screen once above row 18.5, takes the player
// aboard at row 14.46, waits, and rises again while the departure runs.
TEST_F(MapScriptsTest, TheShipRisesClosesScreensAndTakesThePlayer) {
    c_Map* m = currentMap(40, 30, 0);
    at(18, 20);
    ASSERT_NE(player->m_BackNode, nullptr);
    ASSERT_NE(player->m_FrontNode, nullptr);
    m->CreateShip();
    ASSERT_NE(m->m_Ship, nullptr);
    EXPECT_EQ(m->m_Ship->getParent(), m->m_RootLayer);
    EXPECT_FLOAT_EQ(m->m_Ship->getPositionX(), 17.95f * 64);
    EXPECT_FLOAT_EQ(m->m_Ship->getPositionY(), 25.5f * 64);
    EXPECT_EQ(m->m_Ship->m_ImageName, "spaceship");
    m->m_Active = false;  // the ship moves whatever the map's state
    scenes->m_MenuCount = 1;
    const float t = 64;
    int frame = 0, firstPop = -1;
    while (player->isVisible() && frame < 200) {
        scenes->m_PopRequested = false;
        const float y = m->m_Ship->getPositionY();
        m->update(0.1f);
        ++frame;
        if (scenes->m_PopRequested && firstPop < 0) firstPop = frame;
        EXPECT_EQ(scenes->m_PopRequested, y < 18.5f * t) << frame;
        if (player->isVisible()) {
            EXPECT_FLOAT_EQ(m->m_Ship->getPositionY(), y - t * 0.1f) << frame;
        }
    }
    EXPECT_GE(firstPop, 71);  // 7 tiles at 0.1 a tile a frame
    EXPECT_LE(firstPop, 72);
    EXPECT_LE(m->m_Ship->getPositionY(), 14.46f * t);
    EXPECT_GT(m->m_Ship->getPositionY(), 14.36f * t);
    EXPECT_FALSE(player->m_BackNode->isVisible() || player->m_FrontNode->isVisible());
    EXPECT_TRUE(user->HasCondition(768));
    EXPECT_EQ(game->m_ShipLeaveTimer, 2);
    EXPECT_EQ(count(sounds(), "teleport 80"), 1u);
    // Aboard: the ship waits for the departure, then rises again.
    const float aboard = m->m_Ship->getPositionY();
    frames(m, 5, 0.1f);
    EXPECT_EQ(m->m_Ship->getPositionY(), aboard);
    EXPECT_EQ(count(sounds(), "teleport 80"), 1u);
    game->m_ShipDepartTimer = 6;
    frames(m, 5, 0.1f);
    EXPECT_FLOAT_EQ(m->m_Ship->getPositionY(), aboard - 5 * t * 0.1f);
}

// ---- the walking NPCs --------------------------------------------------------------------------

TEST_F(MapScriptsTest, TheOldManWalksDownAndStops) {
    c_Map* m = currentMap(60, 40, 0);
    at(30, 20);
    m->CreateBeginningNPC();
    c_Sprite* npc = m->m_WalkingNPC;
    EXPECT_EQ(npc->getParent(), m->m_RootLayer);
    EXPECT_EQ(npc->m_ImageName, "NPC_old_man_beginning_marche");
    EXPECT_EQ(npc->m_AnimDuration, 0.6f);
    EXPECT_EQ(npc->getPositionY(), 23 * 64);
    // 8.5 tiles at 1.125 tiles a second.
    frames(m, 75, 0.1f);
    EXPECT_LT(npc->getPositionY(), 31.5f * 64);
    EXPECT_EQ(npc->m_ImageName, "NPC_old_man_beginning_marche");
    frames(m, 2, 0.1f);
    EXPECT_GE(npc->getPositionY(), 31.5f * 64);
    m->update(0.1f);
    EXPECT_EQ(npc->m_ImageName, "NPC_old_man_beginning_arret");
    const float y = npc->getPositionY();
    frames(m, 5, 0.1f);
    EXPECT_EQ(npc->getPositionY(), y);
    m->RemoveBeginningNPC();
    EXPECT_EQ(m->m_WalkingNPC, nullptr);
    m->RemoveMinotaurNPC();
}

TEST_F(MapScriptsTest, TheMinotaurWalksUpThenAsksForItsDialogOnce) {
    c_Map* m = currentMap(60, 60, 140);
    at(30, 30);
    m->CreateMinotaurNPC();
    c_Sprite* npc = m->m_WalkingNPC;
    EXPECT_EQ(npc->getPositionX(), 45 * 64);
    EXPECT_EQ(npc->getPositionY(), 50 * 64);
    // Five tiles at 1.25 tiles a second.
    frames(m, 39, 0.1f);
    EXPECT_FALSE(scenes->m_MenuRequested);
    frames(m, 2, 0.1f);
    EXPECT_EQ(npc->m_ImageName, "NPC_minotaur_arret");
    ASSERT_TRUE(scenes->m_MenuRequested);
    EXPECT_EQ(scenes->m_MenuName, "dialog");
    EXPECT_EQ(scenes->m_MenuValue, 758);
    scenes->m_MenuRequested = false;
    frames(m, 10, 0.1f);
    EXPECT_FALSE(scenes->m_MenuRequested);
    // On another map the same sprite stands still.
    c_Map* other = currentMap(60, 60, 12);
    other->CreateMinotaurNPC();
    frames(other, 10, 0.1f);
    EXPECT_EQ(other->m_WalkingNPC->getPositionY(), 50 * 64);
}

// ---- the final boss ----------------------------------------------------------------------------

class BossTest : public MapScriptsTest {
protected:
    void SetUp() override {
        MapScriptsTest::SetUp();
        addMonsterType(112, true);
        m = currentMap(40, 30, 144);
        at(18, 22);
        boss = monsterOn(m, 18, 14, spawnOf(3950, 112));
        boss->SetPosX(18);
        boss->SetPosY(14);
    }
    // What the player's hit does to start stage k on the boss's tile and the one above.
    void start(int k, int column, int row) {
        m->TileAt(column, row)->CreateTeleportImage("8000", 0, -15, 0.29f);
        m->TileAt(column, row - 1)->CreateTeleportImage("8001", 0, -15, 0.29f);
        m->m_BossStageTimers[k] = 2;
    }
    std::string image(int column, int row) const {
        const c_Sprite* s = m->TileAt(column, row)->m_TeleportImage;
        return s ? s->m_ImageName : "-";
    }
    // Runs frames of 0.1 s until the timer ends.
    void expire(int k) {
        for (int i = 0; i < 30 && m->m_BossStageTimers[k] != 0; ++i) m->update(0.1f);
        ASSERT_EQ(m->m_BossStageTimers[k], 0);
    }
    c_Map* m = nullptr;
    c_MapMonster* boss = nullptr;
};

// The boss visits (18, 14), (15, 17), (21, 17) and (18, 14) again, one stage each, its teleport
// images going with it; each stage's condition is set when it ends, and the cut-scene ends 2 s
// later.
TEST_F(BossTest, TheStagesMoveTheBossAroundTheArena) {
    struct Stage {
        int k;
        std::pair<int, int> from, to;
        int condition;
    };
    const Stage stages[] = {{0, {18, 14}, {15, 17}, 760}, {2, {15, 17}, {21, 17}, 761}, {4, {21, 17}, {18, 14}, 762}};
    for (const Stage& s : stages) {
        const auto [fc, fr] = s.from;
        const auto [tc, tr] = s.to;
        start(s.k, fc, fr);
        clearSounds();
        calls.clear();
        m->update(1.0f);
        EXPECT_FALSE(user->HasCondition(s.condition)) << s.k;
        expire(s.k);
        EXPECT_TRUE(user->HasCondition(s.condition)) << s.k;
        EXPECT_EQ(image(fc, fr), "-") << s.k;
        EXPECT_EQ(image(fc, fr - 1), "-") << s.k;
        EXPECT_EQ(image(tc, tr), "8000") << s.k;
        EXPECT_EQ(image(tc, tr - 1), "8001") << s.k;
        EXPECT_EQ(m->TileAt(tc, tr)->m_TeleportImage->getGlobalZOrder(), 1.21f);
        EXPECT_EQ(m->TileAt(fc, fr)->m_Monster, nullptr) << s.k;
        EXPECT_EQ(m->TileAt(tc, tr)->m_Monster, boss) << s.k;
        EXPECT_EQ(boss->m_PosX, tc);
        EXPECT_EQ(boss->m_PosY, tr);
        EXPECT_EQ(boss->m_TargetX, tc);
        EXPECT_EQ(boss->m_TargetY, tr);
        EXPECT_EQ(boss->m_PixelPosX, static_cast<float>(tc * 64));
        EXPECT_EQ(boss->getPositionX(), static_cast<float>(tc * 64));
        EXPECT_EQ(count(sounds(), "teleport 80"), 1u) << s.k;
        EXPECT_GT(m->m_BossStageTimers[s.k + 1], 1.8f);
        EXPECT_TRUE(transits().empty());
        expire(s.k + 1);
        EXPECT_EQ(transits(), std::vector<std::string>{"Ready"}) << s.k;
        EXPECT_EQ(image(tc, tr), "-") << s.k;
        EXPECT_EQ(image(tc, tr - 1), "-") << s.k;
    }
    EXPECT_EQ(setAmong({760, 761, 762}), (std::vector<int>{760, 761, 762}));
}

// Without a boss on its tile a stage still swaps the images, plays the sound and sets its
// condition; on a map too small for the arena it does what lies inside the grid.
TEST_F(BossTest, AStageWithoutTheBossOrOnASmallMap) {
    m->TileAt(18, 14)->m_Monster = nullptr;
    start(0, 18, 14);
    clearSounds();
    expire(0);
    EXPECT_TRUE(user->HasCondition(760));
    EXPECT_EQ(image(15, 17), "8000");
    EXPECT_EQ(boss->m_PosX, 18);
    EXPECT_EQ(count(sounds(), "teleport 80"), 1u);

    clearConditions();
    c_Map* small = currentMap(16, 17, 144);
    at(2, 2);
    small->m_BossStageTimers[0] = 0.05f;
    small->update(0.1f);
    ASSERT_NE(small->TileAt(15, 16)->m_TeleportImage, nullptr);
    EXPECT_EQ(small->TileAt(15, 16)->m_TeleportImage->m_ImageName, "8001");
    frames(small, 25, 0.1f);
    EXPECT_EQ(small->TileAt(15, 16)->m_TeleportImage, nullptr);
    for (int k : {2, 4}) {
        small->m_BossStageTimers[k] = 0.05f;
        frames(small, 25, 0.1f);
    }
    EXPECT_EQ(setAmong({760, 761, 762}), (std::vector<int>{760, 761, 762}));
}

// The arena's monsters are taken away without a kill; each spawn hears of its monster once.
TEST_F(BossTest, CleaningTheArena) {
    addMonsterType(5, false);
    c_SpawnMonster* a = spawnOf(3960, 5);
    c_SpawnMonster* outside = spawnOf(3961, 5);
    a->timer = 30;
    c_MapMonster* walker = monsterOn(m, 12, 20, a);
    m->TileAt(13, 20)->m_Monster = walker;  // on its way to the next cell
    monsterOn(m, 25, 24, spawnOf(3962, 5));
    c_MapMonster* far = monsterOn(m, 26, 20, outside);
    monsterOn(m, 18, 17, spawnOf(3963, 5));
    for (int id : {3960, 3961, 3962, 3963}) {
        user->m_BigData.m_SpawnMonsters[id].m_Placed = 1;
        user->m_BigData.m_SpawnMonsters[id].m_Timer = 0;
    }
    m->CleanFinalBossMonsters();
    for (const auto& [c, r] : {std::pair{12, 20}, {13, 20}, {25, 24}}) EXPECT_EQ(m->TileAt(c, r)->m_Monster, nullptr);
    EXPECT_EQ(m->TileAt(26, 20)->m_Monster, far);
    EXPECT_NE(m->TileAt(18, 17)->m_Monster, nullptr);  // row 17 lies outside the arena
    EXPECT_EQ(m->TileAt(18, 14)->m_Monster, boss);
    EXPECT_EQ(user->m_BigData.m_SpawnMonsters[3960].m_Placed, 0);
    EXPECT_EQ(user->m_BigData.m_SpawnMonsters[3962].m_Placed, 0);
    EXPECT_EQ(user->m_BigData.m_SpawnMonsters[3961].m_Placed, 1);
    EXPECT_EQ(user->m_BigData.m_SpawnMonsters[3963].m_Placed, 1);

    c_Map* small = currentMap(14, 19, 144);
    monsterOn(small, 13, 18, spawnOf(3964, 5));
    small->CleanFinalBossMonsters();
    EXPECT_EQ(small->TileAt(13, 18)->m_Monster, nullptr);
}

// ---- the switch rings ----------------------------------------------------------------------------

TEST_F(MapScriptsTest, TheRowVolumeOfMap72) {
    const std::pair<int, int> rows[] = {{0, 0},   {22, 0},   {23, 0},   {24, 20}, {27, 80}, {28, 100},
                                        {31, 100}, {34, 100}, {35, 80}, {38, 20}, {39, 0},  {40, 0}};
    for (const auto& [r, v] : rows) EXPECT_EQ(world::SwitchRowVolume(r), v) << r;
}

// One step of a ring: the next condition (a ring with several set, or none, is repaired), the
// button's volume where the player stands, and the condition tiles swapped in.
TEST_F(MapScriptsTest, TheRingStepTable) {
    struct Row {
        const char* what;
        int map;
        std::vector<int> before;
        int column, row;
        std::vector<int> after;
        std::vector<std::string> sound;
    };
    const Row rows[] = {
        {"74: none set gives the first", 74, {}, 25, 20, {575}, {"sound_push_button 100"}},
        {"74: first gives second", 74, {575}, 22, 20, {576}, {"sound_push_button 50"}},
        {"74: second gives third", 74, {576}, 28, 20, {577}, {"sound_push_button 50"}},
        {"74: third gives first", 74, {577}, 24, 20, {575}, {"sound_push_button 0"}},
        {"74: two set is repaired", 74, {575, 577}, 26, 20, {576}, {"sound_push_button 0"}},
        {"80: first gives second", 80, {713}, 22, 29, {714}, {"sound_push_button 100"}},
        {"80: second gives first", 80, {714}, 40, 0, {713}, {"sound_push_button 100"}},
        {"80: none set gives the first", 80, {}, 30, 10, {713}, {"sound_push_button 0"}},
        {"80: row 30 is too far", 80, {713}, 10, 30, {714}, {"sound_push_button 0"}},
        {"72: both switches", 72, {578, 627}, 25, 30, {579, 628}, {"sound_push_button 100", "sound_push_button 100"}},
        {"72: left of 24 hears only the first", 72, {580, 628}, 23, 27, {578, 626}, {"sound_push_button 80", "sound_push_button 0"}},
        {"72: right of 26 hears only the second", 72, {}, 27, 36, {578, 626}, {"sound_push_button 0", "sound_push_button 60"}},
        {"72: the first is done", 72, {629, 579}, 25, 30, {579, 626, 629}, {"sound_push_button 100"}},
        {"72: both are done", 72, {629, 630, 580, 627}, 25, 30, {580, 627, 629, 630}, {}},
    };
    for (const Row& r : rows) {
        clearConditions();
        for (int c : r.before) user->SetCondition(c, true);
        c_Map* m = currentMap(50, 50, r.map);
        m->m_SwitchTimer = 5;
        at(r.column, r.row);
        clearSounds();
        m->update(0.01f);
        EXPECT_EQ(setAmong({575, 576, 577, 578, 579, 580, 626, 627, 628, 629, 630, 713, 714}), r.after) << r.what;
        EXPECT_EQ(buttons(), r.sound) << r.what;
        EXPECT_EQ(m->m_SwitchTimer, 0) << r.what;
    }
}

// The ring steps once its timer passes 2 s (1.5 s on map 80); the step does not save.
TEST_F(MapScriptsTest, TheRingStepTiming) {
    struct Row {
        int map;
        float dt;
        std::vector<int> stepFrames;
    };
    const Row rows[] = {{74, 0.5f, {5, 10, 15}}, {80, 0.5f, {4, 8, 12, 16}}, {72, 0.25f, {9, 18}}, {12, 0.5f, {}}};
    for (const Row& r : rows) {
        clearConditions();
        c_Map* m = currentMap(50, 50, r.map);
        at(25, 30);
        std::vector<int> steps;
        for (int frame = 1; frame <= 18; ++frame) {
            clearSounds();
            m->update(r.dt);
            if (!buttons().empty()) steps.push_back(frame);
        }
        EXPECT_EQ(steps, r.stepFrames) << r.map;
        if (r.map == 12) {
            EXPECT_EQ(m->m_SwitchTimer, 0);
        }
    }
    // Map 72 with both switches done still counts and starts over every 2 s, silently.
    user->SetCondition(629, true);
    user->SetCondition(630, true);
    c_Map* m = currentMap(50, 50, 72);
    clearSounds();
    frames(m, 8, 0.25f);
    EXPECT_EQ(m->m_SwitchTimer, 2.0f);
    m->update(0.25f);
    EXPECT_EQ(m->m_SwitchTimer, 0);
    EXPECT_TRUE(buttons().empty());
}

// The ring's condition tiles follow the step on the current map, and the view is reloaded.
TEST_F(MapScriptsTest, ARingStepSwapsTheConditionTiles) {
    clearConditions();
    const std::string text = "<root><MapInfo id=\"74\"/><tiles sizeX=\"40\" sizeY=\"40\">" + [] {
        std::string s;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                s += "<tile name=\"tile_100\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/>";
        return s;
    }() + "</tiles><conditions><tile name=\"tile_575\" posX=\"20\" posY=\"20\" condition=\"575\"/>"
          "<tile name=\"tile_576\" posX=\"20\" posY=\"20\" condition=\"576\"/></conditions></root>";
    c_Map* m = build(text);
    ASSERT_EQ(m->id, 74);
    game->m_CurrentMap = m;
    m->m_Active = true;
    at(20, 22);
    m->m_SwitchTimer = 5;
    m->update(0.01f);
    EXPECT_EQ(m->TileAt(20, 20)->m_TileNumber, 575);
    EXPECT_TRUE(m->m_DisplayedTiles.count(m->TileAt(20, 20)));
    m->m_SwitchTimer = 5;
    m->update(0.01f);
    EXPECT_EQ(m->TileAt(20, 20)->m_TileNumber, 576);
}

// ---- the arrow traps ----------------------------------------------------------------------------

class TrapTest : public MapScriptsTest {
protected:
    void SetUp() override {
        MapScriptsTest::SetUp();
        for (int id : {387, 388, 389}) addObject(id, "arrow");
        game->m_GamePaused = true;  // the arrows stay where they were made
    }
    // The frames (of dt) in which a volley was fired on the map, over n frames.
    std::vector<int> volleys(c_Map* m, int n, float dt) {
        std::vector<int> out;
        for (int frame = 1; frame <= n; ++frame) {
            clearSounds();
            m->update(dt);
            if (count(sounds(), "bow 50")) out.push_back(frame);
        }
        return out;
    }
};

// When each map's traps fire: map 36 every second, map 49 every half second, map 74 at once and
// every 0.75 s, map 80 every 2.5 s; other maps never.
TEST_F(TrapTest, TheVolleyTiming) {
    struct Row {
        int map;
        std::vector<int> frames;  // of 0.25 s, over 5 s; a timer starts again from 0 when it fires
        size_t arrows;
    };
    const Row rows[] = {
        {36, {5, 9, 14, 18}, 4 * 14},
        {49, {3, 5, 7, 9, 11, 13, 16, 18, 20}, 9 * 2},
        {74, {1, 4, 8, 11, 15, 18}, 6 * 6},
        {80, {11}, 6},
        {12, {}, 0},
    };
    for (const Row& r : rows) {
        c_Map* m = currentMap(50, 50, r.map);
        at(2, 2);
        EXPECT_EQ(volleys(m, 20, 0.25f), r.frames) << r.map;
        EXPECT_EQ(m->m_Arrows.size(), r.arrows) << r.map;
    }
}

// Map 74's first volley comes in the first frame, the second 0.75 s later.
TEST_F(TrapTest, Map74FiresAtOnceThenAfterThreeQuartersOfASecond) {
    c_Map* m = currentMap(50, 50, 74);
    at(2, 2);
    const std::vector<int> fired = volleys(m, 20, 0.0625f);
    ASSERT_GE(fired.size(), 2u);
    EXPECT_EQ(fired[0], 1);
    EXPECT_EQ(fired[1], 13);
}

// Each volley's arrows, their cells, directions and order; 58 arrows in all.
TEST_F(TrapTest, TheArrowsOfEachVolley) {
    const std::vector<std::string> map36 = {
        "(13,10) R", "(33,12) U", "(27,18) L", "(23,27) R", "(33,27) R", "(13,37) R", "(25,48) U",
        "(23,9) R",  "(14,21) U", "(36,21) U", "(13,29) R", "(34,39) U", "(16,48) U", "(37,45) L",
        "(26,12) U", "(33,19) R", "(17,18) L", "(17,30) U", "(37,36) L", "(13,45) R", "(34,48) U",
        "(17,11) L", "(37,9) L",  "(24,21) U", "(26,30) U", "(36,30) U", "(16,39) U", "(23,45) R"};
    const std::vector<std::string> map49 = {"(12,23) R", "(19,18) L", "(12,22) R", "(19,19) L",
                                            "(12,21) R", "(19,20) L", "(12,20) R", "(19,21) L",
                                            "(12,19) R", "(19,22) L", "(12,18) R", "(19,23) L"};
    const std::vector<std::string> map74 = {"(17,29) R", "(17,25) R", "(17,21) R", "(33,29) L",
                                            "(33,25) L", "(33,21) L", "(17,27) R", "(17,23) R",
                                            "(17,19) R", "(33,27) L", "(33,23) L", "(33,19) L"};
    const std::vector<std::string> map80 = {"(12,37) R", "(12,40) R", "(12,43) R",
                                            "(20,36) L", "(20,39) L", "(20,42) L"};
    const std::pair<int, std::vector<std::string>> rows[] = {{36, map36}, {49, map49}, {74, map74}, {80, map80}};
    size_t total = 0;
    for (const auto& [id, expected] : rows) {
        c_Map* m = currentMap(50, 50, id);
        at(2, 2);
        // One volley of every timer of the map, in timer order.
        for (int k = 0; k < 11; ++k) m->m_TrapTimers[k] = 10 + static_cast<float>(k);
        m->update(0.01f);
        EXPECT_EQ(arrows(m), expected) << id;
        for (const c_MapArrow* a : m->m_Arrows) EXPECT_EQ(a->m_ObjectType->id, id == 36 ? 387 : id == 49 ? 388 : 389);
        total += m->m_Arrows.size();
    }
    EXPECT_EQ(total, 58u);

    // At scale 2 the arrows keep their cells.
    screen(1280, 720, 64, 2);
    c_Map* big = currentMap(50, 50, 80);
    at(2, 2);
    big->m_TrapTimers[10] = 10;
    big->update(0.01f);
    EXPECT_EQ(arrows(big), map80);
}

TEST_F(TrapTest, AMissingArrowObjectFiresNothingButStillSounds) {
    delete game->m_Objects.find(388)->second;
    game->m_Objects.find(388)->second = nullptr;
    c_Map* m = currentMap(50, 50, 49);
    at(2, 2);
    EXPECT_FALSE(volleys(m, 4, 0.25f).empty());
    EXPECT_TRUE(m->m_Arrows.empty());
}
