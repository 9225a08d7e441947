// The spell, arrow, amulet and level-up screens over a gameplay scene without rules of play: the
// shipped layouts and texts, the HUD (whose message box the screens write to), a small catalogue, a
// new-game player state saved in a fresh folder and a scene manager that notes what is asked of it.
// The scene's teleports, darkness overlay and tutorials are noted too.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/c_Registrations.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "core/Scales.h"
#include "core/c_Input.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_CatalogueLinks.h"
#include "game/c_Game.h"
#include "core/c_FrameworkLinks.h"
#include "save/c_SaveLinks.h"
#include "game/c_ObjectList.h"
#include "platform/FileUtils.h"
#include "save/c_Chest.h"
#include "save/c_UserData.h"
#include "screens/hud/c_MainInterface.h"
#include "screens/magic/c_LevelUp.h"
#include "world/c_Map.h"

namespace magictest {

// Pushes are noted and passed on to the real manager, while pops and closing are only noted, so a
// screen under test stays in place after asking to be closed.
class SpySceneManager : public c_SceneManager {
public:
    void PushMenu(const char* name, int32_t value, int32_t value2, bool keepUnder, const char* next) override {
        // The note comes before the base call, so anything that call sets off is listed after it.
        // The last two arguments are left out of the note.
        calls.push_back(std::string("push ") + name + " " + std::to_string(value) + " " + std::to_string(value2));
        c_SceneManager::PushMenu(name, value, value2, keepUnder, next);
    }
    void PopMenu(int32_t count) override { calls.push_back("pop " + std::to_string(count)); }
    void RemoveAllMenus() override { calls.push_back("close all"); }
    // NotingGame writes to this list too, which keeps the order between menus and game calls.
    std::vector<std::string> calls;
};

class NotingGame : public c_Game {
public:
    // Only a reference to the manager's list is kept, so the manager has to outlive the game.
    // TearDown releases the game first.
    explicit NotingGame(std::vector<std::string>& calls) : c_Game("game"), m_calls(calls) {}
    bool CheckForTutorial(int trigger, int, int, const char*) override {
        m_calls.push_back("tutorial " + std::to_string(trigger));
        // False tells the caller that no tutorial was started.
        return false;
    }
    void SetCandle() override { m_calls.push_back("candle overlay"); }
    bool Teleport(int x, int y, const char* map, bool fromStone) override {
        // The map name follows y without a space: x 3, y 4, map "cave" from a stone gives
        // "teleport 3 4cave stone".
        m_calls.push_back("teleport " + std::to_string(x) + " " + std::to_string(y) + (map ? map : "") +
                          (fromStone ? " stone" : ""));
        return true;
    }

private:
    std::vector<std::string>& m_calls;
};

class Magic : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // literal.
        char tmpl[] = "/tmp/vantor-magic-XXXXXX";
        m_dir = mkdtemp(tmpl);
        vx::FileUtils::instance().setAssetRoot(VANTOR_ASSET_DIR);
        vx::FileUtils::instance().setWritablePath(m_dir + "/");
        vx::Director::getInstance()->setFrameSize(1280, 720);
        g_GlobalScalingInterface = 1;
        g_GlobalScalingGame = 1;
        vx::Journal::clearAll();
        RegisterScreensAndActions();
        InstallGameLinks();
        texts.Load(0);
        g_Localization = &texts;
        input = std::make_unique<c_Input>();
        g_Input = input.get();
        // Manager and game are counted references created with new. The fixture owns that first
        // count and gives it back with release() in TearDown.
        manager = new SpySceneManager();
        manager->init();
        g_SceneManager = manager;
        user = std::make_unique<c_UserData>();
        user->Init();
        user->IntroCompleted = true;
        g_UserData = user.get();
        game = new NotingGame(manager->calls);
        g_Game = game;
        // The RefPtr keeps the HUD alive when the autorelease pool is drained. The game gets a
        // plain pointer to it.
        hud = vx::RefPtr<c_MainInterface>(vx::makeAuto<c_MainInterface>("interface"));
        hud->init(0, 0);
        game->m_MainInterface = hud.get();
        // The waiting levels are shared by all popups, so a count left by one test would otherwise
        // reach the next.
        c_LevelUp::ForgetPendingLevels();
    }
    void TearDown() override {
        // Drained first, while the globals still point to live objects: a level-up popup calls the
        // game and the manager as it goes away.
        vx::AutoreleasePool::instance().drain();
        c_LevelUp::ForgetPendingLevels();
        // The game's plain pointers to the HUD and the map are cleared before the objects behind
        // them are let go.
        game->m_MainInterface = nullptr;
        hud = nullptr;
        // The game's map is only reset when onMap() set one.
        if (map) game->m_CurrentMap = nullptr;
        map = nullptr;
        g_Localization = nullptr;
        game->release();
        g_Game = nullptr;
        g_SceneManager = nullptr;
        manager->release();
        g_Input = nullptr;
        input.reset();
        g_UserData = nullptr;
        user.reset();
        c_FrameworkLinks::setCurrent(nullptr);
        c_SaveLinks::setCurrent(nullptr);
        c_CatalogueLinks::setCurrent(nullptr);
        vx::Director::destroyInstance();
        // A second drain frees what the steps above put into the pool.
        vx::AutoreleasePool::instance().drain();
        std::filesystem::remove_all(m_dir);
    }

    // A screen as the factory builds it, kept alive for the test.
    template <class T>
    vx::RefPtr<T> open(const char* name, int value = 0, int value2 = 0) {
        // The RefPtr takes its own hold on the screen, which lets the test go on using it after a
        // drain. If create gives null, the caller gets an empty pointer.
        vx::RefPtr<T> s(static_cast<T*>(T::create(name, value, value2)));
        if (s) s->SetActive(true);
        // Calls made while the screen was being built are dropped.
        manager->calls.clear();
        return s;
    }

    c_ObjectList& object(int id, int type) {
        auto* o = new c_ObjectList(id);
        const std::string image = "item_" + std::to_string(id);
        o->Init(image.c_str(), nullptr, "", -1, type, false, 0, 0, false, false, false, nullptr, 0);
        // The id should be new: emplace keeps an existing entry, and the object returned would
        // then not be the one in the catalogue.
        game->m_Objects.emplace(id, o);
        return *o;
    }
    c_ObjectList& amulet(int id, int rank = 0) {
        // Type 22 is what puts an object in the amulet list. One of type 0 is left out even when
        // owned.
        c_ObjectList& o = object(id, 22);
        o.Rank = rank;
        return o;
    }
    // A count of 0 means owned once and used up, which still lists an amulet, while -1 means it is
    // not listed.
    void own(int id, int count) { user->m_BigData.m_NbInventory[id] = static_cast<int16_t>(count); }
    void know(int spell) { user->m_BigData.m_SpellKnown[spell] = 1; }
    // This fills the slot directly, without EquipAmulet, so neither the maximum mana nor the save
    // changes.
    void wear(int slot, int id) { user->Equipment->AddItem(id, 1, slot); }
    // The current map, of a kind and id.
    void onMap(int type, int id = 5) {
        // The fixture holds the map, since the game is only given a plain pointer.
        map = vx::RefPtr<c_Map>(vx::makeAuto<c_Map>("testmap"));
        map->Type = type;
        map->id = id;
        game->m_CurrentMap = map.get();
    }
    void drag(bool on) { input->m_Dragged[0] = on; }

    // What the HUD's message box says ("" when nothing was shown).
    std::string message() const {
        c_InterfaceLabel* l = hud->FindLabel("Explanation");
        return l && l->isVisible() ? l->getString() : "";
    }
    std::string said(const char* key) const { return texts.GetString(key); }
    bool asked(const std::string& call) const {
        for (const auto& c : manager->calls)
            if (c == call) return true;
        return false;
    }
    // Counts exact matches, for tests where asking twice would be as wrong as not asking.
    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : manager->calls) n += c == call;
        return n;
    }

    std::string m_dir;
    std::unique_ptr<c_Input> input;
    SpySceneManager* manager = nullptr;
    std::unique_ptr<c_UserData> user;
    NotingGame* game = nullptr;
    vx::RefPtr<c_MainInterface> hud;
    vx::RefPtr<c_Map> map;
    // g_Localization points to this member, so it has to live until TearDown has cleared the
    // global.
    c_Localization texts;
};

}  // namespace magictest
