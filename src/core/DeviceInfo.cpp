#include "core/DeviceInfo.h"

#include "platform/java/JavaBridge.h"

namespace DeviceInfo {

const char* const kDeviceInfoClass = "com/orvalune/vantor/DeviceInfo/deviceinfo";
const char* const kConnectivityClass = "com/orvalune/vantor/Connectivity/Connectivity";
const char* const kMemoryClass = "com/orvalune/vantor/memory/memory";

int32_t GetDeviceAPILevel() {
    return vx::JavaBridge::current().callStaticInt(kDeviceInfoClass, "getDeviceAPILevel", "()I", {}, -1);
}
bool HasKeyboard() {
    return vx::JavaBridge::current().callStaticBool(kDeviceInfoClass, "HasKeyboard", "()Z", {}, false);
}
void InitSDKs() { vx::JavaBridge::current().callStaticVoid(kDeviceInfoClass, "InitSDKs", "()V"); }
void PressBack() { vx::JavaBridge::current().callStaticVoid(kDeviceInfoClass, "PressBack", "()V"); }
bool IsConnectedToInternet(bool* found) {
    vx::JavaBridge& b = vx::JavaBridge::current();
    vx::JavaMethod m;
    // Look-up and call are separate steps here, because a plain false could not tell a missing
    // method from a device that is offline.
    bool there = b.getStaticMethodInfo(m, kConnectivityClass, "isConnectedToInternet", "()Z");
    if (found) *found = there;
    if (!there) return false;
    vx::JavaValue v = b.callStatic(m, {});
    // get_if gives null when the value holds no bool, so such an answer counts as offline instead
    // of throwing.
    const bool* answer = std::get_if<bool>(&v);
    return answer && *answer;
}
int32_t GetTotalRam() {
    return vx::JavaBridge::current().callStaticInt(kMemoryClass, "GetTotalRam", "()I", {}, -1);
}

}  // namespace DeviceInfo
