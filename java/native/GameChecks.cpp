// Checks of the game's own Java-side calls on a real VM, run from vantorcheck.GameMain with the game
// library's entry linked in: the VM's JNI_OnLoad installs the JNI bridge, the application-init entry
// makes the delegate, and the device queries reach the application's Java classes, or give their
// defaults when a class or method is missing or throws. The delegate's background and foreground
// follow the API level the Java side reports.
#include <jni.h>

#include <string>
#include <vector>

#include "JniEntry.h"
#include "base/Director.h"
#include "app/AppDelegate.h"
#include "core/DeviceInfo.h"
#include "platform/Application.h"
#include "platform/java/JavaBridge.h"

namespace {

std::vector<std::string> g_failures;

template <typename A, typename B>
void checkEqual(const A& got, const B& want, const std::string& what, int line) {
    if (!(got == want))
        g_failures.push_back("line " + std::to_string(line) + ": " + what + " (got " + std::to_string(got) + ")");
}
#define CHECK_EQ(got, want) checkEqual((got), (want), #got " == " #want, __LINE__)
#define CHECK(cond)                                                                  \
    do {                                                                             \
        if (!(cond)) g_failures.push_back("line " + std::to_string(__LINE__) + ": " #cond); \
    } while (0)

int probe(const char* name) { return vx::JavaBridge::current().callStaticInt("vantorcheck/Probe", name, "()I", {}, -1); }

void runAll(bool standIns) {
    CHECK(VantorJavaVM() != nullptr);
    CHECK(std::string(vx::JavaBridge::current().name()) == "jni");

    vantor_app_init();
    AppDelegate* app = VantorApplicationDelegate();
    CHECK(app != nullptr);
    CHECK(vx::Application::instance().delegate() == app);
    vantor_app_init();
    CHECK(VantorApplicationDelegate() == app);  // one delegate per library

    bool found = true;
    const bool online = DeviceInfo::IsConnectedToInternet(&found);
    if (standIns) {
        CHECK_EQ(DeviceInfo::GetDeviceAPILevel(), 31);
        CHECK(DeviceInfo::HasKeyboard());
        DeviceInfo::InitSDKs();
        CHECK_EQ(probe("sdkInits"), 1);
        DeviceInfo::PressBack();
        DeviceInfo::PressBack();
        CHECK_EQ(probe("backPresses"), 2);
        // The stand-in throws (no permission): offline, though the method exists.
        CHECK(found);
        CHECK(!online);
        // The stand-in has no GetTotalRam: the full-memory default.
        CHECK_EQ(DeviceInfo::GetTotalRam(), -1);
    } else {
        CHECK_EQ(DeviceInfo::GetDeviceAPILevel(), -1);
        CHECK(!DeviceInfo::HasKeyboard());
        DeviceInfo::InitSDKs();
        DeviceInfo::PressBack();
        CHECK(!found);
        CHECK(!online);
        CHECK_EQ(DeviceInfo::GetTotalRam(), -1);
    }

    // From API level 29 the frame loop stops in the background; below it, or unknown, it runs on.
    vx::Director* d = vx::Director::getInstance();
    d->startAnimation();
    app->applicationDidEnterBackground();
    CHECK(d->isPaused());
    CHECK(d->isAnimating() == !standIns);
    app->applicationWillEnterForeground();
    CHECK(!d->isPaused());
    CHECK(d->isAnimating());
    vx::Director::destroyInstance();
    VantorApplicationShutdown();
    CHECK(VantorApplicationDelegate() == nullptr);
}

}  // namespace

extern "C" JNIEXPORT jobjectArray JNICALL Java_vantorcheck_GameMain_runGameChecks(JNIEnv* env, jclass,
                                                                                 jboolean standIns) {
    g_failures.clear();
    runAll(standIns == JNI_TRUE);
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray out = env->NewObjectArray(static_cast<jsize>(g_failures.size()), stringClass, nullptr);
    for (size_t i = 0; i < g_failures.size(); ++i) {
        jstring s = env->NewStringUTF(g_failures[i].c_str());
        env->SetObjectArrayElement(out, static_cast<jsize>(i), s);
        env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(stringClass);
    return out;
}
