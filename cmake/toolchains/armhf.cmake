# 32-bit ARM (armhf: 32-bit long and pointers, unsigned char) with Debian's cross compilers and
# multiarch :armhf libraries; the target's programs run under qemu user emulation, which CMake puts
# before every target program it runs (tools, tests, test discovery). `scripts/setup arm` installs
# all of it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(VANTOR_TARGET_TRIPLE arm-linux-gnueabihf)
set(CMAKE_LIBRARY_ARCHITECTURE ${VANTOR_TARGET_TRIPLE})

set(CMAKE_C_COMPILER ${VANTOR_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VANTOR_TARGET_TRIPLE}-g++)

# Only the target's libraries: a library missing for armhf is a configure error, not a host library
# picked up in its place.
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu /usr/lib64 /lib64)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${VANTOR_TARGET_TRIPLE}/pkgconfig:/usr/share/pkgconfig)

# The sysroot qemu loads programs from. With multiarch the target's loader and C library are the
# :armhf packages under /; the cross compiler's own copy (/usr/${VANTOR_TARGET_TRIPLE}) is only for
# linking, and its loader comes from another build of the C library than the libc6:armhf the other
# libraries load with, which the JVM does not survive.
set(VANTOR_TARGET_SYSROOT "/" CACHE PATH "Root the emulator loads the target's libraries from")
find_program(VANTOR_QEMU_ARM qemu-arm REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VANTOR_QEMU_ARM} -L ${VANTOR_TARGET_SYSROOT})

# JNI: the headers are those of the host's JDK (their types are the same on every Linux target); the
# checks run on the target's JVM. The library never links the JVM.
set(VANTOR_TARGET_JAVA_HOME /usr/lib/jvm/java-17-openjdk-armhf CACHE PATH "The target's JVM")
set(VANTOR_TARGET_JAVA ${VANTOR_TARGET_JAVA_HOME}/bin/java CACHE FILEPATH "The target's java launcher")
set(_host_jdk /usr/lib/jvm/default-java)
if(EXISTS ${_host_jdk}/include/jni.h AND EXISTS ${VANTOR_TARGET_JAVA_HOME}/lib/server/libjvm.so)
  set(JAVA_INCLUDE_PATH ${_host_jdk}/include CACHE PATH "")
  set(JAVA_INCLUDE_PATH2 ${_host_jdk}/include/linux CACHE PATH "")
  set(JAVA_AWT_INCLUDE_PATH ${_host_jdk}/include CACHE PATH "")
  set(JAVA_JVM_LIBRARY ${VANTOR_TARGET_JAVA_HOME}/lib/server/libjvm.so CACHE FILEPATH "")
  set(JAVA_AWT_LIBRARY ${VANTOR_TARGET_JAVA_HOME}/lib/libawt.so CACHE FILEPATH "")
endif()

# The compiler's notes that the ARM calling convention of some types changed in GCC 7.1 concern
# mixing objects built before it; everything here is built with one compiler.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
