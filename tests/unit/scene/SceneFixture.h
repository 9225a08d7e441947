// The gameplay scene in a small world of its own: a fresh asset and save folder with a game data
// file and a few maps (a 70 x 40 main map with exits, a house, a lit cave, a cave without a light
// respawn point, a map file that does not read, two rooms the transit sounds name), the player
// state of a game past its opening, the sound with the game's music registered, and a scene
// manager that notes every screen asked of it. The scene's own choices of music, day tiles and
// tutorials are noted too.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/c_GameScene.h"
#include "app/c_Registrations.h"
#include "base/Director.h"
#include "base/Log.h"
#include "core/Scales.h"
#include "core/c_Resources.h"
#include "core/c_SceneManager.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "game/c_CatalogueLinks.h"
#include "platform/FileUtils.h"
#include "player/c_Player.h"
#include "save/c_SaveLinks.h"
#include "save/c_UserData.h"
#include "unit/audio/SoundFixtures.h"
#include "world/c_Map.h"
#include "world/c_Tile.h"

namespace scenetest {

constexpr float kFrame = 1.0f / 60.0f;

// Notes the requests instead of carrying them out (the real manager keeps only the last push).
class SpySceneManager : public c_SceneManager {
public:
    void PushMenu(const char* name, int32_t value, int32_t value2, bool keepUnder, const char*) override {
        pushes.push_back(std::string(name ? name : "") + " " + std::to_string(value) + (value2 ? " " + std::to_string(value2) : "") +
                         (keepUnder ? " kept" : ""));
    }
    void PopMenu(int32_t count) override { pushes.push_back("pop " + std::to_string(count)); }
    void RemoveAllMenus() override { pushes.push_back("close all"); }
    std::vector<std::string> pushes;
};

// The scene with its choices of music, day tiles and tutorials noted.
class NotingScene : public c_GameScene {
public:
    NotingScene() : c_GameScene("game") {}
    void SetAmbient() override {
        calls.push_back("ambient");
        c_GameScene::SetAmbient();
    }
    void AppearOrdisappearTilesFromTime() override {
        calls.push_back("day tiles");
        c_GameScene::AppearOrdisappearTilesFromTime();
    }
    bool CheckForTutorial(int trigger, int value, int, const char*) override {
        calls.push_back("tutorial " + std::to_string(trigger) + " " + std::to_string(value));
        return false;
    }
    std::vector<std::string> calls;
};

// A map file: w x h cells of grass (a border of walls when walled), the MapInfo attributes and
// children, and more root elements.
inline std::string mapText(int w, int h, const std::string& info, const std::string& extra = "", bool walled = false,
                           const std::string& infoChildren = "") {
    std::string s = "<root><MapInfo " + info + ">" + infoChildren + "</MapInfo><tiles sizeX=\"" + std::to_string(w) + "\" sizeY=\"" + std::to_string(h) + "\">";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool wall = walled && (x == 0 || y == 0 || x == w - 1 || y == h - 1);
            s += "<tile name=\"tile_" + std::string(wall ? "131" : "100") + "\" x=\"" + std::to_string(x) + "\" y=\"" +
                 std::to_string(y) + (wall ? "\" block=\"1\"/>" : "\"/>");
        }
    return s + "</tiles>" + extra + "</root>";
}

inline std::string exitTo(int x, int y, const std::string& map, int toX, int toY, const std::string& more = "") {
    return "<transition x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" name=\"" + map + "\" leadToX=\"" +
           std::to_string(toX) + "\" leadToY=\"" + std::to_string(toY) + "\"" + more + "/>";
}

