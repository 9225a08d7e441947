// Where the player state reports to: the statistics server and the achievement identifiers of the
// games service. Read from "reports.cfg" in the writable folder, one "key = value" a line ('#'
// starts a comment); keys not given keep their defaults. With no statistics host nothing is sent.
//
//   stats.scheme = https          stats.host = (empty)        stats.path = /stats
//   achievement.<name> = <identifier>, names as in kAchievementNames
#pragma once

#include <string>

enum class e_Achievement {
    MaxHP300,
    MaxHP600,
    MaxHP900,
    MaxHP1140,
    Kills100,
    Kills1500,
    Kills5000,
    Kills10000,
    Crafted100,
    Crafted1000,
    Crafted3000,
    Crafted7500,
    OneHitKill,
    FirstDeath,
    NormalCompleted,
    ChallengeCompleted,
    NormalHardcoreCompleted,
    ChallengeHardcoreCompleted,
    All,
    Count
};

class c_ReportSettings {
public:
    static constexpr int kAchievements = static_cast<int>(e_Achievement::Count);
    static const char* const kAchievementNames[kAchievements];

    // The settings in use: the writable folder's "reports.cfg", read on first use.
    static c_ReportSettings& instance();

    c_ReportSettings();
    // Defaults, then the file's keys. False when the file exists but a line could not be read (the
    // lines that could are kept), or when it is refused unread: not a regular file, or larger than
    // FileUtils::kMaxSettingsBytes. A missing file is not an error.
    bool Load(const std::string& path, std::string* why = nullptr);
    void Reset();  // the defaults

    // "scheme://host/path", or empty when no host is set.
    std::string StatisticsAddress() const;
    const std::string& AchievementId(e_Achievement a) const { return m_Achievements[static_cast<int>(a)]; }

    std::string m_StatsScheme;
    std::string m_StatsHost;
    std::string m_StatsPath;
    std::string m_Achievements[kAchievements];
};
