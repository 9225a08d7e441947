// A player state in a fresh writable folder, with the neighbours it talks to played by a recorder.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/java/DesktopJavaBridge.h"
#include "save/c_ReportSettings.h"
#include "save/c_SaveLinks.h"
#include "save/c_UserData.h"

// Gives tests a player state whose outside calls end in plain public fields. A test sets fields
// such as game or objects to choose what the state is told, calls the state, then reads the
// counters and lists to see what it asked for. SaveTest installs the recorder before it builds the
// player state and removes it after that state is gone. Saves and statistics are counted from
// vx::Journal, unlocks from a static list filled by a fake Java handler. Both outlive a test, so
// SetUp empties them.
class FakeLinks : public c_SaveLinks {
public:
    bool game = false, hud = false, sceneManager = false;
    std::map<int, s_ObjectFacts> objects;
    std::map<int, int> monsters, quests;  // id -> progress
    int totalProgress = 0;
    bool cheat = false;
    std::string version = "1.2";
    std::map<int, int> newItem;
    int newMapItem = 0;
    // These ids are the exceptions: a spawn not listed here counts as known, so empty sets make
    // every spawn known.
    std::set<int> unknownSpawns, unknownMonsterSpawns;
    std::vector<std::string> menus, explanations, sheets;
    std::map<std::string, std::string> fills;  // popup -> what its "%s" reads
    int hearts = 0, itemRedraws = 0, npcRedraws = 0, scales = 0, replacedScenes = 0, touchCleared = 0;
    std::vector<int> conditionTiles;
    int lastCloudProgress = 0, cloudStatus = -1;
    bool cloudAllowed = false;
    std::vector<std::vector<uint8_t>> uploads;

    // Adds an object, or finds the one already there, and hands it back for the test to adjust. A
    // second call overwrites Type, with 0 if it is left out, but keeps a label already set. Object
    // 40 gets "obj_40".
    s_ObjectFacts& object(int id, int type = 0) {
        s_ObjectFacts& o = objects[id];
        o.found = true;
        o.Type = type;
        if (o.Label.empty()) o.Label = "obj_" + std::to_string(id);
        return o;
    }

