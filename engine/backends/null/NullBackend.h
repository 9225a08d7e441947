// Headless backend: no window and no clock. Frames run back to back with dt = 1/60 s, and the input
// comes from a script (InputScript) delivered at the start of its frame.
#pragma once

#include "backends/Backend.h"
#include "backends/null/InputScript.h"

namespace vx {

class NullBackend : public Backend {
public:
    // Without a frame limit: this many frames after the script's last event, or in all without one.
    static constexpr int64_t kFramesAfterScript = InputScript::kFramesAfterLastEvent;
    static constexpr int64_t kFramesWithoutScript = 600;

    const char* name() const override { return "null"; }
    bool init(const BackendOptions& options, std::string* error) override;
    int run(ApplicationDelegate& delegate) override;

    // Uses this script in place of the options' file (tests build it from text).
    void setScript(InputScript script) { m_script = std::move(script); }
    const InputScript& script() const { return m_script; }
    // Frames run by the last `run`.
    int64_t framesRun() const { return m_framesRun; }

private:
    void deliver(const ScriptEvent& ev);

    BackendOptions m_options;
    InputScript m_script;
    int64_t m_framesRun = 0;
};

}  // namespace vx
