/*
 * Steps through the script as stretches of events separated by waits. feed() delivers the events
 * due, then tests the wait that closes the stretch, and goes round again in the same frame once it
 * holds. restart() must come before the first feed() of a run, since the position carries over
 * between calls.
 */
#include "backends/null/ScriptFeeder.h"

namespace vx {

void ScriptFeeder::restart() {
    m_stretch = 0;
    m_next = 0;
    m_base = 0;
    m_waitSince = -1;
    m_lastLineAt = -1;
    m_finished = false;
    m_failed = false;
    m_failure.clear();
}

bool ScriptFeeder::feed(int64_t frame, const std::function<void(const ScriptEvent&)>& deliver) {
    if (m_failed) return false;
    const auto& events = m_script.events();
    const auto& waits = m_script.waits();
    while (!m_finished) {
        // A stretch ends at its wait's first event index, the last stretch at the end of the list.
        const size_t end = m_stretch < waits.size() ? waits[m_stretch].firstEvent : events.size();
        while (m_next < end && m_base + events[m_next].frame <= frame) {
            deliver(events[m_next++]);
            m_lastLineAt = frame;
        }
        if (m_next < end) return true;
        if (m_stretch == waits.size()) {
            m_finished = true;
            break;
        }
        const ScriptWait& wait = waits[m_stretch];
        if (m_waitSince < 0) m_waitSince = frame;
        const int64_t waited = frame - m_waitSince;
        if (!m_condition) {
            fail(wait, -1, {});
            return false;
        }
        // A wait begun at frame 10 with `within` 5 is tested at frames 10 to 15; the test at 15 is
        // the last and asks what is there instead.
        const bool lastChance = waited >= wait.within;
        std::string now;
        if (!m_condition(wait, lastChance ? &now : nullptr)) {
            if (!lastChance) return true;
            fail(wait, waited, now);
            return false;
        }
        // Later events count from here: held at frame 50, a +3 line runs at 53.
        m_base = frame;
        m_lastLineAt = frame;
        m_waitSince = -1;
        ++m_stretch;
    }
    return true;
}

void ScriptFeeder::fail(const ScriptWait& wait, int64_t waited, const std::string& now) {
    m_failed = true;
    m_failure = "script " + m_script.source() + ":" + std::to_string(wait.line) + ": ";
    if (waited < 0) {
        m_failure += "cannot wait for " + describeWait(wait) + ": nothing in this program answers waits";
        return;
    }
    m_failure += "waited " + std::to_string(waited) + " frames for " + describeWait(wait);
    if (!now.empty()) m_failure += "; " + now;
}

const ScriptWait* ScriptFeeder::waiting() const {
    if (m_finished || m_waitSince < 0 || m_stretch >= m_script.waits().size()) return nullptr;
    return &m_script.waits()[m_stretch];
}

std::string ScriptFeeder::unfinishedWait() const {
    const ScriptWait* wait = waiting();
    // After a failure the wait still counts as started, but failure() already reports it.
    if (!wait || m_failed) return {};
    return "script " + m_script.source() + ":" + std::to_string(wait->line) + " was still waiting for " +
           describeWait(*wait);
}

}  // namespace vx
