// The story's fixed events: on arriving on a map, in the opening, on becoming active, at the exits
// the player is walked onto, and on the way back from "empty2". The screens they ask for are noted
// in order (the real scene manager shows only the last).
#include "SceneFixture.h"
#include "game/c_NPC.h"
#include "screens/hud/c_MainInterface.h"

namespace scenetest {
namespace {

// Sets up a built scene with sixty shop NPCs and lets a test swap in a small map made from text,
// so that the scene's event methods can be called directly on a map of a chosen id. The tests then
// check the screens noted in manager->pushes, in order, and the state left in the user, the player
// and the scene.
class Events : public Scene {
protected:
    void SetUp() override {
        Scene::SetUp();
        build();
        // A shopkeeper stands on every tile the events talk to: talking opens her shop.
        for (int id = 0; id < 60; ++id) {
            auto* npc = new c_NPC(id);
            npc->Init("npc", "name", "right", 1, 1, 150);
            npc->m_ShopKind = c_NPC::kShop;
            game->m_NPCs.push_back(npc);
        }
    }
    // Makes a map of that id and name the current one (the scene frees it), the player on (x, y).
    c_Map* enter(int id, int x = 2, int y = 2, const char* name = "room", int w = 36, int h = 36) {
        // Only the NPC places that fit are written: a 36 x 36 map drops (49,22), a 20 x 20 one
        // also drops (15,32). All carry id 7, which is why a talk shows up as "menunpcshop 7".
        std::string npcs = "<NPCs>";
        for (auto [nx, ny] : {std::pair{15, 32}, std::pair{14, 14}, std::pair{49, 22}, std::pair{15, 13}})
            if (nx < w && ny < h) npcs += "<NPC x=\"" + std::to_string(nx) + "\" y=\"" + std::to_string(ny) + "\" id=\"7\"/>";
        auto* map = new c_Map(name);
        map->InitWithText(mapText(w, h, "id=\"" + std::to_string(id) + "\" Type=\"Inside\"", npcs + "</NPCs>"));
        // The main map must not be deleted here, as m_MainMap still points to it; another current
        // map is freed before its pointer is overwritten.
        if (game->m_CurrentMap != game->m_MainMap) delete game->m_CurrentMap;
        game->m_CurrentMap = map;
        standOn(x, y);
        // Cleared last, so a test sees only the screens and stats caused by the calls it makes
        // after enter.
        manager->pushes.clear();
        vx::Journal::clearAll();
        return map;
    }
    using Pushes = std::vector<std::string>;
};

TEST_F(Events, ArrivingOnAMapRunsItsEventsInTheirOrder) {
    struct Row {
        const char* what;
        int id;
        void (*set)(c_UserData&);
        int x, y;
        Pushes pushes;
        bool (*after)(const c_GameScene&, const c_UserData&);
    } rows[] = {
        {"nothing keyed", 150, [](c_UserData&) {}, 2, 2, {}, nullptr},
        {"map 57 before the voyage", 57, [](c_UserData&) {}, 2, 2, {"dialog 712"}, nullptr},
        {"map 57 on the voyage", 57, [](c_UserData& u) { u.SetCondition(223, true); }, 2, 2, {}, nullptr},
        {"map 59 before the voyage: belongings aside, the captain talks", 59, [](c_UserData& u) { u.Coin = 9; }, 2, 2,
         {"menunpcshop 7"},
         [](const c_GameScene&, const c_UserData& u) { return u.HasCondition(223) && u.Coin == 0 && u.TempCoin == 9; }},
        {"exactly 8 of object 735", 150, [](c_UserData& u) { u.m_BigData.m_NbInventory[735] = 8; }, 2, 2,
         {"dialog 718"},
         [](const c_GameScene& g, const c_UserData& u) {
             return u.HasCondition(400) && g.m_NPCs[19]->MainMapLocationX == 100 && g.m_NPCs[57]->MainMapLocationY == 100;
         }},
        {"7 of object 735", 150, [](c_UserData& u) { u.m_BigData.m_NbInventory[735] = 7; }, 2, 2, {},
         [](const c_GameScene&, const c_UserData& u) { return !u.HasCondition(400); }},
        {"on (30,23) with quest 704 open", 150, [](c_UserData&) {}, 30, 23, {"dialog 704"}, nullptr},
        {"on (30,23), quest 704 done", 150, [](c_UserData& u) { u.m_BigData.m_QuestCompleted[704] = 1; }, 30, 23, {},
         nullptr},
        {"two dialogs at once, the last one shown", 150, [](c_UserData& u) { u.m_BigData.m_NbInventory[735] = 8; }, 30,
         23, {"dialog 718", "dialog 704"}, nullptr},
        {"map 139: the cut-scene and its timer", 139, [](c_UserData&) {}, 2, 2, {},
         [](const c_GameScene& g, const c_UserData&) {
             return g.m_CinemaBarTop->isVisible() && g.m_Dialog736Timer == 3 && !g.m_MainInterface->isVisible();
         }},
        {"map 88", 88, [](c_UserData&) {}, 2, 2, {"dialog 724"}, nullptr},
        {"map 90 with quest 727 done", 90, [](c_UserData& u) { u.m_BigData.m_QuestCompleted[727] = 1; }, 2, 2, {},
         nullptr},
        {"map 9 sets condition 12", 9, [](c_UserData&) {}, 2, 2, {},
         [](const c_GameScene&, const c_UserData& u) { return u.HasCondition(12); }},
        {"map 144 with the final fight under way", 144, [](c_UserData& u) { u.SetCondition(763, true); }, 2, 2,
         {"dialog 584"}, nullptr},
        {"map 1 at the first launch", 1, [](c_UserData& u) { u.FirstLaunch = 0; }, 2, 2, {},
         [](const c_GameScene&, const c_UserData& u) { return u.FirstLaunch == 1; }},
    };
    for (const Row& r : rows) {
        // Events write conditions and quests themselves (map 9 sets condition 12, map 59 sets
        // 223), so without this reset one row would change the next.
        for (int c = 0; c < BigData::kConditions; ++c) user->m_BigData.m_Conditions[c] = 0;
        for (int q = 0; q < BigData::kQuests; ++q) user->m_BigData.m_QuestCompleted[q] = 0;
        // -1 differs from the 8 that brings up "dialog 718", so that event stays out of the rows
        // that do not ask for it.
        user->m_BigData.m_NbInventory[735] = -1;
        user->FirstLaunch = 3;
        game->Ready();
        r.set(*user);
        enter(r.id, r.x, r.y);
        game->RunMapEntryEvents();
        // Number and order count too: with 8 of object 735 on (30,23) the list must be "dialog
        // 718", then "dialog 704".
        EXPECT_EQ(manager->pushes, r.pushes) << r.what;
        if (r.after) {
            EXPECT_TRUE(r.after(*game, *user)) << r.what;
        }
    }
}

TEST_F(Events, ArrivingOnTheChapterMapAndOnTheMainMapBeforeTheOpeningEnds) {
    enter(170, 2, 2, "empty2");
    game->RunMapEntryEvents();
    EXPECT_EQ(manager->pushes, Pushes{"chapter 8"});

    user->IntroCompleted = false;
    // The main map is put in place by hand below, not through enter, so the "empty2" map has to be
    // freed here before its pointer is lost.
    if (game->m_CurrentMap != game->m_MainMap) delete game->m_CurrentMap;
    game->m_CurrentMap = game->m_MainMap;
    manager->pushes.clear();
    game->RunMapEntryEvents();
    EXPECT_EQ(manager->pushes, Pushes{"pop 1"});
    EXPECT_EQ(g_Player->m_CurrentAnimation, "Coucher_Devant");
}

TEST_F(Events, AFixedPlaceOutsideASmallMapIsKeptInsideIt) {
    // The minotaur's room before its story: the player is put at its door (45,60) and walks in; on
    // a room of 20 x 20 cells that place is the room's corner, and it is said.
    user->m_BigData.m_QuestCompleted[554] = 1;
    // Cells run from 0 to 19 in a 20 x 20 room, so the fixed place (45,60) becomes (19,19).
    enter(140, 2, 2, "room", 20, 20);
    game->RunMapEntryEvents();
    EXPECT_EQ(g_Player->m_PlayerPosX, 19);
    EXPECT_EQ(g_Player->m_PlayerPosY, 19);
    ASSERT_EQ(stats("PlayerOffGrid").size(), 1u);
    // The stat names the place asked for, not the corner used instead, which tells the reader of
    // the journal which fixed place did not fit.
    EXPECT_NE(stats("PlayerOffGrid")[0].find("(45,60)"), std::string::npos);
    EXPECT_TRUE(g_Player->m_AutoMoving);
    // The walk's target is kept in map pixels.
    EXPECT_EQ(g_Player->m_AutoTargetX, 45 * g_TileSize * g_GlobalScalingGame);
    // The target is not pulled into the room as the player's place is: row 45 is kept although the
    // last row is 19.
    EXPECT_EQ(g_Player->m_AutoTargetY, 45 * g_TileSize * g_GlobalScalingGame);
    // Set to 1 before the call, so a 0 here shows that the event opened the quest again.
    EXPECT_EQ(user->m_BigData.m_QuestCompleted[554], 0);
    EXPECT_TRUE(game->m_CinemaBarTop->isVisible());
}

TEST_F(Events, BecomingActiveRunsTheActivationEvents) {
    struct Row {
        const char* what;
        int id;
        void (*set)(c_UserData&);
        Pushes pushes;
        bool (*after)(const c_GameScene&, const c_UserData&);
    } rows[] = {
        {"nothing keyed", 150, [](c_UserData&) {}, {}, nullptr},
        {"condition 400 gathers the waiting NPCs", 150, [](c_UserData& u) { u.SetCondition(400, true); }, {},
         [](const c_GameScene& g, const c_UserData&) {
             return g.m_NPCs[37]->MainMapLocationX == 100 && g.m_NPCs[47]->MainMapLocationY == 100;
         }},
        {"a new game's opening", 150, [](c_UserData& u) {
             u.IntroCompleted = false;
             u.m_BigData.m_QuestCompleted[702] = 1;
         },
         {"intro 0"},
         [](const c_GameScene& g, const c_UserData& u) {
             // 5000 seconds is 1:23:20 at night. Quest 702 was marked done beforehand, so finding
             // it clear proves that the opening reset it.
             return g.m_IntroTimer == 8 && g.m_TimeOfDay == 5000 && u.PlayerPosX == 32 && u.PlayerPosY == 33 &&
                    !u.m_BigData.m_QuestCompleted[702] && g.m_CinemaBarTop->isVisible() &&
                    g_Player->m_CurrentAnimation == "Coucher_Devant";
         }},
        {"the chest room's start", 150, [](c_UserData& u) { u.CurrentMap = "mini_chest"; }, {},
         [](const c_GameScene&, const c_UserData&) {
             // enter put the player on (2,2) and named the map "room", so (18,21) comes from the
             // event, which goes by the map name in the save.
             return g_Player->m_PlayerPosX == 18 && g_Player->m_PlayerPosY == 21;
         }},
        {"map 59 on the voyage, quest 310 open", 59, [](c_UserData& u) { u.SetCondition(223, true); }, {"menunpcshop 7"},
         nullptr},
        {"map 59 before the voyage: the captain talks twice", 59, [](c_UserData& u) {
             // Condition 223 is left clear, which makes this the case before the voyage; the quest
             // is set done so that its clearing can be seen.
             u.m_BigData.m_QuestCompleted[311] = 1;
         },
         {"menunpcshop 7", "menunpcshop 7"},
         [](const c_GameScene&, const c_UserData& u) {
             return u.HasCondition(223) && !u.m_BigData.m_QuestCompleted[311];
         }},
        {"the three signs seen", 150, [](c_UserData& u) {
             for (int c : {736, 737, 738}) u.SetCondition(c, true);
         },
         {"dialog 575"}, [](const c_GameScene& g, const c_UserData&) { return g.m_CinemaBarTop->isVisible(); }},
        {"the labyrinth's end open", 150, [](c_UserData& u) {
             u.SetCondition(757, true);
             u.m_BigData.m_QuestCompleted[581] = 1;
         },
         {"dialog 580"},
         [](const c_GameScene&, const c_UserData& u) { return !u.m_BigData.m_QuestCompleted[581]; }},
    };
    for (const Row& r : rows) {
        for (int c = 0; c < BigData::kConditions; ++c) user->m_BigData.m_Conditions[c] = 0;
        for (int q = 0; q < BigData::kQuests; ++q) user->m_BigData.m_QuestCompleted[q] = 0;
        // The opening's row sets this to false and the chest room's row changes the map name, so
        // both are put back before each row.
        user->IntroCompleted = true;
        user->CurrentMap = "house";
        game->Ready();
        r.set(*user);
        enter(r.id, 2, 2);
        game->RunActivationEvents();
        EXPECT_EQ(manager->pushes, r.pushes) << r.what;
        if (r.after) {
            EXPECT_TRUE(r.after(*game, *user)) << r.what;
        }
    }
}

TEST_F(Events, TheOpeningWakesInTheHouseAndEndsOnTheMainMap) {
    user->IntroCompleted = false;
    enter(1, 9, 11);
    game->RunOpeningSteps();
    EXPECT_EQ(manager->pushes, Pushes{"pop 1"});
    EXPECT_FLOAT_EQ(game->m_WakeUpTimer, 8);
    // 36000 seconds is 10:00 in the morning; the player is still asleep on the tile where enter
    // put him, with the wake-up timer at 8.
    EXPECT_FLOAT_EQ(game->m_TimeOfDay, 36000);
    EXPECT_EQ(user->PlayerPosX, 9);
    EXPECT_EQ(user->PlayerPosY, 11);
    EXPECT_TRUE(g_Player->m_Sleeping);

    // The walking NPC of the opening leaves the main map once the opening is over.
    user->IntroCompleted = true;
    if (game->m_CurrentMap != game->m_MainMap) delete game->m_CurrentMap;
    game->m_CurrentMap = game->m_MainMap;
    // Placed by hand so that there is surely an NPC to remove; without one the null check below
    // could hold with nothing done.
    game->m_MainMap->m_WalkingNPC = new c_Sprite();
    game->m_MainMap->m_RootLayer->addChild(game->m_MainMap->m_WalkingNPC);
    game->RunOpeningSteps();
    EXPECT_EQ(game->m_MainMap->m_WalkingNPC, nullptr);
}

TEST_F(Events, SomeExitsWalkThePlayerOntoThemBeforeHeLeaves) {
    game->m_MainMap->TileAt(62, 15)->SetTransition("house", 3, 3, -1, false, false, -1, 0, nullptr, 0);
    struct Row {
        const char* what;
        bool found, activated;
        float offX;
        // In each row exactly one of the two is true: the player is either walked towards the
        // tile's centre or leaves at once.
        bool walks, leaves;
    } rows[] = {
        {"the stone found, off its centre", true, false, 3, true, false},
        {"the stone found, on its centre", true, false, 0, false, true},
        {"the stone activated", true, true, 3, false, true},
        {"the stone not found", false, false, 3, false, true},
    };
    for (const Row& r : rows) {
        user->m_BigData.m_Conditions[410] = r.found;
        user->m_BigData.m_Conditions[411] = r.activated;
        standOn(62, 15);
        // The first row starts a walk that nothing here finishes; left set, the flag would make
        // the second row appear to walk as well.
        g_Player->m_AutoMoving = false;
        // Added after standOn, which sets his place on the tile. With the stone found but not
        // activated, 3 makes him walk first and 0 lets him leave.
        g_Player->m_PixelPosX += r.offX;
        game->CheckExitTiles();
        EXPECT_EQ(g_Player->m_AutoMoving, r.walks) << r.what;
        EXPECT_EQ(game->m_InTransit, r.leaves) << r.what;
        if (r.walks) {
            // The target is the exit's own column, 62, in scaled pixels, without the 3 he was
            // moved aside.
            EXPECT_EQ(g_Player->m_AutoTargetX, 62 * g_TileSize * g_GlobalScalingGame) << r.what;
        }
        // A row that leaves is run to its end and the player brought back, since the exit is on
        // the main map and the next row needs that map to be current.
        if (game->m_InTransit) {
            stepUntilIdle();
            if (game->m_CurrentMap != game->m_MainMap) {
                game->SetTransit("mainmap", 20, 20, 0.04f);
                stepUntilIdle();
            }
        }
    }
}

TEST_F(Events, TheWayBackFromTheChapterCardEndsOnTheMainMap) {
    auto* empty = new c_Map("empty2");
    empty->InitWithText(mapText(40, 30, "id=\"165\" Type=\"Inside\""));
    // Entered as a map switch would: the scene holds it in place of the main map.
    game->m_MainMap->setVisible(false);
    game->m_MainMap->SetActive(false, true);
    game->addChild(empty);
    game->m_CurrentMap = empty;
    // The pending switch is set by hand, together with its reason 3; becoming active is what
    // completes it, without a single step of the scene.
    game->m_InTransit = true;
    game->m_TransitReason = 3;
    c_Player* before = g_Player;
    // A count left on the player from before the return: the 0 checked later shows that it was not
    // carried over.
    before->m_NbPickUp = 9;
    vx::Journal::clearAll();
    game->SetActive(true);
    EXPECT_EQ(game->m_CurrentMap, game->m_MainMap);
    EXPECT_TRUE(game->m_MainMap->isVisible());
    EXPECT_TRUE(game->m_MainMap->m_Active);
    EXPECT_EQ(g_Player->m_NbPickUp, 0);
    EXPECT_EQ(g_Player->m_Direction, 2);
    // (100,102) lies outside this main map of 70 x 40: kept at its corner.
    EXPECT_EQ(g_Player->m_PlayerPosX, 69);
    EXPECT_EQ(g_Player->m_PlayerPosY, 39);
    EXPECT_EQ(stats("PlayerOffGrid").size(), 1u);
    EXPECT_EQ(user->CurrentMap, "mainmap");
    EXPECT_EQ(user->OutsideMapPosX, 69);
    EXPECT_FALSE(game->m_InTransit);
    EXPECT_EQ(game->m_TransitReason, 0);
    // The corrected place has to reach the saved state as well as the user in memory: row 39, not
    // the 102 that was asked for.
    const auto saved = savedState();
    EXPECT_EQ(saved->CurrentMap, "mainmap");
    EXPECT_EQ(saved->PlayerPosY, 39);
}

}  // namespace
}  // namespace scenetest
