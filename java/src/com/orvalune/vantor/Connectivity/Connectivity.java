package com.orvalune.vantor.Connectivity;

/** Throws, as the platform does when the application lacks the permission to see the network. */
public class Connectivity {
    public static boolean isConnectedToInternet() {
        throw new SecurityException("no permission to read the network state");
    }
}
