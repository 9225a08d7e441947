// The world-state block is a file format: its bytes after a new game, field by field.
#include <cstring>

#include "SaveFixture.h"

namespace {

struct Range {
    size_t begin, end;  // [begin, end)
    const char* what;
};

}  // namespace

using BigDataTest = SaveTest;

// Pins the layout by measuring distances in a live block, so a reordered, resized or padded field
// shows up as a moved offset. Record rows also fix the strides: monsters take 8 bytes, so record 2
// starts at 48000 + 2 * 8 = 48016, and seed slots take 6, so slot 2 starts at 461452 + 12 =
// 461464.
TEST_F(BigDataTest, FieldsSitAtTheirOffsets) {
    const auto* base = reinterpret_cast<const uint8_t*>(&user->m_BigData);
    auto at = [&](const void* p) { return static_cast<size_t>(static_cast<const uint8_t*>(p) - base); };
    const BigData& b = user->m_BigData;
    const struct {
        const void* field;
        size_t offset;
    } rows[] = {
        {&b.m_SpawnObjects, 0},          {&b.m_SpawnMonsters, 48000},      {&b.m_MonsterKilled, 96000},
        {&b.m_NbCreated, 96300},         {&b.m_NbGathered, 98300},         {&b.m_NbInventory, 100300},
        {&b.m_SavedInventory, 102300},   {&b.m_SavedEquipment, 104300},    {&b.m_RecipeLearned, 104332},
        {&b.m_TutorialSeen, 104532},     {&b.m_Conditions, 104582},        {&b.m_QuestCompleted, 105582},
        {&b.m_HelpCompleted, 107832},    {&b.m_DiscoveredMaps, 108082},    {&b.m_DiscoveredMainMap, 452332},
        {&b.m_SpellKnown, 460432},       {&b.m_SeedSlots, 461452},         {&b.m_SavedRecipeLearned, 461752},
        {&b.m_Reserved1, 106582},        {&b.m_Reserved2, 106832},         {&b.m_Reserved3, 460452},
        {&b.m_DiscoveredMaps[1][0], 108082 + 2025},
        // Every field of the records inside the block, in a record that is not the first.
        {&b.m_SpawnMonsters[2].m_PosX, 48016},  {&b.m_SpawnMonsters[2].m_PosY, 48017},
        {&b.m_SpawnMonsters[2].m_Placed, 48018}, {&b.m_SpawnMonsters[2].m_Spare, 48019},
        {&b.m_SpawnMonsters[2].m_Timer, 48020}, {&b.m_SpawnObjects[1].m_Timer, 12},
        {&b.m_SeedSlots[2].m_Total, 461464},    {&b.m_SeedSlots[2].m_Remaining, 461465},
        {&b.m_SeedSlots[2].m_Plant, 461466},    {&b.m_SeedSlots[2].m_NbSteps, 461468},
        {&b.m_SeedSlots[2].m_Spare, 461469},
    };
    // The rows carry no names, so a failure prints the expected offset to find the field by.
    for (const auto& row : rows) EXPECT_EQ(at(row.field), row.offset) << row.offset;
    // The last field starts at 461752 and runs 200 bytes to this end.
    EXPECT_EQ(sizeof(BigData), 461952u);
}

TEST_F(BigDataTest, NewGameBlockHoldsExactlyItsDefaults) {
    // Every byte: the runs listed are as given, everything else is zero (spare bytes included).
    const auto* bytes = reinterpret_cast<const uint8_t*>(&user->m_BigData);
    // Kept as int so that 0xFF means 255, the value an unsigned byte promotes to in the comparison
    // below.
    std::vector<int> expected(sizeof(BigData), 0);
    for (size_t i = 100300; i < 104332; ++i) expected[i] = 0xFF;  // owned, set-aside counts, equipment -1
    expected[104582 + 271] = 1;                                     // condition 271
    for (int slot = 0; slot < 50; ++slot) {
        // Six bytes a slot: total, remaining, two of plant, steps, spare. Slot 49 starts at
        // 461746.
        size_t s = 461452 + 6 * static_cast<size_t>(slot);
        expected[s + 1] = 0xFF;  // remaining 255: empty
        expected[s + 2] = 0xFF;  // plant -1
        expected[s + 3] = 0xFF;
    }
    size_t mismatches = 0, first = 0;
    for (size_t i = 0; i < sizeof(BigData); ++i) {
        // The count goes up on each differing byte, but the offset is taken just once, while the
        // count is still 0.
        if (bytes[i] != expected[i] && mismatches++ == 0) first = i;
    }
    EXPECT_EQ(mismatches, 0u) << "first differing byte at offset " << first;
}

TEST_F(BigDataTest, ReInitClearsStaleBytesOfAUsedBlock) {
    // A nonzero pattern, so a byte that Init skips cannot pass for a cleared one.
    std::memset(&user->m_BigData, 0xA5, sizeof(BigData));
    user->Init();
    EXPECT_EQ(user->m_BigData.m_SpawnObjects[7].m_Spare, 0);
    EXPECT_EQ(user->m_BigData.m_SeedSlots[3].m_Spare, 0);
    // Index 999 is the end of the 1000 reserved bytes before the seed slots at 461452.
    EXPECT_EQ(user->m_BigData.m_Reserved3[999], 0);
}
