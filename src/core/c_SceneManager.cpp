/*
 * Holds scenes and screens as children of one node and changes them in a fixed order on each
 * update: fade step, children, pops, close-all, screen creation, return to the game, then reset
 * and reload. PushMenu, PopMenu and RemoveAllMenus only record a request, so a pop and a push made
 * in the same frame end with the new screen on top. m_MenuCount has to match the number of screens
 * at the end of the child list, because closing removes that many children from the back. SwitchTo
 * only starts a fade; the scenes change places when the filter is fully black.
 */
#include "core/c_SceneManager.h"

#include <new>
#include <vector>

#include "base/Director.h"
#include "base/Log.h"
#include "core/Scales.h"
#include "core/c_Input.h"
#include "core/c_Localization.h"
#include "core/c_Scene.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_ActionRouter.h"
#include "core/ui/c_Interface.h"
#include "core/ui/c_Menu.h"

c_SceneManager* g_SceneManager = nullptr;

namespace {
// Added once per update, whatever dt is: going from 0 to 1 takes 34 updates, since 33 steps reach
// only 0.99.
constexpr float kFadeStep = 0.03f;
// Nearly black from the start: the first step gives 0.99 and the second passes 1, so the first
// scene is swapped in on the second update.
constexpr float kFirstSwitchOpacity = 0.96f;

c_FrameworkLinks& links() { return c_FrameworkLinks::current(); }
}  // namespace

