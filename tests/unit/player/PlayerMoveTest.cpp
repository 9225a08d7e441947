// The player's steps: their length, the direction of the control, the passability of the cells
// around, the body box against blocking cells, the bed, the balloon button.
#include <functional>
#include <limits>
#include <vector>

#include "PlayerFixture.h"
#include "core/ui/c_ActionRouter.h"
#include "game/c_ObjectList.h"
#include "screens/hud/HudScreens.h"
#include "world/c_MapObject.h"

using PlayerMove = PlayerTest;

TEST_F(PlayerMove, TheStepLengthFollowsTheFrameTheSpeedAndTheScale) {
    struct Row {
        const char* what;
        float dt;
        int scale, tileSize;
        std::function<void(PlayerMove&, c_Map&)> setup;
        bool touch;
        float step;
    };
    // Frame time is cut off at 0.1 s, which is six frames of 1/60: 0.5 s gives 6 * 4.3 * 64 / 96 =
    // 17.2 pixels. The cheat step of 47 * 64 / 96 = 31.3 stays below 32, half a tile of 64. The
    // touch flag alone separates the two cheat rows.
    const Row rows[] = {
        {"a frame at 60 Hz", 1.0f / 60, 1, 64, nullptr, false, 4.3f * 64 / 96},
        {"a long frame counts as 0.1 s", 0.5f, 1, 64, nullptr, false, 0.1f * 4.3f * 60 * 64 / 96},
        {"game scale 3, tiles of 96", 1.0f / 30, 3, 96, nullptr, false, 2 * 4.3f * 3},
        {"cheat speed for the control is held to under half a tile", 0.2f, 1, 64,
         [](PlayerMove& t, c_Map&) { t.game->m_CheatMode = true; }, true, 47.0f * 64 / 96},
        {"cheat speed is not for the keys", 0.2f, 1, 64, [](PlayerMove& t, c_Map&) { t.game->m_CheatMode = true; },
         false, 0.1f * 4.3f * 60 * 64 / 96},
        {"before the intro the hero crawls", 1.0f / 60, 1, 64, [](PlayerMove& t, c_Map&) { t.user->IntroCompleted = false; },
         false, 64.0f / 96},
        {"on raft water with the raft", 1.0f / 60, 1, 64,
         [](PlayerMove& t, c_Map& m) {
             // This is the cell the player stands on, not the one ahead: the raft's speed of 4.5
             // replaces 4.3 because of where he is.
             m.TileAt(5, 5)->block = 2;
             t.everOwn(602);
         },
         false, 4.5f * 64 / 96},
        {"in the balloon", 1.0f / 60, 2, 64, [](PlayerMove& t, c_Map&) { t.user->IsInBalloon = true; }, false,
         6.0f * 2 * 64 / 96},
        {"the slow room while its condition is not set", 1.0f / 60, 1, 64, [](PlayerMove&, c_Map& m) { m.id = 140; },
         false, 4.0f * 64 / 96},
    };
    for (const Row& r : rows) {
        screen(1280, 720, r.tileSize, r.scale);
        // The rows share one player and one user, so flags set by an earlier row are put back
        // before the next setup runs.
        game->m_CheatMode = false;
        user->IntroCompleted = true;
        user->IsInBalloon = false;
        c_Map* m = field();
        if (r.setup) r.setup(*this, *m);
        // The walking bonus of the player's state applies, but for the speeds that replace the speed.
        const std::string what = r.what;
        // These rows are recognised by the start of their text, so rewording one of them changes
        // which expectation it gets. Their speeds are fixed values that take no bonus.
        const bool replaced = what.find("cheat speed for") == 0 || what.find("before the intro") == 0 ||
                              what.find("the slow room") == 0;
        // GetSpeedIncrease() counts in percent: 10 would turn a step of 2.87 into 3.15.
        const float bonus = replaced ? 1.0f : 1.0f + static_cast<float>(user->GetSpeedIncrease()) / 100.0f;
        EXPECT_NEAR(player->StepLength(r.dt, r.touch), r.step * bonus, 1e-3) << r.what;
    }
}

