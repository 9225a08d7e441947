// The application delegate: the engine's life-cycle callbacks. Launch runs the boot scene; the
// moves to and from the background pause and resume the director and the sound, and on newer
// devices stop and restart the frame loop.
#pragma once

#include "platform/Application.h"

class AppDelegate : public vx::ApplicationDelegate {
public:
    AppDelegate();
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// The application-init entry: creates the one delegate (kept until the library is unloaded) and
// installs it; returns it.
AppDelegate* VantorApplicationInit();
// The delegate made by VantorApplicationInit, or null.
AppDelegate* VantorApplicationDelegate();
// Deletes it (the library is going away).
void VantorApplicationShutdown();
