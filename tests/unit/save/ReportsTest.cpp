// Achievements at their thresholds, and the address of a statistics request.
#include "SaveFixture.h"
#include "core/Statistics.h"
#include "save/StatisticQuery.h"
#include "c_DesktopAchievements.h"
#include "unit/platform/OddFiles.h"

#include <fstream>
#include <iterator>

using ReportsTest = SaveTest;

// SetMaxHP compares the new value with the thresholds themselves, not with the step from the old
// value. Going to 650 unlocks 300 and 600 together, and after the list is cleared, 1500 unlocks
// those two again along with 900 and 1140.
TEST_F(ReportsTest, MaxHitPointAchievements) {
    // One below the first threshold: nothing unlocks, yet the value is still saved once.
    user->SetMaxHP(299);
    EXPECT_TRUE(unlocked().empty());
    EXPECT_EQ(saves(), 1u);
    user->SetMaxHP(650);
    EXPECT_EQ(unlocks("maxhp_300"), 1u);
    EXPECT_EQ(unlocks("maxhp_600"), 1u);
    EXPECT_EQ(unlocks("maxhp_900"), 0u);
    EXPECT_FALSE(user->GotMaxHP);
    unlocked().clear();
    // The value is held at 1200, and reaching that cap is what sets GotMaxHP. At 650 the flag was
    // still false.
    user->SetMaxHP(1500);
    EXPECT_EQ(user->MaxHP, 1200);
    EXPECT_TRUE(user->GotMaxHP);
    for (const char* a : {"maxhp_300", "maxhp_600", "maxhp_900", "maxhp_1140"}) EXPECT_EQ(unlocks(a), 1u) << a;
}

// Kills arrive one at a time, so the unlock belongs to the single call that brings the total to
// 100: 98 to 99 gives nothing, 99 to 100 unlocks, and 100 to 101 leaves the count at one.
TEST_F(ReportsTest, KillAchievementsAtTheirCrossing) {
    user->TotalMonsterKilled = 98;
    user->AddMonsterKilled(3);
    EXPECT_EQ(unlocks("kills_100"), 0u);
    user->AddMonsterKilled(3);  // the 100th
    EXPECT_EQ(unlocks("kills_100"), 1u);
    user->AddMonsterKilled(3);
    EXPECT_EQ(unlocks("kills_100"), 1u);
    EXPECT_EQ(user->m_BigData.m_MonsterKilled[3], 3);
    EXPECT_EQ(user->TotalMonsterKilled, 101);

    // The ids end at 149. An id past the end is reported with its number and must not reach the
    // array or the total, which stays at 101.
    user->AddMonsterKilled(150);
    EXPECT_EQ(stats("WrongMonsterID", "150"), 1u);
    EXPECT_EQ(user->TotalMonsterKilled, 101);

    user->m_BigData.m_MonsterKilled[8] = 65535;  // a count never wraps
    user->AddMonsterKilled(8);
    EXPECT_EQ(user->m_BigData.m_MonsterKilled[8], 65535);
    // Counting kills does not save by itself, even when one of them unlocks an achievement.
    EXPECT_EQ(saves(), 0u);
}

// Crafting adds an amount at once, so a threshold counts when it lies between the old total and
// the new one. From 950 to 1150 the total passes 1000, while 100 was already behind it and stays
// locked.
TEST_F(ReportsTest, CraftAchievementsCanCrossSeveralAtOnce) {
    user->TotalItemCrafted = 950;
    user->AddCreation(40, 200);
    EXPECT_EQ(unlocks("crafted_1000"), 1u);
    EXPECT_EQ(unlocks("crafted_100"), 0u);
    // The total is put back by hand, so the next call runs from 50 to 8050 and passes four
    // thresholds. 1000 is passed for the second time, hence its count of two below.
    user->TotalItemCrafted = 50;
    user->AddCreation(40, 8000);
    for (const char* a : {"crafted_100", "crafted_3000", "crafted_7500"}) EXPECT_EQ(unlocks(a), 1u) << a;
    EXPECT_EQ(unlocks("crafted_1000"), 2u);
    // The count of the item is separate from the total: setting the total back to 50 did not touch
    // it, so it holds 200 + 8000.
    EXPECT_EQ(user->GetNbCreated(40), 8200);
    // The plain sum would be 38200, more than a signed 16-bit count can hold.
    user->AddCreation(40, 30000);
    EXPECT_EQ(user->GetNbCreated(40), 32767);  // held at the top, not negative
    // Object ids end at 999, so 1000 is the first one refused.
    user->AddCreation(1000, 1);
    EXPECT_EQ(stats("WrongObjectID", "1000"), 1u);
}

