// The gameplay scene "game". This is the part the application core needs to boot and to run its
// screens: the fields and operations the framework reads or calls, the HUD, the catalogue maps and
// the two image caches of the sprite wrapper. The rules of play fill it in later.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "core/c_Scene.h"
#include "render/Animation.h"
#include "render/SpriteFrame.h"

class c_MainInterface;
class c_Map;
class c_MonsterList;
class c_ObjectList;
class c_Sprite;

class c_Game : public c_Scene {
public:
    using FrameList = std::vector<vx::RefPtr<vx::SpriteFrame>>;

    // Autoreleased, init not yet run (the boot scene sets g_Game first); null when it cannot be
    // allocated.
    static c_Game* create(const char* name);

    explicit c_Game(const char* name);
    ~c_Game() override;

    const char* typeName() const override { return "c_Game"; }

    // Reads the game data file (its sounds) and builds the HUD. True when the scene is built.
    virtual bool init();
    void update(float dt) override;
    void Ready() override;
    // Activating the scene also ends the pause.
    void SetActive(bool active) override;

    void SetGamePaused(bool paused);
    // Chooses the ambient music of the current map and hour.
    void SetAmbient();
    // Starts a transit to the map at (x, y) with that fade step.
    void SetTransit(const char* map, int x, int y, float fadeStep);
    // Starts a cut-scene (the cinema bars show).
    void SetCutscene();

    // ---- The sprite wrapper's caches (pattern -> frames, pattern -> animation) ----
    // A copy of the cached list, or an empty one.
    FrameList GetSpriteFrames(const std::string& pattern) const;
    // Stores a copy unless the pattern is already there.
    void AddSpriteFrames(const std::string& pattern, const FrameList& frames);
    // Stores (and retains) the animation unless the pattern is already there.
    void AddSpriteAnimation(const std::string& pattern, vx::Animation* animation);
    // The cached animation of the pattern, or null.
    vx::Animation* GetSpriteAnimation(const std::string& pattern) const;

    // ---- Fields ----
    c_MainInterface* m_MainInterface = nullptr;
    bool m_InTransit = false;
    bool m_GamePaused = false;
    c_Sprite* m_CinemaBarTop = nullptr;
    c_Map* m_CurrentMap = nullptr;
    c_Map* m_MainMap = nullptr;
    int m_TotalProgress = 0;
    int m_MainMenuTab = 0;
    int m_InfoMenuTab = 0;
    float m_ReviveCooldown = 0;
    bool m_ShowExpLocations = false;
    bool m_ShowCoinLocations = false;
    // Object and monster catalogues by id (owned).
    std::map<int, c_ObjectList*> m_Objects;
    std::map<int, c_MonsterList*> m_Monsters;
    std::map<std::string, FrameList> m_SpriteFrames;
    std::map<std::string, vx::Animation*> m_SpriteAnimations;  // one reference each
};

extern c_Game* g_Game;
