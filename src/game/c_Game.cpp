/*
 * Builds the gameplay scene, answers lookups on its catalogues, keeps the sprite caches, and sets
 * the player's belongings aside for the ship sequence and gives them back. init publishes the
 * scene in g_Game, then reads objects before monsters and NPCs because those readers look up
 * object records, and afterwards prunes the loaded save against the object catalogue. The lookups
 * hand out pointers the scene still owns, which last until ReleaseCatalogues runs.
 * CleanItemsPlayer and RestoreItemsPlayer work on the saved copies in BigData, and conditions 223
 * and 224 decide which of the two may run.
 */
#include "game/c_Game.h"

#include <algorithm>
#include <new>

#include "game/c_MonsterList.h"
#include "game/CatalogueReading.h"
#include "game/c_HelpList.h"
#include "game/c_NPC.h"
#include "game/c_ObjectList.h"
#include "game/c_Quest.h"
#include "game/c_RecipeList.h"
#include "game/c_SeedList.h"
#include "game/c_SpawnList.h"
#include "game/c_SpawnMonster.h"
#include "game/c_TutorialList.h"
#include "save/c_Chest.h"
#include "save/c_UserData.h"

c_Game* g_Game = nullptr;

c_Game* c_Game::create(const char* name) {
    auto* g = new (std::nothrow) c_Game(name);
    if (g) g->autorelease();
    return g;
}

c_Game::c_Game(const char* name) : c_Scene(name) {}
c_Game::~c_Game() {
    ReleaseCatalogues();
    // AddSpriteAnimation took one reference for each cached animation, and each is given back
    // here.
    for (auto& [p, a] : m_SpriteAnimations)
        if (a) a->release();
    for (auto& [id, o] : m_Objects) delete o;
    for (auto& [id, m] : m_Monsters) delete m;
    // A newer scene whose init has run is already in g_Game, so a scene that goes away later must
    // leave that pointer alone.
    if (g_Game == this) g_Game = nullptr;
}
bool c_Game::init() {
    m_ShowCoinLocations = true;
    m_ShowExpLocations = true;
    m_MainMenuTab = 0;
    m_InfoMenuTab = 0;
    g_Game = this;
    // The readers add the points of objects, monster spawns and quests to this total, so it must
    // be zero before the first of them runs.
    m_TotalProgress = 0;

    // The catalogues, in the order their cross references need.
    InitObjects();
    // Drops are checked against m_Objects; with the objects still unread, each drop would be
    // reported and skipped.
    InitMonsters();
    LoadTutorials();
    LoadHelp();
    InitNPCs();
    m_Item764Event = false;

    // Saved spawn states whose spawn points no longer exist are forgotten; the clock resumes.
    if (g_UserData) {
        g_UserData->Cleanup();
        // The save was read before the catalogue: equipment it names that the catalogue lacks goes.
        // An unreadable catalogue judges nothing.
        if (g_UserData->Equipment && !m_Objects.empty()) g_UserData->Equipment->RemoveUncatalogued();
        m_TimeOfDay = static_cast<float>(g_UserData->Time);
    }
    // Whole hours, rounded down: 45,000 seconds is 12.5 hours and gives 12. Without a save the
    // clock keeps the value it had.
    m_CurrentHour = static_cast<int>(m_TimeOfDay / 3600);

    // The game data file (the scene's own, "tolm_scenes/game.data"): the sounds of play, the map
    // entrances, the secret chests and the version.
    LoadGameData();

    return true;
}
void c_Game::update(float dt) { c_Scene::update(dt); }
void c_Game::Ready() {}
void c_Game::SetActive(bool active) {
    m_Active = active;
    if (active) m_GamePaused = false;
}
void c_Game::SetGamePaused(bool paused) { m_GamePaused = paused; }

// Returns a copy of the list. A pattern that was never cached and one cached with no frames both
// give an empty list.
c_Game::FrameList c_Game::GetSpriteFrames(const std::string& pattern) const {
    auto it = m_SpriteFrames.find(pattern);
    return it == m_SpriteFrames.end() ? FrameList{} : it->second;
}
// emplace leaves an existing entry as it is, so the first list cached for a pattern stays.
void c_Game::AddSpriteFrames(const std::string& pattern, const FrameList& frames) {
    m_SpriteFrames.emplace(pattern, frames);
}
void c_Game::AddSpriteAnimation(const std::string& pattern, vx::Animation* animation) {
    // The duplicate test has to come before retain: emplace would refuse the second animation, and
    // the reference taken for it would never be given back.
    if (!animation || m_SpriteAnimations.count(pattern)) return;
    animation->retain();
    m_SpriteAnimations.emplace(pattern, animation);
}
// The caller gets no reference of its own; the animation is kept alive by the cache until the
// scene is destroyed.
vx::Animation* c_Game::GetSpriteAnimation(const std::string& pattern) const {
    auto it = m_SpriteAnimations.find(pattern);
    return it == m_SpriteAnimations.end() ? nullptr : it->second;
}

