// The entry of the game library on a Java VM: the VM calls JNI_OnLoad when the library is loaded,
// which keeps the VM for the Java bridge; the application's start then calls the application-init
// entry, which creates the one application delegate. Unloading the library deletes it.
#include <jni.h>

#include <memory>

#include "JniEntry.h"
#include "app/AppDelegate.h"
#include "platform/java/jni/JniJavaBridge.h"

namespace {
JavaVM* g_vm = nullptr;
}  // namespace

JavaVM* VantorJavaVM() { return g_vm; }

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    g_vm = vm;
    vx::JavaBridge::setCurrent(std::make_unique<vx::JniJavaBridge>(vm));
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNI_OnUnload(JavaVM*, void*) {
    VantorApplicationShutdown();
    vx::JavaBridge::setCurrent(nullptr);
    g_vm = nullptr;
}

extern "C" JNIEXPORT void vantor_app_init() { VantorApplicationInit(); }
