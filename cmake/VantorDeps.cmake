# Third-party dependencies, all from the distribution's packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(PNG REQUIRED)
find_package(Freetype REQUIRED)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)

pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)

find_path(RAPIDXML_INCLUDE_DIR rapidxml.hpp PATH_SUFFIXES rapidxml REQUIRED)
add_library(vantor_rapidxml INTERFACE)
target_include_directories(vantor_rapidxml SYSTEM INTERFACE ${RAPIDXML_INCLUDE_DIR})

find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(vantor_asio INTERFACE)
target_include_directories(vantor_asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
# asio picks aligned_alloc or operator new by a library macro that only some headers define before
# it looks, so two files could allocate and free handler memory differently: one way everywhere.
target_compile_definitions(vantor_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED ASIO_DISABLE_STD_ALIGNED_ALLOC)
target_link_libraries(vantor_asio INTERFACE Threads::Threads)
# gcc warns that ThreadSanitizer does not model the fence asio's reference counts use; the count's
# release decrement is what the sanitizer checks, and the suite runs clean with it.
if(VANTOR_SANITIZE MATCHES "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(vantor_asio INTERFACE -Wno-tsan)
endif()

# The window backend: SDL2 + SDL2_mixer + OpenGL ES 2.0 through EGL (VANTOR_SDL OFF: the null
# backend alone, as for the cross builds).
set(VANTOR_HAVE_SDL OFF)
if(VANTOR_SDL)
  pkg_check_modules(SDL2 IMPORTED_TARGET sdl2)
  pkg_check_modules(SDL2_MIXER IMPORTED_TARGET SDL2_mixer)
  pkg_check_modules(GLESV2 IMPORTED_TARGET glesv2)
  if(SDL2_FOUND AND SDL2_MIXER_FOUND AND GLESV2_FOUND)
    set(VANTOR_HAVE_SDL ON)
  else()
    message(WARNING "SDL2, SDL2_mixer or GLESv2 not found: only the null backend is built")
  endif()
endif()

# JNI: the Java bridge on a real JVM (the Android library and the JVM-hosted tests).
find_package(Java COMPONENTS Development QUIET)
find_package(JNI QUIET)
if(JNI_FOUND AND Java_FOUND)
  set(VANTOR_HAVE_JNI ON)
  include(UseJava)
else()
  set(VANTOR_HAVE_JNI OFF)
endif()

if(VANTOR_TESTS)
  find_package(GTest REQUIRED)
endif()
if(VANTOR_BENCH)
  find_package(benchmark QUIET)
endif()

# Fonts from the distribution that the system-font labels fall back on.
set(VANTOR_SYSTEM_FONT_DIRS "/usr/share/fonts/truetype" CACHE STRING "Folders searched for system fonts")
