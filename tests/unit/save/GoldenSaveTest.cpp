// The golden save: a save.db written once by make_golden_save and checked in. Every build, of
// every word size, must read it to the same state: each header field, the equipment, the pins and
// every byte of the world-state block, whose expected image is built here from raw offsets.
#include <cstring>
#include <filesystem>
#include <vector>

#include "SaveFixture.h"

namespace {

// The new-game image of the block, then the golden file's own bytes at their offsets.
std::vector<uint8_t> expectedBlock() {
    // 461952 is the whole block: the last area starts at 461752 and holds 200 one-byte recipe
    // flags.
    std::vector<uint8_t> b(461952, 0);
    // The range covers three neighbouring areas of 16-bit values, 2000 + 2000 + 32 bytes. Two 0xFF
    // bytes read as -1, the mark for nothing there.
    for (size_t i = 100300; i < 104332; ++i) b[i] = 0xFF;  // owned and set-aside counts, equipment -1
    // FillGoldenState never sets this condition; it belongs to the new-game state and so must be
    // in the image too.
    b[104582 + 271] = 1;                                     // condition 271
    // A seed slot takes six bytes: total, remaining, plant in two bytes, steps and a spare. Total,
    // steps and spare stay 0 in an empty slot.
    for (size_t slot = 0; slot < 50; ++slot) {
        b[461452 + 6 * slot + 1] = 0xFF;  // empty seed slots: remaining 255, plant -1
        b[461452 + 6 * slot + 2] = 0xFF;
        b[461452 + 6 * slot + 3] = 0xFF;
    }
    // An offset is the start of the area plus record size times index, and numbers are stored low
    // byte first. Gathered 42 sits at 98300 + 2 x 42 = 98384, and 40000 = 0x9C40 becomes 0x40,
    // 0x9C. The offsets are plain numbers, not taken from BigData, so a shifted field in the
    // struct cannot shift the expectation with it.
    const struct {
        size_t offset;
        std::vector<uint8_t> bytes;
    } patches[] = {
        {8 * 17, {12, 34, 1, 0xAB, 0x15, 0xCD, 0x5B, 0x07}},            // object spawn 17, timer 123456789
        {8 * 5999, {179, 178, 0, 0, 0x00, 0xCA, 0x9A, 0x3B}},           // object spawn 5999, never
        {48000, {1, 2, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF}},                  // monster spawn 0, timer -1
        {48000 + 8 * 4990, {25, 34, 1, 0, 0x58, 0x02, 0, 0}},           // monster spawn 4990, 600
        {48000 + 8 * 4991, {23, 33, 0, 0, 0, 0, 0, 0}},                 // monster spawn 4991
        {96000 + 2 * 3, {0xFF, 0xFF}},                                  // kills of monster 3: 65535
        {96000 + 2 * 149, {0x02, 0x01}},                                // kills of monster 149: 258
        {96300 + 2 * 20, {0xFE, 0xFF}},                                 // crafted 20: -2
        {96300 + 2 * 999, {0xFF, 0x7F}},                                // crafted 999: 32767
        {98300 + 2 * 42, {0x40, 0x9C}},                                 // gathered 42: 40000
        {100300 + 2 * 2, {12, 0}},     {100300 + 2 * 20, {1, 0}},       // owned counts
        {100300 + 2 * 40, {9, 0}},     {100300 + 2 * 61, {4, 0}},
        {100300 + 2 * 120, {1, 0}},    {100300 + 2 * 300, {1, 0}},
        {100300 + 2 * 505, {1, 0}},    {100300 + 2 * 509, {2, 0}},
        {100300 + 2 * 811, {30, 0}},
        {102300 + 2 * 7, {3, 0}},                                       // set-aside count of 7
        {104300 + 2 * 15, {0xFD, 0x01}},                                // set-aside equipment 15: 509
        {104332 + 199, {1}},                                            // recipe 199
        {104532, {1}},                                                  // tutorial 0
        {104582 + 2, {1}},             {104582 + 999, {1}},             // conditions 2 and 999
        {105582 + 500, {1}},                                            // quest 500
        {106582, {0x11}},              {106832 + 999, {0x22}},          // the reserved areas
        {460452 + 500, {0x33}},
        {107832 + 249, {1}},                                            // hint 249
        {108082 + 2025, {1}},          {108082 + 169 * 2025 + 2024, {1}},  // explored cells
        {452332, {1}},                 {452332 + 8099, {1}},
        {460432 + 7, {1}},             {460432 + 19, {1}},              // spells 7 and 19
        {461452, {60, 35, 0x64, 0x02, 3, 0xCD}},                        // seed slot 0: plant 612
        {461452 + 6 * 49, {100, 100, 0xE7, 0x03, 5, 0}},                // seed slot 49: plant 999
        {461752, {1}},                 {461752 + 199, {1}},             // set-aside recipes
    };
    // Patches go on after the fill because some overwrite 0xFF bytes. That is why small counts
    // carry their zero high byte: 12 written as one byte would leave 0x0C, 0xFF, which reads as
    // -244. The copy has no bounds check, so offset plus length must stay within the block.
    for (const auto& p : patches) std::memcpy(b.data() + p.offset, p.bytes.data(), p.bytes.size());
    return b;
}

}  // namespace

