/*
 * Reads the report settings from a small text file over built-in defaults. Load resets everything
 * first, so a missing or refused file leaves the plain defaults, then takes the text line by line
 * and lets a later line override an earlier one with the same key. instance() does this once and
 * keeps the result, and StatisticsAddress joins the three server fields when asked.
 */
#include "save/c_ReportSettings.h"

#include <sstream>

#include "base/Log.h"
#include "platform/FileUtils.h"

// The order must be that of e_Achievement: the enum value indexes both this table and
// m_Achievements, and Load matches file keys against these names.
const char* const c_ReportSettings::kAchievementNames[kAchievements] = {
    "maxhp_300",    "maxhp_600",     "maxhp_900",     "maxhp_1140",       "kills_100",
    "kills_1500",   "kills_5000",    "kills_10000",   "crafted_100",      "crafted_1000",
    "crafted_3000", "crafted_7500",  "one_hit_kill",  "first_death",      "normal_completed",
    "challenge_completed", "normal_hardcore_completed", "challenge_hardcore_completed", "all_achievements",
};

namespace {
std::string trim(const std::string& s) {
    // Stripping '\r' as well lets a file with Windows line ends read the same.
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}
}  // namespace

c_ReportSettings& c_ReportSettings::instance() {
    // Loaded once, on the first call; later changes to the file are not seen while the program
    // runs.
    static c_ReportSettings settings = [] {
        c_ReportSettings s;
        s.Load(vx::FileUtils::instance().getWritablePath() + "reports.cfg");
        return s;
    }();
    return settings;
}

c_ReportSettings::c_ReportSettings() { Reset(); }

void c_ReportSettings::Reset() {
    m_StatsScheme = "https";
    m_StatsHost.clear();
    m_StatsPath = "/stats";
    for (int i = 0; i < kAchievements; ++i) m_Achievements[i] = std::string("vantor_") + kAchievementNames[i];
}

bool c_ReportSettings::Load(const std::string& path, std::string* why) {
    Reset();
    std::string text, refused;
    const auto read = vx::FileUtils::readPath(
        path, vx::FileUtils::kMaxSettingsBytes,
        [&](size_t n) {
            text.resize(n);
            return reinterpret_cast<uint8_t*>(text.data());
        },
        &refused);
    if (read == vx::FileUtils::ReadOutcome::Missing) return true;
    if (read == vx::FileUtils::ReadOutcome::Refused) {
        const std::string problem = path + ": " + refused;
        vx::logAt(vx::LogLevel::Warning, "report settings: %s (file ignored)", problem.c_str());
        if (why) *why = problem;
        return false;
    }
    std::istringstream in(text);
    bool ok = true;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        // Only the first '=' splits the line, so a value may contain more of them. Likewise '#'
        // starts a comment only at the start of a line; after a value it belongs to the value.
        size_t eq = line.find('=');
        std::string key = eq == std::string::npos ? line : trim(line.substr(0, eq));
        std::string value = eq == std::string::npos ? "" : trim(line.substr(eq + 1));
        // A line without '=' fails every branch below through this flag and is reported. A scheme
        // other than http or https also falls through to the last branch.
        bool known = eq != std::string::npos;
        if (known && key == "stats.scheme" && (value == "http" || value == "https"))
            m_StatsScheme = value;
        else if (known && key == "stats.host")
            m_StatsHost = value;
        else if (known && key == "stats.path")
            m_StatsPath = value.empty() || value[0] == '/' ? value : "/" + value;
        else if (known && key.rfind("achievement.", 0) == 0) {
            // Unknown until a name matches, so a mistyped achievement or an empty identifier is
            // reported and the default stays. The 12 below is the length of "achievement.".
            known = false;
            for (int i = 0; i < kAchievements; ++i) {
                if (key.compare(12, std::string::npos, kAchievementNames[i]) == 0 && !value.empty()) {
                    m_Achievements[i] = value;
                    known = true;
                }
            }
        } else
            known = false;
        if (!known) {
            // Each line the file loses is said, so a mistyped key does not pass unnoticed.
            const std::string problem = path + ":" + std::to_string(number) + ": cannot read \"" + line + "\"";
            vx::logAt(vx::LogLevel::Warning, "report settings: %s (line ignored)", problem.c_str());
            // Only the first problem goes to the caller; later ones are just logged.
            if (ok && why) *why = problem;
            ok = false;
        }
    }
    return ok;
}

std::string c_ReportSettings::StatisticsAddress() const {
    if (m_StatsHost.empty()) return {};
    return m_StatsScheme + "://" + m_StatsHost + m_StatsPath;
}
