// The HUD built from the shipped layout "interface" over a bare gameplay scene and save data, with
// the shipped HUD pictures loaded, at a chosen screen size; a catalogue of a few objects.
#pragma once

#include <string>

#include "core/c_SceneManager.h"
#include "game/c_ObjectList.h"
#include "screens/hud/c_MainInterface.h"
#include "unit/ui/UiFixture.h"

namespace hudtest {

// The gameplay scene, recording the deaths it is told of.
class TestGame : public c_Game {
public:
    TestGame() : c_Game("game") {}
    void PlayerDied(bool inDarkness) override {
        ++m_Deaths;
        m_DiedInDarkness = inDarkness;
    }
    int m_Deaths = 0;
    bool m_DiedInDarkness = false;
};

// A device with a physical keyboard, or without one.
class KeyboardLinks : public c_FrameworkLinks {
public:
    explicit KeyboardLinks(bool keyboard) : m_Keyboard(keyboard) {}
    bool HasKeyboard() override { return m_Keyboard; }
    bool m_Keyboard;
};

class HudFixture : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        vx::FileUtils::instance().setAssetRoot(VANTOR_ASSET_DIR);
        for (const char* sheet : {"tolm_res/main_gameplay0.plist", "tolm_res/candle.plist", "tolm_res/items0.plist"})
            ASSERT_TRUE(vx::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet)) << sheet;
        MakeUserData();
        g_UserData->Hp = g_UserData->MaxHP = 90;
        g_UserData->Level = 1;
        g_UserData->CurrentItem = g_UserData->FoodItem = g_UserData->CurrentArrow = g_UserData->CurrentSpell = -1;
        g_UserData->LeftButtonPosition = g_UserData->RightButtonPosition = 0.25;
        g_UserData->Use360Movement = true;
        g_UserData->CurrentDay = 1;
        m_Game = new TestGame();
        g_Game = m_Game;
        m_Scenes = new c_SceneManager();
        g_SceneManager = m_Scenes;
        c_FrameworkLinks::setCurrent(&m_NoKeyboard);
    }
    void TearDown() override {
        if (g_Game) g_Game->m_MainInterface = nullptr;
        m_Hud = nullptr;
        delete m_Scenes;
        g_SceneManager = nullptr;
        delete g_Player;
        g_Player = nullptr;
        UiFixture::TearDown();
    }

    // Builds the HUD for the screen (its layout read from the shipped file).
    c_MainInterface& Build(int w = 1280, int h = 720, int scale = 1) {
        SetScreen(w, h, scale);
        m_Hud = vx::RefPtr<c_MainInterface>(vx::makeAuto<c_MainInterface>("interface"));
        m_Hud->init(0, 0);
        m_Hud->SetActive(true);
        g_Game->m_MainInterface = m_Hud.get();
        return *m_Hud;
    }

    // Adds an object to the catalogue.
    c_ObjectList& Object(int id, int type, int heal = 0, int max = -1) {
        auto* o = new c_ObjectList(id);
        const std::string image = "item_" + std::to_string(id);
        o->Init(image.c_str(), nullptr, "", max, type, false, 0, 0, false, false, false, nullptr, 0);
        o->heal = heal;
        g_Game->m_Objects.emplace(id, o);
        return *o;
    }
    static void Own(int id, int count) { g_UserData->m_BigData.m_NbInventory[id] = static_cast<int16_t>(count); }

    c_Sprite* Button(const char* name) { return m_Hud->FindButton(name); }
    std::string Image(const char* name) {
        c_Sprite* b = Button(name);
        return b ? b->m_ImageName : "(none)";
    }
    bool Shown(const char* name) {
        if (c_Sprite* b = Button(name)) return b->isVisible();
        if (c_InterfaceLabel* l = m_Hud->FindLabel(name)) return l->isVisible();
        return false;
    }
    std::string Text(const char* name) {
        c_InterfaceLabel* l = m_Hud->FindLabel(name);
        return l ? l->getString() : "(none)";
    }

    TestGame* m_Game = nullptr;
    c_SceneManager* m_Scenes = nullptr;
    KeyboardLinks m_NoKeyboard{false};
    vx::RefPtr<c_MainInterface> m_Hud;
};

}  // namespace hudtest
