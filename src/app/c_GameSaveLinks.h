// The player state's links to the game: the gameplay scene and its catalogues, the maps, the HUD,
// the localization, the scene manager, the boot scene's cloud fields and the cloud service.
#pragma once

#include "save/c_SaveLinks.h"

// Keeps no state of its own, so one object can serve any number of game scenes in turn and needs
// no notice when one is replaced. Callers can work through c_SaveLinks without including the
// scene, HUD or map headers.
class c_GameSaveLinks : public c_SaveLinks {
public:
    bool HasGame() override;
    s_ObjectFacts FindObject(int id) override;
    bool HasMonster(int id, int* progress) override;
    bool HasQuest(int id, int* progress) override;
    int TotalProgress() override;
    bool CheatMode() override;
    std::string Version() override;
    // Gives 0 for an id outside the list too, so a stored 0 and an unknown id look the same.
    int NewItem(int id) override;
    void SetNewItem(int id, int value) override;
    void SetNewMapItem(int value) override;
    bool KnowsSpawn(int spawnId) override;
    bool KnowsMonsterSpawn(int spawnId) override;
    void ReplaceGameScene() override;

    void RedrawNPCs() override;
    void SetMainMapConditionsTiles(int condition) override;

    bool HasHud() override;
    void UpdateHeart() override;
    void ShowItems() override;
    void ShowExplanation(const std::string& text) override;
    std::string GetString(const char* key) override;
    void ClearLastTouchItem() override;
    bool HasSceneManager() override;
    void PushMenu(const char* name, int value, bool keepBelowVisible) override;
    void PushWarnings(const char* name, const char* next) override;
    void SetPopupFill(const char* name, const std::string& fill) override;

    // The cloud fields belong to g_Vantor, not to the game scene, so ReplaceGameScene does not
    // reset them.
    int LastCloudProgress() override;
    void SetLastCloudProgress(int value) override;
    bool CloudSaveAllowed() override;
    void SetCloudSaveAllowed(bool value) override;
    void SetCloudStatus(int status) override;
    void CalculateScales() override;
    void CloudSave(const char* slot, const std::vector<uint8_t>& blob) override;
    void RemoveCharacterSheets(const char* sex) override;
    void AddCharacterSheets(const char* sex) override;
};
