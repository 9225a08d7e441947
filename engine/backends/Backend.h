// A backend gives the engine a place to run: a window with GL, audio and input (sdl), or nothing but
// a fixed time step, scripted input and logs (null). Chosen by name; never picked by accident.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "backends/null/ScriptFeeder.h"
#include "platform/Application.h"

namespace vx {

struct BackendOptions {
    int width = 1280;   // visible size in points
    int height = 720;
    int64_t frames = -1;  // stop after this many frames; -1 = until the director ends
    std::optional<uint32_t> seed;
    std::string scriptFile;   // scripted input (InputScript), delivered at the start of its frames
    ScriptCondition scriptCondition;  // answers the script's waits; none: a wait fails the run
    std::string screenshot;   // PNG of the last frame (window backend)
    std::string title = "Vantor";
    int language = -1;        // device language code; -1 = from the environment
};

class Backend {
public:
    // What run() returns when a wait of the input script ran out of frames.
    static constexpr int kExitScriptWaitFailed = 3;

    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    // Creates the window and context (or their stand-ins), installs the renderer, audio and
    // platform services. False with a message when it cannot.
    virtual bool init(const BackendOptions& options, std::string* error) = 0;
    // Launches the delegate, then runs frames until the director ends or the frame limit is reached.
    // Returns the process exit code.
    virtual int run(ApplicationDelegate& delegate) = 0;
};

// "sdl" or "null"; nullptr with a message for an unknown or unavailable backend.
std::unique_ptr<Backend> createBackend(const std::string& name, std::string* error);
// Whether the window backend can open a display here (a display, or the offscreen video driver).
bool windowBackendUsable(std::string* why);

}  // namespace vx
