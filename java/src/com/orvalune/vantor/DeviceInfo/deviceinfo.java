package com.orvalune.vantor.DeviceInfo;

/** Stand-in of the application's device queries, with fixed answers the checks know. */
public class deviceinfo {
    public static int sdkInits = 0;
    public static int backPresses = 0;

    public static int getDeviceAPILevel() { return 31; }

    public static boolean HasKeyboard() { return true; }

    public static void InitSDKs() { sdkInits++; }

    public static void PressBack() { backPresses++; }
}
