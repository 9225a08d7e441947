/*
 * Checks the two lookups between key names and key codes against each other, first on chosen
 * pairs, then over a range of codes, and last on input that has no match.
 */
#include "input/KeyCode.h"

#include <gtest/gtest.h>

#include <string>

using namespace vx;

TEST(KeyCode, NamesAndCodesMapBothWays) {
    struct Case {
        const char* name;
        int code;
    };
    const Case cases[] = {{"Escape", 6},     {"Backspace", 7}, {"Enter", 35},     {"ShiftLeft", 12},
                          {"PageDown", 44},  {"LeftArrow", 26}, {"DownArrow", 29}, {"Space", 59},
                          {"Num0", 76},      {"Num9", 85},      {"A", 124},        {"Z", 149},
                          {"DpadLeft", 160}, {"DpadCenter", 164}};
    for (const Case& c : cases) {
        EXPECT_EQ(keyValue(keyCodeFromName(c.name)), c.code) << c.name;
        EXPECT_STREQ(keyCodeName(static_cast<KeyCode>(c.code)), c.name);
    }

    // Every named code reads back as itself; all 59 codes have names.
    int named = 0;
    // Two codes sharing one name would fail here, since the name can lead back to just one of
    // them.
    for (int v = 0; v < 400; ++v) {
        std::string name = keyCodeName(static_cast<KeyCode>(v));
        if (name.empty()) continue;
        ++named;
        EXPECT_EQ(keyValue(keyCodeFromName(name.c_str())), v) << name;
    }
    EXPECT_EQ(named, 59);
}

// Names match exactly, including case and spaces. A code without a name gives an empty string, not
// null, which the loop above needs to build its std::string.
TEST(KeyCode, UnknownNamesAndCodes) {
    for (const char* name : {"", "leftarrow", "Left", "A ", "Num10", "100005"})
        EXPECT_EQ(keyCodeFromName(name), KeyCode::None) << '"' << name << '"';
    EXPECT_EQ(keyCodeFromName(nullptr), KeyCode::None);
    EXPECT_STREQ(keyCodeName(static_cast<KeyCode>(kHoverXBase + 5)), "");
    EXPECT_STREQ(keyCodeName(static_cast<KeyCode>(-1)), "");
}
