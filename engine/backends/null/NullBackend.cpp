/*
 * Runs the application without a window, feeding it scripted input and stepping the director at a
 * fixed time per frame. init() loads the script, hands the answering condition to the feeder and
 * prepares the director and the application; run() then launches the delegate and loops over
 * frames. In each frame the feeder passes the events due to deliver(), which calls the event
 * dispatcher, the application or the director, and after that the director's main loop may run.
 * The frame limit, the script's end, a wait that ran out and the director's own end can each stop
 * the loop.
 */
#include "backends/null/NullBackend.h"

#include <cstdio>

#include "backends/null/NullPlatform.h"
#include "base/Director.h"
#include "input/EventDispatcher.h"

namespace vx {

namespace {
constexpr float kFrameTime = 1.0f / 60.0f;
}

bool NullBackend::init(const BackendOptions& options, std::string* error) {
    m_options = options;
    // Without a script file the feeder keeps the script setScript() gave it, so one built from
    // text survives init().
    if (!options.scriptFile.empty()) {
        InputScript script;
        std::string why;
        // A script that does not load ends init() here, before the director or the application is
        // touched.
        if (!InputScript::load(options.scriptFile, &script, &why)) {
            if (error) *error = why;
            return false;
        }
        m_feeder.setScript(std::move(script));
    }
    m_feeder.setCondition(options.scriptCondition);
    Director::getInstance()->setFrameSize(static_cast<float>(options.width),
                                          static_cast<float>(options.height));
    Application& app = Application::instance();
    app.setPlatform(std::make_unique<NullPlatform>(NullPlatform::languageFromEnvironment(options.language)));
    // A seed of 0 means none was given, so no fixed seed is set.
    if (options.seed) app.setFixedRandomSeed(options.seed);
    return true;
}

void NullBackend::deliver(const ScriptEvent& ev) {
    Director* d = Director::getInstance();
    EventDispatcher& in = d->eventDispatcher();
    using Kind = ScriptEvent::Kind;
    switch (ev.kind) {
        case Kind::Down: in.touchBegan(ev.id, ev.x, ev.y, ev.buttons); break;
        case Kind::Move: in.touchMoved(ev.id, ev.x, ev.y, ev.buttons); break;
        case Kind::Up: in.touchEnded(ev.id, ev.x, ev.y, ev.buttons); break;
        case Kind::Cancel: in.touchCancelled(ev.id, ev.x, ev.y, 0); break;
        case Kind::CancelAll: in.cancelAllTouches(); break;
        case Kind::KeyDown: in.keyPressed(ev.key); break;
        case Kind::KeyUp: in.keyReleased(ev.key); break;
        case Kind::Hover: in.hover(ev.hoverX, ev.hoverY); break;
        case Kind::Text: in.textInput(ev.text); break;
        case Kind::Backspace: in.textBackspace(); break;
        case Kind::Return: in.textReturn(); break;
        case Kind::Background: Application::instance().enterBackground(); break;
        case Kind::Foreground: Application::instance().enterForeground(); break;
        case Kind::End: d->end(); break;
    }
}

int NullBackend::run(ApplicationDelegate& delegate) {
    Application& app = Application::instance();
    app.setDelegate(&delegate);
    delegate.initGLContextAttrs();
    m_framesRun = 0;
    if (!delegate.applicationDidFinishLaunching()) {
        app.setDelegate(nullptr);
        return 1;
    }

    // A negative limit means none was given; a limit of 0 runs no frame at all.
    int64_t limit = m_options.frames;
    const bool defaulted = limit < 0;
    const bool scripted = !m_feeder.script().empty();
    // A scripted run without a limit stops once its last line has run (ScriptFeeder::stopFrame).
    if (defaulted && !scripted) limit = kFramesWithoutScript;

    Director* d = Director::getInstance();
    // Each run plays the script from its first line, also when the same backend runs twice.
    m_feeder.restart();
    const auto deliverEvent = [this](const ScriptEvent& ev) { deliver(ev); };
    int rc = 0;
    int64_t f = 0;
    for (; (limit < 0 || f < limit) && !d->hasEnded(); ++f) {
        if (scripted) {
            // With the last line run at frame 100, stopFrame() is 161: frames 101 to 160 still run
            // and framesRun() gives 161.
            if (defaulted && m_feeder.finished() && f >= m_feeder.stopFrame()) break;
            // Input goes in before mainLoop(), so the frame it is written for already sees it.
            if (!m_feeder.feed(f, deliverEvent)) {
                std::fprintf(stderr, "%s\n", m_feeder.failure().c_str());
                rc = kExitScriptWaitFailed;
                break;
            }
        }
        // A stopped loop draws and updates nothing, but the script's frames go on, so a later
        // foreground can start it again.
        if (d->isAnimating()) d->mainLoop(kFrameTime);
    }
    // A frame whose wait ran out is not counted, because the loop leaves before its ++f.
    m_framesRun = f;
    if (rc == 0 && defaulted && !d->hasEnded()) {
        if (!scripted)
            std::fprintf(stderr, "null backend: no frame limit given, stopped after %lld frames\n",
                         static_cast<long long>(f));
        else
            std::fprintf(stderr,
                         "null backend: no frame limit given, stopped %lld frames after the script's "
                         "last line (%lld frames)\n",
                         static_cast<long long>(kFramesAfterScript), static_cast<long long>(f));
    }
    if (rc == 0 && !defaulted && !d->hasEnded()) {
        const std::string cut = m_feeder.unfinishedWait();
        if (!cut.empty()) std::fprintf(stderr, "null backend: the frame limit came while %s\n", cut.c_str());
    }
    // The delegate belongs to the caller and may not outlive this call.
    app.setDelegate(nullptr);
    return rc;
}

}  // namespace vx
