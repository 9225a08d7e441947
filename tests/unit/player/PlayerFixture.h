// The player on a small open map of the current game, with the HUD's movement origin at (0, 0), the
// intro done and four-way movement unless a test says otherwise.
#pragma once

#include <cmath>

#include "unit/world/MapRunFixture.h"

class PlayerTest : public MapRunTest {
public:
    // The rows of the tables set their cases up through the fixture.
    using MapRunTest::addMonsterType;
    using MapRunTest::at;
    using MapRunTest::monsterOn;
    using MapRunTest::spawnOf;
    using MapTest::addObject;
    using MapTest::game;
    using MapTest::player;
    using MapTest::user;

protected:
    void SetUp() override {
        MapRunTest::SetUp();
        user->IntroCompleted = true;
        user->Use360Movement = false;
        game->m_MainInterface = new c_MainInterface("interface");
        joystickForScreen();
        player->Init();
    }
    // A w x h open map around the player on (5, 5).
    c_Map* field(int w = 12, int h = 12, int id = 150) {
        c_Map* m = currentMap(w, h, id);
        at(5, 5);
        return m;
    }
public:
    void everOwn(int id, int count = 0) { user->m_BigData.m_NbInventory[id] = static_cast<int16_t>(count); }
    void wear(int slot, int id) {
        user->Equipment->m_Items[static_cast<size_t>(slot)] = id;
        user->Equipment->m_Amounts[static_cast<size_t>(slot)] = 1;
    }
protected:
    static float T() { return static_cast<float>(g_TileSize * g_GlobalScalingGame); }
    // The joystick's scale the HUD's layout gives the screen; the movement origin stays at (0, 0).
    void joystickForScreen() {
        game->m_MainInterface->m_JoystickScale = static_cast<float>(GetVisibleHeight()) / 800.0f;
    }
    // Holds the keys for the frames.
    void holdKeys(float x, float y, int n, float dt) {
        player->m_MovingByKey = true;
        player->m_KeyDirectionX = x;
        player->m_KeyDirectionY = y;
        for (int i = 0; i < n; ++i) player->update(dt);
        player->m_MovingByKey = false;
    }
};
