// The game clock: its speed, the day's end, the night tint, the day and night flags, the hours a
// long frame passes, and what stands still while a menu is open.
#include "SceneFixture.h"
#include "game/c_SeedList.h"
#include "game/c_SpawnList.h"

namespace scenetest {
namespace {

// What the hour changes do, in order (the tutorial asked every frame left out).
std::vector<std::string> hourEffects(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c == "ambient" || c == "day tiles") out.push_back(c);
    return out;
}

TEST_F(Scene, TheClockRunsBySpeedOfTheDayAndOfSleep) {
    struct Row {
        const char* what;
        int day;
        bool sleeping, introDone;
        int frames;
        float gained;
    } rows[] = {
        {"day 1, a real minute", 1, false, true, 3600, 4200},
        {"day 2, a real minute", 2, false, true, 3600, 8400},
        {"day 2 asleep, ten seconds", 2, true, true, 600, 17400},
        {"day 1 asleep, ten seconds", 1, true, true, 600, 16700},
        {"asleep before the opening ends", 2, true, false, 600, 1400},
    };
    for (const Row& r : rows) {
        user->IntroCompleted = r.introDone;
        user->CurrentDay = r.day;
        build();
        game->m_IntroTimer = 0;
        game->m_TimeOfDay = 20000;
        game->m_CurrentHour = 5;
        g_Player->m_Sleeping = r.sleeping;
        step(r.frames);
        EXPECT_NEAR(game->m_TimeOfDay - 20000, r.gained, 5) << r.what;
        EXPECT_EQ(user->Time, static_cast<int>(game->m_TimeOfDay)) << r.what;
    }
}

TEST_F(Scene, TheDaysEndIsSavedUnwrappedOnceAndCountsOneDay) {
    user->CurrentDay = 3;
    build();
    game->m_TimeOfDay = 86400 - 30;
    game->m_CurrentHour = 23;
    std::vector<int> saved;
    for (int i = 0; i < 120; ++i) {
        step();
        saved.push_back(user->Time);
    }
    int pastTheEnd = 0, wraps = 0;
    for (size_t i = 0; i < saved.size(); ++i) {
        pastTheEnd += saved[i] >= 86400;
        if (i > 0 && saved[i] < saved[i - 1]) ++wraps;
    }
    EXPECT_EQ(pastTheEnd, 1);
    EXPECT_EQ(wraps, 1);
    EXPECT_EQ(user->CurrentDay, 4);
    EXPECT_EQ(game->m_CurrentHour, 0);
    EXPECT_LT(game->m_TimeOfDay, 300);
}

TEST_F(Scene, TheNightTintFollowsTheClockOutsideOnly) {
    struct Row {
        float t;
        int type;
        float opacity;
    } rows[] = {
        {71999, 0, 0},    {72000, 0, 0},    {75600, 0, 0.3f}, {79200, 0, 0.6f}, {79201, 0, 0.6f},
        {0, 0, 0.6f},     {14399, 0, 0.6f}, {14400, 0, 0.6f}, {18000, 0, 0.3f}, {21600, 0, 0},
        {40000, 0, 0},    {75600, 3, 0.3f}, {0, 3, 0.6f},     {0, 1, 0},        {80000, 2, 0},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(c_GameScene::NightOpacity(r.t, r.type), r.opacity, 1e-4) << r.t << " type " << r.type;

    // Drawn at its engine opacity: full night on the main map, none in a house.
    build();
    game->m_TimeOfDay = 80000;
    game->m_CurrentHour = 22;
    step();
    EXPECT_EQ(game->m_NightSprite->getOpacity(), 153);
    user->SetMap("house");
    build();
    game->m_TimeOfDay = 80000;
    game->m_CurrentHour = 22;
    step();
    EXPECT_EQ(game->m_NightSprite->getOpacity(), 0);
}

TEST_F(Scene, TheHourSetsTheDayOrTheNightFlagAndItsTiles) {
    build(false);
    struct Row {
        float t;
        bool night;
    } rows[] = {{0, true}, {4 * 3600 + 3599, true}, {5 * 3600, false}, {12 * 3600, false},
                {20 * 3600 + 3599, false}, {21 * 3600, true}, {23 * 3600 + 3599, true}};
    for (const Row& r : rows) {
        game->m_TimeOfDay = r.t;
        game->AppearOrdisappearTilesFromTime();
        EXPECT_EQ(user->HasCondition(0), r.night) << r.t;
        EXPECT_EQ(user->HasCondition(1), !r.night) << r.t;
        // The window of the main map: lit at night, dark by day.
        EXPECT_EQ(game->m_MainMap->TileAt(3, 3)->m_TileNumber, r.night ? 201 : 202) << r.t;
    }
}

TEST_F(Scene, ALongFrameFiresEveryHourItPassesInOrder) {
    struct Row {
        const char* what;
        float from;
        int day;
        float dt;  // one frame, the player asleep
        std::vector<std::string> calls;
        int dayAfter;
        bool night;
    } rows[] = {
        // 20:30 to about 22:10: the night's tiles at 21, the night music at 22.
        {"into the night", 73800, 1, 3.6f, {"day tiles", "ambient"}, 1, true},
        // 3:30 to about 5:20: the morning's music at 4, the day's tiles at 5.
        {"into the morning", 12600, 1, 3.95f, {"ambient", "day tiles"}, 1, false},
        // 23:30 past the day's end: the rest is dropped, the new day counted once.
        {"past midnight", 84600, 1, 2.0f, {}, 2, true},
    };
    for (const Row& r : rows) {
        user->CurrentDay = r.day;
        build();
        game->m_TimeOfDay = r.from;
        game->m_CurrentHour = static_cast<int>(r.from / 3600);
        game->AppearOrdisappearTilesFromTime();
        g_Player->m_Sleeping = true;
        game->calls.clear();
        step(1, r.dt);
        EXPECT_EQ(hourEffects(game->calls), r.calls) << r.what;
        EXPECT_EQ(user->CurrentDay, r.dayAfter) << r.what;
        EXPECT_EQ(user->HasCondition(0), r.night) << r.what;
        EXPECT_TRUE(g_Player->m_SaveRequested) << r.what;
    }
}

TEST_F(Scene, AClockSetByTheStoryFiresOnlyItsNewHour) {
    user->CurrentDay = 2;
    build();
    game->m_TimeOfDay = 20 * 3600 + 100;
    game->m_CurrentHour = 20;
    step();
    game->calls.clear();
    // Set back to 1:00 (as the opening does): no hours in between, no new day.
    game->m_TimeOfDay = 3600;
    step();
    EXPECT_EQ(hourEffects(game->calls), std::vector<std::string>{});
    EXPECT_EQ(user->CurrentDay, 2);
    EXPECT_EQ(game->m_CurrentHour, 1);
}

TEST_F(Scene, UnderAMenuTheClockSpawnsSeedsAndDeathsWaitWhileTheFadeAndTimersGoOn) {
    build();
    auto* spawn = new c_SpawnList(5901);
    spawn->Init("elsewhere", 7u, 1, 1, 100, false, false);
    spawn->m_Remaining = 50;
    game->m_ObjectSpawns[9].try_emplace(5901, spawn);
    auto* seed = new c_SeedList(0);
    seed->m_Empty = false;
    seed->m_Remaining = 50;
    seed->m_Total = 60;
    game->m_Seeds.push_back(seed);
    game->m_TimeOfDay = 30000;
    game->m_CurrentHour = 8;
    game->m_Dialog782Timer = 1.0f;
    game->SetTransit("house", 3, 3, 0.04f);

    game->SetGamePaused(true);
    step(30);
    // No health left (the new player of the switch raised it to 1).
    user->Hp = 0;
    // The hour check runs on: a clock set meanwhile changes the hour.
    game->m_TimeOfDay = 36000;
    step(90);
    EXPECT_FLOAT_EQ(game->m_TimeOfDay, 36000);
    EXPECT_FLOAT_EQ(spawn->m_Remaining, 50);
    EXPECT_FLOAT_EQ(seed->m_Remaining, 50);
    EXPECT_EQ(game->m_CurrentHour, 10);
    // The transit faded out, switched and faded back; no death was seen.
    EXPECT_EQ(game->m_CurrentMap->getName(), "house");
    EXPECT_FALSE(game->m_InTransit);
    EXPECT_EQ(game->m_TransitReason, 0);
    EXPECT_EQ(game->m_Dialog782Timer, 0);
    EXPECT_NE(std::find(manager->pushes.begin(), manager->pushes.end(), "dialog 782"), manager->pushes.end());

    game->SetGamePaused(false);
    step(60);
    EXPECT_NEAR(game->m_TimeOfDay, 36000 + 70, 1);
    EXPECT_NEAR(spawn->m_Remaining, 49, 1e-3);
    EXPECT_NEAR(seed->m_Remaining, 49, 1e-3);
    EXPECT_EQ(game->m_TransitReason, 1);
}

}  // namespace
}  // namespace scenetest
