// The save XML: every attribute through a round trip, the values an absent attribute gives, the
// number formats, the equipment and pins, and text that is not a save.
#include <cstring>

#include "SaveFixture.h"

namespace {

// Checks the save text in both directions. The round trips write one state, read it into a second
// one that has just been through Init, and compare the two by generating again. Other tests parse
// hand-written XML to see what absent, malformed or overlong values become, or look for exact
// pieces of generated text. The caller owns the buffer from GenerateXML, and its reported length
// must equal strlen, so the text ends in a zero and holds none inside.
std::string generate(const c_UserData& u) {
    int length = 0;
    std::unique_ptr<char[]> text(u.GenerateXML(length));
    EXPECT_EQ(static_cast<size_t>(length), std::strlen(text.get()));
    return std::string(text.get(), static_cast<size_t>(length));
}

// The length is in bytes and leaves out the terminating zero.
bool parse(c_UserData& u, const std::string& text) { return u.ParseXML(text.c_str(), static_cast<int>(text.size())); }

// Sets every header field to a value unlike its new-game one.
void setEverything(c_UserData& u) {
    int n = 100;
    // Consecutive numbers make every field differ from its neighbours: RespawnPositionX gets 100,
    // RespawnPositionY 101, and so on. A value read back into the wrong field then changes the
    // second generation. A new integer attribute belongs in this list, or the round trip would not
    // exercise it.
    for (int* f : {&u.RespawnPositionX, &u.RespawnPositionY, &u.CompletedDay, &u.BestTimeNormal,
                   &u.BestTimeChallenge, &u.BestTimeNormalHardcore, &u.BestTimeChallengeHardcore,
                   &u.BestPercentNormalHardcore, &u.BestPercentChallengeHardcore, &u.NbdiamondUsed, &u.PotionUsed,
                   &u.Death, &u.OutsideMapPosX, &u.OutsideMapPosY, &u.PlayerPosX, &u.PlayerPosY,
                   &u.OutsideMapSizeX, &u.OutsideMapSizeY, &u.OutsideMapID, &u.Time, &u.Hp, &u.MaxHP,
                   &u.CurrentItem, &u.CurrentArrow, &u.CurrentSpell, &u.Sexe, &u.Body, &u.Pants, &u.PantsColor,
                   &u.Shirt, &u.ShirtColor, &u.Hair, &u.HairColor, &u.Coin, &u.TempCoin, &u.ZoomLevel,
                   &u.ExtraDamage, &u.ExtraDefense, &u.CompletionExtraDamDef, &u.CompletionExtraSpeed,
                   &u.CurrentDay, &u.FirstLaunch, &u.Diamonds, &u.UniqueUser, &u.Language, &u.RateState,
                   &u.FoodItem, &u.Level, &u.Exp, &u.MP, &u.MaxMP, &u.GameNumber, &u.TotalMonsterKilled,
                   &u.TotalItemCrafted, &u.ChallengeLevel})
        *f = n++;
    // Has to follow the loop, which gives Language a positive number first.
    u.Language = -7;  // negative numbers too
    double d = 1.5;
    // The values run 2.75, 4.0, 5.25 and onwards in steps of 1.25. Six decimals hold them exactly,
    // so rounding in the text cannot disturb the comparison.
    for (double* f : {&u.CandleTimeLeft, &u.AttackTimeLeft, &u.DefenseTimeLeft, &u.RunTimeLeft, &u.LightTimeLeft,
                      &u.ClairvoyanceTimeLeft, &u.LeftButtonPosition, &u.RightButtonPosition})
        *f = (d += 1.25);
    for (bool* f : {&u.ScoreSent, &u.KilledOneShot, &u.GotMaxHP, &u.FaceBookLiked, &u.OnSecondLevel, &u.FishingFly,
                    &u.IntroCompleted, &u.MinimapTutorialIcon, &u.IsInBalloon, &u.Hardcore, &u.HasTeleportedOnce,
                    &u.GameCompletedOnce, &u.GameIsComplete, &u.FirstManaPotionDrank, &u.DidShowHandForBalloon})
        *f = true;
    // These three start a new game as true, so false is the value that proves they were carried.
    u.SoundOn = u.MusicOn = u.Use360Movement = false;
    u.CurrentMap = "0_house1";
    u.CurrentOutsideMap = "mainmap2";
    u.RespawnMap = "mini_chest";
    // Holds the five characters that XML treats specially, both kinds of quote among them.
    u.AccountID = "acc&<\"'>id";
    u.NetorkPlayerID = 18446744073709551000ull;  // above 2^63
    u.LastBackup = 1712345678;
    u.Equipment->Coin = 12;
    u.Equipment->Map = "mini_arrow";
    u.Equipment->PosX = 4;
    u.Equipment->PosY = 9;
    // Fills all sixteen slots with distinct pairs, such as id 31 and amount 5 in slot 3, so a
    // shifted slot or a swapped pair is noticed.
    for (int slot = 0; slot < 16; ++slot) u.Equipment->AddItem(slot * 10 + 1, slot + 2, slot);
    u.MiniMapPins.push_back({3, 4, 2, "a & b \"quoted\" <c> 'd'"});
    u.MiniMapPins.push_back({7, 8, 1, "Ünïcödé"});
}

void expectSameHeader(const c_UserData& a, const c_UserData& b) {
    // Through a second generation: equal text means equal fields, attribute by attribute.
    EXPECT_EQ(generate(a), generate(b));
    // Equal texts would not reveal a value that the writer drops, since both would lack it. The
    // values hardest to carry are therefore compared directly as well.
    EXPECT_EQ(a.NetorkPlayerID, b.NetorkPlayerID);
    EXPECT_EQ(a.AccountID, b.AccountID);
    // Stops here on different sizes, because the loop indexes both lists by the first one's size.
    ASSERT_EQ(a.MiniMapPins.size(), b.MiniMapPins.size());
    for (size_t i = 0; i < a.MiniMapPins.size(); ++i) EXPECT_EQ(a.MiniMapPins[i].Text, b.MiniMapPins[i].Text);
    EXPECT_EQ(a.Equipment->m_Items, b.Equipment->m_Items);
    EXPECT_EQ(a.Equipment->m_Amounts, b.Equipment->m_Amounts);
}

}  // namespace

