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
#include "online/c_Cloud.h"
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

// What the cloud bridge hands its listener, in words.
class CloudRecorder : public CloudListener {
public:
    void ChangePending() override { got.push_back("change pending"); }
    void NoChangePending() override { got.push_back("no change pending"); }
    void LoginSuccessful() override { got.push_back("login"); }
    void LoginUnsuccessful() override { got.push_back("login failed"); }
    void SaveSuccessful() override { got.push_back("save"); }
    void SaveUnsuccessful(const char* text) override { got.push_back(std::string("save failed: ") + text); }
    void LoadSuccessful(const char*, int size) override { got.push_back("load " + std::to_string(size)); }
    void LoadUnsuccessful(const char* text) override { got.push_back(std::string("load failed: ") + text); }
    std::vector<std::string> got;
};

// The cloud bridge over the VM: with the application's cloud class its answers reach the listener
// on the pump, never inside the call; without it every call is skipped and nothing is left pending.
void checkCloud(bool standIns) {
    CloudRecorder recorder;
    c_Cloud::SetListener(&recorder);
    c_Cloud::Init();
    const uint8_t bytes[] = {1, 2, 3, 4};
    c_Cloud::Save("VantorSaveGame", bytes, 4);
    c_Cloud::Load("VantorSaveGame");
    c_Cloud::Save("Other", bytes, 1);
    c_Cloud::Load("Other");
    c_Cloud::HasChangePending("VantorSaveGame");
    c_Cloud::Signin();
    CHECK(recorder.got.empty());
    vx::JavaBridge::current().pumpNatives();
    const std::vector<std::string> expected =
        standIns ? std::vector<std::string>{"login", "save", "load 4", "save failed: unknown slot Other",
                                            "load failed: Cloud load failed", "no change pending", "login"}
                 : std::vector<std::string>{};
    CHECK(recorder.got == expected);
    for (const auto& g : recorder.got) if (recorder.got != expected) g_failures.push_back("  cloud: " + g);
    CHECK(c_Cloud::IsSignedIn() == standIns);
    CHECK_EQ(c_Cloud::GetLastBackupTime(), standIns ? int64_t(1700000000123) : int64_t(0));
    c_Cloud::Load("VantorSaveGame");
    c_Cloud::ReleaseListener(&recorder);
    vx::JavaBridge::current().pumpNatives();  // an answer for no one is dropped
    CHECK(c_Cloud::m_pListener == nullptr);
}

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

    checkCloud(standIns);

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
