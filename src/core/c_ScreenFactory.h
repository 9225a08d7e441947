// Screens by name. Every menu and popup is created by its name, which is also its node name and the
// name of its layout file "tolm_scenes/<name>.data". Each subsystem registers the screens it builds;
// the framework registers the plain menu "menu" and the generic popups. A name nobody registered
// creates nothing. Names are matched exactly, case included.
#pragma once

#include <new>
#include <string>
#include <vector>

class c_Scene;

// Builds one screen: the create pattern, returning an autoreleased screen or null.
using c_ScreenCreator = c_Scene* (*)(const char* name, int value, int value2);

class c_ScreenFactory {
public:
    // Registers (or replaces) the creator of a screen name.
    static void Register(const std::string& name, c_ScreenCreator creator);
    static void Unregister(const std::string& name);
    static bool IsKnown(const std::string& name);
    // The creator of the name, or null.
    static c_ScreenCreator Find(const std::string& name);
    // The screen built by the creator of the name; null when the name is unknown or the build failed.
    static c_Scene* Create(const std::string& name, int value, int value2);
    // Every registered name, sorted.
    static std::vector<std::string> Names();

    // "menu": a plain menu that is only its layout.
    static void RegisterFramework();

    // The create pattern for a screen class T (constructor taking the name, virtual init(value,
    // value2)): allocate without throwing, construct, init; on success autorelease and return it,
    // else delete it and return null.
    template <class T>
    static c_Scene* Make(const char* name, int value, int value2) {
        T* screen = new (std::nothrow) T(name);
        if (!screen) return nullptr;
        if (!screen->init(value, value2)) {
            delete screen;
            return nullptr;
        }
        screen->autorelease();
        return screen;
    }
};