using SaveXmlTest = SaveTest;

TEST_F(SaveXmlTest, NewGameRoundTrip) {
    c_UserData copy;
    copy.Init();
    ASSERT_TRUE(parse(copy, generate(*user)));
    expectSameHeader(*user, copy);
    EXPECT_EQ(copy.UniqueUser, user->UniqueUser);
}

TEST_F(SaveXmlTest, EveryAttributeRoundTrips) {
    setEverything(*user);
    c_UserData copy;
    copy.Init();
    ASSERT_TRUE(parse(copy, generate(*user)));
    expectSameHeader(*user, copy);
    // The values from here on differ from those copy got from Init, so they must have come through
    // the text.
    EXPECT_EQ(copy.Language, -7);
    EXPECT_FALSE(copy.SoundOn);
    EXPECT_TRUE(copy.DidShowHandForBalloon);
    EXPECT_EQ(copy.CurrentOutsideMap, "mainmap2");
    EXPECT_EQ(copy.Equipment->Coin, 12);
    EXPECT_EQ(copy.Equipment->Map, "mini_arrow");
    EXPECT_EQ(copy.Equipment->PosY, 9);
    EXPECT_EQ(copy.MiniMapPins[0].Text, "a & b \"quoted\" <c> 'd'");
}

TEST_F(SaveXmlTest, LayoutAndFormats) {
    const std::string text = generate(*user);
    // A result of 0 from rfind with start 0 means the text begins with this piece. That pins down
    // the tabs, the line breaks and the order of the first attributes.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\n<root>\n\t<UserData CurrentMap=\"mainmap\" "
                         "CurrentOutsideMap=\"mainmap\" BestTimeNormal=\"0\" ",
                         0),
              0u);
    // Doubles are written with six decimals, even when these are zeros.
    EXPECT_NE(text.find(" CandleTimeLeft=\"119.000000\" "), std::string::npos);
    EXPECT_NE(text.find(" LeftButtonPosition=\"0.250000\" "), std::string::npos);
    EXPECT_NE(text.find(" SoundOn=\"true\" "), std::string::npos);
    // An empty slot is still written, as id -1 with amount 0, so an item's place among its
    // siblings gives its slot.
    EXPECT_NE(text.find("\t<Equipment BagItemID=\"1\" BagSize=\"16\" Coin=\"0\" PosX=\"0\" PosY=\"0\" Map=\"\" "
                        "Type=\"3\">\n\t\t<Item ItemID=\"-1\" Nb=\"0\"/>\n"),
              std::string::npos);
    // With no pins the element is written closed in itself rather than left out.
    EXPECT_NE(text.find("\t<MiniMapPins/>\n</root>"), std::string::npos);

    // This is 2^64 - 1, the largest value the type holds, which a signed conversion on either way
    // would spoil.
    user->NetorkPlayerID = 18446744073709551615ull;
    user->RunTimeLeft = 12.3456789;
    user->MiniMapPins.push_back({1, 2, 3, "say \"hi\" & go"});
    const std::string more = generate(*user);
    EXPECT_NE(more.find(" NetorkPlayerID=\"18446744073709551615\" "), std::string::npos);
    EXPECT_NE(more.find(" RunTimeLeft=\"12.345679\" "), std::string::npos);
    // A text with double quotes inside is wrapped in single quotes, so the inner quotes stay as
    // they are while the ampersand is still escaped.
    EXPECT_NE(more.find("Text='say \"hi\" &amp; go'"), std::string::npos);
    c_UserData copy;
    copy.Init();
    ASSERT_TRUE(parse(copy, more));
    // Digits past the sixth decimal are lost on a save: 12.3456789 comes back as 12.345679.
    EXPECT_DOUBLE_EQ(copy.RunTimeLeft, 12.345679);
    EXPECT_EQ(copy.NetorkPlayerID, 18446744073709551615ull);
}

