package org.kernwell.cpp.Achievement;

/** Records the identifiers it is asked to unlock. */
public class Achievement {
    public static String lastUnlocked = null;
    public static int unlocks = 0;

    public static void Unlock(String id) {
        lastUnlocked = id;
        unlocks++;
    }
}
