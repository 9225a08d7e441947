// The text catalogue: lookups with the key suffix, the language chosen by code, the fall back to
// English, and files that are missing, packed or malformed.
#include "UiFixture.h"

#include <cstring>

#include "core/c_DataFile.h"

namespace uitest {
namespace {

const char* const kText = R"(<?xml version="1.0" encoding="utf-8"?>
<root>
  <english>
    <t id="play" text="New game"/>
    <t id="play_demo" text="Begin the demo"/>
    <t id="only_demo_demo" text="suffixed only"/>
    <t id="quit" text="Quit"/>
    <t id="twice" text="first"/>
    <t id="twice" text="second"/>
    <t id="amp" text="Salt &amp; pepper &#233;"/>
    <x id="any" text="any element name"/>
    <t id="notext"/>
  </english>
  <french>
    <t id="quit" text="Quitter"/>
  </french>
  <german/>
</root>)";

class LocalizationTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        WriteFile("tolm_scenes/text.data", kText);
    }
};

TEST_F(LocalizationTest, Lookups) {
    c_Localization l;
    ASSERT_TRUE(l.Load(0));
    ASSERT_EQ(l.m_KeySuffix, "_demo");
    l.m_KeySuffix = "_demo";
    const std::pair<const char*, const char*> cases[] = {
        {"play", "Begin the demo"},       // the suffixed key wins
        {"only_demo", "suffixed only"},   // present only with the suffix
        {"quit", "Quit"},                 // present only without it
        {"twice", "first"},               // the first in the file
        {"amp", "Salt & pepper \xC3\xA9"}, // references decoded
        {"any", "any element name"},
        {"notext", ""},
        {"absent", " "},
        {"", " "},
    };
    for (auto [key, text] : cases) EXPECT_STREQ(l.GetString(key), text) << key;
    EXPECT_STREQ(l.GetString(nullptr), " ");

    c_Localization empty;
    EXPECT_STREQ(empty.GetString("play"), " ");
}

TEST_F(LocalizationTest, LanguagesByCodeWithEnglishForTheRest) {
    struct Case {
        int code;
        const char* quit;
    } cases[] = {{0, "Quit"}, {2, "Quitter"}, {6, "Quit"}, {12, "Quit"}, {-1, "Quit"}, {99, "Quit"},
                 // An element that exists but is empty gives an empty catalogue: " " everywhere.
                 {4, " "},
                 // No element at all for the language: English, rather than a blank game.
                 {3, "Quit"}, {9, "Quit"}};
    for (const Case& c : cases) {
        c_Localization l;
        l.Load(c.code);
        EXPECT_STREQ(l.GetString("quit"), c.quit) << c.code;
    }
    EXPECT_STREQ(c_Localization::LanguageElement(21), "indonesian");
    EXPECT_STREQ(c_Localization::LanguageElement(13), "english");
    EXPECT_EQ(c_Localization::LanguageCode("thai"), 20);
    EXPECT_EQ(c_Localization::LanguageCode("klingon"), -1);
}

TEST_F(LocalizationTest, LoadLanguageUsesTheSavedLanguageAndFallsBackToEnglish) {
    MakeUserData(2);
    c_Localization l;
    l.LoadLanguage();
    EXPECT_STREQ(l.GetString("quit"), "Quitter");
    g_UserData->Language = 11;  // no "portuguese" element in this file
    l.LoadLanguage();
    EXPECT_STREQ(l.GetString("quit"), "Quit");
    EXPECT_STREQ(l.GetString("play"), "Begin the demo");  // refilled, not merged
}

TEST_F(LocalizationTest, PackedMissingAndMalformedFiles) {
    std::vector<uint8_t> packed = c_DataFile::Pack(kText, std::strlen(kText), 5);
    WriteFile("tolm_scenes/text.datac", std::string(packed.begin(), packed.end()));
    WriteFile("tolm_scenes/text.data", "<root><english><t id=\"quit\" text=\"plain file\"/></english></root>");
    {
        c_Localization l;
        l.Load(2);
        EXPECT_STREQ(l.GetString("quit"), "Quitter");  // the packed form is preferred
    }
    std::filesystem::remove(Path("tolm_scenes/text.datac"));
    const std::string broken[] = {"", "<root><english><t id=\"quit\"", "garbage", "<notroot/>"};
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        WriteFile("tolm_scenes/text.data", text);
        c_Localization l;
        EXPECT_FALSE(l.Load(0));
        EXPECT_TRUE(l.m_Texts.empty());
        EXPECT_STREQ(l.GetString("quit"), " ");
    }
    std::filesystem::remove(Path("tolm_scenes/text.data"));
    c_Localization none;
    EXPECT_FALSE(none.Load(0));
    EXPECT_STREQ(none.GetString("quit"), " ");
}

}  // namespace
}  // namespace uitest