// The longer axis wins and the step goes wholly along it. Facings are 0 up, 1 right, 2 down and 3
// left.
TEST_F(PlayerMove, FourWayMovementSnapsTheThumbToOneAxis) {
    field();
    struct Row {
        float x, y;  // thumb from the origin
        int sx, sy;
        int facing;
    };
    // The pair (100, 99) goes right but (100, 100) goes down, so a tie belongs to the vertical
    // axis; (-70, -70) goes up for the same reason.
    const Row rows[] = {
        {100, 0, 1, 0, 1},   {100, 99, 1, 0, 1},    {100, 100, 0, 1, 2}, {-100, 30, -1, 0, 3},
        {0, -50, 0, -1, 0},  {30, 100, 0, 1, 2},    {-70, -70, 0, -1, 0}, {10, 1, 1, 0, 1},
        {1000, 1, 1, 0, 1},
    };
    // Measured with the touch flag set, since UpdatePlayerMovement is the joystick's path and its
    // speed can differ from that of the keys.
    const float D = player->StepLength(1.0f / 60, true);
    for (const Row& r : rows) {
        at(5, 5);
        player->m_TurnTime = 1;
        player->UpdatePlayerMovement(r.x, r.y, 1.0f / 60, false);
        // Full speed whatever the thumb's distance.
        EXPECT_NEAR(player->m_PixelPosX - 5 * T(), r.sx * D, 1e-3) << r.x << "," << r.y;
        EXPECT_NEAR(player->m_PixelPosY - 5 * T(), r.sy * D, 1e-3) << r.x << "," << r.y;
        EXPECT_EQ(player->m_Direction, r.facing) << r.x << "," << r.y;
        EXPECT_TRUE(player->m_Walking);
    }
    // The thumb on the origin walks nowhere.
    at(5, 5);
    // The comparisons after this are exact on purpose: with no direction, not even a rounding
    // error may be added to the position.
    player->UpdatePlayerMovement(0, 0, 1.0f / 60, false);
    EXPECT_EQ(player->m_PixelPosX, 5 * T());
    EXPECT_EQ(player->m_PixelPosY, 5 * T());
}

// With free movement the step grows in proportion to the thumb's distance until a radius of 35
// times the joystick scale, and stays at its full length beyond that.
TEST_F(PlayerMove, FreeMovementGrowsWithTheThumbAndDiagonalKeysShareTheStep) {
    field();
    user->Use360Movement = true;
    const float D = player->StepLength(1.0f / 60, true);
    // The same formula joystickForScreen() uses, so the two must change together. A visible height
    // of 720 gives 0.9, hence a radius of 31.5 and a half-way thumb at 15.75.
    const float k = static_cast<float>(GetVisibleHeight()) / 800.0f;
    at(5, 5);
    player->UpdatePlayerMovement(35 * k / 2, 0, 1.0f / 60, false);
    EXPECT_NEAR(player->m_PixelPosX - 5 * T(), D / 2, 1e-3);
    at(5, 5);
    // The thumb is 500 away, far outside the radius, so the full step is split by direction: 300 /
    // 500 = 0.6 and 400 / 500 = 0.8.
    player->UpdatePlayerMovement(300, 400, 1.0f / 60, false);
    EXPECT_NEAR(player->m_PixelPosX - 5 * T(), D * 0.6f, 1e-3);
    EXPECT_NEAR(player->m_PixelPosY - 5 * T(), D * 0.8f, 1e-3);

    at(5, 5);
    // Two keys at once divide the step by 1.41 on each axis, so a step of 2.82 moves 2 right and 2
    // down. The tolerance is too small to hide an undivided step.
    const float keyStep = player->StepLength(1.0f / 60, false);
    player->UpdatePlayerMovementFromKey(1, 1, 1.0f / 60, false);
    EXPECT_NEAR(player->m_PixelPosX - 5 * T(), keyStep / 1.41f, 1e-3);
    EXPECT_NEAR(player->m_PixelPosY - 5 * T(), keyStep / 1.41f, 1e-3);
}

