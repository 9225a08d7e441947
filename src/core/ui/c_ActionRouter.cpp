#include "core/ui/c_ActionRouter.h"

#include <cstdlib>
#include <map>
#include <vector>

#include "base/Director.h"
#include "core/Vantor.h"
#include "core/c_Input.h"
#include "core/c_SceneManager.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_Interface.h"
#include "core/ui/c_InterfaceTouch.h"
#include "core/ui/c_Menu.h"
#include "game/c_Game.h"
#include "platform/Application.h"
#include "player/c_Player.h"
#include "save/c_UserData.h"
#include "screens/hud/c_BuyQuantity.h"
#include "screens/hud/c_MainInterface.h"
#include "screens/hud/c_MenuCreationDetail.h"
#include "screens/story/c_NewGame.h"

// The store page and privacy page the settings open; a build may give its own.
#ifndef VANTOR_STORE_URL
#define VANTOR_STORE_URL "https://vantor.example.invalid/store"
#endif
#ifndef VANTOR_PRIVACY_URL
#define VANTOR_PRIVACY_URL "https://vantor.example.invalid/privacy"
#endif

bool g_TouchProcessed = false;

namespace {

struct s_ReleaseEntry {
    c_ActionRouter::ReleaseHandler handler;
    bool waitWhileDragged = false;
};

std::map<std::string, s_ReleaseEntry>& releases() {
    static std::map<std::string, s_ReleaseEntry> r;
    return r;
}
std::map<std::string, c_ActionRouter::HoldHandler>& holds() {
    static std::map<std::string, c_ActionRouter::HoldHandler> h;
    return h;
}

constexpr float kLongPress = 0.3f;
constexpr float kRepeatFrom = 0.27f;
constexpr int kMoveLimit = 41;
constexpr int kClickToWalkLift = 55;

void click() {
    if (g_Sound) g_Sound->playSound("sound_menu_click", 100);
}
void closeSound() {
    if (g_Sound) g_Sound->playSound("sound_close_menu", 100);
}
void push(const char* name, int value, int value2, bool keep, const char* next = nullptr) {
    if (g_SceneManager) g_SceneManager->PushMenu(name, value, value2, keep, next);
}
void pop() {
    if (g_SceneManager) g_SceneManager->PopMenu(1);
}
bool topIs(const char* name) {
    c_Scene* top = g_SceneManager ? g_SceneManager->GetTopScene() : nullptr;
    return top && top->getName() == name;
}
// The title's play buttons wait for the start-up cloud decision.
bool titleWaitsForCloud() { return topIs("mainmenu") && g_Vantor && g_Vantor->m_CloudStatus.load() == 0; }
void save() {
    if (g_UserData) g_UserData->SaveUserData();
}
bool ownerIs(const s_TouchContext& c, const char* name) { return c.screen && c.screen->getName() == name; }

// A long press on a list item opens its details: the step runs each frame once the press has lasted
// long enough, on the named screens only.
c_ActionRouter::HoldHandler longPressInfo(std::vector<std::string> screens) {
    return [screens](const s_TouchContext& c) {
        float* t = c_ActionRouter::HoldTimer();
        if (!t || !c.screen) return false;
        bool on = false;
        for (const auto& s : screens) on = on || ownerIs(c, s.c_str());
        if (!on) return false;
        *t += c.dt;
        if (*t > kLongPress) c.screen->MenuItemInfo(c.button->Parameter1);
        return false;
    };
}

// A held counter button steps once the press has lasted 0.3 s, then every 0.03 s.
template <class Screen>
c_ActionRouter::HoldHandler heldCounter() {
    return [](const s_TouchContext& c) {
        float* t = c_ActionRouter::HoldTimer();
        if (!t) return false;
        bool taken = false;
        if (*t >= kLongPress) {
            if (auto* s = c_ActionRouter::TopScreenAs<Screen>()) s->AddCreationNumber(c.button->Parameter1, c.button->Parameter2);
            *t = kRepeatFrom;
            taken = true;
        }
        *t += c.dt;
        return taken;
    };
}

void registerNavigation() {
    using R = c_ActionRouter;
    R::RegisterRelease("donothing", [](const s_TouchContext&) { return e_Release::Consumed; });
    R::RegisterRelease(
        "CloseMenu",
        [](const s_TouchContext&) {
            if (g_SceneManager) g_SceneManager->RemoveAllMenus();
            closeSound();
            return e_Release::Consumed;
        },
        true);
    R::RegisterRelease(
        "BackMenu",
        [](const s_TouchContext&) {
            pop();
            click();
            return e_Release::Consumed;
        },
        true);
    R::RegisterRelease("closetutorial", [](const s_TouchContext&) {
        pop();
        click();
        return e_Release::Consumed;
    });
    R::RegisterRelease("Next", [](const s_TouchContext&) {
        if (g_SceneManager) g_SceneManager->NextPage();
        click();
        return e_Release::Consumed;
    });
    R::RegisterRelease("Previous", [](const s_TouchContext&) {
        if (g_SceneManager) g_SceneManager->PreviousPage();
        click();
        return e_Release::Consumed;
    });
    R::RegisterRelease("skipintro", [](const s_TouchContext&) {
        if (auto* m = R::TopScreenAs<c_Menu>()) m->SkipIntro();
        click();
        return e_Release::Consumed;
    });
    R::RegisterRelease("skiptext", [](const s_TouchContext&) {
        if (auto* m = R::TopScreenAs<c_Menu>()) m->SkipText();
        return e_Release::Consumed;
    });
    R::RegisterRelease("MenuItemClick", [](const s_TouchContext& c) {
        if (c.screen) c.screen->MenuItemClick(c.button->Parameter1);
        return e_Release::Consumed;
    });
    R::RegisterRelease("MenuItemInfo", [](const s_TouchContext& c) {
        if (c.screen) c.screen->MenuItemInfo(c.button->Parameter1);
        return e_Release::Consumed;
    });
    R::RegisterRelease("SelectEquipmentItem", [](const s_TouchContext& c) {
        if (auto* s = R::OpenScreenAs<c_Scene>("equipment")) s->MenuItemInfo(c.button->Parameter1);
        click();
        return e_Release::Consumed;
    });
    R::RegisterHold("SelectEquipmentItem", longPressInfo({"equipment"}));
    R::RegisterHold("MenuItemClick", longPressInfo({"menucreation", "backpack"}));

    R::RegisterRelease(
        "LoadMenu",
        [](const s_TouchContext& c) {
            if (titleWaitsForCloud()) return e_Release::Consumed;
            const std::string& screen = c.button->ParameterSring;
            if (R::MovedAtLeast(c.pointer, kMoveLimit) && screen == "menuspell") return e_Release::Consumed;
            // Only the two characters are sexes; other values are the opened screen's alone.
            if ((c.button->Parameter1 == 1 || c.button->Parameter1 == 2) && g_UserData)
                g_UserData->SetSexe(c.button->Parameter1);
            push(screen.c_str(), c.button->Parameter1, 0, c.button->Parameter2 == 1);
            click();
            return e_Release::Consumed;
        },
        true);
    R::RegisterRelease(
        "LoadTabMenu",
        [](const s_TouchContext& c) {
            if (g_SceneManager) g_SceneManager->RemoveAllMenus();
            const std::string& screen = c.button->ParameterSring;
            if (screen == "backpack")
                push("backpack", c.button->Parameter1, 0, true, "equipment");
            else if (screen == "menucreation")
                push("menucreation", -1, -1, true, "detailcreation");
            else
                push(screen.c_str(), c.button->Parameter1, 0, false);
            click();
            return e_Release::Consumed;
        },
        true);
    R::RegisterRelease("OpenMainMenu", [](const s_TouchContext& c) {
        if (R::MovedAtLeast(c.pointer, kMoveLimit)) return e_Release::NotTaken;
        if (g_SceneManager && g_SceneManager->m_MenuCount != 0) return e_Release::NotTaken;
        if (g_Input && g_Input->m_Dragged[0]) return e_Release::NotTaken;
        if (g_Game) {
            if (c.button->Parameter1 == 0) {
                if (g_Game->m_MainMenuTab == 1)
                    push("menucreation", -1, -1, true, "detailcreation");
                else if (g_Game->m_MainMenuTab == 0)
                    push("backpack", 0, 0, true, "equipment");
            } else {
                switch (g_Game->m_InfoMenuTab) {
                    case 2: push("menumap", 0, 0, false); break;
                    case 1: push("menuquest", 0, 0, false); break;
                    case 0: push("help", 0, 0, false); break;
                    default: break;
                }
            }
        }
        click();
        return e_Release::Consumed;
    });
    R::RegisterRelease(
        "ChangeScene",
        [](const s_TouchContext& c) {
            if (titleWaitsForCloud()) return e_Release::Consumed;
            if (g_SceneManager) g_SceneManager->SwitchTo(c.button->ParameterSring.c_str());
            save();
            click();
            return e_Release::Consumed;
        },
        true);
    R::RegisterRelease("ShowSurvey", [](const s_TouchContext&) {
        click();
        return e_Release::Consumed;
    });
    R::RegisterRelease("PlaceItemInterface", [](const s_TouchContext&) { return e_Release::Consumed; });
    R::RegisterRelease("Exit", [](const s_TouchContext&) {
        click();
        vx::Director::getInstance()->end();
        return e_Release::NotConsumed;
    });
}

void registerSettings() {
    using R = c_ActionRouter;
    R::RegisterRelease("TryReset", [](const s_TouchContext&) {
        if (g_UserData && !g_UserData->ScoreSent && g_UserData->GameIsComplete)
            push("popupwarningscorenotsent", 0, 0, true);
        else
            push("popupconfirmreset", 0, 0, true);
        click();
        return e_Release::Consumed;
    });
    R::RegisterRelease("ToggleSound", [](const s_TouchContext&) {
        if (!g_UserData) return e_Release::Consumed;
        g_UserData->SoundOn = !g_UserData->SoundOn;
        save();
        if (g_UserData->SoundOn) {
            if (g_Sound) g_Sound->playSound("sound_on", 100);
            if (g_Game) g_Game->SetAmbient();
        }
        return e_Release::Consumed;
    });
    R::RegisterRelease(
        "ToggleMusic",
        [](const s_TouchContext&) {
            if (!g_UserData) return e_Release::Consumed;
            g_UserData->MusicOn = !g_UserData->MusicOn;
            save();
            if (g_UserData->MusicOn) {
                if (g_Sound && g_Sound->m_Paused) g_Sound->Resume();
                if (g_Sound) g_Sound->playSound("sound_on", 100);
                if (g_Game) g_Game->SetAmbient();
            } else if (g_Sound) {
                g_Sound->StopMusic();
            }
            return e_Release::Consumed;
        },
        true);
    R::RegisterRelease("ToggleZoom", [](const s_TouchContext&) {
        if (g_UserData) g_UserData->SetZoomLevel(g_UserData->ZoomLevel == 0 ? 1 : 0);
        if (g_SceneManager) g_SceneManager->m_ReloadRequested = true;
        pop();
        click();
        return e_Release::Consumed;
    });
    R::RegisterRelease("ResetData", [](const s_TouchContext&) {
        if (g_SceneManager) {
            auto* newGame = R::OpenScreenAs<c_NewGame>("newgame");
            g_SceneManager->m_ResetChallenge = newGame ? (newGame->m_Challenge ? 1 : 0) : -1;
            g_SceneManager->m_ResetHardcore = newGame ? newGame->m_Hardcore : false;
            g_SceneManager->m_ResetRequested = true;
        }
        pop();
        click();
        return e_Release::Consumed;
    });
    R::RegisterRelease("SendScore", [](const s_TouchContext&) {
        if (g_Vantor) g_Vantor->SendScore();
        pop();
        click();
        return e_Release::Consumed;
    });
    R::RegisterRelease("Rate", [](const s_TouchContext& c) {
        const int choice = c.button->Parameter1;
        if (g_UserData && choice >= 0 && choice <= 2) {
            g_UserData->RateState = choice == 1 ? 1 : 2;
            save();
            if (choice == 2) vx::Application::instance().openURL(VANTOR_STORE_URL);
            pop();
        }
        click();
        return e_Release::Consumed;
    });
    R::RegisterRelease(
        "PrivacyPolicy",
        [](const s_TouchContext&) {
            vx::Application::instance().openURL(VANTOR_PRIVACY_URL);
            click();
            return e_Release::Consumed;
        },
        true);
}

void registerCounters() {
    using R = c_ActionRouter;
    R::RegisterHold("AddCreation", heldCounter<c_MenuCreationDetail>());
    R::RegisterHold("AddQuantity", heldCounter<c_BuyQuantity>());
    R::RegisterRelease("AddCreation", [](const s_TouchContext& c) {
        if (auto* s = R::TopScreenAs<c_MenuCreationDetail>()) s->AddCreationNumber(c.button->Parameter1, c.button->Parameter2);
        click();
        return e_Release::Consumed;
    });
    R::RegisterRelease("AddQuantity", [](const s_TouchContext& c) {
        if (auto* s = R::TopScreenAs<c_BuyQuantity>()) s->AddCreationNumber(c.button->Parameter1, c.button->Parameter2);
        click();
        return e_Release::Consumed;
    });
}

}  // namespace