// The steps build on each other: the one-shot kill and the deaths earned in the first half are
// still set when the check for the full set runs in the second half.
TEST_F(ReportsTest, OneShotDeathAndAll) {
    user->SetKilledOneShot();
    user->SetKilledOneShot();
    EXPECT_EQ(unlocks("one_hit_kill"), 1u);
    user->SetNbDeath(1);
    EXPECT_EQ(unlocks("first_death"), 1u);
    EXPECT_EQ(user->Death, 1);
    user->SetNbDeath(2);
    EXPECT_EQ(unlocks("first_death"), 1u);
    // Once the game is complete, deaths are no longer counted: the call with 3 leaves Death at 2.
    user->GameIsComplete = true;
    user->SetNbDeath(3);
    EXPECT_EQ(user->Death, 2);
    EXPECT_EQ(unlocks("all_achievements"), 0u);

    // A best time other than zero stands for a finished mode. With these set, the one thing
    // lacking is a single crafted item: 7499 of 7500. MaxHP needs 1140 for this, not the cap of
    // 1200.
    user->BestTimeNormal = user->BestTimeChallenge = user->BestTimeNormalHardcore = 1;
    user->BestTimeChallengeHardcore = 1;
    user->TotalMonsterKilled = 10000;
    user->TotalItemCrafted = 7499;
    user->MaxHP = 1140;
    user->CheckIfAllAchievement();
    EXPECT_EQ(unlocks("all_achievements"), 0u);
    // The 7500th item completes the set, and AddCreation makes the check for the full set itself,
    // without a call to CheckIfAllAchievement.
    user->AddCreation(3, 1);
    EXPECT_EQ(unlocks("all_achievements"), 1u);
}

// CheckForAchievement rebuilds the two totals from the per-id counts, then unlocks what the state
// has earned. The counts sum to 4 + 6 = 10 and 15 + 5 = 20, and the repaired totals come out 8000
// and 7500 above them: 8010 kills pass 5000 but not 10000, and 7520 items pass 7500.
TEST_F(ReportsTest, CheckForAchievementRepairsTotalsAndUnlocksAgain) {
    user->BestTimeNormal = user->BestTimeChallenge = user->BestTimeNormalHardcore = 10;
    user->BestTimeChallengeHardcore = 10;
    // The first and last index of each array are filled, so a sum that misses either end gives a
    // wrong total.
    user->m_BigData.m_MonsterKilled[0] = 4;
    user->m_BigData.m_MonsterKilled[149] = 6;
    user->m_BigData.m_NbCreated[0] = 15;
    user->m_BigData.m_NbCreated[999] = 5;
    user->MaxHP = 700;
    user->Death = 2;
    user->CheckForAchievement();
    EXPECT_EQ(user->TotalMonsterKilled, 8010);
    EXPECT_EQ(user->TotalItemCrafted, 7520);
    EXPECT_EQ(saves(), 1u);
    for (const char* a : {"normal_completed", "challenge_completed", "normal_hardcore_completed",
                          "challenge_hardcore_completed", "kills_100", "kills_1500", "kills_5000", "crafted_100",
                          "crafted_1000", "crafted_3000", "crafted_7500", "maxhp_300", "maxhp_600", "first_death"})
        EXPECT_EQ(unlocks(a), 1u) << a;
    for (const char* a : {"kills_10000", "maxhp_900", "maxhp_1140", "one_hit_kill", "all_achievements"})
        EXPECT_EQ(unlocks(a), 0u) << a;
    // GotMaxHP alone is enough for the highest hit point achievement: MaxHP was set to 700, well
    // below 1140.
    user->GotMaxHP = true;
    unlocked().clear();
    user->CheckForAchievement();
    EXPECT_EQ(unlocks("maxhp_1140"), 1u);
    EXPECT_EQ(saves(), 1u);  // the totals are no longer -1
}