// The player stands on (5, 5) and each setup changes the cell to his right, (6, 5), what stands on
// it, or his own state. The same answer is expected from CanMoveToDirection, which is given the
// cell and the facing, and from CanMoveTo, which is given only the offset.
TEST_F(PlayerMove, PassabilityOfTheCellAhead) {
    struct Row {
        const char* what;
        std::function<void(PlayerMove&, c_Map&, c_Tile&)> setup;
        bool passes;
    };
    // Builds a setup that only writes the block value. The water rows call it first and then grant
    // an item: value 2 opens with item 602, 3 with 605 and 4 with 606, and no vessel stands in for
    // another.
    auto block = [](int b) { return [b](PlayerMove&, c_Map&, c_Tile& t) { t.block = static_cast<signed char>(b); }; };
    const Row rows[] = {
        {"land", nullptr, true},
        {"blocked 1", block(1), false},
        {"blocked 5", block(5), false},
        {"impassable 6", block(6), false},
        {"impassable 7", block(7), false},
        {"raft water without the raft", block(2), false},
        {"raft water with the raft ever owned",
         [block](PlayerMove& p, c_Map& m, c_Tile& t) {
             block(2)(p, m, t);
             p.everOwn(602);
         },
         true},
        {"the ship does not open raft water",
         [block](PlayerMove& p, c_Map& m, c_Tile& t) {
             block(2)(p, m, t);
             p.everOwn(606);
         },
         false},
        {"canoe water with the canoe",
         [block](PlayerMove& p, c_Map& m, c_Tile& t) {
             block(3)(p, m, t);
             p.everOwn(605);
         },
         true},
        {"ship water with the canoe only",
         [block](PlayerMove& p, c_Map& m, c_Tile& t) {
             block(4)(p, m, t);
             p.everOwn(605);
         },
         false},
        {"ship water with the ship",
         [block](PlayerMove& p, c_Map& m, c_Tile& t) {
             block(4)(p, m, t);
             p.everOwn(606);
         },
         true},
        {"a monster stands there",
         [](PlayerMove& p, c_Map& m, c_Tile&) {
             p.addMonsterType(3, false);
             p.monsterOn(&m, 6, 5, p.spawnOf(1, 3));
         },
         false},
        {"an animal lets the player by",
         [](PlayerMove& p, c_Map& m, c_Tile&) {
             p.addMonsterType(4, false)->animal = true;
             p.monsterOn(&m, 6, 5, p.spawnOf(2, 4));
         },
         true},
        {"a blocking object",
         [](PlayerMove& p, c_Map&, c_Tile& t) {
             c_ObjectList* rock = p.addObject(30, "rock");
             rock->block = true;
             t.m_Object = new c_MapObject(nullptr, rock, 1, "rock");
         },
         false},
        {"a cave without light", [](PlayerMove&, c_Map&, c_Tile& t) { t.TowardCave = true; }, false},
        {"a cave with a candle",
         [](PlayerMove& p, c_Map&, c_Tile& t) {
             t.TowardCave = true;
             p.everOwn(603, 1);
         },
         true},
        {"a cave with light time left",
         [](PlayerMove& p, c_Map&, c_Tile& t) {
             t.TowardCave = true;
             p.user->LightTimeLeft = 20;
         },
         true},
        {"the show-an-item animation holds the player",
         [](PlayerMove& p, c_Map&, c_Tile&) { p.player->SetAllImage("Obtient_Devant", false); }, false},
    };
    for (const Row& r : rows) {
        // The count -1 means never owned, while 0 means owned once with none left. The vessels
        // open their water at 0, which is everOwn's default, but the candle row gives a count of
        // 1.
        for (int id : {602, 603, 605, 606}) everOwn(id, -1);
        user->LightTimeLeft = 0;
        c_Map* m = field();
        c_Tile* ahead = m->TileAt(6, 5);
        if (r.setup) r.setup(*this, *m, *ahead);
        EXPECT_EQ(player->CanMoveToDirection(5, 5, 1, 0, 1), r.passes) << r.what;
        EXPECT_EQ(player->CanMoveTo(1, 0), r.passes) << r.what;
        // Ends the show-an-item animation of the last row. Left running, it would refuse every
        // move, and the two checks at the grid's edge would pass for the wrong reason.
        player->SetAllImage("Arret_Devant", false);
    }
    // Beyond the grid nothing passes.
    c_Map* m = field(6, 6);
    (void)m;
    // Columns of a 6 wide map run from 0 to 5, so the step right from 5 and the step left from 0
    // both leave the grid.
    EXPECT_FALSE(player->CanMoveToDirection(5, 5, 1, 0, 1));
    EXPECT_FALSE(player->CanMoveToDirection(0, 0, -1, 0, 3));
}