// Each test starts from a fresh load of the golden file. A deliberate change to the golden state
// means writing the file again and updating the values here by hand, since nothing in these tests
// calls FillGoldenState.
class GoldenSaveTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
#ifdef VANTOR_SCRAMBLER_KEY
        // The skip leaves SetUp at once and the test body does not run. A build with its own key
        // could not read the file.
        GTEST_SKIP() << "the golden save is scrambled with the built-in key";
#endif
        // Loading from a copy keeps the checked-in file out of reach of the test that saves.
        // copy_file fails if the target already exists, so no save may be at dbPath yet.
        std::filesystem::copy_file(VANTOR_TEST_DATA_DIR "/save/golden/save.db", dbPath());
        user->LoadUserData();
    }
};

TEST_F(GoldenSaveTest, TheHeaderReadsBackFieldByField) {
    const c_UserData& u = *user;
    // The load took place in SetUp, so the journals already hold its entries.
    EXPECT_EQ(vx::Journal::get("save").count("loaded"), 1u);
    EXPECT_EQ(vx::Journal::get("stats").lines().size(), 0u) << "no load repair, no report";
    EXPECT_EQ(u.CurrentMap, "0_house1");
    EXPECT_EQ(u.CurrentOutsideMap, "mainmap");
    EXPECT_EQ(u.RespawnPositionX, 44);
    EXPECT_EQ(u.RespawnPositionY, 55);
    EXPECT_EQ(u.RespawnMap, "mainmap");
    // The top bit is set, so reading the number as signed or in 32 bits would lose it.
    EXPECT_EQ(u.NetorkPlayerID, 0xFEDCBA9876543210ull);
    EXPECT_EQ(u.AccountID, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(u.CompletedDay, 41);
    EXPECT_EQ(u.BestTimeNormal, 123456);
    EXPECT_EQ(u.BestTimeChallenge, 234567);
    EXPECT_EQ(u.BestTimeNormalHardcore, 345678);
    EXPECT_EQ(u.BestTimeChallengeHardcore, 456789);
    EXPECT_EQ(u.BestPercentNormalHardcore, 512);
    EXPECT_EQ(u.BestPercentChallengeHardcore, 733);
    EXPECT_EQ(u.NbdiamondUsed, 17);
    EXPECT_EQ(u.PotionUsed, 23);
    EXPECT_EQ(u.Death, 5);
    EXPECT_TRUE(u.ScoreSent);
    EXPECT_EQ(u.OutsideMapPosX, 101);
    EXPECT_EQ(u.OutsideMapPosY, 99);
    EXPECT_EQ(u.PlayerPosX, 7);
    EXPECT_EQ(u.PlayerPosY, 9);
    EXPECT_EQ(u.OutsideMapSizeX, 180);
    EXPECT_EQ(u.OutsideMapSizeY, 179);
    EXPECT_EQ(u.OutsideMapID, 12);
    EXPECT_EQ(u.Time, 54321);
    EXPECT_EQ(u.Hp, 250);
    EXPECT_EQ(u.MaxHP, 300);
    EXPECT_EQ(u.CurrentItem, 40);
    EXPECT_EQ(u.CurrentArrow, 811);
    EXPECT_EQ(u.CurrentSpell, 7);
    EXPECT_EQ(u.Sexe, 2);
    EXPECT_EQ(u.Body, 3);
    // FillGoldenState does not touch Pants or Shirt, so both are expected at 0.
    EXPECT_EQ(u.Pants, 0);
    EXPECT_EQ(u.PantsColor, 5);
    EXPECT_EQ(u.Shirt, 0);
    EXPECT_EQ(u.ShirtColor, 2);
    EXPECT_EQ(u.Hair, 7);
    EXPECT_EQ(u.HairColor, 8);
    EXPECT_EQ(u.Coin, 98765);
    EXPECT_EQ(u.TempCoin, 321);
    EXPECT_EQ(u.ZoomLevel, 1);
    EXPECT_EQ(u.ExtraDamage, 12);
    EXPECT_EQ(u.ExtraDefense, 34);
    EXPECT_EQ(u.CompletionExtraDamDef, 15);
    EXPECT_EQ(u.CompletionExtraSpeed, 6);
    EXPECT_EQ(u.CurrentDay, 42);
    EXPECT_EQ(u.FirstLaunch, 8);
    EXPECT_EQ(u.Diamonds, 77);
    EXPECT_EQ(u.UniqueUser, 31999);
    EXPECT_EQ(u.Language, 2);
    EXPECT_EQ(u.RateState, 3);
    EXPECT_EQ(u.FoodItem, 61);
    EXPECT_EQ(u.Level, 17);
    EXPECT_EQ(u.Exp, 4321);
    EXPECT_EQ(u.MP, 40);
    EXPECT_EQ(u.MaxMP, 64);
    EXPECT_EQ(u.GameNumber, 4);
    // The comparison is exact, with no tolerance, so the stored text must keep all eight digits.
    // The other times are sums of powers of two, which a double holds exactly.
    EXPECT_EQ(u.CandleTimeLeft, 12.345679);
    EXPECT_EQ(u.AttackTimeLeft, 1.5);
    EXPECT_EQ(u.DefenseTimeLeft, 2.25);
    EXPECT_EQ(u.RunTimeLeft, 0.125);
    EXPECT_EQ(u.LightTimeLeft, 99.75);
    EXPECT_EQ(u.ClairvoyanceTimeLeft, 3.0);
    EXPECT_EQ(u.LeftButtonPosition, 0.3125);
    EXPECT_EQ(u.RightButtonPosition, 0.6875);
    EXPECT_EQ(u.TotalMonsterKilled, 10001);
    EXPECT_EQ(u.TotalItemCrafted, 7501);
    // The name goes into the failure message, as a bare true against false would not tell which
    // flag differs. Sound, music and 360 movement are expected false, so a load that turned
    // everything on would fail.
    const struct {
        const char* name;
        bool value, expected;
    } flags[] = {
        {"KilledOneShot", u.KilledOneShot, true},
        {"GotMaxHP", u.GotMaxHP, true},
        {"SoundOn", u.SoundOn, false},
        {"FaceBookLiked", u.FaceBookLiked, true},
        {"OnSecondLevel", u.OnSecondLevel, true},
        {"FishingFly", u.FishingFly, true},
        {"MusicOn", u.MusicOn, false},
        {"Use360Movement", u.Use360Movement, false},
        {"IntroCompleted", u.IntroCompleted, true},
        {"MinimapTutorialIcon", u.MinimapTutorialIcon, true},
        {"IsInBalloon", u.IsInBalloon, true},
        {"Hardcore", u.Hardcore, true},
        {"HasTeleportedOnce", u.HasTeleportedOnce, true},
        {"GameCompletedOnce", u.GameCompletedOnce, true},
        {"GameIsComplete", u.GameIsComplete, true},
        {"FirstManaPotionDrank", u.FirstManaPotionDrank, true},
        {"DidShowHandForBalloon", u.DidShowHandForBalloon, true},
    };
    for (const auto& f : flags) EXPECT_EQ(f.value, f.expected) << f.name;
    EXPECT_EQ(u.ChallengeLevel, 1);
    EXPECT_EQ(u.LastBackup, 4102444800);
}

TEST_F(GoldenSaveTest, EquipmentAndPinsReadBack) {
    const c_Chest& e = *user->Equipment;
    // The vectors below list 16 slots. An empty one holds item -1 with amount 0, and both must
    // agree: only slots 0, 1, 9, 12 and 15 are filled.
    ASSERT_EQ(e.Size(), 16);
    const std::vector<int> items = {20, 120, -1, -1, -1, -1, -1, -1, -1, 300, -1, -1, 505, -1, -1, 509};
    const std::vector<int> amounts = {1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 2};
    EXPECT_EQ(e.m_Items, items);
    EXPECT_EQ(e.m_Amounts, amounts);
    EXPECT_EQ(e.Coin, 7);
    EXPECT_EQ(e.Type, 3);
    const auto& pins = user->MiniMapPins;
    // This must be an ASSERT: with fewer than three pins the indexing below would read past the
    // end.
    ASSERT_EQ(pins.size(), 3u);
    EXPECT_EQ(pins[0].PosX, 10);
    EXPECT_EQ(pins[0].PosY, 12);
    EXPECT_EQ(pins[0].Color, 3);
    // The ampersand, quotes and angle brackets have a meaning in XML, so they come back intact
    // only if writing and reading agree on the escapes.
    EXPECT_EQ(pins[0].Text, "camp & \"fire\" <here>");
    EXPECT_EQ(pins[1].PosX, 170);
    EXPECT_EQ(pins[1].PosY, 2);
    EXPECT_EQ(pins[1].Color, 5);
    // The text mixes UTF-8 sequences of two and three bytes; it must return byte for byte.
    EXPECT_EQ(pins[1].Text, "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xE4\xB8\xAD\xEF\xBC\x81");
    EXPECT_EQ(pins[2].PosX, 0);
    EXPECT_EQ(pins[2].Color, 0);
    // A pin with zero position, zero colour and no text is still a pin and must not be dropped.
    EXPECT_EQ(pins[2].Text, "");
}

TEST_F(GoldenSaveTest, TheWorldBlockReadsBackByteForByte) {
    const std::vector<uint8_t> expected = expectedBlock();
    // Viewing the object as bytes also covers the reserved areas and spare bytes. BigData must be
    // at least as long as the expected image, or the loop would read past it.
    const auto* got = reinterpret_cast<const uint8_t*>(&user->m_BigData);
    size_t mismatches = 0, first = 0;
    // Only the first differing offset is kept, so a shifted block gives one message instead of
    // thousands. To find the field, subtract the start of its area in expectedBlock: 98384 - 98300
    // = 84, and 84 / 2 is gathered object 42.
    for (size_t i = 0; i < expected.size(); ++i)
        if (got[i] != expected[i] && mismatches++ == 0) first = i;
    EXPECT_EQ(mismatches, 0u) << "first differing byte at offset " << first;

    // The same values through the fields, as this build lays the records out.
    const BigData& b = user->m_BigData;
    // Matching bytes alone do not show that the members name the right ones: two swapped members
    // of equal size would pass the loop above. These checks tie names to positions.
    EXPECT_EQ(b.m_SpawnObjects[17].m_PosX, 12);
    EXPECT_EQ(b.m_SpawnObjects[17].m_PosY, 34);
    EXPECT_EQ(b.m_SpawnObjects[17].m_Placed, 1);
    EXPECT_EQ(b.m_SpawnObjects[17].m_Spare, 0xAB);
    EXPECT_EQ(b.m_SpawnObjects[17].m_Timer, 123456789);
    EXPECT_EQ(b.m_SpawnObjects[5999].m_Timer, BigData::kSpawnNever);
    EXPECT_EQ(b.m_SpawnMonsters[0].m_Timer, -1);
    EXPECT_EQ(b.m_SpawnMonsters[4990].m_Timer, 600);
    EXPECT_EQ(b.m_MonsterKilled[3], 65535);
    // The two getters treat 16 bits differently: created counts keep their sign, while a gathered
    // count stored as -25536 comes back as 40000.
    EXPECT_EQ(user->GetNbCreated(20), -2);
    EXPECT_EQ(user->GetNbGathered(42), 40000);
    EXPECT_EQ(user->GetNbInventory(811), 30);
    EXPECT_EQ(b.m_SavedEquipment[15], 509);
    EXPECT_EQ(b.m_SeedSlots[0].m_Total, 60);
    EXPECT_EQ(b.m_SeedSlots[0].m_Remaining, 35);
    EXPECT_EQ(b.m_SeedSlots[0].m_Plant, 612);
    EXPECT_EQ(b.m_SeedSlots[0].m_NbSteps, 3);
    EXPECT_EQ(b.m_SeedSlots[0].m_Spare, 0xCD);
    EXPECT_EQ(b.m_SeedSlots[49].m_Plant, 999);
    EXPECT_EQ(b.m_DiscoveredMaps[169][2024], 1);
    EXPECT_TRUE(user->HasCondition(999));
}

// What the golden save reads, written again and read again, is the same state.
TEST_F(GoldenSaveTest, ReadWriteReadKeepsTheState) {
    int n = 0;
    std::unique_ptr<char[]> before(user->GenerateXML(n));
    // The string is built from the length GenerateXML puts in n, so it does not rely on a
    // terminating zero.
    const std::string xml(before.get(), static_cast<size_t>(n));
    std::vector<uint8_t> block(sizeof(BigData));
    // The XML and the block are both captured before saving, so a change made by the save itself
    // would show up as well.
    std::memcpy(block.data(), &user->m_BigData, block.size());
    user->SaveUserData();
    // A new object is loaded, so values left in the old one cannot hide a field that was never
    // written.
    auto again = std::make_unique<c_UserData>();
    again->Init();
    // The global has to name the new object before the load, so that code reaching the state
    // through it does not meet the old one.
    g_UserData = again.get();
    again->LoadUserData();
    // GenerateXML sets n anew here; the first length has already been used for xml.
    std::unique_ptr<char[]> after(again->GenerateXML(n));
    EXPECT_EQ(std::string(after.get(), static_cast<size_t>(n)), xml);
    EXPECT_EQ(std::memcmp(block.data(), &again->m_BigData, block.size()), 0);
    // The global must point back at user before again is destroyed at the end of the test, or it
    // would dangle. The checks above are EXPECTs, so a mismatch still reaches this line.
    g_UserData = user.get();
}
