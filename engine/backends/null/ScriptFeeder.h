// Plays an input script frame by frame for a backend: which events are due at a frame, and whether
// the wait in progress holds yet. The engine cannot see the game, so the host answers the waits
// through a condition; each backend keeps its own way of delivering an event.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "backends/null/InputScript.h"

namespace vx {

// Whether a wait holds now. When `now` is given (the wait's last chance), it is set to what is
// there instead, for the message of a wait that ran out: "the current map is mainmap",
// "there is no map yet".
using ScriptCondition = std::function<bool(const ScriptWait& wait, std::string* now)>;

class ScriptFeeder {
public:
    // The script and the condition take effect at the next restart().
    void setScript(InputScript script) { m_script = std::move(script); }
    void setCondition(ScriptCondition condition) { m_condition = std::move(condition); }
    const InputScript& script() const { return m_script; }

    // Back to the first line, for a run from frame 0.
    void restart();

    // Runs what is due at `frame`: hands each event due to `deliver` and checks the wait in
    // progress; a wait that holds lets the lines after it run in the same frame. Frames are given
    // in order, each once. False when a wait ran out (or nothing answers waits): failure() says
    // which, and nothing more is fed.
    bool feed(int64_t frame, const std::function<void(const ScriptEvent&)>& deliver);

    // Every line has run.
    bool finished() const { return m_finished; }
    // The frame the last line ran at (its event delivered, or its wait held); -1 before that and
    // for a script without lines.
    int64_t finishedAt() const { return m_finished ? m_lastLineAt : -1; }
    // The frame a run without a frame limit stops before: kFramesAfterLastLine frames after the
    // frame of the last line. -1 while lines remain.
    int64_t stopFrame() const {
        return m_finished ? m_lastLineAt + 1 + InputScript::kFramesAfterLastLine : -1;
    }

    bool failed() const { return m_failed; }
    // "script <source>:<line>: waited <n> frames for <what>; <what is there now>".
    const std::string& failure() const { return m_failure; }
    // The wait in progress (started and not yet held), or null.
    const ScriptWait* waiting() const;
    // For a run cut short by its frame limit: "script <source>:<line> was still waiting for
    // <what>", or empty when no wait was in progress.
    std::string unfinishedWait() const;

private:
    void fail(const ScriptWait& wait, int64_t waited, const std::string& now);

    InputScript m_script;
    ScriptCondition m_condition;
    size_t m_stretch = 0;        // waits passed
    size_t m_next = 0;           // the first event not yet delivered
    int64_t m_base = 0;          // the frame the current stretch started
    int64_t m_waitSince = -1;    // the frame the wait in progress started, -1 for none
    int64_t m_lastLineAt = -1;
    bool m_finished = false;
    bool m_failed = false;
    std::string m_failure;
};

}  // namespace vx
