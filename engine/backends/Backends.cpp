/*
 * Creates the backend that a name asks for and tells whether a window can be opened, with the SDL
 * branches compiled in only when VX_HAVE_SDL is set.
 */
#include "backends/Backend.h"

#include "backends/null/NullBackend.h"
#if VX_HAVE_SDL
#include "backends/sdl/SdlBackend.h"
#endif

namespace vx {

std::unique_ptr<Backend> createBackend(const std::string& name, std::string* error) {
    if (name == "null") return std::make_unique<NullBackend>();
#if VX_HAVE_SDL
    if (name == "sdl") return std::make_unique<SdlBackend>();
#else
    // The name stays known without SDL, so the message explains the build instead of calling it
    // unknown.
    if (name == "sdl") {
        if (error) *error = "this build has no window backend (SDL2 was not found); use --backend null";
        return nullptr;
    }
#endif
    if (error) *error = "unknown backend \"" + name + "\" (use sdl or null)";
    return nullptr;
}

bool windowBackendUsable(std::string* why) {
#if VX_HAVE_SDL
    return SdlBackend::usable(why);
#else
    if (why) *why = "this build has no window backend";
    return false;
#endif
}

}  // namespace vx
