package org.kernwell.cpp.Cloud;

/** A cloud-save service with one slot kept in memory; every outcome comes back through a native. */
public class Cloud {
    private static final String SLOT = "VantorSaveGame";
    private static byte[] saved = new byte[0];

    public static native void CloudLoginSuccessful();
    public static native void CloudLoginUnsuccessful();
    public static native void CloudSaveSuccessful();
    public static native void CloudSaveUnsuccessful(String why);
    public static native void CloudLoadSuccessful(byte[] data, int size);
    public static native void CloudLoadUnsuccessful(String why);
    public static native void CloudChangePending();
    public static native void CloudNoChangePending();

    public static void jnicall_Init() { CloudLoginSuccessful(); }

    public static void jnicall_Signin() { CloudLoginSuccessful(); }

    public static boolean jnicall_IsSignedIn() { return true; }

    public static long jnicall_GetLastBackupTime() { return 1700000000123L; }

    public static void jnicall_Save(String name, byte[] data) {
        if (!SLOT.equals(name)) {
            CloudSaveUnsuccessful("unknown slot " + name);
            return;
        }
        saved = data.clone();
        CloudSaveSuccessful();
    }

    public static void jnicall_Load(String name) {
        if (!SLOT.equals(name)) {
            CloudLoadUnsuccessful(null);
            return;
        }
        CloudLoadSuccessful(saved, saved.length);
    }

    public static void jnicall_HasChangePending(String name) {
        if (SLOT.equals(name)) CloudNoChangePending(); else CloudChangePending();
    }
}
