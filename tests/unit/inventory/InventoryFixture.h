// The backpack, equipment and item detail screens built from the shipped layouts, pictures and
// texts over a bare gameplay scene, save data and a scene manager that records what is pushed.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "core/c_ScreenFactory.h"
#include "core/c_SceneManager.h"
#include "core/ui/c_ActionRouter.h"
#include "game/c_ObjectList.h"
#include "save/c_Chest.h"
#include "screens/hud/c_MainInterface.h"
#include "screens/inventory/c_Backpack.h"
#include "screens/inventory/c_Equipment.h"
#include "screens/inventory/c_MenuItemDetail.h"
#include "unit/ui/UiFixture.h"

namespace invtest {

// One PushMenu call without its next argument. The defaulted comparison lets a test check a whole
// list of pushes, order included.
struct s_Push {
    std::string name;
    int value, value2;
    bool keep;
    bool operator==(const s_Push&) const = default;
};

class RecordingScenes : public c_SceneManager {
public:
    void PushMenu(const char* name, int32_t value, int32_t value2, bool keep, const char* next) override {
        // A std::string cannot be built from null, so a null name is recorded as empty, while the
        // base class still gets the original pointer.
        m_Pushes.push_back({name ? name : "", value, value2, keep});
        c_SceneManager::PushMenu(name, value, value2, keep, next);
    }
    std::vector<s_Push> m_Pushes;
};

class InventoryFixture : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        vx::FileUtils::instance().setAssetRoot(VANTOR_ASSET_DIR);
        // A sheet that fails to load ends SetUp here. GoogleTest then skips the test body but
        // still runs TearDown, where m_Scenes is null and deleting it does nothing.
        for (const char* sheet : {"tolm_res/main_gameplay0.plist", "tolm_res/items0.plist"})
            ASSERT_TRUE(vx::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet)) << sheet;
        g_Localization = new c_Localization();
        g_Localization->Load(0);
        MakeUserData();
        g_UserData->Level = 1;
        g_UserData->Hp = g_UserData->MaxHP = 90;
        // -1 stands for no arrow chosen, and Sexe 2 gives the plain equipment figure where 1 gives
        // the girl.
        g_UserData->CurrentArrow = -1;
        g_UserData->Sexe = 2;
        g_UserData->Equipment = std::make_unique<c_Chest>(1, 16);
        g_UserData->Equipment->Type = 3;
        MakeGame();
        m_Scenes = new RecordingScenes();
        g_SceneManager = m_Scenes;
        g_Input = new c_Input();
        RegisterScreensAndActions();
    }
    void TearDown() override {
        // Screens are let go before the game and the scene manager, because a closing backpack
        // clears new-item flags in the game. A test may already have released the game, hence the
        // null check below.
        m_Screens.clear();
        m_Hud = nullptr;
        if (g_Game) g_Game->m_MainInterface = nullptr;
        delete m_Scenes;
        g_SceneManager = nullptr;
        UiFixture::TearDown();
    }

    // Names follow from the id: 15 gives picture item_15, label obj_15 and description
    // obj_15_desc. Tests set further fields through the returned reference before they open a
    // screen.
    c_ObjectList& Object(int id, int type, bool dontShowIfEmpty = false) {
        auto* o = new c_ObjectList(id);
        const std::string label = "obj_" + std::to_string(id);
        o->Init(("item_" + std::to_string(id)).c_str(), nullptr, label.c_str(), -1, type, false, 0, 0, false, false,
                false, (label + "_desc").c_str(), 0);
        o->DontShowIfEmpty = dontShowIfEmpty;
        g_Game->m_Objects.emplace(id, o);
        return *o;
    }
    // Objects (id, Type) held in a count each.
    struct s_Held {
        int id, type, count;
    };
    void Stock(std::initializer_list<s_Held> held) {
        for (const s_Held& h : held) {
            // An object already in the catalogue keeps its type and flags; just its count changes.
            if (!g_Game->FindObject(h.id)) Object(h.id, h.type);
            Own(h.id, h.count);
        }
    }
    // Sets the count rather than adding to it. -1 means never owned and 0 means owned once but
    // used up, which the backpack can still list.
    static void Own(int id, int count) { g_UserData->m_BigData.m_NbInventory[id] = static_cast<int16_t>(count); }

    template <class T>
    T& Open(const char* name, int value, int value2 = 0) {
        c_Scene* s = c_ScreenFactory::Make<T>(name, value, value2);
        EXPECT_NE(s, nullptr) << name;
        s->SetActive(true);
        m_Screens.emplace_back(s);
        return *static_cast<T*>(s);
    }
    c_Backpack& Backpack(int tab = 0) { return Open<c_Backpack>("backpack", tab); }
    c_Equipment& Equipment() { return Open<c_Equipment>("equipment", 0); }
    c_MenuItemDetail& Detail(int id) { return Open<c_MenuItemDetail>("detailitem", id); }

    c_MainInterface& Hud() {
        // m_Hud keeps the HUD alive while the game points to it, so a test that drops one must
        // clear the other too.
        m_Hud = vx::RefPtr<c_MainInterface>(vx::makeAuto<c_MainInterface>("interface"));
        m_Hud->init(0, 0);
        g_Game->m_MainInterface = m_Hud.get();
        return *m_Hud;
    }

    // A tap on the middle of a button, through the screen's own update as a frame routes it.
    static void Tap(c_Interface& screen, const char* button) {
        c_Sprite* b = screen.FindButton(button);
        ASSERT_TRUE(b) << button;
        const vx::Vec2 at = b->convertToWorldSpace({b->getContentSize().width / 2, b->getContentSize().height / 2});
        // Start and current positions are equal, so the touch has not moved and counts as a tap,
        // not a drag.
        g_Input->m_CurrentX[0] = g_Input->m_StartX[0] = static_cast<int>(at.x);
        g_Input->m_CurrentY[0] = g_Input->m_StartY[0] = static_cast<int>(at.y);
        // The first pass is the press (down now, up before) and the second the release. Clearing
        // g_TouchProcessed each time keeps a touch handled in one frame from blocking the next.
        for (bool down : {true, false}) {
            g_Input->m_Down[0] = down;
            g_Input->m_PreviousDown[0] = !down;
            g_TouchProcessed = false;
            screen.update(1.0f / 60);
        }
        // The release pass left this true; without the reset, a later update would see a second
        // release.
        g_Input->m_PreviousDown[0] = false;
    }

    static std::string Image(c_Interface& s, const std::string& name) {
        c_Sprite* b = s.FindButton(name.c_str());
        // The marker tells a missing button from one with an empty picture name.
        return b ? b->m_ImageName : "(none)";
    }
    static bool Shown(c_Interface& s, const std::string& name) {
        // Buttons are searched before labels. A name found in neither counts as hidden, so a false
        // result does not prove that the element exists.
        if (c_Sprite* b = s.FindButton(name.c_str())) return b->isVisible();
        if (c_InterfaceLabel* l = s.FindLabel(name.c_str())) return l->isVisible();
        return false;
    }
    static std::string Text(c_Interface& s, const std::string& name) {
        c_InterfaceLabel* l = s.FindLabel(name.c_str());
        return l ? l->getString() : "(none)";
    }
    static std::string Tr(const char* key) { return g_Localization->GetString(key); }
    std::vector<s_Push>& Pushes() { return m_Scenes->m_Pushes; }

    RecordingScenes* m_Scenes = nullptr;
    std::vector<vx::RefPtr<c_Scene>> m_Screens;
    vx::RefPtr<c_MainInterface> m_Hud;
};

}  // namespace invtest
