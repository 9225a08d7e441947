// The boot scene run from its first frame: the delegate's launch and frames of the director, over
// a game data file and the character sheets, each sheet a one-frame image so that its loading shows.
#pragma once

#include "FrameworkFixture.h"
#include "app/AppDelegate.h"
#include "render/Image.h"

namespace fw {

class Boot : public fw::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        writeAsset("tolm_scenes/game.data",
                   "<root><resources><sounds><s name=\"music_10\" path=\"snd/music_10.ogg\" NoCache=\"\"/>"
                   "</sounds></resources><gamedata><playerpos x=\"32\" y=\"33\" scene=\"mainmap\"/>"
                   "<startingtime value=\"36000\"/></gamedata></root>");
        for (const char* sex : {"boy", "girl"})
            for (const char* kind : {"marche", "attack", "obtient", "bow", "work", "tools", "coucher"})
                writeSheet(std::string("tolm_res/") + sex + "_" + kind + ".plist");
    }
    void TearDown() override {
        m_app.reset();
        Fixture::TearDown();
    }

    // A one-frame sheet, so that whether it was loaded can be told.
    void writeSheet(const std::string& plist) {
        vx::Image img;
        const std::vector<uint8_t> rgba(8 * 8 * 4, 200);
        img.initWithRaw(8, 8, rgba.data());
        const std::string png = plist.substr(0, plist.size() - 6) + ".png";
        std::filesystem::create_directories((m_dir / "assets" / png).parent_path());
        img.saveToPng((m_dir / "assets" / png).string());
        const std::string frame = std::filesystem::path(plist).stem().string() + "_probe.png";
        writeAsset(plist, "<plist version=\"1.0\"><dict><key>frames</key><dict><key>" + frame +
                              "</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict></dict>"
                              "<key>metadata</key><dict><key>textureFileName</key><string>" +
                              std::filesystem::path(png).filename().string() + "</string></dict></dict></plist>");
    }

    void launch() {
        m_app = std::make_unique<AppDelegate>();
        vx::Application::instance().setDelegate(m_app.get());
        ASSERT_TRUE(m_app->applicationDidFinishLaunching());
        m_boot = dynamic_cast<Vantor*>(vx::Director::getInstance()->getRunningScene());
        ASSERT_NE(m_boot, nullptr);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) vx::Director::getInstance()->mainLoop(fw::kFrame);
    }
    bool loaded(const char* plist) { return vx::SpriteFrameCache::instance().isLoaded(plist); }

    std::unique_ptr<AppDelegate> m_app;
    Vantor* m_boot = nullptr;
};

}  // namespace fw