// An absent attribute does not follow one rule. Many fields drop to 0 or false even if they held
// something else, as SoundOn does, while the selected arrow and spell become -1. The rows marked
// "kept" hold on to what the state had before, here the new-game values, such as 10 for
// RespawnPositionX. A field moved from one group to another changes how saves that lack the
// attribute load.
TEST_F(SaveXmlTest, AbsentAttributesGiveTheirDefaults) {
    ASSERT_TRUE(parse(*user, "<root><UserData/></root>"));
    const struct {
        const char* field;
        long long got, want;
    } rows[] = {
        {"SoundOn", user->SoundOn, false},          {"MusicOn", user->MusicOn, false},
        {"GameNumber kept", user->GameNumber, 1},   {"CurrentArrow", user->CurrentArrow, -1},
        {"CurrentSpell", user->CurrentSpell, -1},   {"CurrentItem", user->CurrentItem, 0},
        {"Level", user->Level, 0},                  {"MaxHP", user->MaxHP, 0},
        {"RespawnPositionX kept", user->RespawnPositionX, 10},
        {"TotalMonsterKilled kept", user->TotalMonsterKilled, -1},
        {"Diamonds", user->Diamonds, 0},            {"Language", user->Language, 0},
        {"LastBackup", user->LastBackup, 0},
    };
    for (const auto& row : rows) EXPECT_EQ(row.got, row.want) << row.field;
    EXPECT_EQ(user->RespawnMap, "0_house1");
    EXPECT_EQ(user->CurrentMap, "mainmap");
    EXPECT_DOUBLE_EQ(user->CandleTimeLeft, 0);
    EXPECT_DOUBLE_EQ(user->LeftButtonPosition, 0.25);
}

// Integers skip leading blanks and stop at the first character that is not a digit, so "  42xyz"
// gives 42 and "abc" gives 0. Numbers too large for an int are held at its limits instead of
// wrapping. A bool is true for the exact text "true" alone: "True", "1" and "true " with a blank
// all read as false.
TEST_F(SaveXmlTest, ValuesAreReadAsTheirFormatsSay) {
    const struct {
        const char* attrs;
        int coin;
        bool sound;
        int level;
    } rows[] = {
        {"Coin=\"  42xyz\" SoundOn=\"true\" Level=\"+3\"", 42, true, 3},
        {"Coin=\"abc\" SoundOn=\"True\" Level=\"-2\"", 0, false, -2},
        {"Coin=\"99999999999\" SoundOn=\"1\" Level=\"\"", 2147483647, false, 0},
        {"Coin=\"-99999999999\" SoundOn=\"true \"", -2147483647 - 1, false, 0},
    };
    for (const auto& row : rows) {
        c_UserData u;
        u.Init();
        ASSERT_TRUE(parse(u, std::string("<root><UserData ") + row.attrs + "/></root>"));
        EXPECT_EQ(u.Coin, row.coin) << row.attrs;
        EXPECT_EQ(u.SoundOn, row.sound) << row.attrs;
        EXPECT_EQ(u.Level, row.level) << row.attrs;
    }
    // A negative number for the unsigned id gives 0 and does not wrap to a huge one. The map name
    // of 60 characters is cut to 49.
    ASSERT_TRUE(parse(*user, "<root><UserData NetorkPlayerID=\"-5\" CurrentMap=\"" + std::string(60, 'm') +
                                 "\"/></root>"));
    EXPECT_EQ(user->NetorkPlayerID, 0u);
    EXPECT_EQ(user->CurrentMap.size(), 49u);
}

