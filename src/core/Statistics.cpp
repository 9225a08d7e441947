#include "core/Statistics.h"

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
