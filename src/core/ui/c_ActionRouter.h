// The button action router. Buttons carry no code of their own: each has an action string, two
// integer parameters and a text parameter from its layout file. Every frame each active screen
// offers the recorded pointers to its buttons, last created first (RouteTouches, called from the
// screen update); a button under the pointer takes a press on every frame it lasts (running the
// action's hold behaviour) and runs the action's release behaviour when the pointer is released on
// it (c_InterfaceTouch::CheckforTouch).
//
// Actions are found by exact name. The framework's own actions (navigation, screens, the title's
// scene change, exit, settings of the save data) are registered by RegisterFramework; the
// subsystems register the rest. An action nobody registered is not taken and does nothing.
#pragma once

#include <functional>
#include <string>

class c_Interface;
class c_InterfaceTouch;
class c_Scene;

// What a registered action is given.
struct s_TouchContext {
    c_InterfaceTouch* button = nullptr;
    c_Interface* screen = nullptr;  // the button's owner
    int x = 0, y = 0;               // the pointer position (engine touch location, y up)
    int pointer = 0;                // 0 or 1
    float dt = 0;
};

// The outcome of a release.
enum class e_Release {
    NotTaken,     // the button does not take it; the release stays pending
    Consumed,     // taken, and the release is consumed (c_Input::Reset)
    NotConsumed,  // taken, the release stays pending
};

class c_ActionRouter {
public:
    // A hold behaviour runs on every frame of a press; true ends the call as taken.
    using HoldHandler = std::function<bool(const s_TouchContext&)>;
    using ReleaseHandler = std::function<e_Release(const s_TouchContext&)>;

    // Registers (or replaces) an action's behaviours. With `waitWhileDragged` the release is not
    // taken while pointer 0 is dragged; it stays pending until the drag has decayed.
    static void RegisterRelease(const std::string& action, ReleaseHandler handler,
                                bool waitWhileDragged = false);
    static void RegisterHold(const std::string& action, HoldHandler handler);
    static void Unregister(const std::string& action);
    static bool IsKnown(const std::string& action);

    // The framework's own actions.
    static void RegisterFramework();

    // The routing step of a screen's update (skipped by the caller when g_TouchProcessed is set).
    static void RouteTouches(c_Interface* screen, float dt);

    // The hold timer of the in-game HUD (seconds the current press has lasted), or null without one.
    static float* HoldTimer();
    // True when the press moved `limit` points or more on either axis between start and now.
    static bool MovedAtLeast(int pointer, int limit);

    // Checked lookups for actions that act on a screen: the top screen, or the open screen of that
    // name, as a T; null when it is not there or not of that class.
    template <class T>
    static T* TopScreenAs();
    template <class T>
    static T* OpenScreenAs(const char* name);

    // Internal: what CheckforTouch runs.
    static bool RunHold(const std::string& action, const s_TouchContext& ctx);
    static bool HasReleaseHandler(const std::string& action);
    static e_Release RunRelease(const std::string& action, const s_TouchContext& ctx);

private:
    static c_Scene* TopScreen();
    static c_Scene* OpenScreen(const char* name);
};

template <class T>
T* c_ActionRouter::TopScreenAs() {
    return dynamic_cast<T*>(TopScreen());
}

template <class T>
T* c_ActionRouter::OpenScreenAs(const char* name) {
    return dynamic_cast<T*>(OpenScreen(name));
}

// Set once a widget has taken a touch in the current frame; cleared by the scene manager.
extern bool g_TouchProcessed;