c_SceneManager* c_SceneManager::create() {
    auto* m = new (std::nothrow) c_SceneManager();
    if (!m) return nullptr;
    if (!m->init()) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

c_SceneManager::c_SceneManager() { setName("c_SceneManager"); }

c_SceneManager::~c_SceneManager() {
    if (m_TopFilter) {
        removeChild(m_TopFilter, true);
        m_TopFilter = nullptr;
    }
    RemoveOpenScreens();
    // A cloud save that never reached the reset is still ours.
    delete[] m_PendingCloudXML;
    m_PendingCloudData.reset();
    // Cleared only when it points here, so destroying one manager does not unhook another that has
    // taken its place.
    if (g_SceneManager == this) g_SceneManager = nullptr;
}

bool c_SceneManager::init() {
    const int w = GetVisibleWidth();
    const int h = GetVisibleHeight();
    setContentSize(vx::Director::getInstance()->getWinSize());

    c_Sprite* fade = c_Sprite::create();
    if (!fade) return false;
    fade->SetImage("black");
    fade->setGlobalZOrder(5);
    // The black start lasts only until an update finds no fade running and hides the sprite.
    fade->SetOpacity(1);
    fade->setAnchorPoint({0.5f, 0.5f});
    fade->setScale(static_cast<float>(w / 2 + 1), static_cast<float>(h / 2 + 1));
    addChild(fade, 0, "_TopFilter");
    // Top-down, now that it has a parent.
    fade->setPosition(static_cast<float>(w / 2), static_cast<float>(h / 2));
    m_TopFilter = fade;
    return true;
}

void c_SceneManager::Add(c_Scene* scene) {
    if (!scene) return;
    addChild(scene);
    scene->setVisible(false);
}

void c_SceneManager::Remove(c_Scene* scene) {
    if (!scene || scene->getParent() != this) return;
    // Both pointers are dropped before the removal, which may free the scene; the fade and
    // RemoveOpenScreens would otherwise go on using them.
    if (scene == m_CurrentScene) m_CurrentScene = nullptr;
    if (scene == m_NextScene) m_NextScene = nullptr;
    removeChild(scene, true);
}

c_Scene* c_SceneManager::Find(const char* name) const {
    if (!name) return nullptr;
    // The first child with the name decides: if it is not a c_Scene the result is null, and later
    // children are not looked at.
    for (vx::Node* c : getChildren())
        if (c->getName() == name) return dynamic_cast<c_Scene*>(c);
    return nullptr;
}

c_Scene* c_SceneManager::GetTopScene() const {
    return getChildren().empty() ? nullptr : dynamic_cast<c_Scene*>(getChildren().back());
}

void c_SceneManager::PushMenu(const char* name, int32_t value, int32_t value2, bool keepUnder, const char* nextName) {
    m_MenuRequested = true;
    m_MenuName = name ? name : "";
    // A null follower clears the slot, so the follower of an earlier request that was replaced is
    // not built after this screen.
    m_NextMenuName = nextName ? nextName : "";
    m_MenuValue = value;
    m_MenuValue2 = value2;
    m_MenuKeepUnder = keepUnder;
}

void c_SceneManager::PopMenu(int32_t count) {
    m_PopCount = count;
    m_PopRequested = true;
}

void c_SceneManager::RemoveAllMenus() { m_CloseAllRequested = true; }

void c_SceneManager::NextPage() {
    // Only a menu has pages: with no screen open the top is a scene, and nothing happens.
    if (m_MenuCount <= 0) return;
    if (auto* menu = dynamic_cast<c_Menu*>(GetTopScene())) menu->LoadPage(menu->m_Page + 1);
}

void c_SceneManager::PreviousPage() {
    if (m_MenuCount <= 0) return;
    if (auto* menu = dynamic_cast<c_Menu*>(GetTopScene())) menu->LoadPage(menu->m_Page - 1);
}

// Calling this during a fade changes the target and makes the filter darken again from its present
// opacity. The target becomes active only at the swap, even on the first switch, where it is made
// visible at once.
void c_SceneManager::SwitchTo(const char* name) {
    c_Scene* target = Find(name);
    if (!target || static_cast<vx::Node*>(target) == m_TopFilter) return;
    m_NextScene = target;
    if (m_CurrentScene) {
        m_Fading = true;
        m_FadeStep = kFadeStep;
        if (std::string(name) == "introscreen") links().LeavingForTitle();
    } else {
        if (m_TopFilter) m_TopFilter->SetOpacity(kFirstSwitchOpacity);
        m_FadeStep = kFadeStep;
        m_Fading = true;
        target->setVisible(true);
    }
    if (m_TopFilter) m_TopFilter->setVisible(true);
}

void c_SceneManager::ReplaceScene(c_Scene* newGame, c_Scene* oldGame) {
    if (!newGame) return;
    // Keeps the new scene alive while the old one and the screens go.
    vx::RefPtr<c_Scene> keep(newGame);
    if (oldGame && oldGame->getParent() == this) {
        // Everything above the old scene goes, whatever m_MenuCount says, and the count is then
        // set to 0 to match. Meeting the fade sprite ends the loop, as it must outlive the
        // screens.
        while (!getChildren().empty() && getChildren().back() != oldGame) {
            vx::Node* top = getChildren().back();
            if (top == m_TopFilter) break;
            removeChild(top, true);
        }
        m_MenuCount = 0;
        // Never leave the manager pointing at a freed scene: the title scene takes over when the
        // old game was the one shown.
        const bool wasCurrent = oldGame == m_CurrentScene;
        // A fade already heading for the old game now ends on the new one.
        if (oldGame == m_NextScene) m_NextScene = newGame;
        removeChild(oldGame, true);
        if (wasCurrent) {
            m_CurrentScene = Find("introscreen");
            if (m_CurrentScene) {
                m_CurrentScene->setVisible(true);
                m_CurrentScene->SetActive(true);
            }
        }
    } else {
        RemoveOpenScreens();
    }
    Add(newGame);
    m_MenuCount = 0;
    // Called after Add, so the new scene already has its parent here. The title menu below is only
    // requested; a later creation step builds it.
    links().GameSceneReplaced(newGame);
    PushMenu("mainmenu", 0, 0, false, nullptr);
}

void c_SceneManager::SwapTopScenes() {
    if (getChildrenCount() >= 2) swapLastTwoChildren();
}

void c_SceneManager::RemoveOpenScreens() {
    for (; m_MenuCount > 0; --m_MenuCount) {
        if (getChildren().empty()) break;
        vx::Node* top = getChildren().back();
        // The fade sprite and the two scenes in use stop the loop even if the count is too high,
        // so a wrong count cannot remove them.
        if (top == m_TopFilter || top == m_CurrentScene || top == m_NextScene) break;
        removeChild(top, true);
    }
    m_MenuCount = 0;
}

void c_SceneManager::CreateNewMenu() {
    bool titleMade = false;
    // The request is taken out of its slot before anything is built: a screen that asks for
    // another one while it is being built fills the slot afresh, and that request is built on the
    // next frame instead of being lost or taking the place of this one's follower.
    std::string name = m_MenuName;
    std::string next = m_NextMenuName;
    const int32_t value = m_MenuValue, value2 = m_MenuValue2;
    const bool keepUnder = m_MenuKeepUnder;
    m_MenuName.clear();
    m_NextMenuName.clear();
    // At most two turns, because the follower's name is emptied once taken. An unknown name ends
    // the loop and drops its follower too, while a known screen that fails to build is passed over
    // and the follower is still tried.
    for (;;) {
        if (!c_ScreenFactory::IsKnown(name)) break;

        c_Scene* screen = c_ScreenFactory::Create(name, value, value2);
        if (screen) {
            // The count test makes sure the top is a screen: the first screen opened leaves the
            // scene beneath it visible. With a follower, the second screen hides the first: from
            // an empty stack, "a" followed by "b" gives a count of 2, and one pop shows "a" again.
            if (m_MenuCount > 0 && !keepUnder) {
                if (c_Scene* top = GetTopScene()) {
                    top->SetActive(false);
                    top->setVisible(false);
                }
            }
            if (g_Sound) {
                if (name == "popupcontinuegame")
                    g_Sound->SetAmbient("music_10", 50);
                else if (name == "credits" && links().CurrentMapName() == "empty2")
                    g_Sound->SetAmbient("music_10", 50);
            }
            addChild(screen);
            screen->setVisible(false);
            // Every screen created pauses the game; the pause is lifted when the last one is
            // popped or by close-all.
            links().SetGamePaused(true);
            if (m_CloudRestoredNotice && name == "mainmenu") {
                m_CloudRestoredNotice = false;
                if (auto* iface = dynamic_cast<c_Interface*>(screen))
                    iface->SetExplanation(g_Localization ? g_Localization->GetString("code_51") : " ", -1, -1,
                                          false, false);
            }
            screen->SetActive(true);
            screen->setVisible(true);
            if (g_Input) {
                g_Input->Reset(0);
                g_Input->Reset(1);
            }
            ++m_MenuCount;
            if (name == "mainmenu") titleMade = true;
        }
        if (next.empty()) break;
        name = std::move(next);
        next.clear();
    }
    // A save that could not be read at start-up is announced over the title, once it stands: a
    // request made earlier would have been replaced by the title's own.
    if (titleMade) links().ShowPendingWarning();
}

void c_SceneManager::FinishReset() {
    if (m_PendingCloudXML) {
        // The reset takes both buffers, installed or refused; they are no longer ours.
        char* xml = m_PendingCloudXML;
        // The member is emptied before the call, since the destructor would otherwise delete a
        // buffer that the reset has already taken.
        m_PendingCloudXML = nullptr;
        if (links().CloudSaveReset(xml, std::move(m_PendingCloudData))) m_CloudRestoredNotice = true;
        m_PendingCloudData.reset();
    } else {
        links().NewGameReset(m_ResetChallenge, m_ResetHardcore);
    }
    m_ResetRequested = false;
}

void c_SceneManager::update(float dt) {
    vx::Node::update(dt);

    // Fade.
    if (m_Fading && m_TopFilter) {
        m_TopFilter->SetOpacity(m_TopFilter->GetOpacity() + m_FadeStep);
        // The swap happens under full black. Screens go first, while m_CurrentScene and
        // m_NextScene still mark where RemoveOpenScreens must stop; then the old scene is switched
        // off, the new one on, and the step turns negative to brighten the picture.
        if (m_TopFilter->GetOpacity() >= 1) {
            RemoveOpenScreens();
            if (m_CurrentScene) {
                m_CurrentScene->setVisible(false);
                m_CurrentScene->SetActive(false);
            }
            m_TopFilter->SetOpacity(1);
            if (m_NextScene) {
                m_NextScene->setVisible(true);
                m_NextScene->SetActive(true);
                m_CurrentScene = m_NextScene;
            }
            m_NextScene = nullptr;
            m_FadeStep = -kFadeStep;
        } else if (m_TopFilter->GetOpacity() <= 0) {
            m_TopFilter->SetOpacity(0);
            m_Fading = false;
            if (m_CurrentScene && m_CurrentScene->getName() == "game" && links().RateGameDue())
                PushMenu("popuprategame", 0, 0, false, nullptr);
        }
    } else if (m_TopFilter) {
        m_Fading = false;
        m_TopFilter->setVisible(false);
    }

    // Cleared once before the walk, so that a value left from the previous frame does not carry
    // over.
    g_TouchProcessed = false;

    // Children, the top screen first and the fade sprite last. Requests made meanwhile wait for the
    // steps below, so nothing is removed while this walk runs.
    {
        // The copy keeps each child alive during the walk, and the parent test skips one that was
        // taken out meanwhile.
        std::vector<vx::RefPtr<vx::Node>> children(getChildren().begin(), getChildren().end());
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if ((*it)->getParent() == this) (*it)->update(dt);
    }

    // Pops.
    if (m_PopRequested) {
        m_PopRequested = false;
        for (; m_PopCount > 0; --m_PopCount) {
            // Surplus pops only run the counter down: PopMenu(3) with two screens open removes two
            // and leaves the scene alone.
            if (m_MenuCount <= 0) continue;
            vx::Node* top = getChildren().back();
            removeChild(top, true);
            --m_MenuCount;
            if (m_MenuCount == 0) {
                links().SetGamePaused(false);
            } else if (c_Scene* s = GetTopScene()) {
                s->SetActive(true);
                s->setVisible(true);
            }
        }
        m_PopCount = 0;
    }

    // Close-all.
    if (m_CloseAllRequested) {
        // Standing between pops and creation, this closes the screens that are open but spares one
        // requested in the same frame.
        RemoveOpenScreens();
        m_CloseAllRequested = false;
        links().SetGamePaused(false);
    }

    // Screen creation.
    if (m_MenuRequested) {
        // Lowered before building, so that a request made by a screen under construction raises it
        // again for the next update.
        m_MenuRequested = false;
        CreateNewMenu();
    }

    // Back to the game.
    if (m_SwitchToGameRequested && !m_ReloadRequested) {
        SwitchTo("game");
        m_SwitchToGameRequested = false;
    }

    // True with no fade running, or once the fade has passed its swap and is brightening. Reset
    // and reload wait for this, so they do not run while a scene change is still on its way to
    // black.
    const bool pastSwap = !m_Fading || m_FadeStep < 0;

    if (m_ResetRequested && pastSwap) FinishReset();

    // A reload from the game takes several updates: fade to "introscreen", then ReloadGame once
    // that scene is current, then on the next update the held switch fades back to "game". From
    // any other scene the rebuild happens at once.
    if (m_ReloadRequested && pastSwap) {
        if (!m_CurrentScene || m_CurrentScene->getName() != "game") {
            m_ReloadRequested = false;
            links().ReloadGame();
        } else {
            SwitchTo("introscreen");
            m_SwitchToGameRequested = true;
        }
    }
}
