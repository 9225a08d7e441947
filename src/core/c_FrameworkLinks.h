// What the screen framework asks of the game above it: the settings and progress kept in the player
// state, the gameplay scene's state, the HUD and the player character under the pointer and the
// keys, and two facts of the boot scene. The framework is built and tested without the game, so
// every question has an answer for "not there"; the game installs its own links at start.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "render/Animation.h"
#include "render/SpriteFrame.h"

struct BigData;
class c_Scene;

// The sprite wrapper's two caches (image pattern -> frames, pattern -> animation), kept by the
// gameplay scene so that they last as long as it does.
class c_SpriteCaches {
public:
    using FrameList = std::vector<vx::RefPtr<vx::SpriteFrame>>;

    virtual ~c_SpriteCaches() = default;
    // A copy of the cached list, or an empty one.
    virtual FrameList GetSpriteFrames(const std::string& pattern) const = 0;
    // Stores a copy unless the pattern is already there.
    virtual void AddSpriteFrames(const std::string& pattern, const FrameList& frames) = 0;
    // Stores (and retains) the animation unless the pattern is already there.
    virtual void AddSpriteAnimation(const std::string& pattern, vx::Animation* animation) = 0;
    // The cached animation of the pattern, or null.
    virtual vx::Animation* GetSpriteAnimation(const std::string& pattern) const = 0;
};

// A downloaded cloud save's world-state block, owned by whoever holds it; the deleter comes with
// it from the layer that knows the block.
using c_OwnedBigData = std::unique_ptr<BigData, void (*)(BigData*)>;

class c_FrameworkLinks {
public:
    virtual ~c_FrameworkLinks() = default;

    // The links in use: these "not there" answers until the game installs its own (nullptr
    // restores them).
    static c_FrameworkLinks& current();
    static void setCurrent(c_FrameworkLinks* links);

    // ---- Settings and progress of the player state ----
    // A player state exists (it is made early in the loading).
    virtual bool HasPlayerState() { return false; }
    // The language code it holds (-1: none chosen yet).
    virtual int Language() { return -1; }
    virtual bool SoundOn() { return true; }
    virtual bool MusicOn() { return true; }
    // The chapter the player has reached (objects of later chapters say so in their message).
    virtual int FirstLaunch() { return 0; }
    // The object has been in the inventory at some time.
    virtual bool EverOwned(int /*object*/) { return false; }
    // The player's progress as a share of the whole game, 0 to 100.
    virtual double ProgressPercent() { return 0; }
    virtual void SaveGame() {}
    // The character chosen at the start (1 or 2).
    virtual void SetSex(int /*sex*/) {}
    // A save that could not be read at start-up is announced; the title calls it once it stands.
    virtual void ShowPendingWarning() {}
    // The rate-the-game popup is due when the game scene is back on screen.
    virtual bool RateGameDue() { return false; }
    // The pending reset: a new game in that mode, or the install of a downloaded cloud save
    // (which takes both buffers; true when it was installed).
    virtual void NewGameReset(int /*challenge*/, bool /*hardcore*/) {}
    virtual bool CloudSaveReset(char* xml, c_OwnedBigData data);
    // Rebuilds the gameplay scene at the new zoom.
    virtual void ReloadGame() {}

    // ---- Gameplay scene ----
    // A gameplay scene exists and is the active scene.
    virtual bool GameActive() { return false; }
    // A gameplay scene exists and its rules are paused.
    virtual bool GamePaused() { return false; }
    virtual void SetGamePaused(bool /*paused*/) {}
    virtual bool InTransit() { return false; }
    // The cinema bars of a cut-scene are shown.
    virtual bool CutsceneShown() { return false; }
    // The name of the current map, empty without one.
    virtual std::string CurrentMapName() { return {}; }
    // Chooses the music of the current map and hour.
    virtual void SetAmbient() {}
    // The sounds were resumed: the map's music and the fall ambience start again.
    virtual void SoundResumed() {}
    // The scene manager put a new gameplay scene in place of the old one.
    virtual void GameSceneReplaced(c_Scene* /*game*/) {}
    // The sprite caches of the gameplay scene, or null without one.
    virtual c_SpriteCaches* SpriteCaches() { return nullptr; }
    // The images of an object type for a message icon: false when the object is not catalogued.
    virtual bool ObjectIcon(int /*object*/, std::string& /*image*/, int& /*chapter*/) { return false; }

    // ---- HUD and the player under the pointer ----
    // The hold timer of the HUD (seconds the current press has lasted), or null without a HUD.
    virtual float* HoldTimer() { return nullptr; }
    // A screen is about to offer the pointers to its buttons.
    virtual void RoutingTouches() {}
    // A press on no button (pointer position in engine points, y up).
    virtual void PressOnNothing(int /*pointer*/, int /*x*/, int /*y*/) {}
    // Touch walking lasts only while a screen renews it during the frame.
    virtual void EndTouchWalk() {}

    // ---- The keys and the mouse buttons of play ----
    // Whether the game's keyboard shortcuts may run (no cut-scene, automatic walk or special
    // animation), and whether play may act (also unpaused, no screen, no transit).
    virtual bool ShortcutsAllowed() { return false; }
    virtual bool PlayAllowed() { return false; }
    // The held walking keys, each -1, 0 or 1; (0, 0) also while in transit.
    virtual void WalkKeys(int /*dx*/, int /*dy*/) {}
    // Attacks the faced monster; true when it attacked.
    virtual bool Attack() { return false; }
    // The action on the faced tile (or placing the current item).
    virtual void Act() {}
    virtual void Eat() {}
    // The mouse wheel or page keys on the top screen (+1 or -1).
    virtual void Scroll(int /*direction*/) {}
    // A key of play pressed while the shortcuts are allowed (menus, bow, spell, eat, action).
    virtual void Shortcut(int /*key*/) {}

    // ---- Boot scene ----
    // The device has a keyboard.
    virtual bool HasKeyboard() { return false; }
    // The platform last reported an internet connection.
    virtual bool InternetConnected() { return false; }
    // The start-up cloud decision has not been made: the title's play buttons wait.
    virtual bool CloudDecisionPending() { return false; }
    // The scene manager starts the fade back to the title.
    virtual void LeavingForTitle() {}
};