TEST_F(PlayerMove, AWallOnEitherSideOfTheSharedEdgeStopsEachDirection) {
    // Indexed by facing, so entry 1 is (1, 0), right, and entry 2 is (0, 1), down.
    static constexpr int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};
    for (int d = 0; d < 4; ++d) {
        for (int own = 0; own < 2; ++own) {
            c_Map* m = field();
            c_Tile* here = m->TileAt(5, 5);
            c_Tile* there = m->TileAt(5 + kDx[d], 5 + kDy[d]);
            // One edge can be closed from either of its cells. Going right, that is side 1 of the
            // player's own cell or side (1 + 2) % 4 = 3, the left side, of the neighbour.
            if (own)
                here->SetWall(d, true);
            else
                there->SetWall((d + 2) % 4, true);
            EXPECT_FALSE(player->CanMoveToDirection(5, 5, kDx[d], kDy[d], d)) << d << " own " << own;
            // The other three ways stay open.
            for (int e = 0; e < 4; ++e) {
                if (e != d) {
                    EXPECT_TRUE(player->CanMoveToDirection(5, 5, kDx[e], kDy[e], e)) << d << "/" << e;
                }
            }
            // Walking into it the body stops short of the wall.
            at(5, 5);
            // A second of walking would cover more than two tiles on open ground, so staying in
            // cell (5, 5) shows that the wall held and not that time ran out.
            holdKeys(static_cast<float>(kDx[d]), static_cast<float>(kDy[d]), 60, 1.0f / 60);
            EXPECT_EQ(player->m_PlayerPosX, 5) << d << " own " << own;
            EXPECT_EQ(player->m_PlayerPosY, 5) << d << " own " << own;
        }
    }
    // A diagonal passes by either leg.
    c_Map* m = field();
    m->TileAt(6, 5)->block = 1;
    // With the right cell blocked the diagonal still passes by way of the cell below; it is
    // refused only once both are blocked.
    EXPECT_TRUE(player->CanMoveTo(1, 1));
    m->TileAt(5, 6)->block = 1;
    EXPECT_FALSE(player->CanMoveTo(1, 1));
    // An offset of two columns is allowed although the cell in between, (6, 5), is blocked.
    EXPECT_TRUE(player->CanMoveTo(2, 0));
}

TEST_F(PlayerMove, ABlockingCellPushesBackNoMoreThanAStep) {
    c_Map* m = field();
    m->TileAt(6, 5)->block = 1;
    at(5, 5);
    player->m_MovingByKey = true;
    player->m_KeyDirectionX = 1;
    player->m_KeyDirectionY = 0;
    // Measured with the touch flag off, as the keys drive this walk.
    const float D = player->StepLength(1.0f / 60, false);
    float last = player->m_PixelPosX;
    for (int i = 0; i < 60; ++i) {
        player->update(1.0f / 60);
        // The bound covers movement both ways, so being pushed out of the block may not throw the
        // player back by more than a step. The extra tenth and the 0.001 leave room for rounding.
        EXPECT_LE(std::fabs(player->m_PixelPosX - last), D * 1.1f + 1e-3f);
        last = player->m_PixelPosX;
        EXPECT_EQ(player->m_PlayerPosX, 5);
    }
    // The body's right edge rests on the block's left edge.
    const float h = static_cast<float>(static_cast<int>(0.42 * 64)), w = static_cast<float>(static_cast<int>(0.84 * 64));
    EXPECT_FLOAT_EQ(player->m_PixelPosX - h + w, 6 * T() - 32);
}

