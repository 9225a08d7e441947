package com.orvalune.vantor.memory;

/** Lacks GetTotalRam on purpose: the native side must take its default. */
public class memory {
    public static long GetTotalRamBytes() { return 2L << 30; }
}
