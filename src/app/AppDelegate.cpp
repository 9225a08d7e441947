/*
 * Connects the engine's life-cycle to the game and owns the single delegate that receives it.
 * Launch sets up the director and runs the boot scene, which does the rest of the loading. Going
 * to the background and coming back are mirror images, and both test the same API level so that a
 * stopped frame loop is started again.
 */
#include "app/AppDelegate.h"

#include <memory>

#include "base/Director.h"
#include "base/Log.h"
#include "core/DeviceInfo.h"
#include "app/Vantor.h"
#include "core/c_Sound.h"
#include "game/c_Game.h"
#include "online/Network.h"

namespace {

// Devices from this API level stop the frame loop while in the background.
constexpr int kStopLoopApiLevel = 29;
constexpr uint16_t kMessageForeground = 1000;

// A static inside a function is built at the first call, so it is ready however early the
// library's entry points are used.
std::unique_ptr<AppDelegate>& owner() {
    static std::unique_ptr<AppDelegate> d;
    return d;
}

}  // namespace

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() { vx::Application::setGLContextAttrs({8, 8, 8, 8, 24, 8, 0}); }

bool AppDelegate::applicationDidFinishLaunching() {
    vx::Director* d = vx::Director::getInstance();
    d->setAnimationInterval(1.0f / 60);
    d->setProjection2D();
    // The view's content scale is 1: there is no design resolution, points are pixels.
    Vantor* boot = Vantor::createScene();
    if (!boot) {
        vx::logAt(vx::LogLevel::Error, "the boot scene could not be built; nothing to run");
        return false;
    }
    d->runWithScene(boot);
    vx::Application::instance().setKeepScreenOn(true);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    if (g_Sound) g_Sound->Pause();
    vx::Director* d = vx::Director::getInstance();
    d->pause();
    if (DeviceInfo::GetDeviceAPILevel() >= kStopLoopApiLevel) d->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    if (g_GameNetwork) {
        g_GameNetwork->Send(std::make_shared<Message>(kMessageForeground));
        // Reconnecting is asked for only when neither client has a link and both the game and the
        // boot scene exist.
        const bool connected = g_GameNetwork->IsConnected() || (g_MainNetwork && g_MainNetwork->IsConnected());
        if (!connected && g_Game && g_Vantor) g_Vantor->RetryConnect();
    }
    vx::Director* d = vx::Director::getInstance();
    d->resume();
    if (DeviceInfo::GetDeviceAPILevel() >= kStopLoopApiLevel) d->startAnimation();
    // Sound comes back last, as it was the first to be paused.
    if (g_Sound) g_Sound->Resume();
}

AppDelegate* VantorApplicationInit() {
    // A second call keeps the delegate already made and only installs it again.
    if (!owner()) owner() = std::make_unique<AppDelegate>();
    vx::Application::instance().setDelegate(owner().get());
    return owner().get();
}

AppDelegate* VantorApplicationDelegate() { return owner().get(); }

void VantorApplicationShutdown() {
    // The engine's pointer is cleared before the delegate is deleted, and only if it is still this
    // one, so that it neither dangles nor loses another delegate.
    if (vx::Application::instance().delegate() == owner().get()) vx::Application::instance().setDelegate(nullptr);
    owner().reset();
}