TEST_F(SaveXmlTest, EquipmentRules) {
    user->Equipment->Coin = 3;
    user->Equipment->PosX = 1;
    // Negative coins are raised to 0. Type is taken although Map is missing, unlike the position.
    ASSERT_TRUE(parse(*user, "<root><Equipment Coin=\"-5\" PosX=\"7\" PosY=\"8\" Type=\"4\"/></root>"));
    EXPECT_EQ(user->Equipment->Coin, 0);
    EXPECT_EQ(user->Equipment->PosX, 1);  // no Map: the position stays
    EXPECT_EQ(user->Equipment->Type, 4);

    std::string items = "<root><Equipment Map=\"x\" PosX=\"7\">";
    // Offers twenty items to sixteen slots. Ids 100 to 115 fill slots 0 to 15 and the last four
    // find no room. The foreign element sits after the third item, so id 103 must still land in
    // slot 3.
    for (int i = 0; i < 20; ++i) {
        items += "<Item ItemID=\"" + std::to_string(i + 100) + "\" Nb=\"" + std::to_string(i + 1) + "\"/>";
        if (i == 2) items += "<Other ItemID=\"5\"/>";
    }
    items += "</Equipment></root>";
    ASSERT_TRUE(parse(*user, items));
    EXPECT_EQ(user->Equipment->PosX, 7);
    // The earlier parse left 4 here. This text has no Type, which resets it to 0.
    EXPECT_EQ(user->Equipment->Type, 0);
    EXPECT_EQ(user->Equipment->m_Items[3], 103);  // the other element took no slot
    EXPECT_EQ(user->Equipment->m_Items[15], 115);
    EXPECT_EQ(user->Equipment->m_Amounts[15], 16);

    // With a gameplay scene, ids its catalogue lacks leave their slot as it was.
    links.game = true;
    links.object(5);
    c_UserData u;
    u.Init();
    ASSERT_TRUE(parse(u, "<root><Equipment><Item ItemID=\"5\" Nb=\"1\"/><Item ItemID=\"6\" Nb=\"1\"/></Equipment></root>"));
    EXPECT_EQ(u.Equipment->m_Items[0], 5);
    // The -1 is the empty slot from Init, as id 6 is not among the recorder's objects.
    EXPECT_EQ(u.Equipment->m_Items[1], -1);
}

TEST_F(SaveXmlTest, PinsAreAppended) {
    user->MiniMapPins.push_back({1, 1, 0, "kept"});
    // The first new pin shares position 1,1 with the one already there, and both stay: parsing
    // does not merge by position as AddMiniMapPin does. The foreign element adds nothing, so one
    // kept and two read make three.
    ASSERT_TRUE(parse(*user, "<root><MiniMapPins><MiniMapPin Color=\"2\" PosX=\"1\" PosY=\"1\"/>"
                             "<Other/><MiniMapPin PosX=\"5\" Text=\"b\"/></MiniMapPins></root>"));
    ASSERT_EQ(user->MiniMapPins.size(), 3u);
    EXPECT_EQ(user->MiniMapPins[1].Text, "");
    EXPECT_EQ(user->MiniMapPins[2].PosX, 5);
    // Text without a pin list leaves the pins alone, so loading into a used state does not clear
    // them.
    ASSERT_TRUE(parse(*user, "<root><UserData/></root>"));
    EXPECT_EQ(user->MiniMapPins.size(), 3u);
}

TEST_F(SaveXmlTest, LongPinTextsAreCutOnACharacterBoundary) {
    std::string text(397, 'a');
    // Counted from 0, the first é takes bytes 397 and 398 and the second 399 and 400. The expected
    // text ends after byte 398, so the second é is dropped whole and no half of it remains to
    // break the UTF-8.
    text += "\xC3\xA9\xC3\xA9";  // 401 bytes; byte 399 falls inside the second character
    user->MiniMapPins.push_back({1, 1, 0, text});
    c_UserData copy;
    copy.Init();
    ASSERT_TRUE(parse(copy, generate(*user)));
    EXPECT_EQ(copy.MiniMapPins[0].Text, std::string(397, 'a') + "\xC3\xA9");
}

TEST_F(SaveXmlTest, TextThatIsNotASaveIsRefusedWholeWithoutACrash) {
    const std::string good = generate(*user);
    // Far deeper than the stack could follow, as a crafted cloud blob may be.
    std::string deep = "<root><UserData Coin=\"5\"/>";
    // Every tag is closed again below, so the text is well formed and depth alone is the reason to
    // refuse it.
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    for (int i = 0; i < 200000; ++i) deep += "</a>";
    deep += "</root>";
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"empty", ""},
        {"garbage", "\x01\x02\xff not xml"},
        {"unclosed root", "<root><UserData Coin=\"5\"/>"},
        {"bad attribute", "<root><UserData Coin=5/></root>"},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"no root", "<save><UserData Coin=\"5\"/></save>"},
        {"mismatched tags", "<root><UserData></root></UserData>"},
        {"nested too deeply", deep},
    };
    // Several rows set Coin to 5 before the text goes wrong. Coin must still be 0 afterwards, so
    // nothing may be stored until the whole text has been accepted.
    for (const auto& row : rows) {
        c_UserData u;
        u.Init();
        EXPECT_FALSE(parse(u, row.text)) << row.name;
        EXPECT_EQ(u.Coin, 0) << row.name;
    }
    // A length shorter than the text reads only that many bytes.
    EXPECT_FALSE(user->ParseXML(good.c_str(), 10));
}
