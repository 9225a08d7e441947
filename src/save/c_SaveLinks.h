// What the player state asks of its neighbours: the gameplay scene and its catalogues, the maps,
// the HUD, the localization, the boot scene's cloud fields, the scene manager and the cloud
// service. The player state is read and changed while those may not exist yet (during start-up,
// between scenes), and it is built and tested without them, so every question has an answer for
// "not there"; the game installs the links to the real neighbours at start, tests their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The facts of an object type the player-state rules read.
struct s_ObjectFacts {
    bool found = false;
    int Type = 0;
    std::string Label;
    bool DontShowIfEmpty = false;
    int Max = 0;
    int Damage = 0;
    int DamRed = 0;
    int Progress = 0;
    int ProgressType = 0;  // 1 craft, 2 ground, 3 discover, 4 gather
    int SpeedIncrease = 0;
    int AttackSpeedIncrease = 0;
    int16_t AmuletDam = 0, AmuletDef = 0, AmuletCrit = 0, AmuletSpeed = 0, AmuletCritDam = 0,
            AmuletAttSpeed = 0, AmuletInv = 0, AmuletHeal = 0, AmuletMana = 0;
};

class c_SaveLinks {
public:
    virtual ~c_SaveLinks() = default;

    // The links in use: this base class, which answers "not there" to everything, until others
    // are installed (nullptr restores it).
    static c_SaveLinks& current();
    static void setCurrent(c_SaveLinks* links);

    // ---- Gameplay scene ----
    virtual bool HasGame() { return false; }
    virtual s_ObjectFacts FindObject(int /*id*/) { return {}; }
    virtual bool HasMonster(int /*id*/, int* /*progress*/) { return false; }
    virtual bool HasQuest(int /*id*/, int* /*progress*/) { return false; }
    virtual int TotalProgress() { return 0; }
    virtual bool CheatMode() { return false; }
    virtual std::string Version() { return {}; }  // empty without a scene
    virtual int NewItem(int /*id*/) { return 0; }
    virtual void SetNewItem(int /*id*/, int /*value*/) {}
    virtual void SetNewMapItem(int /*value*/) {}
    virtual bool KnowsSpawn(int /*spawnId*/) { return true; }
    virtual bool KnowsMonsterSpawn(int /*spawnId*/) { return true; }
    // A new gameplay scene "game" in place of the old one, its init run.
    virtual void ReplaceGameScene() {}

    // ---- Maps ----
    virtual void RedrawNPCs() {}                             // current map, then main map
    virtual void SetMainMapConditionsTiles(int /*condition*/) {}  // (condition, -1, false)

    // ---- HUD and screens ----
    virtual bool HasHud() { return false; }
    virtual void UpdateHeart() {}
    virtual void ShowItems() {}
    virtual void ShowExplanation(const std::string& /*text*/) {}
    virtual std::string GetString(const char* key) { return key; }
    virtual void ClearLastTouchItem() {}
    virtual bool HasSceneManager() { return false; }
    // PushMenu(name, value, value2, keepBelowVisible, no next screen).
    virtual void PushMenu(const char* /*name*/, int /*value*/, bool /*keepBelowVisible*/) {}
    // A warning popup, and `next` (or null) opened right over it, both with values 0 and the screen
    // below hidden: closing the top one shows the other.
    virtual void PushWarnings(const char* /*name*/, const char* /*next*/) {}
    // From now on the "%s" in the message of the named popup reads `fill` (a file path).
    virtual void SetPopupFill(const char* /*name*/, const std::string& /*fill*/) {}

    // ---- Boot scene and cloud ----
    virtual int LastCloudProgress() { return 0; }
    virtual void SetLastCloudProgress(int /*value*/) {}
    virtual bool CloudSaveAllowed() { return false; }
    virtual void SetCloudSaveAllowed(bool /*value*/) {}
    virtual void SetCloudStatus(int /*status*/) {}
    virtual void CalculateScales() {}
    // Starts the upload of the named slot; its answer comes later (c_UserData::CloudSaveFinished).
    virtual void CloudSave(const char* /*slot*/, const std::vector<uint8_t>& /*blob*/) {}
    // Character sheets of one sex ("boy" or "girl"): removed from or added to the frame cache.
    virtual void RemoveCharacterSheets(const char* /*sex*/) {}
    virtual void AddCharacterSheets(const char* /*sex*/) {}
};
