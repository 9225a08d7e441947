/*
 * Maps the action name carried by a button to the code that runs for it, and feeds pointers to the
 * buttons of a screen. Two tables keyed by action name, one for releases and one for holds, are
 * filled by registration, which must come before a touch can find its handler. RouteTouches offers
 * each active pointer to the screen's buttons, CheckforTouch decides between press, hold and
 * release, and RunHold or RunRelease looks up and calls the handler. The handler's result then
 * travels back the same way and decides whether further buttons are tried and whether the pointer
 * is reset.
 */
#include "core/ui/c_ActionRouter.h"

#include <cstdlib>
#include <map>
#include <vector>

#include "base/Director.h"
#include "core/Scales.h"
#include "core/c_FrameworkLinks.h"
#include "core/c_Input.h"
#include "core/c_SceneManager.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_Interface.h"
#include "core/ui/c_InterfaceTouch.h"
#include "core/ui/c_Menu.h"

// RouteTouches only raises this flag when a button takes a touch; code that wants a fresh answer
// has to lower it first.
bool g_TouchProcessed = false;

namespace {

struct s_ReleaseEntry {
    c_ActionRouter::ReleaseHandler handler;
    // When set, RunRelease refuses the action while pointer slot 0 is marked as dragged, so a drag
    // that ends on the button does not trigger it.
    bool waitWhileDragged = false;
};

// The table is built on first use, so registration works even from another file's static
// initialisation.
std::map<std::string, s_ReleaseEntry>& releases() {
    static std::map<std::string, s_ReleaseEntry> r;
    return r;
}
std::map<std::string, c_ActionRouter::HoldHandler>& holds() {
    static std::map<std::string, c_ActionRouter::HoldHandler> h;
    return h;
}

constexpr float kLongPress = 0.3f;
constexpr int kMoveLimit = 41;

c_FrameworkLinks& links() { return c_FrameworkLinks::current(); }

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
bool titleWaitsForCloud() { return topIs("mainmenu") && links().CloudDecisionPending(); }
bool ownerIs(const s_TouchContext& c, const char* name) { return c.screen && c.screen->getName() == name; }

// A long press on a list item opens its details: the step runs each frame once the press has lasted
// long enough, on the named screens only.
c_ActionRouter::HoldHandler longPressInfo(std::vector<std::string> screens) {
    // The screen names are captured by value because the handler outlives this call in the hold
    // table.
    return [screens](const s_TouchContext& c) {
        float* t = c_ActionRouter::HoldTimer();
        if (!t || !c.screen) return false;
        bool on = false;
        for (const auto& s : screens) on = on || ownerIs(c, s.c_str());
        // The timer advances only while the button's own screen is one of the named ones.
        if (!on) return false;
        *t += c.dt;
        if (*t > kLongPress) c.screen->MenuItemInfo(c.button->Parameter1);
        // False even after the details were opened: the hold does not claim the touch, and
        // CheckforTouch goes on to its first-frame test.
        return false;
    };
}

// A final true in a registration is waitWhileDragged; the entries without it also run at the end
// of a drag.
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
        // The details go to the open "equipment" screen, which need not be the screen that owns
        // the pressed button.
        if (auto* s = R::OpenScreenAs<c_Scene>("equipment")) s->MenuItemInfo(c.button->Parameter1);
        click();
        return e_Release::Consumed;
    });
    // Hold and release handlers are separate entries, so one action name can have both: the hold
    // runs in each frame the button is down, the release once it is let go.
    R::RegisterHold("SelectEquipmentItem", longPressInfo({"equipment"}));
    R::RegisterHold("MenuItemClick", longPressInfo({"menucreation", "backpack"}));

    R::RegisterRelease(
        "LoadMenu",
        [](const s_TouchContext& c) {
            // Consumed rather than NotTaken, so the tap is used up here and is not offered to the
            // buttons underneath.
            if (titleWaitsForCloud()) return e_Release::Consumed;
            const std::string& screen = c.button->ParameterSring;
            // A spell menu tap that travelled is dropped: from x 100 to 141 nothing opens, while
            // to 140 it still does, if y moved less than 41 too.
            if (R::MovedAtLeast(c.pointer, kMoveLimit) && screen == "menuspell") return e_Release::Consumed;
            // Only the two characters are sexes; other values are the opened screen's alone.
            if (c.button->Parameter1 == 1 || c.button->Parameter1 == 2) links().SetSex(c.button->Parameter1);
            push(screen.c_str(), c.button->Parameter1, 0, c.button->Parameter2 == 1);
            click();
            return e_Release::Consumed;
        },
        true);
    R::RegisterRelease(
        "LoadTabMenu",
        [](const s_TouchContext& c) {
            if (g_SceneManager) g_SceneManager->RemoveAllMenus();
            // Read after the menus are removed, which relies on the reference CheckforTouch holds
            // to the button while the handler runs.
            const std::string& screen = c.button->ParameterSring;
            // These two screens are pushed with a companion screen name and are kept; other tabs
            // are pushed alone with keep false.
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
    R::RegisterRelease(
        "ChangeScene",
        [](const s_TouchContext& c) {
            if (titleWaitsForCloud()) return e_Release::Consumed;
            if (g_SceneManager) g_SceneManager->SwitchTo(c.button->ParameterSring.c_str());
            links().SaveGame();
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
        // The touch still counts as taken, but the pointer is not reset afterwards.
        return e_Release::NotConsumed;
    });
}

}  // namespace

