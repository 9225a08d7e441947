/*
 * Runs the engine in an SDL window with an OpenGL ES 2.0 context. init() builds everything in
 * order (input script, SDL, window and context, renderer, events, platform, sound), and a failure
 * on the way tears down what was already made. run() then launches the delegate, turns the frame
 * loop, takes the optional screenshot and shuts everything down, so each run needs its own init().
 * The pieces share the Impl struct, whose flags and pointers tell shutdown() how far init() came.
 * Sound is the one optional part: without it the backend still starts.
 */
#include "backends/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/AudioEngine.h"
#include "backends/sdl/GlRenderer.h"
#include "backends/sdl/SdlAudioDevice.h"
#include "backends/sdl/SdlEvents.h"
#include "base/Director.h"
#include "base/Log.h"
#include "render/Image.h"

namespace vx {

namespace {

// The device services as a desktop window answers them.
class SdlPlatform : public Platform {
public:
    explicit SdlPlatform(int language) : m_language(language) {}
    int languageCode() const override { return m_language; }
    void setKeepScreenOn(bool on) override {
        Platform::setKeepScreenOn(on);
        on ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
    }
    bool openURL(const std::string& url) override {
        Platform::openURL(url);
        // SDL_OpenURL returns 0 on success, hence the comparison; the base class's own result is
        // not used.
        return SDL_OpenURL(url.c_str()) == 0;
    }

private:
    int m_language;
};

// Picks the language from the first source that has one: a non-negative option, SDL's first
// preferred locale, then the environment. With option -1, no SDL locale, LC_ALL empty and LANG
// "de_DE.UTF-8", the last string is what gets mapped. With no source at all the answer is 0.
int deviceLanguage(int option) {
    if (option >= 0) return option;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // Copied before the SDL_free below, which releases the strings along with the list. Only
        // the language part is used, not the country.
        std::string first = locales[0].language ? locales[0].language : "";
        SDL_free(locales);
        if (!first.empty()) return languageCodeForLocale(first);
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return languageCodeForLocale(v);
    return 0;
}

bool sameAttrs(const GLContextAttrs& a, const GLContextAttrs& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha &&
           a.depth == b.depth && a.stencil == b.stencil && a.multisampling == b.multisampling;
}

std::string describe(const GLContextAttrs& a) {
    // Ordinary values fit easily; seven extreme ones would not, and snprintf then cuts the text
    // but still terminates it.
    char buf[96];
    std::snprintf(buf, sizeof buf, "rgba %d/%d/%d/%d depth %d stencil %d samples %d", a.red, a.green, a.blue,
                  a.alpha, a.depth, a.stencil, a.multisampling);
    return buf;
}

// SDL keeps these attributes globally and reads them when a window and its context are made, so
// this must run before SDL_CreateWindow. The reset keeps values of an earlier try from leaking
// into this one. Negative sizes are passed as 0.
void setGlAttributes(const GLContextAttrs& a) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, std::max(a.red, 0));
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, std::max(a.green, 0));
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, std::max(a.blue, 0));
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, std::max(a.alpha, 0));
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, std::max(a.depth, 0));
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, std::max(a.stencil, 0));
    // Both settings go together: multisampling 4 asks for 1 buffer with 4 samples, while 0 or less
    // asks for neither.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.multisampling > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, std::max(a.multisampling, 0));
}

}  // namespace

struct SdlBackend::Impl {
    BackendOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GlRenderer> renderer;
    SdlEvents events;
    // The device until the audio engine takes it; `audio` stays the device in use either way.
    AudioDevice* audio = nullptr;
    // What the context reports, which may differ from what was asked; kept after shutdown().
    GLContextAttrs granted;
    // Set as soon as SDL_Init succeeds, whereas `ready` waits for the end of init(). A start that
    // fails in between therefore still gets its SDL_Quit.
    bool sdlStarted = false;
    bool ready = false;
    int64_t frames = 0;
    ScriptFeeder feeder;
};

SdlBackend::SdlBackend() : m(std::make_unique<Impl>()) {}

SdlBackend::~SdlBackend() { shutdown(); }