TEST_F(PlayerMove, ABlockThatEndsShortOfTheCentreIsSlidPastWhenTheCornerIsFree) {
    struct Row {
        const char* what;
        std::function<void(PlayerMove&, c_Map&)> setup;
        bool slides;
    };
    // The slide goes down, away from the box, so it needs the cell under the block, (4, 6), to be
    // open. An object on the block rules the slide out even then.
    const Row rows[] = {
        {"free corner", nullptr, true},
        {"the cell below the block is closed", [](PlayerMove&, c_Map& m) { m.TileAt(4, 6)->block = 1; }, false},
        {"an object lies on the block",
         [](PlayerMove& p, c_Map& m) { m.TileAt(4, 5)->m_Object = new c_MapObject(nullptr, p.addObject(31, "log"), 1, "log"); },
         false},
    };
    for (const Row& r : rows) {
        c_Map* m = field();
        c_Tile* block = m->TileAt(4, 5);
        block->block = 1;
        // Its box covers the upper part of the cell only, down to 8 pixels below the centre.
        block->m_BoundingBox = vx::Rect(-32, -32, 64, 40);
        if (r.setup) r.setup(*this, *m);
        at(5, 5);
        // The body just clear of the box, its centre below the box's lower edge.
        player->m_PixelPosX = 4 * T() + 32 + 26 + 1;
        // The box's lower edge is at 5 * 64 + 8 = 328 and the player's position at 330, so his
        // body still overlaps the box in height while his centre is already past it. Horizontally
        // he starts one pixel clear, so a step left of more than a pixel runs into it.
        player->m_PixelPosY = 5 * T() + 10;
        const float y = player->m_PixelPosY;
        const float D = player->StepLength(1.0f / 60, false);
        player->UpdatePlayerMovementFromKey(-1, 0, 1.0f / 60, false);
        // Pushed back onto the box's edge; the step turns along the block when the corner is free.
        EXPECT_FLOAT_EQ(player->m_PixelPosX, 4 * T() + 32 + 26) << r.what;
        // A slide moves down by the whole step, not by what was left of it after the push back.
        EXPECT_NEAR(player->m_PixelPosY - y, r.slides ? D : 0.0f, 1e-3) << r.what;
    }
}

// Each control runs for three seconds at both rates from the same cell, and positions are compared
// at equal moments.
TEST_F(PlayerMove, TheSamePathAndArrivalAtThirtyAndSixtyFramesASecond) {
    struct Control {
        const char* what;
        std::function<void(PlayerMove&)> hold;
    };
    const Control controls[] = {
        {"keys",
         [](PlayerMove& t) {
             t.player->m_MovingByKey = true;
             t.player->m_KeyDirectionX = 1;
             t.player->m_KeyDirectionY = 0;
         }},
        {"joystick",
         [](PlayerMove& t) {
             t.player->m_MovingByTouch = true;
             t.player->m_JoystickX = 80;
             t.player->m_JoystickY = 10;
         }},
        {"tap, an automatic walk", [](PlayerMove& t) {
             // The hold function runs before every update, so this guard starts the walk once: not
             // while it is under way, and not after it has left column 2 and ended.
             if (!t.player->m_AutoMoving && t.player->m_PlayerPosX == 2) t.player->ForceMovePlayer(9, 7, false);
         }},
    };
    for (const Control& c : controls) {
        std::vector<std::vector<float>> paths;
        std::vector<std::pair<int, int>> arrivals;
        for (int hz : {30, 60}) {
            field(14, 12);
            at(2, 5);
            player->m_TurnTime = 1;
            std::vector<float> path;
            const float dt = 1.0f / static_cast<float>(hz);
            for (int i = 0; i < hz * 3; ++i) {
                c.hold(*this);
                player->update(dt);
                // At 60 Hz only every second update is kept. The first one kept, i = 1, follows
                // two updates and so falls at 1/30 s, the moment of the first sample at 30 Hz.
                // Both rates give 90 points.
                if (hz == 60 && i % 2 == 0) continue;
                path.push_back(player->m_PixelPosX);
                path.push_back(player->m_PixelPosY);
            }
            // The control must be let go before the next rate or the next control begins, or two
            // of them would drive the player at once.
            player->m_MovingByKey = player->m_MovingByTouch = false;
            paths.push_back(path);
            arrivals.emplace_back(player->m_PlayerPosX, player->m_PlayerPosY);
        }
        // Stops here on a mismatch, because the loop below indexes both paths by the length of the
        // first.
        ASSERT_EQ(paths[0].size(), paths[1].size()) << c.what;
        // Within one step of the slower rate: a four-way walk turns at the first step past the point
        // where the other axis grows longer.
        const float step = player->StepLength(1.0f / 30, true) + 0.05f;
        for (size_t i = 0; i < paths[0].size(); ++i) EXPECT_NEAR(paths[0][i], paths[1][i], step) << c.what << " " << i;
        EXPECT_EQ(arrivals[0], arrivals[1]) << c.what;
        // Two runs that never left the start would agree perfectly; leaving column 2 rules that
        // out.
        EXPECT_NE(arrivals[0].first, 2) << c.what;
    }
    // The automatic walk ends exactly on the target's origin.
    EXPECT_FALSE(player->m_AutoMoving);
    // The tap is the last control in the table, so the player still stands where its 60 Hz run
    // ended. Moving that row would break these checks.
    EXPECT_EQ(player->m_PixelPosX, 9 * T());
    EXPECT_EQ(player->m_PixelPosY, 7 * T());
}

