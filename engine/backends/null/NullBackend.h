// Headless backend: no window and no clock. Frames run back to back with dt = 1/60 s, and the input
// comes from a script (InputScript) delivered at the start of its frame; a wait of the script
// pauses it until the options' condition says it holds.
#pragma once

#include "backends/Backend.h"
#include "backends/null/InputScript.h"
#include "backends/null/ScriptFeeder.h"

namespace vx {

class NullBackend : public Backend {
public:
    // Without a frame limit: this many frames after the script's last line ran, or in all without one.
    static constexpr int64_t kFramesAfterScript = InputScript::kFramesAfterLastLine;
    static constexpr int64_t kFramesWithoutScript = 600;

    const char* name() const override { return "null"; }
    bool init(const BackendOptions& options, std::string* error) override;
    int run(ApplicationDelegate& delegate) override;

    // Uses this script in place of the options' file (tests build it from text).
    void setScript(InputScript script) { m_feeder.setScript(std::move(script)); }
    const InputScript& script() const { return m_feeder.script(); }
    // Frames run by the last `run`.
    int64_t framesRun() const { return m_framesRun; }

private:
    void deliver(const ScriptEvent& ev);

    BackendOptions m_options;
    ScriptFeeder m_feeder;
    int64_t m_framesRun = 0;
};

}  // namespace vx
