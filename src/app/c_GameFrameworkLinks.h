// The screen framework's links to the game: the player state's settings, the gameplay scene, the
// HUD, the player character and the boot scene.
#pragma once

#include "core/c_FrameworkLinks.h"

class c_GameFrameworkLinks : public c_FrameworkLinks {
public:
    bool HasPlayerState() override;
    int Language() override;
    bool SoundOn() override;
    bool MusicOn() override;
    int FirstLaunch() override;
    bool EverOwned(int object) override;
    double ProgressPercent() override;
    void SaveGame() override;
    void SetSex(int sex) override;
    void ShowPendingWarning() override;
    bool RateGameDue() override;
    void NewGameReset(int challenge, bool hardcore) override;
    bool CloudSaveReset(char* xml, c_OwnedBigData data) override;
    void ReloadGame() override;

    bool GameActive() override;
    bool GamePaused() override;
    void SetGamePaused(bool paused) override;
    bool InTransit() override;
    bool CutsceneShown() override;
    std::string CurrentMapName() override;
    void SetAmbient() override;
    void SoundResumed() override;
    void GameSceneReplaced(c_Scene* game) override;
    c_SpriteCaches* SpriteCaches() override;
    bool ObjectIcon(int object, std::string& image, int& chapter) override;

    float* HoldTimer() override;
    void RoutingTouches() override;
    void PressOnNothing(int pointer, int x, int y) override;
    void EndTouchWalk() override;

    bool ShortcutsAllowed() override;
    bool PlayAllowed() override;
    void WalkKeys(int dx, int dy) override;
    bool Attack() override;
    void Act() override;
    void Eat() override;
    void Scroll(int direction) override;
    void Shortcut(int key) override;

    bool HasKeyboard() override;
    bool InternetConnected() override;
    bool CloudDecisionPending() override;
    void LeavingForTitle() override;

    // The tile the player faces holds a living monster that may be attacked (not a chicken or an
    // animal).
    static bool FacedMonsterAttackable();
};
