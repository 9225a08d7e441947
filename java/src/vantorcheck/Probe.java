package vantorcheck;

import com.orvalune.vantor.DeviceInfo.deviceinfo;
import org.kernwell.cpp.Achievement.Achievement;

/** Methods the checks use to see what reached Java, and to try each kind of value. */
public class Probe {
    public static String echo(String s) { return s; }

    public static int utf16Length(String s) { return s.length(); }

    public static int sumUnsigned(byte[] data) {
        int sum = 0;
        for (byte b : data) sum += b & 0xff;
        return sum;
    }

    public static long twice(long v) { return 2 * v; }

    public static boolean not(boolean b) { return !b; }

    public static String nothing() { return null; }

    public static int sdkInits() { return deviceinfo.sdkInits; }

    public static int backPresses() { return deviceinfo.backPresses; }

    public static String lastUnlocked() { return Achievement.lastUnlocked; }
}