void c_ActionRouter::RegisterRelease(const std::string& action, ReleaseHandler handler, bool waitWhileDragged) {
    if (handler) releases()[action] = {std::move(handler), waitWhileDragged};
}

void c_ActionRouter::RegisterHold(const std::string& action, HoldHandler handler) {
    if (handler) holds()[action] = std::move(handler);
}

void c_ActionRouter::Unregister(const std::string& action) {
    releases().erase(action);
    holds().erase(action);
}

bool c_ActionRouter::IsKnown(const std::string& action) {
    return releases().count(action) != 0 || holds().count(action) != 0;
}

void c_ActionRouter::RegisterFramework() {
    registerNavigation();
    registerSettings();
    registerCounters();
}

float* c_ActionRouter::HoldTimer() {
    return g_Game && g_Game->m_MainInterface ? &g_Game->m_MainInterface->m_HoldTimer : nullptr;
}

bool c_ActionRouter::MovedAtLeast(int pointer, int limit) {
    if (!g_Input || pointer < 0 || pointer >= c_Input::kSlots) return false;
    return std::abs(g_Input->m_StartX[pointer] - g_Input->m_CurrentX[pointer]) >= limit ||
           std::abs(g_Input->m_StartY[pointer] - g_Input->m_CurrentY[pointer]) >= limit;
}

