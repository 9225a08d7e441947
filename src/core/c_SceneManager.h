// The one node that holds the two scenes ("introscreen" and "game") and, above them, the stack of
// open screens. It switches scenes behind a black fade and takes requests from anywhere (open a
// screen, close the top screens, close every screen, switch back to the game, reset the save,
// rebuild the game scene), carrying them out at fixed points of its own update so that no screen is
// created or destroyed while the tree is being updated.
//
// Child order: the fade sprite, the scenes in the order added, the open screens oldest first; the
// last child is the top. Each request is a single slot: a second request of the same kind before
// the next update replaces the first.
#pragma once

#include <cstdint>
#include <string>

#include "base/Node.h"
#include "core/c_FrameworkLinks.h"

struct BigData;
class c_Scene;
class c_Sprite;

class c_SceneManager : public vx::Node {
public:
    // Autoreleased; null when it cannot be built.
    static c_SceneManager* create();

    c_SceneManager();
    ~c_SceneManager() override;

    const char* typeName() const override { return "c_SceneManager"; }

    virtual bool init();
    void update(float dt) override;

    // Adds the scene as the last child, hidden.
    void Add(c_Scene* scene);
    void Remove(c_Scene* scene);
    // The child with that node name, or null.
    c_Scene* Find(const char* name) const;
    // The last child (the top screen, else the scene added last), or null.
    c_Scene* GetTopScene() const;

    // Records one screen creation; `nextName` (or null) is created right after it with the same
    // values and keep-under flag. The three requests are virtual so that a test can watch them.
    virtual void PushMenu(const char* name, int32_t value, int32_t value2, bool keepUnder, const char* nextName);
    virtual void PopMenu(int32_t count);
    virtual void RemoveAllMenus();
    // LoadPage on the top screen with its page plus or minus 1; nothing when the top is not a menu.
    void NextPage();
    void PreviousPage();
    // Starts the fade to the named scene; an unknown name does nothing.
    void SwitchTo(const char* name);
    // Puts a freshly built game scene in place of the old one and asks for the title menu.
    void ReplaceScene(c_Scene* newGame, c_Scene* oldGame);
    void SwapTopScenes();
    // The screen factory: builds the pending request (called only from update).
    void CreateNewMenu();

    // ---- Fields ----
    c_Scene* m_CurrentScene = nullptr;
    c_Scene* m_NextScene = nullptr;
    bool m_Fading = false;
    float m_FadeStep = 0;
    c_Sprite* m_TopFilter = nullptr;
    int32_t m_PopCount = 0;
    bool m_PopRequested = false;
    int32_t m_MenuCount = 0;
    bool m_CloseAllRequested = false;
    bool m_MenuRequested = false;
    std::string m_MenuName;
    std::string m_NextMenuName;
    int32_t m_MenuValue = 0;
    int32_t m_MenuValue2 = 0;
    bool m_ResetRequested = false;
    bool m_ReloadRequested = false;
    bool m_SwitchToGameRequested = false;
    int32_t m_ResetChallenge = 0;
    bool m_ResetHardcore = false;
    bool m_MenuKeepUnder = false;
    // A downloaded cloud save waiting for the reset (new[] text and new block); null for a
    // new-game reset. The reset takes both and the manager forgets them.
    char* m_PendingCloudXML = nullptr;
    c_OwnedBigData m_PendingCloudData{nullptr, nullptr};
    // A cloud save was applied: the next title menu says so once.
    bool m_CloudRestoredNotice = false;

private:
    void RemoveOpenScreens();
    void FinishReset();
};

extern c_SceneManager* g_SceneManager;