TEST_F(PlayerMove, AControlPointThatGivesNoDirectionMovesNothing) {
    field();
    at(5, 5);
    // Not a number: no length to divide by.
    player->m_MovingByTouch = true;
    player->m_JoystickX = std::numeric_limits<float>::quiet_NaN();
    player->m_JoystickY = 3;
    player->update(1.0f / 60);
    // Exact equality also catches a position that became not a number, since such a value equals
    // nothing.
    EXPECT_EQ(player->m_PixelPosX, 5 * T());
    EXPECT_EQ(player->m_PixelPosY, 5 * T());
    EXPECT_EQ(player->m_PlayerPosX, 5);

    // A control drawn at no size (a screen with no height) walks at full speed instead of dividing
    // by its zero radius.
    user->Use360Movement = true;
    // The height of 0 makes joystickForScreen() set a scale of 0, and the thumb's radius with it.
    // Free movement has to be on, as it is the mode that measures distance against that radius.
    screen(1280, 0, 64, 1);
    joystickForScreen();
    const float D = player->StepLength(1.0f / 60, true);
    // m_MovingByTouch is still set from the first half, so a new thumb position is enough.
    player->m_JoystickX = 5;
    player->m_JoystickY = 0;
    player->update(1.0f / 60);
    EXPECT_TRUE(std::isfinite(player->m_PixelPosX));
    // The start is still cell (5, 5), because the first half is required to leave the player
    // there.
    EXPECT_NEAR(player->m_PixelPosX - 5 * T(), D, 1e-3);
    screen(1280, 720, 64, 1);
}

TEST_F(PlayerMove, TheBedHoldsASleeperPushingUpAndLetsHimOffTheOtherWays) {
    c_Map* m = field();
    m->TileAt(5, 5)->Sleep = true;
    // Walking onto the bed lays the player down on its middle.
    at(5, 7);
    holdKeys(0, -1, 30, 1.0f / 60);
    // With the keys released, up to 60 more frames let him settle on the bed. The loop stops as
    // soon as he sleeps, and the assertion ends the test if he does not, since all that follows
    // starts from a sleeper.
    for (int i = 0; i < 60 && !player->m_Sleeping; ++i) player->update(1.0f / 60);
    ASSERT_TRUE(player->m_Sleeping);
    EXPECT_EQ(player->m_PixelPosX, 5 * T());
    EXPECT_EQ(player->m_PixelPosY, 5 * T());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "tutorial 28 0 -"), calls.end());

    // Up is the way he came in, and pushing on must neither wake him nor shift him by a fraction.
    holdKeys(0, -1, 10, 1.0f / 60);
    EXPECT_TRUE(player->m_Sleeping);
    EXPECT_EQ(player->m_PixelPosY, 5 * T());

    // One frame to the left is enough to wake him. The walk to the next cell is then automatic, so
    // the flags and the target are checked now and the arrival only after the loop.
    holdKeys(-1, 0, 1, 1.0f / 60);
    EXPECT_FALSE(player->m_Sleeping);
    EXPECT_TRUE(player->m_AutoMoving);
    EXPECT_EQ(player->m_AutoTargetX, static_cast<int>(4 * T()));
    for (int i = 0; i < 60 && player->m_AutoMoving; ++i) player->update(1.0f / 60);
    EXPECT_EQ(player->m_PlayerPosX, 4);
    EXPECT_EQ(player->m_PixelPosX, 4 * T());

    // Down off the bed, but not while the cell below is closed.
    player->SetAllImage("Arret_Devant", false);
    at(5, 5);
    // Put to bed directly this time, without the walk. The cells below, left and right are then
    // closed, so the push down has nowhere to take him and he must stay asleep.
    player->Sleep();
    m->TileAt(5, 6)->block = 1;
    m->TileAt(4, 5)->block = 1;
    m->TileAt(6, 5)->block = 1;
    holdKeys(0, 1, 5, 1.0f / 60);
    EXPECT_TRUE(player->m_Sleeping);
    EXPECT_FALSE(player->m_AutoMoving);
}