c_Scene* c_ActionRouter::TopScreen() { return g_SceneManager ? g_SceneManager->GetTopScene() : nullptr; }

c_Scene* c_ActionRouter::OpenScreen(const char* name) { return g_SceneManager ? g_SceneManager->Find(name) : nullptr; }

bool c_ActionRouter::RunHold(const std::string& action, const s_TouchContext& ctx) {
    auto it = holds().find(action);
    if (it == holds().end()) return false;
    // A copy: the handler may register or unregister actions.
    HoldHandler h = it->second;
    return h(ctx);
}

bool c_ActionRouter::HasReleaseHandler(const std::string& action) { return releases().count(action) != 0; }

e_Release c_ActionRouter::RunRelease(const std::string& action, const s_TouchContext& ctx) {
    auto it = releases().find(action);
    if (it == releases().end()) return e_Release::NotTaken;
    s_ReleaseEntry entry = it->second;
    if (entry.waitWhileDragged && g_Input && g_Input->m_Dragged[0]) return e_Release::NotTaken;
    return entry.handler(ctx);
}

// ---- The button's side ----

bool c_InterfaceTouch::CheckforTouch(int x, int y, int pointer, float dt) {
    if (!g_Input || pointer < 0 || pointer >= c_Input::kSlots) return false;
    if (!isVisible() || (getParent() && !getParent()->isVisible()) || !HitTest(x, y)) return false;

    const bool hasAction = HasAction();
    s_TouchContext ctx;
    ctx.button = this;
    ctx.screen = m_Owner;
    ctx.x = x;
    ctx.y = y;
    ctx.pointer = pointer;
    ctx.dt = dt;

    if (g_Input->m_Down[pointer]) {
        if (hasAction && c_ActionRouter::RunHold(action, ctx)) return true;
        return !g_Input->m_PreviousDown[pointer] && hasAction;
    }
    if (!g_Input->m_PreviousDown[pointer] || !hasAction) return false;

    // Keeps the button alive while its action runs (an action may rebuild its screen).
    vx::RefPtr<c_InterfaceTouch> keep(this);
    switch (c_ActionRouter::RunRelease(action, ctx)) {
        case e_Release::Consumed:
            if (g_Input) g_Input->Reset(pointer);
            return true;
        case e_Release::NotConsumed: return true;
        case e_Release::NotTaken: return false;
    }
    return false;
}