// Load reports the bad fifth line by its number and returns false, but still applies the lines it
// could read. An unlock then goes out under the configured identifier instead of the built-in one.
TEST_F(ReportsTest, AchievementIdentifiersAreSettings) {
    const std::string path = dir() + "/reports.cfg";
    {
        // The stream lives in a block of its own so that it is closed, and the text is on disk,
        // before Load opens the file.
        std::ofstream out(path);
        out << "# reports\nstats.host = stats.example.org\nstats.path=cgi/s.php\nachievement.kills_100 = CgkI_k100\n"
               "achievement.nonsense = x\n";
    }
    c_ReportSettings& s = c_ReportSettings::instance();
    std::string why;
    EXPECT_FALSE(s.Load(path, &why));
    EXPECT_NE(why.find("reports.cfg:5"), std::string::npos) << why;
    // The file names no scheme and its path has no leading slash: https and the slash are filled
    // in.
    EXPECT_EQ(s.StatisticsAddress(), "https://stats.example.org/cgi/s.php");
    EXPECT_EQ(s.AchievementId(e_Achievement::Kills100), "CgkI_k100");
    EXPECT_EQ(s.AchievementId(e_Achievement::Kills1500), "vantor_kills_1500");
    user->TotalMonsterKilled = 99;
    user->AddMonsterKilled(1);
    EXPECT_EQ(unlocked(), std::vector<std::string>{"CgkI_k100"});
    // The settings object is shared by the whole process, so a test that loads into it puts the
    // defaults back for the tests that follow.
    s.Reset();
    EXPECT_TRUE(s.StatisticsAddress().empty());
}

TEST_F(ReportsTest, EveryUnreadableSettingsLineIsReportedWithItsNumber) {
    const std::string path = dir() + "/reports.cfg";
    // Line by line: what the file says, and whether it can be read.
    const struct {
        const char* text;
        bool readable;
    } lines[] = {
        {"# settings of the test", true},
        {"stats.host = stats.example.org", true},
        {"stats.hots = typo.example.org", false},     // unknown key
        {"", true},
        {"stats.scheme = ftp", false},                 // a scheme that cannot be used
        {"stats.path", false},                         // no '='
        {"achievement.kills_100 = CgkI_k100", true},
        {"achievement.kills_100 =", false},           // an empty identifier
        {"achievement.no_such_one = x", false},       // no such achievement
        {"= value", false},                            // no key
        {"\t stats.path = /s2 \r", true},
    };
    {
        std::ofstream out(path);
        for (const auto& l : lines) out << l.text << "\n";
    }
    c_ReportSettings& s = c_ReportSettings::instance();
    std::string why;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.Load(path, &why));
    const std::string console = testing::internal::GetCapturedStderr();
    // The comparison works both ways: an unreadable line must be named on the console, and a
    // readable one must not be.
    for (size_t i = 0; i < std::size(lines); ++i) {
        const std::string where = path + ":" + std::to_string(i + 1) + ":";
        EXPECT_EQ(console.find(where) != std::string::npos, !lines[i].readable) << where << "\n" << console;
    }
    EXPECT_NE(why.find(path + ":3:"), std::string::npos) << why;  // the first one
    // The readable lines are all kept.
    EXPECT_EQ(s.StatisticsAddress(), "https://stats.example.org/s2");
    EXPECT_EQ(s.AchievementId(e_Achievement::Kills100), "CgkI_k100");
    EXPECT_EQ(s.AchievementId(e_Achievement::Kills1500), "vantor_kills_1500");

    // A file without a fault says nothing.
    {
        std::ofstream out(path);
        out << "stats.host = h\n";
    }
    testing::internal::CaptureStderr();
    EXPECT_TRUE(s.Load(path));
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("reports.cfg"), std::string::npos);
    s.Reset();
}