class Scene : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vantor-scene-XXXXXX";
        m_dir = mkdtemp(tmpl);
        std::filesystem::create_directories(m_dir + "/tolm_scenes/tolm_maps");
        vx::FileUtils::instance().setAssetRoot(m_dir);
        vx::FileUtils::instance().setWritablePath(m_dir + "/");
        vx::Director::getInstance()->setFrameSize(1280, 720);
        g_GlobalScalingInterface = 1;
        g_GlobalScalingGame = 1;
        g_TileSize = 64;
        vx::Journal::clearAll();
        InstallGameLinks();
        writeWorld();

        g_Resources = new c_Resources();
        g_Sound = new c_Sound();
        g_Sound->Init();
        manager = new SpySceneManager();
        manager->init();
        g_SceneManager = manager;
        user = std::make_unique<c_UserData>();
        user->Init();
        g_UserData = user.get();
        // A game past its opening, with the once-per-save bonus given.
        user->IntroCompleted = true;
        user->FaceBookLiked = true;
        user->RespawnMap = "house";
        user->RespawnPositionX = 4;
        user->RespawnPositionY = 5;
        std::srand(11);
    }

    void TearDown() override {
        destroyGame();
        delete g_Sound;
        g_Sound = nullptr;
        delete g_Resources;
        g_Resources = nullptr;
        g_SceneManager = nullptr;
        manager->release();
        g_UserData = nullptr;
        user.reset();
        c_FrameworkLinks::setCurrent(nullptr);
        c_SaveLinks::setCurrent(nullptr);
        c_CatalogueLinks::setCurrent(nullptr);
        vx::Director::destroyInstance();
        vx::AutoreleasePool::instance().drain();
        std::filesystem::remove_all(m_dir);
    }

    // A sound system that plays nothing yet, then the music it starts with.
    void freshSound(const char* startWith) const {
        delete g_Sound;
        g_Sound = new c_Sound();
        g_Sound->Init();
        g_Resources->LoadResource(startWith, (std::string("snd/") + startWith + ".ogg").c_str(), true);
        g_Sound->SetAmbient(startWith, 40);
    }

    void writeAsset(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(m_dir + "/" + path).parent_path());
        std::ofstream(m_dir + "/" + path, std::ios::binary) << text;
    }
    void writeMap(const std::string& name, const std::string& text) const {
        writeAsset("tolm_scenes/tolm_maps/" + name + ".data", text);
    }

    void writeSound(const std::string& path, const fixtures::Bytes& bytes) const {
        writeAsset(path, std::string(bytes.begin(), bytes.end()));
    }

    void writeWorld() const {
        // Sound files the audio engine can open: the scene's music plays and fades as on a device.
        for (const char* s : {"music_1", "music_2", "music_6", "music_7", "music_8", "music_prev"})
            writeSound(std::string("snd/") + s + ".ogg", fixtures::ogg(22050, 1, 22050));
        for (const char* s : {"teleport", "sound_death", "ship_leave"})
            writeSound(std::string("snd/") + s + ".wav", fixtures::wav(22050, 1, 16, 200));
        std::string sounds;
        for (const char* s : {"music_1", "music_2", "music_6", "music_7", "music_8"})
            sounds += std::string("<sound name=\"") + s + "\" path=\"snd/" + s + ".ogg\" NoCache=\"true\"/>";
        for (const char* s : {"teleport", "sound_death", "ship_leave"})
            sounds += std::string("<sound name=\"") + s + "\" path=\"snd/" + s + ".wav\"/>";
        writeAsset("tolm_scenes/game.data",
                   "<root><resources><sounds>" + sounds +
                       "</sounds></resources><gamedata><playerpos x=\"5\" y=\"5\" scene=\"mainmap\"/>"
                       "<startingtime value=\"28800\"/></gamedata><MapsEntrance>"
                       "<Map id=\"150\" Name=\"house\" PosX=\"10\" PosY=\"11\"/>"
                       "<Map id=\"152\" Name=\"cave\" PosX=\"12\" PosY=\"11\"/></MapsEntrance>"
                       "<version value=\"test\"/></root>");
        // The main map: exits into the house, the caves, a map that does not read and a name that
        // names no map; music zones; the day and night tiles of a window.
        writeMap("mainmap",
                 mapText(70, 40,
                         "id=\"0\" Type=\"Outside\" VolumeDay=\"60\" VolumeNight=\"50\" MusicDay=\"music_1\" "
                         "MusicNight=\"music_2\"",
                         "<conditions><tile name=\"tile_201\" posX=\"3\" posY=\"3\" condition=\"0\"/>"
                         "<tile name=\"tile_202\" posX=\"3\" posY=\"3\" condition=\"1\"/></conditions><transitions>" +
                             exitTo(10, 10, "house", 3, 3) + exitTo(12, 10, "cave", 2, 2) + exitTo(14, 10, "broken", 1, 1) +
                             exitTo(16, 10, "dark_hole", 1, 1) + "</transitions>",
                         false,
                         "<MusicDay name=\"music_1\" Type=\"Ground\" topleftX=\"0\" topleftY=\"0\" bottomrightX=\"40\" "
                         "bottomrightY=\"39\" Volume=\"0\"/><MusicDay name=\"music_6\" Type=\"Ground\" topleftX=\"41\" "
                         "topleftY=\"0\" bottomrightX=\"60\" bottomrightY=\"39\" Volume=\"30\"/>"));
        writeMap("house", mapText(10, 8, "id=\"150\" Type=\"Inside\" VolumeDay=\"60\" MusicDay=\"music_7\"",
                                  "<transitions>" + exitTo(5, 7, "mainmap", 10, 11) + "</transitions>"));
        writeMap("cave", mapText(12, 10,
                                 "id=\"152\" Type=\"Cave\" VolumeDay=\"60\" MusicDay=\"music_6\" LightRespawnMap=\"mainmap\" "
                                 "LightRespawnX=\"20\" LightRespawnY=\"21\"",
                                 "<transitions>" + exitTo(2, 9, "mainmap", 12, 11) + "</transitions>"));
        writeMap("dark_hole", mapText(6, 6, "id=\"153\" Type=\"Cave\" VolumeDay=\"60\" MusicDay=\"music_6\""));
        writeMap("broken", "<root><tiles sizeX=\"4\" sizeY=\"4\"><tile name=\"tile_100\" x=\"0\" y=\"0\"/>");
        writeMap("1_fortress_basement", mapText(5, 5, "id=\"120\" Type=\"Inside\""));
        // The ship's decks: the ship sequence moves the revival place aboard.
        writeMap("3_ship1", mapText(20, 20, "id=\"58\" Type=\"Inside\""));
        writeMap("3_ship2", mapText(20, 30, "id=\"59\" Type=\"Inside\""));
        writeMap("4_finale_boule1", mapText(5, 5, "id=\"121\" Type=\"Inside\""));
    }

    // Builds the scene from the save as it stands, active unless told otherwise.
    NotingScene& build(bool activate = true) {
        destroyGame();
        game = new NotingScene();
        g_Game = game;
        game->init();
        if (activate) game->SetActive(true);
        game->calls.clear();
        manager->pushes.clear();
        return *game;
    }
    void destroyGame() {
        if (!game) return;
        game->release();
        game = nullptr;
        g_Game = nullptr;
        vx::AutoreleasePool::instance().drain();
    }

    void step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            game->update(dt);
            vx::AutoreleasePool::instance().drain();
        }
    }
    // Frames until the transit under way ends (at most `limit`).
    int stepUntilIdle(int limit = 400) {
        int n = 0;
        while (game->m_InTransit && n < limit) {
            step();
            ++n;
        }
        return n;
    }

    // The save as the database holds it, read into a state of its own.
    std::unique_ptr<c_UserData> savedState() {
        auto saved = std::make_unique<c_UserData>();
        saved->Init();
        g_UserData = saved.get();
        saved->LoadUserData();
        g_UserData = user.get();
        return saved;
    }

    static std::vector<std::string> stats(const std::string& name) {
        std::vector<std::string> out;
        for (const std::string& line : vx::Journal::get("stats").lines())
            if (line.rfind(name + " ", 0) == 0) out.push_back(line.substr(name.size() + 1));
        return out;
    }
    static int played(const std::string& path) {
        int n = 0;
        for (const std::string& line : vx::Journal::get("audio").lines())
            if (line.rfind("play " + path + " ", 0) == 0) ++n;
        return n;
    }

    c_Tile* tileOf(c_Map* map, int x, int y) const { return map ? map->TileAt(x, y) : nullptr; }
    void standOn(int x, int y) const {
        g_Player->SetPlayerPosX(x);
        g_Player->SetPlayerPosY(y);
    }

    std::unique_ptr<c_UserData> user;
    SpySceneManager* manager = nullptr;
    NotingScene* game = nullptr;
    std::string m_dir;
};

}  // namespace scenetest
