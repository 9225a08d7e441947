// A small world for the framework's tests: a director at a given visible size, a fresh asset folder
// and save folder, a few sheet frames made in memory ("black", the loading bar, a 50x40 button),
// the desktop Java side with the default profile, and helpers that build the scene manager with its
// two scenes, write layout files and step frames.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Director.h"
#include "base/Log.h"
#include "app/Vantor.h"
#include "core/c_Input.h"
#include "app/c_GameScene.h"
#include "app/c_IntroScreen.h"
#include "core/c_Localization.h"
#include "app/c_Registrations.h"
#include "core/c_Resources.h"
#include "core/c_SceneManager.h"
#include "core/c_Sound.h"
#include "core/ui/c_ActionRouter.h"
#include "game/c_Game.h"
#include "input/EventDispatcher.h"
#include "input/KeyCode.h"
#include "online/Network.h"
#include "online/OnlineSettings.h"
#include "online/c_Cloud.h"
#include "platform/FileUtils.h"
#include "platform/java/DesktopJavaBridge.h"
#include "player/c_Player.h"
#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture.h"
#include "game/c_CatalogueLinks.h"
#include "save/c_SaveLinks.h"
#include "save/c_UserData.h"

namespace fw {

constexpr float kFrame = 1.0f / 60.0f;

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        m_dir = fs::temp_directory_path() /
                ("vantor_fw_" + std::to_string(::getpid()) + "_" + std::to_string(s_counter++));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "assets/tolm_scenes");
        fs::create_directories(m_dir / "save");
        vx::FileUtils::instance().setAssetRoot((m_dir / "assets").string());
        vx::FileUtils::instance().setWritablePath((m_dir / "save").string());
        vx::Journal::clearAll();
        vx::JavaBridge::setCurrent(std::make_unique<vx::DesktopJavaBridge>(profile()));
        vx::Director::getInstance()->setFrameSize(static_cast<float>(width()), static_cast<float>(height()));
        addFrames();
        // The save accepts a map only when its file exists.
        writeAsset("tolm_scenes/tolm_maps/mainmap.data", "<root/>");
        writeAsset("tolm_scenes/tolm_maps/0_house1.data", "<root/>");
        // A login that starts reaches no server: the name cannot resolve.
        g_OnlineSettings.m_LoginHost = "login.vantor.invalid";
        InstallGameLinks();
        RegisterScreensAndActions();
        Vantor::CalculateScales();
    }

    void TearDown() override {
        c_FrameworkLinks::setCurrent(nullptr);
        c_SaveLinks::setCurrent(nullptr);
        c_CatalogueLinks::setCurrent(nullptr);
        // The boot scene deletes what it made; the rest goes here.
        vx::Director::destroyInstance();
        delete g_Input;
        g_Input = nullptr;
        if (m_manager) {
            m_manager->release();
            m_manager = nullptr;
        }
        g_SceneManager = nullptr;
        g_Game = nullptr;
        delete g_UserData;
        g_UserData = nullptr;
        delete g_Sound;
        g_Sound = nullptr;
        delete g_Resources;
        g_Resources = nullptr;
        delete g_Localization;
        g_Localization = nullptr;
        delete g_GameNetwork;
        g_GameNetwork = nullptr;
        delete g_MainNetwork;
        g_MainNetwork = nullptr;
        g_Player = nullptr;
        g_TouchProcessed = false;
        vx::AutoreleasePool::instance().drain();
        vx::SpriteFrameCache::instance().removeAll();
        vx::JavaBridge::setCurrent(nullptr);
        std::filesystem::remove_all(m_dir);
    }

    virtual int width() const { return 1280; }
    virtual int height() const { return 720; }
    virtual vx::DeviceProfile profile() const { return {}; }

    void writeAsset(const std::string& path, const std::string& text) {
        std::filesystem::path p = m_dir / "assets" / path;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

    // The save data, sound and texts that the boot scene would make.
    void makeSingletons() {
        if (!g_Localization) {
            g_Localization = new c_Localization();
            g_Localization->Init();
        }
        if (!g_UserData) {
            g_UserData = new c_UserData();
            g_UserData->Init();
        }
        if (!g_Sound) {
            g_Sound = new c_Sound();
            g_Sound->Init();
        }
        if (!g_Resources) g_Resources = new c_Resources();
    }

    // The scene manager holding "introscreen" then "game", with input, as after loading step 130.
    void makeManager() {
        makeSingletons();
        m_manager = c_SceneManager::create();
        m_manager->retain();
        g_SceneManager = m_manager;
        auto* intro = new c_IntroScreen("introscreen");
        intro->autorelease();
        intro->init();
        // A game past its opening: its first activation starts no opening scene over the play.
        g_UserData->IntroCompleted = true;
        c_Game* game = c_GameScene::create("game");
        g_Game = game;
        game->init();
        m_manager->Add(intro);
        m_manager->Add(game);
        // A running root, as the boot scene is: listeners are only asked on running nodes.
        m_root = vx::Scene::create();
        vx::Director::getInstance()->runWithScene(m_root);
        m_root->addChild(m_manager);
        g_Input = new c_Input();
        g_Input->Init(m_root);
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            m_manager->update(kFrame);
            if (g_Input) g_Input->Update();
            vx::AutoreleasePool::instance().drain();
        }
    }

    // Steps until no fade runs (at most `limit` frames); the frames it took.
    int settle(int limit = 200) {
        int n = 0;
        while (n < limit && (m_manager->m_Fading || m_manager->m_MenuRequested)) {
            step();
            ++n;
        }
        return n;
    }

    std::vector<std::string> childNames() const {
        std::vector<std::string> out;
        for (auto* c : m_manager->getChildren()) out.push_back(c->getName());
        return out;
    }

    // Touches in window points (y down), as a backend delivers them.
    void down(int id, float x, float y, int buttons = 1) {
        vx::Director::getInstance()->eventDispatcher().touchBegan(id, x, y, buttons);
    }
    void move(int id, float x, float y, int buttons = 1) {
        vx::Director::getInstance()->eventDispatcher().touchMoved(id, x, y, buttons);
    }
    void up(int id, float x, float y, int buttons = 0) {
        vx::Director::getInstance()->eventDispatcher().touchEnded(id, x, y, buttons);
    }
    void key(vx::KeyCode k) { vx::Director::getInstance()->eventDispatcher().keyPressed(vx::keyValue(k)); }
    void keyUp(vx::KeyCode k) { vx::Director::getInstance()->eventDispatcher().keyReleased(vx::keyValue(k)); }

    std::filesystem::path m_dir;
    c_SceneManager* m_manager = nullptr;
    vx::Scene* m_root = nullptr;

private:
    void addFrames() {
        std::vector<uint8_t> rgba(64 * 64 * 4, 255);
        vx::RefPtr<vx::Texture> tex(vx::Texture::createWithData(64, 64, rgba.data()));
        auto add = [&](const char* name, float w, float h) {
            vx::SpriteFrame* f = vx::SpriteFrame::createWithTexture(tex.get(), vx::Rect(0, 0, w, h));
            vx::SpriteFrameCache::instance().addSpriteFrame(f, name);
        };
        add("black.png", 2, 2);
        add("loading.png", 2, 8);
        add("loading_end.png", 8, 8);
        add("loading_cadre.png", 40, 12);
        add("button.png", 50, 40);
        add("wide.png", 64, 20);
    }

    static inline int s_counter = 0;
};

}  // namespace fw