// Tests for a display by starting SDL video and stopping it again, leaving SDL as it was found.
// The environment is checked first, and a variable set to an empty string counts as absent.
bool SdlBackend::usable(std::string* why) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    bool offscreen = driver && SDL_strcasecmp(driver, "offscreen") == 0;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!offscreen && !(x11 && *x11) && !(wayland && *wayland)) {
        if (why)
            *why =
                "no display (DISPLAY and WAYLAND_DISPLAY are unset); set SDL_VIDEODRIVER=offscreen for a "
                "window without one, or use --backend null";
        return false;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (why) *why = std::string("SDL video does not start: ") + SDL_GetError();
        // SDL_WasInit(0) gives the mask of all running subsystems. SDL_Quit is called only when
        // that is empty, because it would also stop subsystems somebody else started.
        if (SDL_WasInit(0) == 0) SDL_Quit();
        return false;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(0) == 0) SDL_Quit();
    return true;
}

bool SdlBackend::createWindow(const GLContextAttrs& wanted, std::string* error) {
    // What to try, best first: the asked attributes, then without multisampling, a smaller and then
    // no depth buffer, no alpha, and last no stencil (clipping then draws unclipped).
    std::vector<GLContextAttrs> tries;
    // Skips a combination already listed, so it is not tried and reported twice. Asking for depth
    // 16, no multisampling, and some alpha and stencil leaves four tries: as asked, then without
    // depth, alpha and stencil in turn.
    auto add = [&](const GLContextAttrs& a) {
        for (const auto& t : tries)
            if (sameAttrs(t, a)) return;
        tries.push_back(a);
    };
    // The reductions add up, since each step changes the same copy. From depth 24, stencil 8 and 4
    // samples, the third try has depth 16, stencil 8 and 0 samples.
    GLContextAttrs a = wanted;
    add(a);
    a.multisampling = 0;
    add(a);
    a.depth = std::min(a.depth, 16);
    add(a);
    a.depth = 0;
    add(a);
    a.alpha = 0;
    add(a);
    a.stencil = 0;
    add(a);

    std::string reasons;
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
    for (const auto& t : tries) {
        // Each try needs a new window as well as a new context, because the window's pixel format
        // is chosen from the attributes when it is created.
        setGlAttributes(t);
        m->window = SDL_CreateWindow(m->options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     m->options.width, m->options.height, flags);
        if (!m->window) {
            reasons += "\n  " + describe(t) + ": window: " + SDL_GetError();
            continue;
        }
        m->context = SDL_GL_CreateContext(m->window);
        if (!m->context) {
            reasons += "\n  " + describe(t) + ": context: " + SDL_GetError();
            SDL_DestroyWindow(m->window);
            // Cleared so that shutdown() does not destroy the window a second time if no later try
            // succeeds.
            m->window = nullptr;
            continue;
        }
        if (!sameAttrs(t, wanted))
            logAt(LogLevel::Warning, "sdl: GL context with %s refused, made one with %s",
                  describe(wanted).c_str(), describe(t).c_str());
        int v = 0;
        // Starts from the attributes tried, so a query that fails leaves the asked value standing.
        // The queries need a current context, which SDL_GL_CreateContext has just provided.
        m->granted = t;
        if (SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &v) == 0) m->granted.red = v;
        if (SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &v) == 0) m->granted.green = v;
        if (SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &v) == 0) m->granted.blue = v;
        if (SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &v) == 0) m->granted.alpha = v;
        if (SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &v) == 0) m->granted.depth = v;
        if (SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &v) == 0) m->granted.stencil = v;
        if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &v) == 0) m->granted.multisampling = v;
        return true;
    }
    if (error) *error = "no OpenGL ES 2.0 context could be made:" + reasons;
    return false;
}