// ---- Ownership and lookups ----

void c_Game::ReleaseCatalogues() {
    using reading::deleteAll;
    deleteAll(m_Objects);
    deleteAll(m_NPCs);
    deleteAll(m_Quests);
    deleteAll(m_Monsters);
    // The readers' spawns live in the record stores; a spawn put in a bucket otherwise is its own.
    for (auto& bucket : m_ObjectSpawns) {
        for (auto& [id, s] : bucket)
            if (!m_ObjectSpawnRecords.Holds(s)) delete s;
        bucket.clear();
    }
    // The loop above asks the store about each spawn, so the store may be cleared only once the
    // buckets are empty.
    m_ObjectSpawnRecords.Clear();
    deleteAll(m_Seeds);
    for (auto& bucket : m_MonsterSpawns) {
        for (auto& [id, s] : bucket)
            if (!m_MonsterSpawnRecords.Holds(s)) delete s;
        bucket.clear();
    }
    m_MonsterSpawnRecords.Clear();
    deleteAll(m_Recipes);
    deleteAll(m_ActiveHelps);
    deleteAll(m_Helps);
    deleteAll(m_Tutorials);
}

// Tries the buckets one after another instead of working out the right one from the id, so a spawn
// is found whichever bucket it was put in.
c_SpawnList* c_Game::FindSpawn(int id) const {
    for (const auto& bucket : m_ObjectSpawns) {
        auto it = bucket.find(id);
        if (it != bucket.end()) return it->second;
    }
    return nullptr;
}

c_SpawnMonster* c_Game::FindMonsterSpawn(int id) const {
    for (const auto& bucket : m_MonsterSpawns) {
        auto it = bucket.find(id);
        if (it != bucket.end()) return it->second;
    }
    return nullptr;
}

c_SeedList* c_Game::FindSeed(int slotId) const {
    for (c_SeedList* s : m_Seeds)
        if (s->m_Id == slotId) return s;
    return nullptr;
}

void c_Game::CheckForAvailablerecipe() {
    for (c_RecipeList* r : m_Recipes) r->CheckForAvailablerecipe();
}

bool c_Game::RecipeExistsToCreateItem(unsigned objectId) const {
    for (const c_RecipeList* r : m_Recipes)
        if (static_cast<unsigned>(r->create) == objectId) return true;
    return false;
}

bool c_Game::HasNewItem(int type) const {
    for (int id = 0; id < BigData::kObjects && id < static_cast<int>(m_NewItem.size()); ++id) {
        // The cheap mark is tested first, so the catalogue is searched only for ids flagged new. A
        // flagged id without a record does not count.
        if (m_NewItem[static_cast<size_t>(id)] != 1) continue;
        const c_ObjectList* o = FindObject(id);
        if (o && (type == -1 || o->Type == type)) return true;
    }
    return false;
}

void c_Game::CleanNewItem(int type) {
    for (int id = 0; id < BigData::kObjects && id < static_cast<int>(m_NewItem.size()); ++id) {
        // An id without a catalogue record keeps its mark, even when type is -1; HasNewItem passes
        // over such ids too.
        const c_ObjectList* o = FindObject(id);
        if (o && (type == -1 || o->Type == type)) m_NewItem[static_cast<size_t>(id)] = -1;
    }
}

s_MapEntranceInfo* c_Game::GetMapEntranceInfoFromName(const char* name) {
    if (!name) return nullptr;
    for (s_MapEntranceInfo& e : m_MapEntrances)
        if (e.Name == name) return &e;
    return nullptr;
}

// ---- Spawning ----

void c_Game::SpawnObjects() {
    if (!g_UserData) return;
    for (auto& bucket : m_ObjectSpawns)
        for (auto& [id, spawn] : bucket)
            if (spawn && spawn->Saved().m_Placed) spawn->Spawn();
}

void c_Game::SpawnMonsters() {
    if (!g_UserData) return;
    for (auto& bucket : m_MonsterSpawns)
        for (auto& [id, spawn] : bucket)
            if (spawn && spawn->Saved().m_Placed) spawn->Spawn(true);
}

// ---- The ship sequence ----

