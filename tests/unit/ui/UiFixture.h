// A clean engine and game state for the screen framework's tests: a fresh director at a chosen
// visible size and interface scale, pictures made in code under known frame names, a scratch asset
// root for data files, and every global of the framework reset afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "app/Vantor.h"
#include "core/c_Input.h"
#include "core/c_Localization.h"
#include "core/c_Resource.h"
#include "core/c_Resources.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "game/c_Game.h"
#include "player/c_Player.h"
#include "platform/FileUtils.h"
#include "render/Image.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture.h"
#include "app/c_Registrations.h"
#include "game/c_CatalogueLinks.h"
#include "save/c_SaveLinks.h"
#include "save/c_UserData.h"

namespace uitest {

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        vx::Director::destroyInstance();
        vx::Director::getInstance();
        SetScreen(1280, 720, 1);
        vx::SpriteFrameCache::instance().removeAll();
        vx::Journal::get("stats").clear();
        c_Sprite::ResetReports();
        m_Root = std::filesystem::temp_directory_path() /
                 ("vantor_ui_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root / "tolm_scenes");
        m_OldRoot = vx::FileUtils::instance().assetRoot();
        vx::FileUtils::instance().setAssetRoot(m_Root.string());
        m_Texture = MakeTexture(512, 512);
        InstallGameLinks();
    }

    void TearDown() override {
        c_FrameworkLinks::setCurrent(nullptr);
        c_SaveLinks::setCurrent(nullptr);
        c_CatalogueLinks::setCurrent(nullptr);
        if (g_Game) {
            g_Game->release();
            g_Game = nullptr;
        }
        delete g_UserData;
        g_UserData = nullptr;
        delete g_Input;
        g_Input = nullptr;
        delete g_Sound;
        g_Sound = nullptr;
        delete g_Resources;
        g_Resources = nullptr;
        delete g_Localization;
        g_Localization = nullptr;
        vx::AutoreleasePool::instance().drain();
        vx::SpriteFrameCache::instance().removeAll();
        m_Texture.reset();
        vx::Director::destroyInstance();
        vx::FileUtils::instance().setAssetRoot(m_OldRoot);
        std::filesystem::remove_all(m_Root);
        g_GlobalScalingInterface = 1;
    }

    static void SetScreen(int w, int h, int scale) {
        vx::Director::getInstance()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
        g_GlobalScalingInterface = scale;
    }

    static vx::RefPtr<vx::Texture> MakeTexture(int w, int h) {
        vx::Image img;
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
        img.initWithRaw(w, h, px.data());
        return vx::RefPtr<vx::Texture>(vx::Texture::createWithImage(img));
    }

    // A frame of the test texture under `name`, at (x, y) of the texture.
    void AddFrame(const std::string& name, float w, float h, float x = 0, float y = 0) {
        vx::SpriteFrame* f = vx::SpriteFrame::createWithTexture(m_Texture.get(), vx::Rect(x, y, w, h));
        vx::SpriteFrameCache::instance().addSpriteFrame(f, name);
    }
    // name_001.png .. name_<count>.png, each at its own place of the texture.
    void AddFrames(const std::string& name, int count, float w = 8, float h = 8) {
        for (int i = 1; i <= count; ++i) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "_%03d.png", i);
            AddFrame(name + buf, w, h, static_cast<float>((i - 1) % 32) * 16, static_cast<float>((i - 1) / 32) * 16);
        }
    }

    void WriteFile(const std::string& relative, const std::string& text) {
        auto p = m_Root / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::filesystem::path Path(const std::string& relative) const { return m_Root / relative; }

    static size_t StatCount(const std::string& needle) { return vx::Journal::get("stats").count(needle); }

    // A gameplay scene for the image caches, and the save data for the language and switches.
    static void MakeGame() { g_Game = new c_Game("game"); }
    static void MakeUserData(int language = 0) {
        g_UserData = new c_UserData();
        g_UserData->Language = language;
        g_UserData->SoundOn = true;
        g_UserData->MusicOn = true;
        for (auto& n : g_UserData->m_BigData.m_NbInventory) n = -1;
    }

    std::filesystem::path m_Root;
    std::string m_OldRoot;
    vx::RefPtr<vx::Texture> m_Texture;
};

}  // namespace uitest

#include "core/c_ClippingNode.h"
#include "core/ui/c_Interface.h"
#include "core/ui/c_InterfaceLabel.h"
#include "core/ui/c_InterfaceTouch.h"
#include "core/ui/c_Menu.h"

namespace uitest {

// A screen built from layout text, the way init builds it from its file.
template <class T = c_Interface>
vx::RefPtr<T> BuildScreen(const std::string& xml, const char* name = "screen") {
    T* screen = vx::makeAuto<T>(name);
    std::vector<char> buffer(xml.begin(), xml.end());
    buffer.push_back('\0');
    screen->BuildFromText(buffer.data());
    return vx::RefPtr<T>(screen);
}

inline std::string Layout(const std::string& buttons, const std::string& texts = "", const std::string& sounds = "") {
    return "<root><resources><sounds>" + sounds + "</sounds></resources><buttons>" + buttons + "</buttons><texts>" +
           texts + "</texts></root>";
}

}  // namespace uitest
