/*
 * Checks how a device profile is read from key=value text and from a file. The tests hand text to
 * parse, or a path to load, then compare the resulting fields and the list of collected problems.
 * Input that cannot be used adds a problem and leaves the fields as they were, so a call yields a
 * complete profile even when it also has complaints.
 */
#include <gtest/gtest.h>

#include "platform/java/DeviceProfile.h"

using vx::DeviceProfile;

TEST(DeviceProfile, ReadsAWholeFileAndReportsEachBadLineWithItsNumber) {
    const std::string text =
        "# a small phone\n"
        "keyboard = false\n"
        "\n"
        "api_level=29\r\n"
        "connectivity = no\n"
        "ram_mb = lots\n"
        "ram_mb = 3000\n"
        "colour = blue\n"
        "language\n"
        "language = 2\n";
    std::vector<std::string> problems;
    DeviceProfile p = DeviceProfile::parse(text, "phone.txt", &problems);
    EXPECT_FALSE(p.keyboard);
    EXPECT_EQ(p.apiLevel, 29);
    EXPECT_FALSE(p.connectivity);
    EXPECT_EQ(p.totalRamMb, 3000);  // the later good line wins over the bad one
    EXPECT_EQ(p.language, 2);
    std::vector<std::string> expected = {
        "phone.txt:6: bad value 'lots' for ram_mb (a whole number of megabytes from 1)",
        "phone.txt:8: unknown key 'colour'",
        "phone.txt:9: expected key=value, got 'language'",
    };
    EXPECT_EQ(problems, expected);
}

TEST(DeviceProfile, EachLineAloneKeepsTheDefaultsWhenBad) {
    const DeviceProfile d;
    // A problem is matched as a substring, so a row may leave out the hint in brackets. A null
    // check means that the fields must equal the defaults, which also holds for the comment line,
    // good though it is.
    struct Case {
        const char* line;
        const char* problem;  // "" for a good line
        bool (*check)(const DeviceProfile&);
    } cases[] = {
        {"keyboard=yes", "", [](const DeviceProfile& p) { return p.keyboard; }},
        {"keyboard = 0", "", [](const DeviceProfile& p) { return !p.keyboard; }},
        {"  api_level =  21  ", "", [](const DeviceProfile& p) { return p.apiLevel == 21; }},
        {"language=-1", "", [](const DeviceProfile& p) { return p.language == -1; }},
        {"language=21", "", [](const DeviceProfile& p) { return p.language == 21; }},
        {"ram_mb=512", "", [](const DeviceProfile& p) { return p.totalRamMb == 512; }},
        {"cloud_dir = /tmp/shared cloud ", "", [](const DeviceProfile& p) { return p.cloudDir == "/tmp/shared cloud"; }},
        {"cloud_dir=", "bad value '' for cloud_dir (a folder)", nullptr},
        {"\t# comment = ignored", "", nullptr},
        {"keyboard=maybe", "bad value 'maybe' for keyboard (true or false)", nullptr},
        {"keyboard=TRUE", "bad value 'TRUE' for keyboard", nullptr},
        {"connectivity=", "bad value '' for connectivity", nullptr},
        {"api_level=abc", "bad value 'abc' for api_level", nullptr},
        {"api_level=29x", "bad value '29x' for api_level", nullptr},
        {"api_level=0", "bad value '0' for api_level", nullptr},
        {"api_level=+29", "bad value '+29' for api_level", nullptr},
        {"ram_mb=-5", "bad value '-5' for ram_mb", nullptr},
        {"ram_mb=99999999999", "bad value '99999999999' for ram_mb", nullptr},
        {"ram_mb=3.5", "bad value '3.5' for ram_mb", nullptr},
        {"language=-2", "bad value '-2' for language", nullptr},
        {"Keyboard=true", "unknown key 'Keyboard'", nullptr},
        {"=5", "unknown key ''", nullptr},
        {"api_level 29", "expected key=value", nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> problems;
        DeviceProfile p = DeviceProfile::parse(c.line, "p", &problems);
        if (*c.problem) {
            // An ASSERT, because the next lines index problems[0].
            ASSERT_EQ(problems.size(), 1u);
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix.
            EXPECT_EQ(problems[0].rfind("p:1: ", 0), 0u) << problems[0];
            EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        } else {
            // The message after << is evaluated only on failure, when problems has an element, so
            // an empty vector is not indexed.
            EXPECT_TRUE(problems.empty()) << problems[0];
        }
        if (c.check) {
            EXPECT_TRUE(c.check(p));
        } else {
            EXPECT_EQ(p.keyboard, d.keyboard);
            EXPECT_EQ(p.apiLevel, d.apiLevel);
            EXPECT_EQ(p.connectivity, d.connectivity);
            EXPECT_EQ(p.totalRamMb, d.totalRamMb);
            EXPECT_EQ(p.language, d.language);
            EXPECT_EQ(p.cloudDir, d.cloudDir);
        }
    }
}

TEST(DeviceProfile, AnUnreadableFileIsReportedAndGivesTheDefaults) {
    // "/" exists but is a folder, so finding the path is not enough to count as reading it.
    for (const char* path : {"/nonexistent/profile.txt", "/"}) {
        std::vector<std::string> problems;
        DeviceProfile p = DeviceProfile::load(path, &problems);
        ASSERT_EQ(problems.size(), 1u) << path;
        EXPECT_EQ(problems[0], std::string(path) + ": cannot read the device profile");
        EXPECT_EQ(p.apiLevel, DeviceProfile{}.apiLevel);
    }
}
