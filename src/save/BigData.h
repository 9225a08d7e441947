// The world-state block of the player state: every per-object, per-monster, per-spawn, per-condition
// and per-map table, in one fixed 461,952-byte layout. The block is stored and loaded as one raw
// copy (the save record's bigdata blob and the cloud backup), so this layout is a file format: it
// must stay byte for byte as it is. All multi-byte values are little-endian.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the world-state block is stored raw, little-endian");

// The saved state of one object or monster spawn point.
struct s_SpawnState {
    uint8_t m_PosX;    // tile column where the spawn's object lies or its monster stands
    uint8_t m_PosY;    // tile row of the same
    uint8_t m_Placed;  // 1 while the object lies on the map or the monster is alive
    uint8_t m_Spare;   // never read
    int32_t m_Timer;   // seconds until the spawn is due again; kSpawnNever = never
};
static_assert(sizeof(s_SpawnState) == 8);
static_assert(offsetof(s_SpawnState, m_PosX) == 0 && offsetof(s_SpawnState, m_PosY) == 1 &&
              offsetof(s_SpawnState, m_Placed) == 2 && offsetof(s_SpawnState, m_Spare) == 3 &&
              offsetof(s_SpawnState, m_Timer) == 4);

// The saved state of one seed slot.
struct s_SeedState {
    uint8_t m_Total;      // total growing time in seconds
    uint8_t m_Remaining;  // seconds of growing left, 0..100; 101..255 marks an empty slot
    int16_t m_Plant;      // object id of what was planted
    uint8_t m_NbSteps;    // number of growth stages
    uint8_t m_Spare;      // never read
};
static_assert(sizeof(s_SeedState) == 6);
static_assert(offsetof(s_SeedState, m_Total) == 0 && offsetof(s_SeedState, m_Remaining) == 1 &&
              offsetof(s_SeedState, m_Plant) == 2 && offsetof(s_SeedState, m_NbSteps) == 4 &&
              offsetof(s_SeedState, m_Spare) == 5);

struct BigData {
    static constexpr int kObjects = 1000;        // object ids 0..999
    static constexpr int kMonsters = 150;        // monster ids 0..149
    static constexpr int kSpawns = 6000;         // spawn ids 0..5999 (objects and monsters each)
    static constexpr int kRecipes = 200;         // recipe ids 0..199
    static constexpr int kTutorials = 50;        // tutorial ids 0..49
    static constexpr int kConditions = 1000;     // condition ids 0..999
    static constexpr int kQuests = 1000;         // quest ids 0..999
    static constexpr int kHelps = 250;           // hint ids 0..249
    static constexpr int kInnerMaps = 170;       // inner map ids 1..169 (row 0 spare)
    static constexpr int kInnerMapCells = 2025;  // 45 x 45 cells of 2 x 2 tiles
    static constexpr int kMainMapCells = 8100;   // 90 x 90 cells of 2 x 2 tiles
    static constexpr int kSpells = 20;           // spell ids 0..19
    static constexpr int kSeedSlots = 50;        // seed slot ids 0..49
    static constexpr int kEquipmentSlots = 16;
    static constexpr int32_t kSpawnNever = 1000000000;

    s_SpawnState m_SpawnObjects[kSpawns];
    s_SpawnState m_SpawnMonsters[kSpawns];
    uint16_t m_MonsterKilled[kMonsters];
    int16_t m_NbCreated[kObjects];
    int16_t m_NbGathered[kObjects];  // read as unsigned 16-bit
    int16_t m_NbInventory[kObjects];  // -1 never owned, 0 owned before but none now
    int16_t m_SavedInventory[kObjects];
    int16_t m_SavedEquipment[kEquipmentSlots];
    uint8_t m_RecipeLearned[kRecipes];
    uint8_t m_TutorialSeen[kTutorials];
    uint8_t m_Conditions[kConditions];
    uint8_t m_QuestCompleted[kQuests];
    uint8_t m_Reserved1[250];
    uint8_t m_Reserved2[1000];
    uint8_t m_HelpCompleted[kHelps];
    uint8_t m_DiscoveredMaps[kInnerMaps][kInnerMapCells];
    uint8_t m_DiscoveredMainMap[kMainMapCells];
    uint8_t m_SpellKnown[kSpells];
    uint8_t m_Reserved3[1000];
    s_SeedState m_SeedSlots[kSeedSlots];
    uint8_t m_SavedRecipeLearned[kRecipes];
};

static_assert(offsetof(BigData, m_SpawnObjects) == 0);
static_assert(offsetof(BigData, m_SpawnMonsters) == 48000);
static_assert(offsetof(BigData, m_MonsterKilled) == 96000);
static_assert(offsetof(BigData, m_NbCreated) == 96300);
static_assert(offsetof(BigData, m_NbGathered) == 98300);
static_assert(offsetof(BigData, m_NbInventory) == 100300);
static_assert(offsetof(BigData, m_SavedInventory) == 102300);
static_assert(offsetof(BigData, m_SavedEquipment) == 104300);
static_assert(offsetof(BigData, m_RecipeLearned) == 104332);
static_assert(offsetof(BigData, m_TutorialSeen) == 104532);
static_assert(offsetof(BigData, m_Conditions) == 104582);
static_assert(offsetof(BigData, m_QuestCompleted) == 105582);
static_assert(offsetof(BigData, m_Reserved1) == 106582);
static_assert(offsetof(BigData, m_Reserved2) == 106832);
static_assert(offsetof(BigData, m_HelpCompleted) == 107832);
static_assert(offsetof(BigData, m_DiscoveredMaps) == 108082);
static_assert(offsetof(BigData, m_DiscoveredMainMap) == 452332);
static_assert(offsetof(BigData, m_SpellKnown) == 460432);
static_assert(offsetof(BigData, m_Reserved3) == 460452);
static_assert(offsetof(BigData, m_SeedSlots) == 461452);
static_assert(offsetof(BigData, m_SavedRecipeLearned) == 461752);
static_assert(sizeof(BigData) == 461952);
