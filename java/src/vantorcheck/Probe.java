package vantorcheck;

import com.orvalune.vantor.DeviceInfo.deviceinfo;
import org.kernwell.cpp.Achievement.Achievement;
import org.kernwell.cpp.Cloud.Cloud;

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

    /** Answers no well-behaved service sends: null texts and arrays, sizes that do not fit. */
    public static void cloudOddAnswers() {
        Cloud.CloudSaveUnsuccessful(null);
        Cloud.CloudLoadUnsuccessful(null);
        Cloud.CloudLoadSuccessful(new byte[] {1, 2}, 9);
        Cloud.CloudLoadSuccessful(null, 3);
        Cloud.CloudLoadSuccessful(new byte[] {7}, -1);
    }

    /** Each thread sends `each` failed loads, numbered "thread:i", while the others do. */
    public static void cloudFromThreads(int threads, int each) {
        Thread[] started = new Thread[threads];
        for (int k = 0; k < threads; ++k) {
            final int id = k;
            started[k] = new Thread(() -> {
                for (int i = 0; i < each; ++i) Cloud.CloudLoadUnsuccessful(id + ":" + i);
            });
            started[k].start();
        }
        for (Thread t : started) {
            try {
                t.join();
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }
    }

    public static native void handlerNone();
    public static native void handlerBool(boolean b);
    public static native void handlerInt(int i);
    public static native void handlerLong(long l);

    /** Each argument shape a handler native takes, once. */
    public static void callHandlers() {
        handlerNone();
        handlerBool(true);
        handlerInt(3);
        handlerLong(1L << 40);
    }
}