    bool HasGame() override { return game; }
    s_ObjectFacts FindObject(int id) override {
        auto it = objects.find(id);
        // An unknown id gives default facts and leaves the map as it was, where objects[id] would
        // add an entry.
        return it == objects.end() ? s_ObjectFacts{} : it->second;
    }
    bool HasMonster(int id, int* progress) override {
        auto it = monsters.find(id);
        // On false, *progress is not written, so the caller must not rely on it.
        if (it == monsters.end()) return false;
        *progress = it->second;
        return true;
    }
    bool HasQuest(int id, int* progress) override {
        auto it = quests.find(id);
        if (it == quests.end()) return false;
        *progress = it->second;
        return true;
    }
    int TotalProgress() override { return totalProgress; }
    bool CheatMode() override { return cheat; }
    std::string Version() override { return version; }
    // The count comes first because newItem[id] alone would insert a 0, and tests check that some
    // ids have no entry.
    int NewItem(int id) override { return newItem.count(id) ? newItem[id] : -1; }
    void SetNewItem(int id, int value) override { newItem[id] = value; }
    void SetNewMapItem(int value) override { newMapItem = value; }
    bool KnowsSpawn(int id) override { return !unknownSpawns.count(id); }
    bool KnowsMonsterSpawn(int id) override { return !unknownMonsterSpawns.count(id); }
    void ReplaceGameScene() override { ++replacedScenes; }
    void RedrawNPCs() override { ++npcRedraws; }
    void SetMainMapConditionsTiles(int condition) override { conditionTiles.push_back(condition); }
    bool HasHud() override { return hud; }
    void UpdateHeart() override { ++hearts; }
    void ShowItems() override { ++itemRedraws; }
    void ShowExplanation(const std::string& text) override { explanations.push_back(text); }
    // The key stays visible in the result, so a test can tell which keys were looked up without
    // any language data.
    std::string GetString(const char* key) override { return std::string("T(") + key + ")"; }
    void ClearLastTouchItem() override { ++touchCleared; }
    bool HasSceneManager() override { return sceneManager; }
    void PushMenu(const char* name, int, bool) override { menus.push_back(name); }
    // In the order they open: the second over the first.
    void PushWarnings(const char* name, const char* next) override {
        menus.push_back(name);
        if (next) menus.push_back(next);
    }
    void SetPopupFill(const char* name, const std::string& fill) override { fills[name] = fill; }
    int LastCloudProgress() override { return lastCloudProgress; }
    void SetLastCloudProgress(int value) override { lastCloudProgress = value; }
    bool CloudSaveAllowed() override { return cloudAllowed; }
    void SetCloudSaveAllowed(bool value) override { cloudAllowed = value; }
    void SetCloudStatus(int status) override { cloudStatus = status; }
    void CalculateScales() override { ++scales; }
    void CloudSave(const char*, const std::vector<uint8_t>& blob) override { uploads.push_back(blob); }
    // Removals and additions share one list, marked "-" and "+", which keeps their relative order.
    void RemoveCharacterSheets(const char* sex) override { sheets.push_back(std::string("-") + sex); }
    void AddCharacterSheets(const char* sex) override { sheets.push_back(std::string("+") + sex); }
};

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vantor-save-XXXXXX";
        // mkdtemp overwrites the X's in place, so the template has to be a writable array and not
        // a literal.
        m_dir = mkdtemp(tmpl);
        vx::FileUtils::instance().setAssetRoot(VANTOR_TEST_DATA_DIR "/save/assets");
        vx::FileUtils::instance().setWritablePath(m_dir);
        vx::Journal::clearAll();
        // Installed ahead of the player state, so a question asked during its construction or Init
        // reaches the recorder.
        c_SaveLinks::setCurrent(&links);
        c_ReportSettings::instance().Reset();
        unlocked().clear();
        auto bridge = std::make_unique<vx::DesktopJavaBridge>();
        // The signature promises one string and no result, hence the single args.at(0) and the
        // empty return value.
        bridge->addHandler("org/kernwell/cpp/Achievement/Achievement", "Unlock", "(Ljava/lang/String;)V",
                           [](const std::vector<vx::JavaArg>& args) -> vx::JavaValue {
                               unlocked().push_back(std::get<std::string>(args.at(0)));
                               return {};
                           });
        vx::JavaBridge::setCurrent(std::move(bridge));
        user = std::make_unique<c_UserData>();
        user->Init();
        g_UserData = user.get();
    }
    void TearDown() override {
        // The global only borrows the object that user owns, so it is cleared before reset can
        // leave it dangling.
        g_UserData = nullptr;
        user.reset();
        c_SaveLinks::setCurrent(nullptr);
        vx::JavaBridge::setCurrent(nullptr);
        // A test may have taken write access away from the folder, and remove_all could not empty
        // it then.
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(m_dir);
    }

    static std::vector<std::string>& unlocked() {
        static std::vector<std::string> ids;
        return ids;
    }
    // Unlocks of one achievement, by its settings name ("kills_100").
    static size_t unlocks(const std::string& name) {
        size_t n = 0;
        // The comparison adds 1 or 0. Ids arrive with a prefix, so "kills_100" counts
        // "vantor_kills_100".
        for (const std::string& id : unlocked()) n += id == "vantor_" + name;
        return n;
    }
    // Statistics sent under that name, or with that name and value.
    static size_t stats(const std::string& name, const std::string* value = nullptr) {
        size_t n = 0;
        for (const std::string& line : vx::Journal::get("stats").lines()) {
            // With a value the whole line must match. Without one, the space after the name keeps
            // "Quiet" from matching "Quieter 1".
            if (value ? line == name + " " + *value : line.rfind(name + " ", 0) == 0) ++n;
        }
        return n;
    }
    static size_t stats(const std::string& name, const std::string& value) { return stats(name, &value); }
    static size_t saves() { return vx::Journal::get("save").count("saved"); }

    std::string dbPath() const { return m_dir + "/save.db"; }
    const std::string& dir() const { return m_dir; }

    FakeLinks links;
    std::unique_ptr<c_UserData> user;

private:
    std::string m_dir;
};
