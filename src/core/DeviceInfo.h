// The application's Java side as the core calls it: static methods looked up by class path, name
// and signature at each call. A missing class or method gives the caller's default (no keyboard,
// offline, an API level below 29, no memory figure), as on a device whose Java side lacks it.
#pragma once

#include <cstdint>

namespace DeviceInfo {

extern const char* const kDeviceInfoClass;    // "com/orvalune/vantor/DeviceInfo/deviceinfo"
extern const char* const kConnectivityClass;  // "com/orvalune/vantor/Connectivity/Connectivity"
extern const char* const kMemoryClass;        // "com/orvalune/vantor/memory/memory"

// "getDeviceAPILevel" ()I; -1 when the method is missing.
int32_t GetDeviceAPILevel();
// "HasKeyboard" ()Z; false when missing.
bool HasKeyboard();
// "InitSDKs" ()V: starts the Java side's services.
void InitSDKs();
// "PressBack" ()V: hands the back key to the Java side.
void PressBack();
// "isConnectedToInternet" ()Z. `found` (optional) tells whether the method exists.
bool IsConnectedToInternet(bool* found = nullptr);
// "GetTotalRam" ()I in megabytes; -1 when missing.
int32_t GetTotalRam();

}  // namespace DeviceInfo