bool SdlBackend::init(const BackendOptions& options, std::string* error) {
    if (m->ready) {
        // Returns directly instead of through `fail`, whose shutdown() would close the backend
        // that is running.
        if (error) *error = "the window backend is already running";
        return false;
    }
    m->options = options;
    // The message is a string of its own by now, so the SDL_Quit inside shutdown() cannot take
    // SDL's error text away from it.
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        shutdown();
        return false;
    };
    if (options.width <= 0 || options.height <= 0) return fail("the window size must be positive");
    if (!options.scriptFile.empty()) {
        // The script is read before SDL starts, so a bad file is refused without a window
        // appearing.
        InputScript script;
        std::string why;
        if (!InputScript::load(options.scriptFile, &script, &why)) return fail(why);
        m->feeder.setScript(std::move(script));
    }
    m->feeder.setCondition(options.scriptCondition);
    if (options.seed) Application::instance().setFixedRandomSeed(options.seed);

    // Fingers come as finger events and the mouse as mouse events, never one dressed as the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // One point is one pixel: the visible size is the window size.
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("SDL video does not start: ") + SDL_GetError());
    m->sdlStarted = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // X11 offers ES contexts only through EGL.
    if (driver && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");

    // The delegate has to choose its attributes before createWindow() reads them. One that is set
    // only by run() comes too late for this context.
    if (ApplicationDelegate* delegate = Application::instance().delegate()) delegate->initGLContextAttrs();
    if (!createWindow(Application::getGLContextAttrs(), error)) {
        std::string reason = error ? *error : std::string();
        return fail(reason);
    }
    SDL_GL_MakeCurrent(m->window, m->context);
    SDL_GL_SetSwapInterval(1);  // where the driver cannot, the loop's own pacing remains

    m->renderer = std::make_unique<GlRenderer>();
    std::string why;
    if (!m->renderer->init(&why)) return fail("the GL renderer does not start: " + why);
    // The renderer works in drawable pixels, the director in window size, so both are queried.
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(m->window, &dw, &dh);
    SDL_GetWindowSize(m->window, &ww, &wh);
    m->renderer->setWindowPixelSize(dw, dh);
    // A screenshot too large to be taken is refused now, not after the whole run.
    if (!options.screenshot.empty() && !screenshotFits(dw, dh, &why)) return fail(why);
    // The hook holds a plain pointer to the window, which requires shutdown() to destroy the
    // renderer before the window.
    SDL_Window* window = m->window;
    m->renderer->setPresentHook([window] { SDL_GL_SwapWindow(window); });
    Renderer::setCurrent(m->renderer.get());
    Director::getInstance()->setFrameSize(static_cast<float>(ww), static_cast<float>(wh));

    m->events.setWindow(m->window);
    GlRenderer* renderer = m->renderer.get();
    // The sizes passed in are ignored and the drawable is measured again, as the renderer wants
    // pixels. The captured pointers are not owned, so shutdown() has to drop this handler.
    m->events.setResizeHandler([window, renderer](int, int) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        renderer->setWindowPixelSize(w, h);
    });
    m->events.syncTextInput();

    // Nothing after this point makes init() fail, so `ready` also tells shutdown() that this
    // platform was installed.
    Application::instance().setPlatform(std::make_unique<SdlPlatform>(deviceLanguage(options.language)));

    std::string audioNote;
    bool fellBack = false;
    if (auto device = SdlAudioDevice::open(&audioNote, &fellBack)) {
        if (fellBack)
            logAt(LogLevel::Warning, "sdl: no sound device (%s); sounds play on the silent driver",
                  audioNote.c_str());
        installAudioDevice(std::move(device));
    } else {
        logAt(LogLevel::Warning, "sdl: %s; sounds stay silent", audioNote.c_str());
    }
    m->ready = true;
    return true;
}

// The audio engine plays through the device installed here.
void SdlBackend::installAudioDevice(std::unique_ptr<AudioDevice> device) {
    // Read before the move empties `device`. The engine owns the device from here on, and this
    // pointer only refers to it.
    m->audio = device.get();
    AudioEngine::setDevice(std::move(device));
}

// The mixer must close before SDL does, so the device is taken back first at shutdown.
void SdlBackend::removeAudioDevice() {
    // Makes a repeated call harmless, and leaves the engine's device alone when this backend
    // installed none.
    if (!m->audio) return;
    m->audio = nullptr;
    AudioEngine::setDevice(nullptr);  // shuts the mixer down; the quiet device answers afterwards
}