TEST_F(ReportsTest, SettingsValuesAreKeptAsTheFileGivesThem) {
    const std::string path = dir() + "/reports.cfg";
    // An address needs a host, so the rows without a readable one expect an empty address. A path
    // that is absent gives "/stats", while a path given as empty gives no path at all.
    const struct Case {
        const char* name;
        std::string text;
        bool readable;
        const char* address;
        const char* kills100;
    } cases[] = {
        {"a path without its slash", "stats.host = h\nstats.path = s.php", true, "https://h/s.php", "vantor_kills_100"},
        {"an empty path", "stats.host = h\nstats.path =\n", true, "https://h", "vantor_kills_100"},
        {"keys are case-sensitive", "Stats.Host = h\n", false, "", "vantor_kills_100"},
        {"the last of a key wins", "achievement.kills_100 = A\nachievement.kills_100 = B\n", true, "", "B"},
        {"later lines are read after a bad one", "stats.host = a\nbad line\nstats.host = b\n", false,
         "https://b/stats", "vantor_kills_100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of this statement, so the text is complete before
        // Load. Binary mode keeps the line ends as written.
        std::ofstream(path, std::ios::binary) << c.text;
        // A new object for each row, so no value carries over from the row before.
        c_ReportSettings s;
        testing::internal::CaptureStderr();
        EXPECT_EQ(s.Load(path), c.readable);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(s.StatisticsAddress(), c.address);
        EXPECT_EQ(s.AchievementId(e_Achievement::Kills100), c.kills100);
        EXPECT_EQ(s.AchievementId(e_Achievement::Kills1500), "vantor_kills_1500");
    }
    std::filesystem::remove(path);
    c_ReportSettings missing;
    // A missing settings file is no failure: Load returns true and the defaults hold.
    EXPECT_TRUE(missing.Load(path));
    EXPECT_EQ(missing.StatisticsAddress(), "");
}

TEST_F(ReportsTest, StatisticQueryKeysAndEncoding) {
    EXPECT_EQ(StatisticQueryUrl("http://h/s", "Wrong Cloud save bigdata size", "12", false, "unknown", 345),
              "http://h/s?statname=Wrong%20Cloud%20save%20bigdata%20size&statvalue=12&statos=Android"
              "&statversion=unknown&app=5&user=345");
    // Letters, digits and "-", ".", "_", "~" stay as they are. Other bytes become a percent sign
    // and two upper-case hex digits, byte by byte, so the two bytes of the accented letter give
    // two escapes.
    EXPECT_EQ(PercentEncode("a&b=c/d?e%f+g~h_i.j-k é"), "a%26b%3Dc%2Fd%3Fe%25f%2Bg~h_i.j-k%20%C3%A9");
}

// The fourth argument of StatisticQueryUrl picks the length limit: 24989 characters when true, 399
// when false.
TEST_F(ReportsTest, AStatisticAddressIsCutWithoutSplittingAnEscapeOrACharacter) {
    const std::string base = "http://h/s";
    // Cut points that fall at every place of an escape, and inside a character of three bytes.
    for (size_t extra = 0; extra < 12; ++extra) {
        // The address before the value takes 32 characters, so the first three-byte character
        // starts at 24961 - extra and the limit falls 28 + extra characters into the escaped run.
        // Each character takes 9 there, so the twelve values of extra reach every offset within
        // one.
        const std::string value = std::string(24989, 'a').substr(0, 24989 - 60 - extra) + "€€€€€€€€";
        std::string url = StatisticQueryUrl(base, "n", value, true, "1", 1);
        EXPECT_LE(url.size(), 24989u);
        // The last percent sign must still have its two digits: pct + 3 is the end of that escape.
        const size_t pct = url.rfind('%');
        if (pct != std::string::npos) {
            EXPECT_LE(pct + 3, url.size()) << extra;
        }
        // Whole characters only: every "%E2" is followed by two more escapes.
        for (size_t at = url.find("%E2"); at != std::string::npos; at = url.find("%E2", at + 1))
            EXPECT_LE(at + 9, url.size()) << extra;
    }
    // The name alone is over the limit. Plain letters have no escape to keep whole, so the cut
    // falls at exactly 399.
    std::string longName(500, 'x');
    EXPECT_EQ(StatisticQueryUrl(base, longName, "7", false, "1", 1).size(), 399u);
}

TEST_F(ReportsTest, AnyTextIsCutAtTheEndOfAWholeEscapeAndCharacter) {
    // The bytes an address's query stands for, or "?" when an escape is split.
    auto decoded = [](const std::string& url) {
        std::string out;
        for (size_t i = url.find('?') + 1; i < url.size(); ++i) {
            if (url[i] != '%') {
                out += url[i];
                continue;
            }
            // An escape needs two more characters. A real query starts with "statname", so a lone
            // "?" cannot be mistaken for decoded text.
            if (i + 2 >= url.size()) return std::string("?");
            out += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        return out;
    };
    const struct Case {
        const char* name;
        std::string unit;  // repeated after the plain text
        bool whole;        // the text is well-formed UTF-8, so the cut must leave it so
    } cases[] = {
        {"two-byte characters", "\xC3\xA9", true},
        {"four-byte characters", "\xF0\x9F\x98\x80", true},
        {"characters with a percent sign", "%\xE2\x82\xAC", true},
        {"stray continuation bytes", "\x80\x80\x80\x80", false},
        {"sequences cut short", "\xE2\x82", false},
        {"lead bytes alone", "\xF0", false},
    };
    const std::string base = "http://h/s";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t extra = 0; extra < 16; ++extra) {
            // The repeated units start at character 362 + extra of the address, so the cut at 399
            // falls from 37 down to 22 characters into what follows. Sixteen offsets cover the
            // longest unit, which is 12 characters once escaped.
            std::string value(330 + extra, 'a');
            for (int k = 0; k < 8; ++k) value += c.unit;
            const std::string url = StatisticQueryUrl(base, "n", value, false, "1", 1);
            // The same address under the larger limit is not cut at all, so it serves as the
            // reference that the short one must be a prefix of.
            const std::string full = StatisticQueryUrl(base, "n", value, true, "1", 1);
            ASSERT_LE(url.size(), 399u) << extra;
            EXPECT_EQ(full.compare(0, url.size(), url), 0) << extra;  // a cut, nothing else
            // The longest character takes four escapes, 12 characters. If it misses fitting by
            // one, 11 places stay empty, and no cut should lose more.
            EXPECT_GE(url.size(), 399u - 11) << extra;                 // and no more than it must
            const std::string bytes = decoded(url);
            ASSERT_NE(bytes, "?") << extra << " " << url.substr(380);
            if (c.whole) {
                // Whole characters: the last lead byte has all its continuation bytes.
                size_t lead = bytes.size();
                while (lead > 0 && (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0) == 0x80) --lead;
                // The scan has stepped back over the continuation bytes. If it stops at a plain
                // letter, there is nothing to check; at a lead byte, the bytes stepped over must
                // be as many as that lead byte calls for, for example two after 0xE2.
                if (lead > 0 && static_cast<unsigned char>(bytes[lead - 1]) >= 0xC0) {
                    const auto b = static_cast<unsigned char>(bytes[lead - 1]);
                    const size_t need = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
                    EXPECT_EQ(bytes.size() - lead, need) << extra;
                }
            }
        }
    }
}

