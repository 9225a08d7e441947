// A gameplay scene with an empty catalogue and a new-game player state in a fresh writable folder;
// the neighbours the records call (player, HUD, dialog, tutorials, sounds, the random generator and
// the scene's own transits, cut-scenes and music) are played by a recorder, and a small map can be
// laid out cell by cell (the records reach it through the game's own links).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Director.h"
#include "base/Log.h"
#include "app/c_GameCatalogueLinks.h"
#include "game/c_CatalogueReader.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "platform/FileUtils.h"
#include "save/c_UserData.h"
#include "world/c_Map.h"
#include "world/c_MapMonster.h"
#include "world/c_MapObject.h"
#include "world/c_Tile.h"

class RecordingLinks : public c_GameCatalogueLinks {
public:
    std::deque<int> rolls;  // the next values of Rand(); 0 once used up
    bool hasPlayer = false;
    int playerColumn = 0, playerRow = 0;
    std::string animation;
    std::vector<std::string> calls;  // "AutoEquip 5", "sound sound_pickup_item 100", ...

    int Rand() override {
        if (rolls.empty()) return 0;
        const int r = rolls.front();
        rolls.pop_front();
        return r;
    }
    bool PlayerTile(int& column, int& row) override {
        column = playerColumn;
        row = playerRow;
        return hasPlayer;
    }
    void AutoEquip(int object) override { note("AutoEquip", object); }
    void LearnedRecipe(int recipe) override { note("LearnedRecipe", recipe); }
    void StopMoving() override { calls.push_back("StopMoving"); }
    void SetBeep() override { calls.push_back("SetBeep"); }
    bool SameAnimation(const char* name) override { return animation == name; }
    void SetFood(bool force) override { note("SetFood", force); }
    void ShowReward(int object) override { note("ShowReward", object); }
    void SetExplanation(const char* text, int item) override {
        calls.push_back(std::string("explain ") + text + " " + std::to_string(item));
    }
    bool CheckForTutorial(int trigger, int value, int, const char*) override {
        calls.push_back("tutorial " + std::to_string(trigger) + " " + std::to_string(value));
        return false;
    }
    void PlaySound(const char* name, int volume) override {
        calls.push_back(std::string("sound ") + name + " " + std::to_string(volume));
    }
    const char* GetString(const char* key) override { return key; }

    size_t count(const std::string& call) const {
        size_t n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }

private:
    void note(const char* what, int v) { calls.push_back(std::string(what) + " " + std::to_string(v)); }
};

// The scene's own operations the records call, noted with the links' calls.
class RecordingGame : public c_Game {
public:
    RecordingGame(const char* name, RecordingLinks& links) : c_Game(name), m_links(links) {}
    void SetAmbient() override { m_links.calls.push_back("SetAmbient"); }
    void SetCutscene() override { m_links.calls.push_back("SetCutscene"); }
    void SetTransit(const char* map, int x, int y, float) override {
        m_links.calls.push_back(std::string("transit ") + map + " " + std::to_string(x) + " " + std::to_string(y));
    }

private:
    RecordingLinks& m_links;
};

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vantor-catalogue-XXXXXX";
        m_dir = mkdtemp(tmpl);
        vx::FileUtils::instance().setAssetRoot(m_dir);
        vx::FileUtils::instance().setWritablePath(m_dir);
        vx::Director::getInstance();
        user = std::make_unique<c_UserData>();
        user->Init();
        user->IntroCompleted = true;
        g_UserData = user.get();
        game = new RecordingGame("game", links);
        g_Game = game;
        c_CatalogueLinks::setCurrent(&links);
        vx::Journal::clearAll();
    }
    void TearDown() override {
        if (map) {
            // The map owns its tiles, their objects and its monsters.
            if (game->m_CurrentMap == map) game->m_CurrentMap = nullptr;
            map->release();
        }
        c_CatalogueLinks::setCurrent(nullptr);
        game->release();
        g_Game = nullptr;
        g_UserData = nullptr;
        user.reset();
        vx::Director::destroyInstance();
        std::filesystem::remove_all(m_dir);
    }

    // Reads a catalogue text with the scene's reader for that file.
    enum Kind { Objects, Monsters, NPCs, Tutorials, Helps, GameData };
    void read(Kind kind, const std::string& text) {
        static const char* const kFiles[] = {"tolm_scenes/objects.data", "tolm_scenes/monsters.data",
                                             "tolm_scenes/NPC.data",     "tolm_scenes/tutorial.data",
                                             "tolm_scenes/help.data",    "tolm_scenes/game.data"};
        c_CatalogueReader reader(kFiles[kind]);
        reader.LoadText(text);
        switch (kind) {
            case Objects: game->ReadObjects(reader); break;
            case Monsters: game->ReadMonsters(reader); break;
            case NPCs: game->ReadNPCs(reader); break;
            case Tutorials: game->ReadTutorials(reader); break;
            case Helps: game->ReadHelp(reader); break;
            case GameData: game->ReadGameData(reader); break;
        }
    }

    // A current map of that name and size, every cell a plain walkable tile numbered `tile`.
    c_Map* makeMap(const char* name, int w, int h, int tile = 100) {
        map = new c_Map(name);
        map->sizeX = w;
        map->sizeY = h;
        for (int i = 0; i < w * h; ++i) {
            auto* t = new c_Tile(("tile_" + std::to_string(tile)).c_str(), map);
            t->m_PosX = static_cast<uint8_t>(i % w);
            t->m_PosY = static_cast<uint8_t>(i / w);
            map->tiles.push_back(t);
        }
        map->layer2.assign(map->tiles.size(), nullptr);
        game->m_CurrentMap = map;
        return map;
    }
    c_Tile* tile(int c, int r) const { return map->TileAt(c, r); }
    // Gives the cell the tile "tile_<number>", as a condition swap does.
    void retile(int c, int r, int number) {
        map->RenameCell(tile(c, r), "tile_" + std::to_string(number));
        tile(c, r)->m_TileNumber = number;
    }
    int objectAt(int c, int r) const {
        const c_Tile* t = tile(c, r);
        return t && t->m_Object && t->m_Object->m_ObjectType ? t->m_Object->m_ObjectType->id : -1;
    }
    int amountAt(int c, int r) const {
        const c_Tile* t = tile(c, r);
        return t && t->m_Object ? t->m_Object->m_Amount : 0;
    }
    void clearObject(int c, int r) {
        delete tile(c, r)->m_Object;
        tile(c, r)->m_Object = nullptr;
    }

    // Statistics sent under that name.
    static size_t stats(const std::string& name) {
        size_t n = 0;
        for (const std::string& line : vx::Journal::get("stats").lines()) n += line.rfind(name + " ", 0) == 0;
        return n;
    }
    static std::vector<std::string> allStats() { return vx::Journal::get("stats").lines(); }

    void own(int object, int count) { user->m_BigData.m_NbInventory[object] = static_cast<int16_t>(count); }
    int owned(int object) const { return user->m_BigData.m_NbInventory[object]; }

    RecordingLinks links;
    std::unique_ptr<c_UserData> user;
    c_Game* game = nullptr;
    c_Map* map = nullptr;

private:
    std::string m_dir;
};