int SdlBackend::pumpEvents() { return m->ready ? m->events.pump() : 0; }

// Returns 1 when not initialized, when the delegate refuses to launch, or when only the screenshot
// fails; otherwise the frame loop's code.
int SdlBackend::run(ApplicationDelegate& delegate) {
    if (!m->ready) {
        logAt(LogLevel::Error, "sdl: run() before a successful init()");
        return 1;
    }
    Application& app = Application::instance();
    if (app.delegate() != &delegate) {
        GLContextAttrs before = Application::getGLContextAttrs();
        app.setDelegate(&delegate);
        delegate.initGLContextAttrs();
        if (!sameAttrs(before, Application::getGLContextAttrs()))
            logAt(
                LogLevel::Warning,
                "sdl: the delegate's GL attributes came after the context was made (set the delegate before "
                "init); the context keeps %s",
                describe(m->granted).c_str());
    }
    int rc = 0;
    if (!delegate.applicationDidFinishLaunching()) {
        rc = 1;
    } else {
        rc = frameLoop();
        // Has to come before shutdown(), which takes the GL context away. It is attempted even
        // when the loop ended with an error.
        if (!m->options.screenshot.empty()) {
            std::string why;
            if (!writeScreenshot(m->options.screenshot, &why)) {
                logAt(LogLevel::Error, "sdl: %s", why.c_str());
                // An error code from the loop is kept, as it tells more than a failed screenshot.
                if (rc == 0) rc = 1;
            }
        }
    }
    shutdown();
    return rc;
}

// Call this before run(): the frame loop checks only once, at its start, whether there is a
// script.
void SdlBackend::setScript(InputScript script) { m->feeder.setScript(std::move(script)); }

int SdlBackend::frameLoop() {
    Director* d = Director::getInstance();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const bool scripted = !m->feeder.script().empty();
    // Negative means no limit; 0 runs no frame at all.
    const int64_t limit = m->options.frames;
    // A scripted run without a limit stops once its last line has run (ScriptFeeder::stopFrame).
    const bool defaulted = limit < 0 && scripted;
    const auto feed = [this](const ScriptEvent& ev) { m->events.feed(ev); };
    m->frames = 0;
    m->feeder.restart();
    int rc = 0;
    // 0 means there is no previous frame to measure from, and the next step then takes the nominal
    // interval.
    uint64_t last = 0;
    while (!d->hasEnded() && (limit < 0 || m->frames < limit)) {
        if (defaulted && m->feeder.finished() && m->frames >= m->feeder.stopFrame()) break;
        if (!d->isAnimating() && !scripted) {
            m->events.wait(100);  // nothing to draw: sleep until something happens
            last = 0;             // and do not count the idle time as a frame's
            continue;
        }
        m->events.pump();
        // Input goes in before the frame is drawn, so frame N already reacts to the script's lines
        // for N.
        if (scripted && !m->feeder.feed(m->frames, feed)) {
            std::fprintf(stderr, "%s\n", m->feeder.failure().c_str());
            rc = kExitScriptWaitFailed;
            break;
        }
        // An event or a script line may just have ended the director, and no further frame should
        // run then.
        if (d->hasEnded()) break;
        if (scripted && !d->isAnimating()) {
            // A stopped loop draws and updates nothing, but the script's frames go on.
            ++m->frames;
            last = 0;
            // Keeps the script's frames at the normal pace: an interval of 1/60 s sleeps 16 ms,
            // the fraction being dropped.
            SDL_Delay(static_cast<Uint32>(std::max(d->getAnimationInterval(), 0.0) * 1000.0));
            continue;
        }
        const uint64_t start = SDL_GetPerformanceCounter();
        // A negative interval is raised to 0, since the sleep below converts to an unsigned
        // number.
        const double interval = std::max(d->getAnimationInterval(), 0.0);
        double dt = last ? static_cast<double>(start - last) / freq : interval;
        last = start;
        // Caps the step so that a long stall does not make the game leap: after 2 s without a
        // frame, it advances by 0.1 s.
        d->mainLoop(static_cast<float>(std::clamp(dt, 0.0, 0.1)));
        ++m->frames;
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
        // Sleeps off the rest of the interval: with 1/60 s and 10 ms spent, 6.67 ms remain and 6
        // are slept. A frame that took longer is followed at once by the next.
        if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.0));
    }
    if (rc == 0 && defaulted && !d->hasEnded())
        std::fprintf(stderr,
                     "sdl backend: no frame limit given, stopped %lld frames after the script's last line "
                     "(%lld frames)\n",
                     static_cast<long long>(InputScript::kFramesAfterLastLine),
                     static_cast<long long>(m->frames));
    // Reached when the limit cut the run short. A wait still open in the script is reported, but
    // the exit code stays 0.
    if (rc == 0 && limit >= 0 && !d->hasEnded()) {
        const std::string cut = m->feeder.unfinishedWait();
        if (!cut.empty()) std::fprintf(stderr, "sdl backend: the frame limit came while %s\n", cut.c_str());
    }
    return rc;
}