// ---- The screen's side ----

void c_Interface::RouteTouches(float dt) { c_ActionRouter::RouteTouches(this, dt); }

void c_ActionRouter::RouteTouches(c_Interface* screen, float dt) {
    if (!screen || !g_Input) return;
    c_MainInterface* hud = g_Game ? g_Game->m_MainInterface : nullptr;
    if (hud)
        for (const char* name : {"action_button", "Bow_button", "Spell_button"})
            if (c_Sprite* b = hud->FindButton(name)) b->SetOpacity(0.7f);

    const bool isHud = screen->getName() == "interface";
    for (int p = 0; p < c_Input::kSlots; ++p) {
        if (!g_Input->m_Down[p] && !g_Input->m_PreviousDown[p]) continue;
        const bool transit = g_Game && g_Game->m_InTransit;
        bool taken = false;
        if (transit) {
            g_Input->Reset(p);
        } else {
            std::vector<vx::RefPtr<c_InterfaceTouch>> buttons(screen->m_Buttons.begin(), screen->m_Buttons.end());
            for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
                c_InterfaceTouch* b = it->get();
                if (!g_Input || !b->CheckforTouch(g_Input->m_CurrentX[p], g_Input->m_CurrentY[p], p, dt)) continue;
                taken = true;
                const vx::Color3B white(255, 255, 255);
                const vx::Size size = b->getContentSize();
                if (b->HasRealAction() && !isHud && b->getColor() == white && b->getOpacity() == 255 &&
                    (!b->allowscroll || !g_Input->m_Dragged[p]) && size.width < 300 && size.height < 150)
                    b->setColor(vx::Color3B(149, 149, 149));
                g_TouchProcessed = true;
                if (p == 0) c_Interface::m_LastTouchItem = b;
                break;
            }
        }
        if (taken && p == 1) return;
        if (taken) continue;

        // Click-to-walk: on a device with a keyboard a press on open ground walks toward it.
        const bool cutscene = g_Game && g_Game->m_CinemaBarTop && g_Game->m_CinemaBarTop->isVisible();
        if (g_Vantor && g_Vantor->m_HasKeyboard && g_Input->m_Down[p] && !transit && !cutscene && g_Player) {
            g_Player->m_JoystickX = static_cast<float>(g_Input->m_CurrentX[p]);
            g_Player->m_JoystickY = static_cast<float>(GetVisibleHeight() - g_Input->m_CurrentY[p] -
                                                       kClickToWalkLift * g_GlobalScalingInterface);
            g_Player->m_MovingByTouch = true;
        }
    }
}
