/*
 * Keeps one application delegate for the process and hooks it into the engine's application
 * object. VantorApplicationInit creates it on first use and registers it on each call; the
 * accessor gives null before that and after shutdown. The engine holds a plain pointer, while
 * ownership stays here.
 */
#include "core/AppDelegate.h"

#include <memory>

namespace {
std::unique_ptr<AppDelegate>& owner() {
    static std::unique_ptr<AppDelegate> d;
    return d;
}
}  // namespace

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;
void AppDelegate::initGLContextAttrs() { vx::Application::setGLContextAttrs({8, 8, 8, 8, 24, 8, 0}); }
bool AppDelegate::applicationDidFinishLaunching() { return true; }
void AppDelegate::applicationDidEnterBackground() {}
void AppDelegate::applicationWillEnterForeground() {}

AppDelegate* VantorApplicationInit() {
    if (!owner()) owner() = std::make_unique<AppDelegate>();
    vx::Application::instance().setDelegate(owner().get());
    return owner().get();
}
AppDelegate* VantorApplicationDelegate() { return owner().get(); }
void VantorApplicationShutdown() {
    // A delegate set by other code is left in place. Unhooking comes before the reset, or the
    // engine would keep a pointer to a freed object.
    if (vx::Application::instance().delegate() == owner().get()) vx::Application::instance().setDelegate(nullptr);
    owner().reset();
}
