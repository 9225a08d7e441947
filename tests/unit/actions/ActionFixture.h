// The player on a small current map with a HUD, an object catalogue built by the test and a real
// save folder: what the player's actions change on the map, in the player state and in the save.
#pragma once

#include <string>

#include "base/Director.h"
#include "game/c_SeedList.h"
#include "game/c_SpawnList.h"
#include "unit/world/MapRunFixture.h"

class ActionTest : public MapRunTest {
protected:
    void SetUp() override {
        MapRunTest::SetUp();
        // The save check wants both maps the state names to exist.
        writeMap("testmap", grid(2, 2));
        writeMap("0_house1", grid(2, 2));
        user->CurrentMap = "testmap";
        user->RespawnMap = "0_house1";
        game->m_MainInterface = new c_MainInterface("interface");
        vx::Journal::get("save").clear();
    }

    // A w x h current map (id 1) whose cells take extra attributes, with extra root elements.
    c_Map* world(int w, int h, const std::function<std::string(int, int)>& attrs = {},
                 const std::string& extra = "") {
        c_Map* m = gridMap(w, h, attrs, extra);
        m->id = 1;
        m->m_Active = true;
        game->m_CurrentMap = m;
        return m;
    }
    // The village inn's map as the current map: its bed is a revival place.
    c_Map* innMap() {
        c_Map* m = gridMap(20, 20);
        m->setName("1_inn_village");
        m->id = 2;
        game->m_CurrentMap = m;
        writeMap("1_inn_village", grid(2, 2));
        return m;
    }
    // A catalogued object of that kind.
    c_ObjectList* item(int id, int type, int tool = -1) {
        c_ObjectList* o = game->FindObject(id);
        if (!o) o = addObject(id, "thing");
        o->Type = type;
        o->tool = tool;
        return o;
    }
    // An object of the catalogue lying on the cell.
    c_MapObject* lay(c_Map* m, int id, int column, int row, int amount = 1, c_SpawnList* spawn = nullptr) {
        return m->CreateNewObject(spawn, game->FindObject(id), column, row, amount);
    }
    void own(int id, int amount) { user->m_BigData.m_NbInventory[id] = static_cast<int16_t>(amount); }
    int raw(int id) const { return user->m_BigData.m_NbInventory[id]; }
    // The player on the cell, facing d.
    void stand(int column, int row, int d) {
        at(column, row);
        player->m_Direction = d;
    }
    static int saves() {
        int n = 0;
        for (const std::string& line : vx::Journal::get("save").lines()) n += line == "saved";
        return n;
    }
    // The next frame begins.
    static void nextFrame() { vx::Director::getInstance()->mainLoop(0.016f); }
};
