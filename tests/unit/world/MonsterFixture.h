// Monsters and projectiles on a built map that is the game's current map, at noon: the player notes
// the hits he takes, the sounds play through the game's sound player (their plays are read back
// from the audio journal), and the random generator can be fed chosen values.
#pragma once

#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "MapFixture.h"
#include "core/c_Resources.h"
#include "core/c_Sound.h"
#include "game/c_CatalogueLinks.h"
#include "game/c_MonsterList.h"
#include "game/c_SpawnMonster.h"
#include "save/BigData.h"
#include "world/c_MapMonster.h"

class RecordingPlayer : public c_Player {
public:
    struct s_Hit {
        int damage;
        c_MonsterList* attacker;
        bool fixed;
    };
    void GetAttacked(int damage, c_MonsterList* attacker, bool fixed) override {
        hits.push_back({damage, attacker, fixed});
    }
    std::vector<s_Hit> hits;
};

// The values Rand gives next, then `fallback` (the C library's generator while it is negative).
class RollingLinks : public c_CatalogueLinks {
public:
    int Rand() override {
        ++calls;
        if (rolls.empty()) return fallback >= 0 ? fallback : std::rand();
        const int r = rolls.front();
        rolls.pop_front();
        return r;
    }
    std::deque<int> rolls;
    int fallback = -1;
    int calls = 0;
};

class MonsterTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        delete player;
        recorder = new RecordingPlayer();
        player = recorder;
        g_Player = player;
        c_MapMonster::ResetReports();
        g_Resources = new c_Resources();
        std::filesystem::create_directories(m_dir + "/snd");
        for (const char* name : kSounds) {
            const std::string path = std::string("snd/") + name + ".wav";
            std::filesystem::copy_file(VANTOR_TEST_DATA_DIR "/audio/tick.wav", m_dir + "/" + path);
            g_Resources->LoadResource(name, path.c_str(), false);
        }
        g_Sound = new c_Sound();
        g_Sound->Init();
        vx::Journal::get("audio").clear();
        game->m_TimeOfDay = 12 * 3600;
        user->Level = 1;
        user->Hp = user->MaxHP = 300;
    }
    void TearDown() override {
        c_CatalogueLinks::setCurrent(nullptr);
        delete g_Sound;
        g_Sound = nullptr;
        delete g_Resources;
        g_Resources = nullptr;
        MapTest::TearDown();
    }

    // A monster type of that id and level, walking at `speed`, with sounds.
    c_MonsterList* type(int id, int level = 1, float speed = 4) {
        auto* t = new c_MonsterList(id);
        t->Init(("mon_" + std::to_string(id)).c_str(), nullptr, "m", 0.5, 0.4, level, 0, 0, 0, speed, false, false,
                false, false, false, false, false, false, false, false, false, false);
        t->SetSounds("monster_attack", "monster_step");
        game->m_Monsters.try_emplace(id, t);
        return t;
    }
    // A spawn of the type; by default it neither wanders nor is held in place.
    c_SpawnMonster* spawnOf(int spawnId, int typeId, bool night = false, bool noWander = true, bool noMove = false) {
        auto* s = new c_SpawnMonster(spawnId);
        s->MonsterId = typeId;
        s->Time = night;
        s->NoWander = noWander;
        s->NoMove = noMove;
        s->map = "testmap";
        game->m_MonsterSpawns[spawnId % c_Game::kSpawnBuckets].try_emplace(spawnId, s);
        return s;
    }
    // A built map of w x h plain cells ("tile_100"), the game's current map.
    c_Map* field(int w, int h, const std::string& extra = "") {
        c_Map* m = build(grid(w, h, extra));
        game->m_CurrentMap = m;
        return m;
    }
    // Places the spawn's monster on the cell, as its spawn point does.
    c_MapMonster* put(c_Map* m, c_SpawnMonster* s, int c, int r) {
        EXPECT_TRUE(m->CreateNewMonster(s, c, r)) << c << "," << r;
        c_Tile* t = m->TileAt(c, r);
        if (!t || !t->m_Monster) return nullptr;
        s->Saved().m_Placed = 1;
        return t->m_Monster;
    }
    void stand(int c, int r) {
        player->SetPlayerPosX(c);
        player->SetPlayerPosY(r);
    }
    static void run(c_MapMonster* monster, int frames, float dt) {
        for (int i = 0; i < frames; ++i) monster->update(dt);
    }
    // The cells of the map that record a monster, "c,r" each, in scan order.
    static std::string recorded(const c_Map* m) {
        std::string s;
        for (int r = 0; r < m->sizeY; ++r)
            for (int c = 0; c < m->sizeX; ++c)
                if (m->TileAt(c, r)->m_Monster) s += (s.empty() ? "" : " ") + std::to_string(c) + "," + std::to_string(r);
        return s;
    }

    // The sounds played since the last call, "name volume" each.
    static std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (const std::string& line : vx::Journal::get("audio").lines()) {
            char name[64];
            float volume = 0;
            if (std::sscanf(line.c_str(), "play snd/%63[^.].wav loop=%*d volume=%f", name, &volume) == 2)
                out.push_back(std::string(name) + " " + std::to_string(static_cast<int>(std::lround(volume * 100))));
        }
        vx::Journal::get("audio").clear();
        return out;
    }
    static size_t count(const std::string& statistic) { return stats(statistic).size(); }

    static constexpr const char* kSounds[] = {"monster_attack", "monster_step",   "teleport",
                                              "arrow_hit",      "arrow_bounce",   "arrow_hit_wood",
                                              "slime_attack",   "monster_death",  "sound_poison_cloud",
                                              "break_jar",      "sound_got_special_item"};
    RecordingPlayer* recorder = nullptr;
};