void c_ActionRouter::RegisterRelease(const std::string& action, ReleaseHandler handler, bool waitWhileDragged) {
    // An empty handler is ignored and leaves an earlier entry in place; a real one replaces the
    // entry of the same name.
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

void c_ActionRouter::RegisterFramework() { registerNavigation(); }

float* c_ActionRouter::HoldTimer() { return links().HoldTimer(); }

// Each axis is tested alone, not the distance: with a limit of 41, a move of 30 by 30 gives false
// and 0 by 41 gives true. An invalid slot counts as not moved.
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
    // Copied for the same reason as in RunHold: the handler may change the table while it runs.
    s_ReleaseEntry entry = it->second;
    if (entry.waitWhileDragged && g_Input && g_Input->m_Dragged[0]) return e_Release::NotTaken;
    return entry.handler(ctx);
}

// ---- The button's side ----

bool c_InterfaceTouch::CheckforTouch(int x, int y, int pointer, float dt) {
    if (!g_Input || pointer < 0 || pointer >= c_Input::kSlots) return false;
    // Only the button's own visibility and that of its direct parent are looked at, not of nodes
    // further up.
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
        // Without a hold handler that returns true, a press is taken only in its first frame;
        // later held frames give false.
        return !g_Input->m_PreviousDown[pointer] && hasAction;
    }
    // Past this point the pointer was down in the previous frame and is up now, which is the
    // release.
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
    links().RoutingTouches();

    const bool isHud = screen->getName() == "interface";
    for (int p = 0; p < c_Input::kSlots; ++p) {
        if (!g_Input->m_Down[p] && !g_Input->m_PreviousDown[p]) continue;
        // Asked again for every slot, since a handler run for an earlier slot may have started a
        // scene change.
        const bool transit = links().InTransit();
        bool taken = false;
        if (transit) {
            g_Input->Reset(p);
        } else {
            // The walk uses a copy that holds references, because a handler may rebuild the
            // screen's button list.
            std::vector<vx::RefPtr<c_InterfaceTouch>> buttons(screen->m_Buttons.begin(), screen->m_Buttons.end());
            // Backwards, so where buttons overlap the one latest in the list gets the touch.
            for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
                c_InterfaceTouch* b = it->get();
                if (!g_Input || !b->CheckforTouch(g_Input->m_CurrentX[p], g_Input->m_CurrentY[p], p, dt)) continue;
                taken = true;
                const vx::Color3B white(255, 255, 255);
                const vx::Size size = b->getContentSize();
                // The grey tint is for fully opaque, still white buttons outside the HUD, and both
                // sides must be below their limits: 299 by 149 is tinted, 300 by 100 is not. A
                // scrolling button is skipped while its pointer drags.
                if (b->HasRealAction() && !isHud && b->getColor() == white && b->getOpacity() == 255 &&
                    (!b->allowscroll || !g_Input->m_Dragged[p]) && size.width < 300 && size.height < 150)
                    b->setColor(vx::Color3B(149, 149, 149));
                g_TouchProcessed = true;
                if (p == 0) c_Interface::m_LastTouchItem = b;
                break;
            }
        }
        // A touch taken by slot 1 ends routing for this frame, while one taken by slot 0 lets the
        // next slots have their turn.
        if (taken && p == 1) return;
        if (taken) continue;

        // Reached only when no button took the pointer; a release over empty space is not
        // reported.
        if (!transit && g_Input->m_Down[p]) links().PressOnNothing(p, g_Input->m_CurrentX[p], g_Input->m_CurrentY[p]);
    }
}
