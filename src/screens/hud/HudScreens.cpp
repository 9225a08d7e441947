#include "screens/hud/HudScreens.h"

#include "core/c_Input.h"
#include "core/c_SceneManager.h"
#include "core/c_Sound.h"
#include "core/ui/c_ActionRouter.h"
#include "core/ui/c_InterfaceTouch.h"
#include "game/c_Game.h"
#include "screens/hud/c_BuyQuantity.h"
#include "screens/hud/c_MenuCreationDetail.h"

namespace {

constexpr float kLongPress = 0.3f;
constexpr float kRepeatFrom = 0.27f;
constexpr int kMoveLimit = 41;

void click() {
    if (g_Sound) g_Sound->playSound("sound_menu_click", 100);
}
void push(const char* name, int value, int value2, bool keep, const char* next = nullptr) {
    if (g_SceneManager) g_SceneManager->PushMenu(name, value, value2, keep, next);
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

// The HUD's two menu buttons open the last tab used of the inventory and of the journal.
void registerMenuButtons() {
    using R = c_ActionRouter;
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
}

// The crafting and purchase counters, held or tapped.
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

void RegisterHudScreens() {
    registerMenuButtons();
    registerCounters();
}
