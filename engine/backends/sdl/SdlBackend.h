// The window backend: a window with an OpenGL ES 2.0 context, the mixer for sound, and the window's
// events as touches and keys.
//
// With an input script, each frame first takes the script's events due at that frame (ScriptFeeder),
// fed to the window's event handling as the events a player would cause (SdlEvents::feed). Frames
// still run at the window's clock; while the loop is stopped (in the background) the script's
// frames go on, one per frame interval, so that a later foreground can arrive. Without a frame
// limit a scripted run stops a little after the script's last line has run; a wait of the script
// that runs out stops the run at once.
//
// Order of start-up: the host sets the application delegate (Application::setDelegate) before
// init(), so that init() can ask it for its GL context attributes before the context is made; then
// run(delegate) launches it. A delegate first seen in run() is still launched, but its attributes
// come too late for the context and a warning says so.
#pragma once

#include <memory>
#include <string>

#include "backends/Backend.h"
#include "backends/null/InputScript.h"

namespace vx {

class AudioDevice;
class GlRenderer;

class SdlBackend : public Backend {
public:
    SdlBackend();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Whether a window can be opened here: a display (DISPLAY or WAYLAND_DISPLAY), or the offscreen
    // video driver (SDL_VIDEODRIVER=offscreen), and SDL's video starting on it. `why` says why not.
    static bool usable(std::string* why);

    const char* name() const override { return "sdl"; }
    bool init(const BackendOptions& options, std::string* error) override;
    int run(ApplicationDelegate& delegate) override;
    // Closes sound, the context, the window and SDL. Safe to call again; run() ends with it.
    void shutdown();

    // Handles the window events waiting now (run() does this every frame).
    int pumpEvents();
    // Draws the running scene once more and writes the window as a PNG.
    bool writeScreenshot(const std::string& path, std::string* error);
    // The largest side, in pixels, a screenshot can have here.
    int screenshotLimit() const;

    // Uses this script in place of the options' file (tests build it from text). Before run().
    void setScript(InputScript script);

    GlRenderer* renderer() const;
    // The sound device init() opened, until shutdown; null when none would open.
    AudioDevice* audioDevice() const;
    // The attributes the context was made with (after any fallback).
    GLContextAttrs grantedAttrs() const;
    // Frames run by the last run().
    int64_t framesRun() const;

private:
    void installAudioDevice(std::unique_ptr<AudioDevice> device);
    void removeAudioDevice();
    bool createWindow(const GLContextAttrs& wanted, std::string* error);
    // Runs the frames; the exit code (0, or kExitScriptWaitFailed).
    int frameLoop();
    bool screenshotFits(int width, int height, std::string* error) const;

    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace vx
