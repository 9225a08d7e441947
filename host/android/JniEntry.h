// The entry points of the game library on a Java VM.
#pragma once

#include <jni.h>

// The VM the library was loaded into (null before JNI_OnLoad).
JavaVM* VantorJavaVM();

// The application-init entry: creates the application delegate (once) and installs it.
extern "C" JNIEXPORT void vantor_app_init();