int SdlBackend::screenshotLimit() const {
    int limit = Image::kMaxSide;
    if (m->renderer) limit = std::min(limit, m->renderer->maxViewportSide());
    return limit;
}

// Each side is tested by itself, and one exactly at the limit fits. init() asks early, and
// writeScreenshot() asks again because the window can be resized meanwhile.
bool SdlBackend::screenshotFits(int width, int height, std::string* error) const {
    const int limit = screenshotLimit();
    if (width <= limit && height <= limit) return true;
    if (error)
        *error = "a screenshot of " + std::to_string(width) + "x" + std::to_string(height) +
                 " pixels is larger than the renderer can save: at most " + std::to_string(limit) +
                 " pixels a side";
    return false;
}

bool SdlBackend::writeScreenshot(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!m->ready) return fail("no window to take a screenshot of");
    // An extra drawing of the current scene, not counted in `frames`.
    Director::getInstance()->drawScene();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m->window, &w, &h);
    // screenshotFits() has already written the reason, so `fail` is not needed here.
    if (!screenshotFits(w, h, error)) return false;
    std::vector<uint8_t> pixels;
    if (!m->renderer->readPixels(0, w, h, pixels)) return fail("the window cannot be read back");
    Image image;
    if (!image.initWithRaw(w, h, pixels.data()) || !image.saveToPng(path))
        return fail("cannot write the screenshot " + path);
    return true;
}

// Undoes init() in reverse dependency order: sound, renderer, context, window, then SDL itself.
// Each step checks whether its part exists, so this works after a half-finished init() and when
// called again by the destructor.
void SdlBackend::shutdown() {
    removeAudioDevice();
    if (m->renderer) {
        // Only steps down as current renderer if no other has taken the place since.
        if (&Renderer::current() == m->renderer.get()) Renderer::setCurrent(nullptr);
        // GL calls act on the current context, so ours is made current before the renderer
        // releases its GL objects.
        if (m->context) SDL_GL_MakeCurrent(m->window, m->context);
        m->renderer->release();
        m->renderer.reset();
    }
    if (m->context) {
        SDL_GL_DeleteContext(m->context);
        m->context = nullptr;
    }
    if (m->window) {
        SDL_DestroyWindow(m->window);
        m->window = nullptr;
    }
    m->events.setWindow(nullptr);
    m->events.setResizeHandler(nullptr);
    if (m->ready) Application::instance().setPlatform(nullptr);
    if (m->sdlStarted) {
        SDL_Quit();
        m->sdlStarted = false;
    }
    m->ready = false;
}

// Null before init() and again after shutdown(), so do not keep the pointer beyond a run.
GlRenderer* SdlBackend::renderer() const { return m->renderer.get(); }
AudioDevice* SdlBackend::audioDevice() const { return m->audio; }
GLContextAttrs SdlBackend::grantedAttrs() const { return m->granted; }
// Still holds the last run's count after shutdown(); the next frame loop starts it from 0.
int64_t SdlBackend::framesRun() const { return m->frames; }

}  // namespace vx
