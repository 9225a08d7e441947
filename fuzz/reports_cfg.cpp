// reports.cfg from any text: what is kept is well-formed (a known scheme, a path from '/', an
// identifier for every achievement, an address only with a host), and a file that cannot be read
// whole names its first line that cannot be read alone.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ScratchFolder.h"
#include "base/Log.h"
#include "save/c_ReportSettings.h"

namespace {

std::string settingsFile() {
    static const std::string path = [] {
        vx::setLogLevel(vx::LogLevel::Error);  // every unreadable line is a warning; keep the run quiet
        return newScratchFolder("reports") + "/reports.cfg";
    }();
    return path;
}

void write(const std::string& path, const std::string& text) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 14)) return 0;
    const std::string path = settingsFile();
    const std::string text(reinterpret_cast<const char*>(data), size);
    write(path, text);
    c_ReportSettings s;
    std::string why;
    const bool ok = s.Load(path, &why);

    if (s.m_StatsScheme != "http" && s.m_StatsScheme != "https") __builtin_trap();
    if (!s.m_StatsPath.empty() && s.m_StatsPath[0] != '/') __builtin_trap();
    for (int i = 0; i < c_ReportSettings::kAchievements; ++i)
        if (s.AchievementId(static_cast<e_Achievement>(i)).empty()) __builtin_trap();
    const std::string address = s.StatisticsAddress();
    if (s.m_StatsHost.empty() != address.empty()) __builtin_trap();
    if (!address.empty() && address != s.m_StatsScheme + "://" + s.m_StatsHost + s.m_StatsPath) __builtin_trap();
    if (ok != why.empty()) __builtin_trap();

    // The first line that fails alone is the one the whole file names.
    size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        write(path, text.substr(start, end - start));
        c_ReportSettings alone;
        const bool lineOk = alone.Load(path);
        if (!lineOk) {
            if (ok || why.rfind(path + ":" + std::to_string(number) + ": ", 0) != 0) __builtin_trap();
            return 0;
        }
        start = end + 1;
    }
    if (!ok) __builtin_trap();
    return 0;
}
