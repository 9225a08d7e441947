// The story screens over a gameplay scene without rules of play: the shipped layouts, fonts and
// sheets, a small catalogue read from text, a new-game player state saved in a fresh folder, and a
// scene manager that notes what is asked of it. The scene's tutorials, transits, deaths and the
// reward flights the quests ask for are noted too.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/c_GameCatalogueLinks.h"
#include "app/c_Registrations.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "core/Scales.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_Sprite.h"
#include "game/c_CatalogueLinks.h"
#include "game/c_CatalogueReader.h"
#include "game/c_Game.h"
#include "platform/FileUtils.h"
#include "save/c_UserData.h"
#include "screens/story/c_Dialog.h"

namespace storytest {

// One update of this length is one typing step of a dialog, which lets tests count characters in
// frames.
constexpr float kStep = c_Dialog::kCharacterDelay;

// Writes requests down and does not call the base, so no menu is really opened or closed. The game
// and the catalogue links write into the same list, which lets a test check the order of events
// across all three.
class SpySceneManager : public c_SceneManager {
public:
    // Keeps only the name and the first number, so a dialog with value 741 reads "push dialog
    // 741". The other arguments are dropped and cannot be checked.
    void PushMenu(const char* name, int32_t value, int32_t, bool, const char*) override {
        calls.push_back(std::string("push ") + name + " " + std::to_string(value));
    }
    void PopMenu(int32_t count) override { calls.push_back("pop " + std::to_string(count)); }
    void RemoveAllMenus() override { calls.push_back("close all"); }
    std::vector<std::string> calls;
};

// Quest texts by key; the reward of a quest flies from the dialog that completes it.
class StoryLinks : public c_GameCatalogueLinks {
public:
    std::map<std::string, std::string> texts;
    // Null until SetUp points it at the manager's list, hence the test in ShowReward.
    std::vector<std::string>* calls = nullptr;
    // An unknown key comes back as its own text. A found text is a pointer into the map, so it
    // holds only until that entry is changed or removed.
    const char* GetString(const char* key) override {
        auto it = texts.find(key);
        return it != texts.end() ? it->second.c_str() : key;
    }
    // The note is made before the base runs, so whatever the base causes is listed after it.
    void ShowReward(int object) override {
        if (calls) calls->push_back("reward " + std::to_string(object));
        c_GameCatalogueLinks::ShowReward(object);
    }
    void PlaySound(const char*, int) override {}
};

class NotingGame : public c_Game {
public:
    // Holds a reference to the list, not a copy, so the list's owner must outlive the game.
    explicit NotingGame(std::vector<std::string>& calls) : c_Game("game"), m_calls(calls) {}
    // Answers false without looking at the pages, so no trigger opens a tutorial through this
    // game.
    bool CheckForTutorial(int trigger, int value, int, const char*) override {
        m_calls.push_back("tutorial " + std::to_string(trigger) + " " + std::to_string(value));
        return false;
    }
    void SetTransit(const char* map, int x, int y, float) override {
        m_calls.push_back(std::string("transit ") + map + " " + std::to_string(x) + " " + std::to_string(y));
    }
    void Ready() override { m_calls.push_back("ready"); }
    void PlayerDied(bool dark) override { m_calls.push_back(dark ? "died in darkness" : "died"); }
    void SetCandle() override { m_calls.push_back("candle overlay"); }

private:
    std::vector<std::string>& m_calls;
};

// Builds the global objects the screens reach for, and takes them down after each test. Tests fill
// the catalogues with the read helpers, open a dialog, step it with frames and then look at the
// save data or at manager->calls.
class Story : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char tmpl[] = "/tmp/vantor-story-XXXXXX";
        m_dir = mkdtemp(tmpl);
        vx::FileUtils::instance().setAssetRoot(VANTOR_ASSET_DIR);
        vx::FileUtils::instance().setWritablePath(m_dir + "/");
        vx::Director::getInstance()->setFrameSize(1280, 720);
        g_GlobalScalingInterface = 1;
        g_GlobalScalingGame = 1;
        // Journals are shared by the whole process, so lines of an earlier test would otherwise be
        // counted in this one.
        vx::Journal::clearAll();
        RegisterScreensAndActions();
        texts.Load(0);
        g_Localization = &texts;
        manager = new SpySceneManager();
        manager->init();
        g_SceneManager = manager;
        user = std::make_unique<c_UserData>();
        user->Init();
        user->IntroCompleted = true;
        g_UserData = user.get();
        // The game takes a reference to the manager's list, so the manager has to exist first.
        game = new NotingGame(manager->calls);
        g_Game = game;
        links.calls = &manager->calls;
        c_CatalogueLinks::setCurrent(&links);
    }
    void TearDown() override {
        // Drained first, so that objects waiting for release go while the game, manager and save
        // data still exist.
        vx::AutoreleasePool::instance().drain();
        g_Localization = nullptr;
        c_CatalogueLinks::setCurrent(nullptr);
        // Released before the manager, whose list the game refers to.
        game->release();
        g_Game = nullptr;
        g_SceneManager = nullptr;
        manager->release();
        g_UserData = nullptr;
        user.reset();
        vx::Director::destroyInstance();
        // A second drain takes what was put in the pool during the teardown itself.
        vx::AutoreleasePool::instance().drain();
        std::filesystem::remove_all(m_dir);
    }

    // The reader gets the name of a catalogue file, but its content is the given text wrapped in
    // the expected root.
    void readObjects(const std::string& objects) {
        c_CatalogueReader reader("tolm_scenes/objects.data");
        reader.LoadText("<root><Objects>" + objects + "</Objects></root>");
        game->ReadObjects(reader);
    }
    void readNPCs(const std::string& quests, const std::string& npcs = "") {
        c_CatalogueReader reader("tolm_scenes/NPC.data");
        reader.LoadText("<root><Quests>" + quests + "</Quests><Npcs>" + npcs + "</Npcs></root>");
        game->ReadNPCs(reader);
    }

    // A dialog screen as the factory builds it, kept alive until closed.
    c_Dialog* open(int id) {
        auto* d = static_cast<c_Dialog*>(c_Dialog::create("dialog", id, 0));
        if (!d) return nullptr;
        // The reference is taken before the drain below, which would otherwise drop the new
        // dialog. The caller gives it back through close.
        d->retain();
        d->SetActive(true);
        vx::AutoreleasePool::instance().drain();
        return d;
    }
    // Closing it runs its hooks and the story script.
    static void close(c_Dialog* d) { d->release(); }
    // With the default dt each update is one typing step; pass another dt to test real frame
    // times.
    static void frames(c_Dialog* d, int n, float dt = kStep) {
        for (int i = 0; i < n; ++i) d->update(dt);
    }
    bool done(int quest) const { return user->m_BigData.m_QuestCompleted[quest] != 0; }
    // Compares whole notes, so "pop" does not find "pop 1". It says nothing about order; compare
    // the list itself for that.
    bool saw(const std::string& call) const {
        for (const auto& c : manager->calls)
            if (c == call) return true;
        return false;
    }

    std::string m_dir;
    // The manager and game are counted references owned by the fixture and released in TearDown,
    // unlike the save data held by unique_ptr.
    SpySceneManager* manager = nullptr;
    std::unique_ptr<c_UserData> user;
    NotingGame* game = nullptr;
    StoryLinks links;
    c_Localization texts;
};

}  // namespace storytest