TEST_F(PlayerMove, LettingGoStandsThePlayerInHisFacing) {
    field();
    holdKeys(-1, 0, 10, 1.0f / 60);
    // holdKeys clears the key flag after its last update, so the walking animation is still
    // showing here; the next update, the first without keys, changes it to standing.
    EXPECT_EQ(player->m_CurrentAnimation, "Marche_Gauche");
    player->update(1.0f / 60);
    EXPECT_FALSE(player->m_Walking);
    EXPECT_EQ(player->m_CurrentAnimation, "Arret_Gauche");
    // An hourly save waits for that.
    player->m_SavePending = true;
    // The pending save has to outlast a frame of walking. After the key is let go it must be gone
    // within two updates.
    player->m_MovingByKey = true;
    player->m_KeyDirectionX = 1;
    player->update(1.0f / 60);
    EXPECT_TRUE(player->m_SavePending);
    player->m_MovingByKey = false;
    player->update(1.0f / 60);
    player->update(1.0f / 60);
    EXPECT_FALSE(player->m_SavePending);
}

// The balloon button: on the main map it takes off two rows up, and in the air it comes down two
// rows below; where the map refuses it, nothing moves.
TEST_F(PlayerMove, TheBalloonButtonTakesOffAndLandsTwoRowsAway) {
    RegisterHudScreens();
    const s_TouchContext touch{};
    // Map id 0 is the main map here, where the button works; the last part of the test uses id
    // 150.
    field(12, 12, 0);
    ASSERT_EQ(c_ActionRouter::RunRelease("Balloon", touch), e_Release::Consumed);
    EXPECT_TRUE(user->IsInBalloon);
    EXPECT_TRUE(player->m_BalloonFlying);
    EXPECT_TRUE(player->m_AutoMoving);
    EXPECT_EQ(player->m_AutoTargetX, 5 * T());
    // Rows count downwards, so two rows up from row 5 is row 3.
    EXPECT_EQ(player->m_AutoTargetY, 3 * T());

    // No update has run, so the player is still on row 5 and the landing aims at row 7. Clearing
    // the flag drops the take-off flight before the second press.
    player->m_AutoMoving = false;
    ASSERT_EQ(c_ActionRouter::RunRelease("Balloon", touch), e_Release::Consumed);
    EXPECT_FALSE(player->m_BalloonFlying);
    EXPECT_EQ(player->m_AutoTargetY, 7 * T());

    // An inner map never takes the balloon.
    user->IsInBalloon = false;
    // Cleared so that the last check can tell a refusal from a flight left over from the landing.
    player->m_AutoMoving = false;
    field(12, 12, 150);
    // A refused press is still reported as consumed, so only the flags below show that nothing
    // happened.
    EXPECT_EQ(c_ActionRouter::RunRelease("Balloon", touch), e_Release::Consumed);
    EXPECT_FALSE(user->IsInBalloon);
    EXPECT_FALSE(player->m_AutoMoving);
}
