// Changing maps: the walk through an exit and its fade, what the save holds after, the exit's
// gates, one transit at a time, a map that cannot be built, the deaths, the teleports and the
// sounds of leaving a teleport room.
#include "SceneFixture.h"
#include "text/Label.h"
#include "world/c_MapMonster.h"

namespace scenetest {
namespace {

// The fade sprite's engine opacity moves by the step times 255, truncated, each frame: 0.04 is 10 a
// frame (black on the 26th frame, where 250 + 10 passes 255), -0.05 is 13 a frame back (clear on
// the 20th), 0.01 is 2 a frame (black on the 128th).
constexpr int kExitFadeOut = 26, kFadeBack = 20, kSlowFadeOut = 128;

// Frames until the switch at full black has been made (at most `limit`).
int framesToSwitch(NotingScene& g, int limit = 300) {
    // m_NextMap is set from the start of a transit until the switch is made or refused, so the
    // count ends the same way in both cases and the caller checks m_CurrentMap to tell them apart.
    // A transit that never switches returns `limit`, which fails the comparison instead of
    // hanging. Unlike step(), the loop does not drain the autorelease pool.
    int n = 0;
    while (g.m_NextMap && n < limit) {
        g.update(kFrame);
        ++n;
    }
    return n;
}

// The journal keeps its lines until cleared, so a test that wants an exact count clears "save"
// first.
int saves() {
    int n = 0;
    for (const std::string& line : vx::Journal::get("save").lines()) n += line.find("saved") != std::string::npos;
    return n;
}

TEST_F(Scene, WalkingThroughADoorFadesSwitchesSavesAndFadesBack) {
    // The position goes into the save state before build(), because the scene places its player
    // from it: here one tile above the exit at (10, 10).
    user->SetPos(10, 9);
    build();
    // Counted with the main map and one player alive. The same is true at the end of the round
    // trip, so a house or an old player still held would show as a higher count.
    const int64_t live = vx::Ref::liveCount();
    c_Player* before = g_Player;
    // A mark on the old player. After the switch g_Player must read 0 here, which proves a new
    // object even if it were to reuse the old address.
    before->m_NbPickUp = 77;
    // One step down onto the exit.
    before->m_MovingByKey = true;
    before->m_KeyDirectionY = 1;
    int walk = 0;
    // A step from tile to tile takes several frames. The cap keeps the loop finite if the exit
    // never reacts, and the ASSERT below then reports it.
    while (!game->m_InTransit && walk < 40) {
        step();
        ++walk;
    }
    ASSERT_TRUE(game->m_InTransit);
    g_Player->m_MovingByKey = false;
    EXPECT_FLOAT_EQ(game->m_FadeStep, 0.04f);
    EXPECT_EQ(framesToSwitch(*game), kExitFadeOut);
    EXPECT_EQ(game->m_CurrentMap->getName(), "house");
    EXPECT_EQ(game->m_FadeSprite->getOpacity(), 255);
    // A new player on the arrival tile, facing as he walked.
    EXPECT_EQ(g_Player->m_NbPickUp, 0);
    EXPECT_EQ(g_Player->m_PlayerPosX, 3);
    EXPECT_EQ(g_Player->m_PlayerPosY, 3);
    EXPECT_EQ(g_Player->m_Direction, 2);
    // Read back into a separate state, so these checks see what was written to the save and not
    // what `user` holds in memory.
    const auto saved = savedState();
    EXPECT_EQ(saved->CurrentMap, "house");
    EXPECT_EQ(saved->PlayerPosX, 3);
    EXPECT_EQ(saved->PlayerPosY, 3);
    // Counting starts after the switch, so this is the way back alone: 255 at 13 a frame needs 20
    // frames, as 19 bring it down by 247.
    EXPECT_EQ(stepUntilIdle(), kFadeBack);
    EXPECT_FALSE(game->m_FadeSprite->isVisible());
    EXPECT_EQ(game->m_TransitReason, 0);
    // The main map waits hidden and inactive; the house is shown.
    EXPECT_FALSE(game->m_MainMap->isVisible());
    EXPECT_FALSE(game->m_MainMap->m_Active);
    EXPECT_TRUE(game->m_CurrentMap->m_Active);

    // Back out: the resident main map again, the house freed.
    standOn(5, 7);
    // standOn() puts the player on the house's exit without a walk, so a single frame is enough to
    // start the transit. He arrives at (10, 11), just below the door at (10, 10), and so does not
    // go straight in again.
    step();
    ASSERT_TRUE(game->m_InTransit);
    EXPECT_EQ(framesToSwitch(*game), kExitFadeOut);
    EXPECT_EQ(game->m_CurrentMap, game->m_MainMap);
    EXPECT_EQ(g_Player->m_PlayerPosX, 10);
    EXPECT_EQ(g_Player->m_PlayerPosY, 11);
    EXPECT_EQ(user->OutsideMapPosX, 10);
    EXPECT_EQ(user->OutsideMapPosY, 11);
    EXPECT_EQ(savedState()->CurrentMap, "mainmap");
    stepUntilIdle();
    EXPECT_EQ(vx::Ref::liveCount(), live);
}

TEST_F(Scene, AnExitLetsThePlayerLeaveOnlyPastItsGates) {
    // A condition or level of -1 stands for no such gate. `tutorial` is the text NotingScene
    // records: "tutorial 25 5" is trigger 25 with the required level 5, while the flag that says
    // it was read is number 26.
    struct Row {
        const char* what;
        int condition;
        bool setIt;
        int level, playerLevel;
        bool seen26, balloon, tutorialOpen;
        bool leaves;
        const char* tutorial;
    } rows[] = {
        {"no gate", -1, false, -1, 1, false, false, false, true, nullptr},
        {"its condition clear", 500, false, -1, 1, false, false, false, false, nullptr},
        {"its condition set", 500, true, -1, 1, false, false, false, true, nullptr},
        {"a condition no flag holds", 1200, false, -1, 1, false, false, false, false, nullptr},
        {"too low a level", -1, false, 5, 1, false, false, false, false, "tutorial 25 5"},
        {"too low, its tutorial read", -1, false, 5, 1, true, false, false, true, nullptr},
        {"the level reached", -1, false, 5, 5, false, false, false, true, nullptr},
        {"in the balloon", -1, false, -1, 1, false, true, false, false, nullptr},
        {"a tutorial open", -1, false, -1, 1, false, false, true, false, nullptr},
    };
    for (const Row& r : rows) {
        // The player starts on the exit itself and CheckExitTiles() is called directly, with no
        // frame run. `user` is shared by all rows, so each row sets its level, balloon and
        // tutorial flag again.
        user->SetPos(10, 10);
        user->Level = r.playerLevel;
        user->IsInBalloon = r.balloon;
        user->m_BigData.m_TutorialSeen[26] = r.seen26;
        // Rows 2 and 3 share condition 500, so it is cleared as well as set. The values -1 and
        // 1200 are left out because there is no flag to clear for them.
        if (r.setIt)
            user->SetCondition(r.condition, true);
        else if (r.condition >= 0 && r.condition < 1000)
            user->RemoveCondition(r.condition, true);
        build();
        // The gates are written into the live tile after build(), since build() makes the scene
        // and its maps anew. The tile has special info because the map file puts a transition on
        // it.
        c_TileSpecialInfo& info = *game->m_MainMap->TileAt(10, 10)->m_SpecialInfo;
        info.condition = static_cast<int16_t>(r.condition);
        info.RequirementLevel = static_cast<int8_t>(r.level);
        c_Scene* tutorial = nullptr;
        // An open tutorial is a child of the scene manager named "tutorial". The manager outlives
        // build(), so the child has to be removed at the end of the row or it would block the next
        // one.
        if (r.tutorialOpen) {
            tutorial = new c_Scene("tutorial");
            manager->addChild(tutorial);
        }
        game->CheckExitTiles();
        EXPECT_EQ(game->m_InTransit, r.leaves) << r.what;
        if (r.leaves) {
            EXPECT_EQ(game->m_NextMap->getName(), "house") << r.what;
        }
        // Without an expected tutorial the search is for an empty text, which NotingScene never
        // records, so `asked` is false.
        const bool asked = std::find(game->calls.begin(), game->calls.end(), r.tutorial ? r.tutorial : "") != game->calls.end();
        EXPECT_EQ(asked, r.tutorial != nullptr) << r.what;
        if (tutorial) {
            manager->removeChild(tutorial);
            tutorial->release();
        }
    }
}

TEST_F(Scene, OneTransitAtATimeAndADeathTakesItsPlace) {
    build();
    const int64_t live = vx::Ref::liveCount();
    vx::Journal::get("save").clear();
    // Three starts while the first fades out: the first one's map is entered, once.
    game->SetTransit("house", 3, 3, 0.04f);
    // The pointer is kept because a later request also names the house. The same pointer and an
    // arrival at x = 3, not 1, show that the first request won.
    c_Map* first = game->m_NextMap;
    step(5);
    game->SetTransit("cave", 2, 2, 0.04f);
    EXPECT_TRUE(game->Teleport(0, 0, "cave", false) == false);
    game->SetTransit("house", 1, 1, 0.04f);
    EXPECT_EQ(game->m_NextMap, first);
    stepUntilIdle();
    EXPECT_EQ(game->m_CurrentMap->getName(), "house");
    EXPECT_EQ(g_Player->m_PlayerPosX, 3);
    EXPECT_EQ(saves(), 1);

    // A death while a walk fades out takes its place; the map the walk built is freed.
    game->SetTransit("mainmap", 10, 11, 0.04f);
    // The main map stays in memory, so going there reuses that object. The cave asked for next is
    // ignored while this transit runs.
    EXPECT_EQ(game->m_NextMap, game->m_MainMap);
    game->SetTransit("cave", 2, 2, 0.04f);
    stepUntilIdle();
    ASSERT_EQ(game->m_CurrentMap, game->m_MainMap);
    // The cave is already the next map during these three frames. The death puts the house, the
    // save's revival map, in its place, and the second PlayerDied() changes nothing.
    game->SetTransit("cave", 2, 2, 0.04f);
    step(3);
    game->PlayerDied(false);
    game->PlayerDied(false);
    EXPECT_EQ(game->m_TransitReason, 1);
    EXPECT_EQ(game->m_NextMap->getName(), "house");
    stepUntilIdle();
    EXPECT_EQ(game->m_CurrentMap->getName(), "house");
    // Back outside: nothing of the maps built on the way is left.
    user->Hp = user->MaxHP;
    game->SetTransit("mainmap", 20, 20, 0.04f);
    stepUntilIdle();
    EXPECT_EQ(vx::Ref::liveCount(), live);
}

TEST_F(Scene, AMapThatCannotBeBuiltLeavesThePlayerWhereHeWas) {
    user->SetPos(14, 9);
    build();
    c_Map* main = game->m_MainMap;
    c_Player* player = g_Player;
    player->m_NbPickUp = 5;
    // standOn() moves the player object and leaves the saved position at (14, 9). As a refused
    // switch writes no position, the save must still say y = 9 below.
    standOn(14, 10);
    step();
    ASSERT_TRUE(game->m_InTransit);
    // The next map exists and has its name although its file does not read; the failure comes out
    // at full black, after the whole fade.
    EXPECT_EQ(game->m_NextMap->getName(), "broken");
    EXPECT_EQ(framesToSwitch(*game), kExitFadeOut);
    // At full black the switch is refused: the same map and player, the save as it was.
    EXPECT_EQ(game->m_CurrentMap, main);
    EXPECT_EQ(game->m_NextMap, nullptr);
    EXPECT_EQ(g_Player, player);
    EXPECT_EQ(g_Player->m_NbPickUp, 5);
    EXPECT_EQ(user->CurrentMap, "mainmap");
    EXPECT_EQ(user->PlayerPosX, 14);
    EXPECT_EQ(user->PlayerPosY, 9);
    ASSERT_EQ(stats("MapSwitchFailed").size(), 1u);
    EXPECT_NE(stats("MapSwitchFailed")[0].find("broken"), std::string::npos);
    EXPECT_EQ(stepUntilIdle(), kFadeBack);
    EXPECT_TRUE(main->m_Active);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(game->m_FadeSprite->getParent(), game);
    // Standing on the exit starts nothing more; stepping off and on again tries once more.
    step(60);
    EXPECT_FALSE(game->m_InTransit);
    standOn(14, 9);
    // This frame lets the scene see the player off the exit. Without it the two moves would look
    // like standing still on (14, 10), and no new try would start.
    step();
    standOn(14, 10);
    step();
    EXPECT_TRUE(game->m_InTransit);
}

TEST_F(Scene, DeathsBringThePlayerToTheirRevivalPlaces) {
    struct Row {
        const char* what;
        const char* diesOn;
        bool dark, hardcore;
        const char* respawnMap;
        const char* arrives;
        int x, y;
        int hp;  // after; -1: as before
        const char* label;
        const char* stat;
    } rows[] = {
        {"fainting", "mainmap", false, false, "house", "house", 4, 5, 15, "Died", nullptr},
        {"fainting in a hardcore game", "mainmap", false, true, "house", "house", 4, 5, 15, "Died", nullptr},
        {"the light out in a cave", "cave", true, false, "house", "mainmap", 20, 21, -1, "Interface_21", nullptr},
        {"a cave without a light respawn", "dark_hole", true, false, "house", "house", 4, 5, -1, "Interface_21", nullptr},
        {"a revival place that names no map", "mainmap", false, false, "nosuchmap", "mainmap", 25, 26, 15, "Died",
         "BadMapName"},
        {"a revival place that does not read", "mainmap", false, false, "broken", "mainmap", 25, 26, 15, "Died",
         "MapSwitchFailed"},
    };
    for (const Row& r : rows) {
        vx::Journal::clearAll();
        user->SetMap(r.diesOn);
        user->SetPos(2, 2);
        user->Hardcore = r.hardcore;
        user->RespawnMap = r.respawnMap;
        // The fallback place: when the revival map is unknown or does not read, the player arrives
        // on the main map at this outside position, (25, 26).
        user->OutsideMapPosX = 25;
        user->OutsideMapPosY = 26;
        // An odd maximum shows the rounding: fainting gives back half of 31, cut down to 15.
        user->MaxHP = 31;
        build();
        // Set after build(). In the dark rows health stays above zero, so the cave's darkness is
        // the sole cause of death, and the 12 points must be unchanged afterwards.
        user->Hp = r.dark ? 12 : 0;
        // A wounded monster on the map where the player dies: fainting heals it from 1 to 10, a
        // death in the dark leaves it at 1. It is read before the switch, while its map is still
        // the current one.
        auto* monster = new c_MapMonster(nullptr);
        monster->m_Hp = 1;
        monster->m_MaxHp = 10;
        game->m_CurrentMap->m_MonsterBuckets[3].push_back(monster);
        step();
        ASSERT_TRUE(game->m_InTransit) << r.what;
        EXPECT_EQ(game->m_TransitReason, r.dark ? 2 : 1) << r.what;
        EXPECT_FLOAT_EQ(game->m_FadeStep, 0.01f) << r.what;
        EXPECT_TRUE(game->m_TransitLabel->isVisible()) << r.what;
        EXPECT_EQ(game->m_TransitLabel->getColor().g, r.dark ? 255 : 0) << r.what;
        EXPECT_EQ(monster->m_Hp, r.dark ? 1 : 10) << r.what;
        EXPECT_EQ(played("snd/sound_death.wav"), 1) << r.what;
        // The step that started the death has already moved the fade once, so 127 of the 128
        // frames remain.
        EXPECT_EQ(framesToSwitch(*game), kSlowFadeOut - 1) << r.what;
        EXPECT_EQ(game->m_CurrentMap->getName(), r.arrives) << r.what;
        EXPECT_EQ(g_Player->m_PlayerPosX, r.x) << r.what;
        EXPECT_EQ(g_Player->m_PlayerPosY, r.y) << r.what;
        EXPECT_EQ(user->Hp, r.hp < 0 ? 12 : r.hp) << r.what;
        const bool popup = std::find(manager->pushes.begin(), manager->pushes.end(), "popupdiehardcore 0") !=
                           manager->pushes.end();
        EXPECT_EQ(popup, r.hardcore) << r.what;
        if (r.stat) {
            EXPECT_EQ(stats(r.stat).size(), 1u) << r.what;
        }
        // Fainting into an inner map: the way back outside is that map's entrance.
        if (!r.dark && std::string(r.arrives) == "house") {
            // The entrance listed for the house in the game data, (10, 11), has replaced the (25,
            // 26) set above.
            EXPECT_EQ(user->OutsideMapPosX, 10) << r.what;
            EXPECT_EQ(user->OutsideMapPosY, 11) << r.what;
        }
    }
}

TEST_F(Scene, AtNoHealthDuringAWalkThePlayerFaintsAfterItButADarkCaveKillsAtOnce) {
    user->SetPos(10, 10);
    build();
    game->SetTransit("house", 3, 3, 0.04f);
    framesToSwitch(*game);
    // Health lost while fading back in: the fainting waits for the fade's end.
    user->Hp = 0;
    // One frame short of the end of the fade. Of the next two, the first finishes it and the
    // second starts the fainting.
    step(kFadeBack - 1);
    EXPECT_EQ(game->m_TransitReason, 0);
    step(2);
    EXPECT_EQ(game->m_TransitReason, 1);

    user->Hp = user->MaxHP = 40;
    stepUntilIdle();
    game->SetTransit("cave", 2, 2, 0.04f);
    framesToSwitch(*game);
    ASSERT_EQ(game->m_CurrentMap->getName(), "cave");
    step();
    EXPECT_EQ(game->m_TransitReason, 2);
    // The cave's file names the main map as its light respawn, so that is where this death leads,
    // and not to the house.
    EXPECT_EQ(game->m_NextMap, game->m_MainMap);
}

TEST_F(Scene, LeavingATeleportRoomSoundsAndFadesSlowly) {
    // `step` is the fade expected after asking for 0.04 every time, so 0.01 means SetTransit()
    // slowed it. The two causes of sound add up: room 98 into "4_finale_boule1" plays twice, once
    // for leaving and once for arriving.
    struct Row {
        int from;
        const char* to;
        int teleports;
        float step;
    } rows[] = {
        {98, "house", 1, 0.01f},       {97, "mainmap", 0, 0.04f},        {97, "house", 1, 0.01f},
        {21, "1_fortress_basement", 1, 0.01f}, {21, "house", 0, 0.04f}, {5, "4_finale_boule1", 1, 0.04f},
        {98, "4_finale_boule1", 2, 0.01f}, {5, "house", 0, 0.04f},
    };
    for (const Row& r : rows) {
        // A fresh scene for each row, because SetTransit() leaves a transit under way that would
        // make the next request be ignored.
        build();
        vx::Journal::clearAll();
        // The main map is given the room's id for the moment of the call, so no map file is needed
        // for each room. It gets its own id, 0, back below.
        game->m_CurrentMap->id = r.from;
        game->SetTransit(r.to, 1, 1, 0.04f);
        EXPECT_EQ(played("snd/teleport.wav"), r.teleports) << r.from << " to " << r.to;
        EXPECT_FLOAT_EQ(game->m_FadeStep, r.step) << r.from << " to " << r.to;
        game->m_CurrentMap->id = 0;
    }
}

TEST_F(Scene, TeleportsPayTheirManaUnlessFromAStone) {
    // Reason 4 is a teleport from a stone and 3 any other in these rows. A null `name` asks for
    // the way home, paid as spell 4; a named map costs spell 6.
    struct Row {
        const char* what;
        const char* on;
        const char* name;
        bool fromStone, onStone, balloon;
        int spell;  // whose cost is paid; -1 none
        int reason;
        const char* to;
        int x, y;
    } rows[] = {
        {"from a stone", "mainmap", "house", true, true, false, -1, 4, "house", 6, 6},
        {"standing on a stone", "mainmap", "house", false, true, false, -1, 3, "house", 6, 6},
        {"anywhere else", "mainmap", "house", false, false, false, 6, 3, "house", 6, 6},
        {"a stone under the balloon", "mainmap", "house", false, true, true, 6, 3, "house", 6, 6},
        {"home from the main map", "mainmap", nullptr, false, false, false, 4, 3, "house", 4, 5},
        {"home from a lit cave", "cave", nullptr, false, false, false, 4, 3, "mainmap", 20, 21},
        {"home from a cave without light respawn", "dark_hole", nullptr, false, false, false, 4, 3, "house", 4, 5},
    };
    for (const Row& r : rows) {
        user->SetMap(r.on);
        user->SetPos(2, 2);
        user->MaxMP = 100;
        user->MP = 90;
        user->IsInBalloon = r.balloon;
        build();
        // This image name makes the tile under the player a teleport stone. It is set after
        // build(), which loads the map afresh.
        if (r.onStone) game->m_CurrentMap->TileAt(2, 2)->m_ImageName = "8003";
        // The way home takes its place from the revival point or the cave's light respawn, so the
        // coordinates passed with a null name do not show in the arrival.
        EXPECT_TRUE(game->Teleport(r.name ? 6 : 7, 6, r.name, r.fromStone)) << r.what;
        EXPECT_EQ(user->MP, 90 - (r.spell < 0 ? 0 : user->GetSpellMPCost(r.spell))) << r.what;
        EXPECT_EQ(game->m_TransitReason, r.reason) << r.what;
        EXPECT_FALSE(user->IsInBalloon) << r.what;
        EXPECT_EQ(game->m_TransitDirection, 2) << r.what;
        EXPECT_EQ(manager->pushes, std::vector<std::string>{"close all"}) << r.what;
        // The teleport's light on the player's tile and the one above, gone at the switch.
        c_Tile* here = game->m_CurrentMap->TileAt(2, 2);
        EXPECT_NE(here->m_TeleportImage, nullptr) << r.what;
        EXPECT_NE(game->m_CurrentMap->TileAt(2, 1)->m_TeleportImage, nullptr) << r.what;
        // Noted before the switch, because the main map outlives it while an inner map is freed.
        // `here` may be read afterwards only when it belongs to the main map.
        const bool leavingMain = game->m_CurrentMap == game->m_MainMap;
        framesToSwitch(*game);
        if (leavingMain) {
            EXPECT_EQ(here->m_TeleportImage, nullptr) << r.what;
        }
        EXPECT_EQ(game->m_CurrentMap->getName(), r.to) << r.what;
        EXPECT_EQ(g_Player->m_PlayerPosX, r.x) << r.what;
        EXPECT_EQ(g_Player->m_PlayerPosY, r.y) << r.what;
    }
}

}  // namespace
}  // namespace scenetest
