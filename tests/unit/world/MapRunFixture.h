// A map at run time: the screen size and scales, grids built from their text, the player put on a
// cell, the scene manager's requests, the HUD, the object catalogue and the sounds played (real
// files under the test folder, seen in the audio journal).
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "MapFixture.h"
#include "audio/AudioEngine.h"
#include "core/c_Resources.h"
#include "core/c_SceneManager.h"
#include "core/c_Sound.h"
#include "game/c_MonsterList.h"
#include "game/c_SpawnMonster.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture.h"
#include "screens/hud/c_MainInterface.h"
#include "world/c_DamageLabel.h"
#include "world/c_MapArrow.h"
#include "world/c_MapMonster.h"

class MapRunTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        screen(1280, 720, 64, 1);
        scenes = new c_SceneManager();
        g_SceneManager = scenes;
        vx::AudioEngine::end();
        vx::Journal::get("audio").clear();
        g_Resources = new c_Resources();
        g_Sound = new c_Sound();
        g_Sound->Init();
        std::filesystem::create_directories(m_dir + "/snd");
        for (const char* name : {"teleport", "bow", "sound_push_button", "wind", "waves", "ship_leave"}) {
            const std::string path = m_dir + "/snd/" + name + ".wav";
            std::filesystem::copy_file(VANTOR_TEST_DATA_DIR "/audio/tick.wav", path);
            g_Resources->LoadResource(name, path.c_str(), false);
        }
    }
    void TearDown() override {
        if (game->m_MainInterface) {
            delete game->m_MainInterface;
            game->m_MainInterface = nullptr;
        }
        game->m_MainMap = nullptr;
        delete g_Sound;
        g_Sound = nullptr;
        delete g_Resources;
        g_Resources = nullptr;
        delete scenes;
        g_SceneManager = nullptr;
        vx::SpriteFrameCache::instance().removeAll();
        MapTest::TearDown();
    }

    static void screen(int w, int h, int tileSize, int scale) {
        vx::Director::getInstance()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
        g_TileSize = tileSize;
        g_GlobalScalingGame = scale;
    }
    // A w x h map whose cells take extra attributes from `attrs`, with extra root elements.
    c_Map* gridMap(int w, int h, const std::function<std::string(int, int)>& attrs = {}, const std::string& extra = "") {
        std::string s = "<root><tiles sizeX=\"" + std::to_string(w) + "\" sizeY=\"" + std::to_string(h) + "\">";
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                s += "<tile name=\"tile_100\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" " +
                     (attrs ? attrs(x, y) : std::string()) + "/>";
        return build(s + "</tiles>" + extra + "</root>");
    }
    // The map as the game's current, active map with that id.
    c_Map* currentMap(int w, int h, int id) {
        c_Map* m = gridMap(w, h);
        m->id = id;
        game->m_CurrentMap = m;
        m->m_Active = true;
        return m;
    }
    void at(int column, int row) {
        player->SetPlayerPosX(column);
        player->SetPlayerPosY(row);
    }
    static void frames(c_Map* m, int n, float dt) {
        for (int i = 0; i < n; ++i) m->update(dt);
    }
    // Single-frame images in the sheet cache.
    static void images(std::initializer_list<const char*> names) {
        std::vector<uint8_t> rgba(8 * 8 * 4, 255);
        vx::RefPtr<vx::Texture> tex(vx::Texture::createWithData(8, 8, rgba.data()));
        for (const char* n : names) {
            vx::SpriteFrame* f = vx::SpriteFrame::createWithTexture(tex.get(), vx::Rect(0, 0, 8, 8));
            vx::SpriteFrameCache::instance().addSpriteFrame(f, std::string(n) + ".png");
        }
    }
    c_MonsterList* addMonsterType(int id, bool boss) {
        auto* type = new c_MonsterList(id);
        type->boss = boss;
        game->m_Monsters.try_emplace(id, type);
        return type;
    }
    // A monster of that type recorded on its cell and in a bucket of the map (which owns it).
    c_MapMonster* monsterOn(c_Map* m, int column, int row, c_SpawnMonster* spawn = nullptr) {
        auto* mm = new c_MapMonster(spawn);
        mm->m_Map = m;
        mm->m_PosX = static_cast<int16_t>(column);
        mm->m_PosY = static_cast<int16_t>(row);
        mm->m_TargetX = static_cast<int16_t>(column);
        mm->m_TargetY = static_cast<int16_t>(row);
        m->m_MonsterBuckets[0].push_back(mm);
        if (c_Tile* t = m->TileAt(column, row)) t->m_Monster = mm;
        return mm;
    }
    // A spawn of monsters that stand still (the tests move them themselves).
    c_SpawnMonster* spawnOf(int id, int type) {
        auto* s = new c_SpawnMonster(id);
        s->MonsterId = type;
        s->NoMove = s->NoWander = true;
        game->m_MonsterSpawns[id % 10].try_emplace(id, s);
        return s;
    }

    // The sounds played since the journal was last cleared: "<name> <volume>".
    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        const std::string prefix = "play " + m_dir + "/snd/";
        for (const std::string& line : vx::Journal::get("audio").lines()) {
            if (line.rfind(prefix, 0) != 0) continue;
            const std::string rest = line.substr(prefix.size());
            const std::string name = rest.substr(0, rest.find(".wav"));
            float volume = 0;
            const size_t v = rest.find("volume=");
            if (v != std::string::npos) volume = std::stof(rest.substr(v + 7));
            out.push_back(name + " " + std::to_string(static_cast<int>(volume * 100 + 0.5f)));
        }
        return out;
    }
    static void clearSounds() { vx::Journal::get("audio").clear(); }
    std::vector<std::string> transits() const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind("transit ", 0) == 0 || c == "Ready") out.push_back(c);
        return out;
    }

    c_SceneManager* scenes = nullptr;
};