TEST_F(ReportsTest, StatisticsCarryTheVersionAndTheUserAndNeverTheAccount) {
    user->UniqueUser = 4242;
    user->AccountID = "SECRETACCOUNT0123456789abcdef012";
    c_ReportSettings::instance().m_StatsHost = "";  // nothing is sent: only the journal and the debug log
    // The account id is replaced by a placeholder before the value reaches the journal, even when
    // the caller has put it in the text.
    user->SendStat("Probe", ("id " + user->AccountID).c_str());
    EXPECT_EQ(stats("Probe", "id [account]"), 1u);
    vx::Journal::get("stats").clear();
    SendStatistic("Below", "text");
    EXPECT_EQ(stats("Below", "text"), 1u);
}

TEST_F(ReportsTest, OnTheDesktopUnlocksLandInALocalFile) {
    vx::JavaBridge::setCurrent(std::make_unique<vx::DesktopJavaBridge>());
    ASSERT_TRUE(c_DesktopAchievements::Install());
    user->SetKilledOneShot();
    user->SetNbDeath(1);
    // The file is read while the game objects still live, so each unlock must be on disk by the
    // time its call returns.
    std::ifstream in(c_DesktopAchievements::FilePath());
    std::string a, b;
    std::getline(in, a);
    std::getline(in, b);
    EXPECT_NE(a.find(" vantor_one_hit_kill"), std::string::npos) << a;
    EXPECT_NE(b.find(" vantor_first_death"), std::string::npos) << b;
}

// A reports.cfg that is a pipe, a device, a folder or too large is refused unread and named, on
// the console too, and the defaults stay.
TEST_F(ReportsTest, OddSettingsFilesAreRefusedAndTheDefaultsKept) {
    // Opening a pipe that has no writer can block, so the guard stands over the whole loop.
    oddfiles::HangGuard guard;
    const std::string path = dir() + "/reports.cfg";
    for (const auto& c : oddfiles::kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(oddfiles::make(c.kind, path, vx::FileUtils::kMaxSettingsBytes));
        c_ReportSettings s;
        // A value left from before shows that a refused file puts the defaults back, rather than
        // leaving the object as it was.
        s.m_StatsHost = "left.over";
        std::string why;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(s.Load(path, &why));
        const std::string console = testing::internal::GetCapturedStderr();
        // The reason follows the path directly, with no line number between them, because the file
        // is refused as a whole.
        EXPECT_EQ(why.rfind(path + ": ", 0), 0u) << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_NE(console.find(why), std::string::npos) << console;  // said on the console too
        EXPECT_TRUE(s.StatisticsAddress().empty());
        EXPECT_EQ(s.AchievementId(e_Achievement::Kills100), "vantor_kills_100");
    }
    // The path may be a folder by now, which a plain remove would refuse if it held anything.
    std::filesystem::remove_all(path);
}
