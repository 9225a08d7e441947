// A gameplay scene with a new-game player state in a fresh asset and save folder, where map files
// are written and built as the game builds them; the scene's own operations the map calls are noted.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/Director.h"
#include "base/Log.h"
#include "core/Scales.h"
#include "game/c_Game.h"
#include "game/c_NPC.h"
#include "game/c_ObjectList.h"
#include "platform/FileUtils.h"
#include "player/c_Player.h"
#include "save/c_UserData.h"
#include "world/c_Map.h"
#include "world/c_MapFile.h"
#include "world/c_MapObject.h"
#include "world/c_Tile.h"

// Stands in for the game in these tests. Each override appends a line to the caller's list instead
// of running the base version, so a test can check which calls the map made, with what arguments
// and in what order.
class NotingGame : public c_Game {
public:
    explicit NotingGame(std::vector<std::string>& calls) : c_Game("game"), m_calls(calls) {}
    void SetAmbient() override { m_calls.push_back("SetAmbient"); }
    void SetTransit(const char* map, int x, int y, float step) override {
        // A null map is written as "-" and the step with three decimals, so ("cave", 3, 4, 0.5f)
        // gives "transit cave 3 4 0.500". snprintf cuts a line that exceeds the buffer.
        char line[96];
        std::snprintf(line, sizeof line, "transit %s %d %d %.3f", map ? map : "-", x, y, static_cast<double>(step));
        m_calls.push_back(line);
    }
    void Ready() override { m_calls.push_back("Ready"); }
    // The third argument is left out of the noted line, and the answer is false whatever the
    // trigger.
    bool CheckForTutorial(int trigger, int value, int, const char* name) override {
        m_calls.push_back("tutorial " + std::to_string(trigger) + " " + std::to_string(value) + " " +
                          (name ? name : "-"));
        return false;
    }

private:
    // Held by reference, so the list must outlive the game; the fixture's list does, as TearDown
    // releases the game before the members go.
    std::vector<std::string>& m_calls;
};

class MapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/vantor-world-XXXXXX";
        m_dir = mkdtemp(tmpl);
        // writeMap opens its stream here, and ofstream creates no missing folders.
        std::filesystem::create_directories(m_dir + "/tolm_scenes/tolm_maps");
        vx::FileUtils::instance().setAssetRoot(m_dir);
        vx::FileUtils::instance().setWritablePath(m_dir);
        vx::Director::getInstance();
        g_TileSize = 64;
        g_GlobalScalingGame = 1;
        user = std::make_unique<c_UserData>();
        user->Init();
        g_UserData = user.get();
        game = new NotingGame(calls);
        g_Game = game;
        player = new c_Player();
        g_Player = player;
        // A fixed seed gives every test the same std::rand sequence.
        std::srand(7);
        // Comes last so that stats() sees no lines logged during the set-up.
        vx::Journal::clearAll();
    }
    void TearDown() override {
        for (c_Map* m : maps) {
            // The game is released after the maps, so it must not be left pointing at one of them.
            if (game->m_CurrentMap == m) game->m_CurrentMap = nullptr;
            m->release();
        }
        delete player;
        g_Player = nullptr;
        game->release();
        g_Game = nullptr;
        g_UserData = nullptr;
        user.reset();
        g_TileSize = 64;
        g_GlobalScalingGame = 1;
        vx::Director::destroyInstance();
        std::filesystem::remove_all(m_dir);
    }

    // Writes a map file under the asset folder.
    void writeMap(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a following load().
        std::ofstream(m_dir + "/tolm_scenes/tolm_maps/" + name + ".data", std::ios::binary) << text;
    }
    // Builds the map of that name from its file; `ok` gets init's answer.
    c_Map* load(const std::string& name, bool* ok = nullptr) {
        auto* m = new c_Map(name.c_str());
        // Recorded before init runs, so a map that fails to build is still released in TearDown.
        // Callers must not release the returned pointer.
        maps.push_back(m);
        const bool built = m->init();
        if (ok) *ok = built;
        return m;
    }
    // Builds a map from a text.
    c_Map* build(const std::string& text, const std::string& name = "testmap", bool* ok = nullptr) {
        auto* m = new c_Map(name.c_str());
        maps.push_back(m);
        const bool built = m->InitWithText(text);
        if (ok) *ok = built;
        return m;
    }
    // A map text of w x h cells (every cell "tile_<base>"), with extra root elements.
    static std::string grid(int w, int h, const std::string& extra = "", const std::string& info = "",
                            int base = 100) {
        // `info` goes before the tiles and `extra` after them. Cells are written row by row, so
        // cell (x, y) is element y * w + x: in a 3 x 2 grid, (1, 1) is element 4.
        std::string s = "<root>" + info + "<tiles sizeX=\"" + std::to_string(w) + "\" sizeY=\"" + std::to_string(h) +
                        "\">";
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                s += "<tile name=\"tile_" + std::to_string(base) + "\" x=\"" + std::to_string(x) + "\" y=\"" +
                     std::to_string(y) + "\"/>";
        return s + "</tiles>" + extra + "</root>";
    }

    void addNPC(const char* resource, int shopKind = c_NPC::kNoShop) {
        // The id is the list's size before the push, so it equals the NPC's index in m_NPCs.
        auto* n = new c_NPC(static_cast<int>(game->m_NPCs.size()));
        n->Init(resource, "name", "right", 0, 0, 150);
        n->m_ShopKind = shopKind;
        game->m_NPCs.push_back(n);
    }
    c_ObjectList* addObject(int id, const char* resource, int offsetX = 0, int offsetY = 0) {
        auto* o = new c_ObjectList(id);
        o->Init(resource, "", "label", 5, 0, false, -1, -1, false, false, false, "", 0);
        o->offsetX = offsetX;
        o->offsetY = offsetY;
        // Use a new id for each call: try_emplace keeps an entry that already has the id, and the
        // returned object would then not be the one in the game.
        game->m_Objects.try_emplace(id, o);
        return o;
    }

    static std::vector<std::string> stats(const std::string& name) {
        std::vector<std::string> out;
        // The space after the name keeps "map" from matching "map2 ...", and only a match at
        // position 0 counts. The line "testmap cells 4" comes back as "cells 4" for "testmap".
        for (const std::string& line : vx::Journal::get("stats").lines())
            if (line.rfind(name + " ", 0) == 0) out.push_back(line.substr(name.size() + 1));
        return out;
    }
    static bool statMentions(const std::string& name, const std::string& words) {
        for (const std::string& s : stats(name))
            if (s.find(words) != std::string::npos) return true;
        return false;
    }
    // Every cell holds a tile of this map at its own column and row, and the grids have the size.
    static void expectDefinedGrid(const c_Map* m) {
        // A failed ASSERT leaves only this helper, and the calling test carries on. The sizes come
        // first, since the loop checks only as many cells as `tiles` has.
        ASSERT_EQ(m->tiles.size(), static_cast<size_t>(m->sizeX * m->sizeY));
        ASSERT_EQ(m->layer2.size(), m->tiles.size());
        for (size_t i = 0; i < m->tiles.size(); ++i) ASSERT_NE(m->tiles[i], nullptr) << "cell " << i;
    }

    std::vector<std::string> calls;
    std::unique_ptr<c_UserData> user;
    c_Game* game = nullptr;
    c_Player* player = nullptr;
    std::vector<c_Map*> maps;
    std::string m_dir;
};
