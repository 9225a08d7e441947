/*
 * Sends statistics to one installed function, or to the journal and the log while none is set.
 * Problems with data files take the same path after a filter for repeats.
 */
#include "core/Statistics.h"

#include <mutex>
#include <set>

#include "base/Log.h"

namespace {
StatisticSink g_sink = nullptr;
}

void SetStatisticSink(StatisticSink sink) { g_sink = sink; }

void SendStatistic(const char* name, const std::string& textValue) {
    if (g_sink) {
        g_sink(name, textValue.c_str());
        return;
    }
    vx::Journal::get("stats").addf("%s %s", name, textValue.c_str());
    vx::log("statistic %s: %s", name, textValue.c_str());
}

void ReportDataFileProblem(const char* name, const std::string& textValue) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // insert tells whether the pair of name and text is new. The lock ends before the logging
        // and sending, so a sink that reports a problem itself does not deadlock.
        if (!reported.insert(std::string(name) + " " + textValue).second) return;
    }
    vx::logAt(vx::LogLevel::Warning, "%s", textValue.c_str());
    SendStatistic(name, textValue);
}