namespace {

constexpr int kShipStarted = 223;
constexpr int kShipEnded = 224;
// CleanItemsPlayer does not save a count for this object, so RestoreItemsPlayer has to skip it as
// well or it would write back a value that was not set aside.
constexpr int kKeptObject = 2;

// With neither condition set this is false, with 223 alone true, with both false. It reads
// g_UserData unchecked, so callers test the pointer first.
bool shipSequenceRunning() { return g_UserData->HasCondition(kShipStarted) && !g_UserData->HasCondition(kShipEnded); }

}  // namespace

bool c_Game::CleanItemsPlayer() {
    if (!g_UserData || shipSequenceRunning()) return false;
    BigData& b = g_UserData->m_BigData;
    for (int id = 0; id < BigData::kObjects; ++id) {
        if (id == kKeptObject) continue;
        b.m_SavedInventory[id] = b.m_NbInventory[id];
        b.m_NbInventory[id] = -1;
    }
    if (c_Chest* equipment = g_UserData->Equipment.get()) {
        for (int slot = 0; slot < BigData::kEquipmentSlots && slot < equipment->Size(); ++slot)
            b.m_SavedEquipment[slot] = static_cast<int16_t>(equipment->m_Items[static_cast<size_t>(slot)]);
        equipment->Empty();
    }
    g_UserData->TempCoin += g_UserData->Coin;
    g_UserData->Coin = 0;
    g_UserData->SetCondition(kShipStarted, true);
    g_UserData->FoodItem = -1;
    g_UserData->RespawnMap = "3_ship2";
    g_UserData->RespawnPositionX = 11;
    g_UserData->RespawnPositionY = 29;
    for (int r = 0; r < BigData::kRecipes; ++r) {
        if (b.m_RecipeLearned[r]) b.m_SavedRecipeLearned[r] = 1;
        b.m_RecipeLearned[r] = 0;
    }
    // One save once everything is set aside: a save between would keep the recipes in neither place.
    g_UserData->SaveUserData();
    return true;
}

bool c_Game::RestoreItemsPlayer() {
    if (!g_UserData || !shipSequenceRunning()) return false;
    BigData& b = g_UserData->m_BigData;
    // Saved counts replace the current ones and are not added to them, so what was picked up
    // during the sequence goes.
    for (int id = 0; id < BigData::kObjects; ++id)
        if (id != kKeptObject) b.m_NbInventory[id] = b.m_SavedInventory[id];
    // The objects given for those of the voyage; a count of -1 (never owned) adds nothing.
    if (const int exchanged = b.m_SavedInventory[559]; exchanged > 0) {
        const int now = std::max<int>(0, b.m_NbInventory[401]);
        // A held count of -1 was raised to 0 first, so 5 more give 5 and not 4. The sum is made in
        // int and stops at 32,767, the most the 16-bit count holds.
        b.m_NbInventory[401] = static_cast<int16_t>(std::min(now + exchanged, 32767));
    }
    // Runs after the first loop, which would otherwise put saved counts of this range back.
    for (int id = 550; id <= 598; ++id) b.m_NbInventory[id] = -1;
    if (c_Chest* equipment = g_UserData->Equipment.get()) {
        equipment->Empty();
        // A negative saved entry marks a slot with nothing to put back.
        for (int slot = 0; slot < BigData::kEquipmentSlots && slot < equipment->Size(); ++slot)
            if (b.m_SavedEquipment[slot] >= 0) equipment->AddItem(b.m_SavedEquipment[slot], 1, slot);
    }
    // Cleared before the saved recipes are set again, so one of these that was known beforehand
    // returns. Recipes outside 91..99 learned during the sequence stay known, because the later
    // loop only sets marks.
    for (int r = 91; r <= 99; ++r) b.m_RecipeLearned[r] = 0;
    g_UserData->Coin += g_UserData->TempCoin;
    g_UserData->SetCondition(kShipEnded, true);
    g_UserData->RespawnMap = "3_ship1";
    g_UserData->RespawnPositionX = 18;
    g_UserData->RespawnPositionY = 15;
    for (int r = 0; r < BigData::kRecipes; ++r)
        if (b.m_SavedRecipeLearned[r]) b.m_RecipeLearned[r] = 1;
    // Saved once the recipes are known again: a save before would lose them for good.
    g_UserData->SaveUserData();
    return true;
}

c_ObjectList* c_Game::FindObject(int id) const {
    auto it = m_Objects.find(id);
    return it == m_Objects.end() ? nullptr : it->second;
}

c_MonsterList* c_Game::FindMonster(int id) const {
    auto it = m_Monsters.find(id);
    return it == m_Monsters.end() ? nullptr : it->second;
}
