/*
 * Passes the save code's requests to the running game by forwarding each one to a global: g_Game
 * for catalogues, maps and HUD, g_SceneManager for menus, g_Vantor for the cloud fields. Nothing
 * is cached, so a call sees the scene that is current at that moment. Where a global can be null,
 * the method tests it first and falls back to a neutral answer or does nothing. ReplaceGameScene
 * is the one method that changes g_Game itself.
 */
#include "app/c_GameSaveLinks.h"

#include <string_view>

#include "app/Vantor.h"
#include "app/c_GameScene.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/ui/c_Interface.h"
#include "game/c_MonsterList.h"
#include "game/c_ObjectList.h"
#include "game/c_Quest.h"
#include "online/c_Cloud.h"
#include "render/SpriteFrameCache.h"
#include "screens/popup/c_ConfirmReset.h"
#include "screens/hud/c_MainInterface.h"
#include "screens/magic/c_LevelUp.h"
#include "world/c_Map.h"

namespace {

// Suffixes of the character sheets. Removing and adding walk this same list, so a sheet added here
// is also one that gets unloaded.
const char* const kSheets[] = {"marche", "attack", "obtient", "work", "tools", "bow", "coucher"};

// Looked up again on each call, because replacing the game scene also replaces its HUD.
c_MainInterface* hud() { return g_Game ? g_Game->m_MainInterface : nullptr; }

}  // namespace

bool c_GameSaveLinks::HasGame() { return g_Game != nullptr; }

s_ObjectFacts c_GameSaveLinks::FindObject(int id) {
    // The facts are copied out, so the caller keeps no pointer into a catalogue that dies with its
    // scene.
    const c_ObjectList* o = g_Game ? g_Game->FindObject(id) : nullptr;
    if (!o) return {};
    s_ObjectFacts f;
    f.found = true;
    f.Type = o->Type;
    f.Label = o->Label;
    f.DontShowIfEmpty = o->DontShowIfEmpty;
    f.Max = o->Max;
    f.Damage = o->Damage;
    f.DamRed = o->DamRed;
    f.Progress = o->Progress;
    f.ProgressType = o->ProgressType;
    f.SpeedIncrease = o->SpeedIncrease;
    f.AttackSpeedIncrease = o->AttackSpeedIncrease;
    f.AmuletDam = o->AmuletDam;
    f.AmuletDef = o->AmuletDef;
    f.AmuletCrit = o->AmuletCrit;
    f.AmuletSpeed = o->AmuletSpeed;
    f.AmuletCritDam = o->AmuletCritDam;
    f.AmuletAttSpeed = o->AmuletAttSpeed;
    f.AmuletInv = o->AmuletInv;
    f.AmuletHeal = o->AmuletHeal;
    f.AmuletMana = o->AmuletMana;
    return f;
}

bool c_GameSaveLinks::HasMonster(int id, int* progress) {
    const c_MonsterList* m = g_Game ? g_Game->FindMonster(id) : nullptr;
    // On failure the caller's progress variable is left as it was, so it must not be read after
    // false.
    if (!m) return false;
    *progress = m->Progress;
    return true;
}

bool c_GameSaveLinks::HasQuest(int id, int* progress) {
    if (!g_Game) return false;
    auto it = g_Game->m_Quests.find(id);
    // A null entry under the id counts as no quest.
    if (it == g_Game->m_Quests.end() || !it->second) return false;
    *progress = it->second->Progress;
    return true;
}

int c_GameSaveLinks::TotalProgress() { return g_Game ? g_Game->m_TotalProgress : 0; }
bool c_GameSaveLinks::CheatMode() { return g_Game && g_Game->m_CheatMode; }
std::string c_GameSaveLinks::Version() { return g_Game ? g_Game->m_Version : std::string(); }

int c_GameSaveLinks::NewItem(int id) {
    // With 10 entries, ids 0 to 9 pass; -1 and 10 read as 0.
    if (!g_Game || id < 0 || id >= static_cast<int>(g_Game->m_NewItem.size())) return 0;
    return g_Game->m_NewItem[static_cast<size_t>(id)];
}

void c_GameSaveLinks::SetNewItem(int id, int value) {
    if (!g_Game || id < 0 || id >= static_cast<int>(g_Game->m_NewItem.size())) return;
    g_Game->m_NewItem[static_cast<size_t>(id)] = value;
}

void c_GameSaveLinks::SetNewMapItem(int value) {
    // Any nonzero value sets the flag, so 2 and -1 both count as true.
    if (g_Game) g_Game->m_NewMapItem = value != 0;
}

// Without a game there is no catalogue to check against, so the id is accepted as known.
bool c_GameSaveLinks::KnowsSpawn(int spawnId) { return !g_Game || g_Game->FindSpawn(spawnId) != nullptr; }

bool c_GameSaveLinks::KnowsMonsterSpawn(int spawnId) {
    return !g_Game || g_Game->FindMonsterSpawn(spawnId) != nullptr;
}

void c_GameSaveLinks::ReplaceGameScene() {
    if (!g_SceneManager) return;
    c_Game* old = g_Game;
    c_GameScene* game = c_GameScene::create("game");
    if (!game) return;
    // g_Game moves to the new scene before the swap and before init. The c_GameScene destructor
    // clears g_Game only if it still points to itself, so destroying the old scene leaves the new
    // pointer alone. If creation failed above, the old game stays in place untouched.
    g_Game = game;
    g_SceneManager->ReplaceScene(game, old);
    game->init();
}

void c_GameSaveLinks::RedrawNPCs() {
    if (!g_Game) return;
    if (g_Game->m_CurrentMap) g_Game->m_CurrentMap->RedrawNPCs();
    if (g_Game->m_MainMap) g_Game->m_MainMap->RedrawNPCs();
}

void c_GameSaveLinks::SetMainMapConditionsTiles(int condition) {
    if (g_Game && g_Game->m_MainMap) g_Game->m_MainMap->SetConditionsTiles(condition, -1, false);
}

bool c_GameSaveLinks::HasHud() { return hud() != nullptr; }

void c_GameSaveLinks::UpdateHeart() {
    if (c_MainInterface* h = hud()) h->UpdateHeart(false);
}

void c_GameSaveLinks::ShowItems() {
    if (c_MainInterface* h = hud()) h->ShowItems();
}

void c_GameSaveLinks::ShowExplanation(const std::string& text) {
    if (c_MainInterface* h = hud()) h->SetExplanation(text.c_str(), -1, -1, false, false);
}

std::string c_GameSaveLinks::GetString(const char* key) {
    // Without a localization the key itself is returned as the text.
    return g_Localization ? std::string(g_Localization->GetString(key)) : std::string(key);
}

void c_GameSaveLinks::ClearLastTouchItem() { c_Interface::m_LastTouchItem = nullptr; }
bool c_GameSaveLinks::HasSceneManager() { return g_SceneManager != nullptr; }

void c_GameSaveLinks::PushMenu(const char* name, int value, bool keepBelowVisible) {
    // Each level gained gets its own popup, even two in one frame.
    if (name && std::string_view(name) == "levelup" && value == c_LevelUp::kLevel) {
        // A levelup with any other value goes through the ordinary menu push below.
        c_LevelUp::AnnounceLevel();
        return;
    }
    if (g_SceneManager) g_SceneManager->PushMenu(name, value, 0, keepBelowVisible, nullptr);
}

void c_GameSaveLinks::PushWarnings(const char* name, const char* next) {
    if (g_SceneManager) g_SceneManager->PushMenu(name, 0, 0, false, next);
}

void c_GameSaveLinks::SetPopupFill(const char* name, const std::string& fill) {
    c_ConfirmReset::SetMessageFill(name ? name : "", fill);
}

int c_GameSaveLinks::LastCloudProgress() { return g_Vantor ? g_Vantor->m_LastCloudProgress : 0; }

void c_GameSaveLinks::SetLastCloudProgress(int value) {
    if (g_Vantor) g_Vantor->m_LastCloudProgress = value;
}

bool c_GameSaveLinks::CloudSaveAllowed() {
    // The acquire load pairs with the release store in SetCloudSaveAllowed: a thread that reads
    // true here also sees what the storing thread wrote before it. Without g_Vantor the answer is
    // false.
    return g_Vantor && g_Vantor->m_CloudSaveAllowed.load(std::memory_order_acquire);
}

void c_GameSaveLinks::SetCloudSaveAllowed(bool value) {
    if (g_Vantor) g_Vantor->m_CloudSaveAllowed.store(value, std::memory_order_release);
}

void c_GameSaveLinks::SetCloudStatus(int status) {
    if (g_Vantor) g_Vantor->SetCloudStatus(status);
}

void c_GameSaveLinks::CalculateScales() { Vantor::CalculateScales(); }

void c_GameSaveLinks::CloudSave(const char* slot, const std::vector<uint8_t>& blob) {
    // The size is narrowed to int, so the blob must stay below 2 GB; an empty one is passed on
    // with size 0.
    c_Cloud::Save(slot, blob.data(), static_cast<int>(blob.size()));
}

void c_GameSaveLinks::RemoveCharacterSheets(const char* sex) {
    // sex is appended to a std::string and must not be null. It has to match the prefix used when
    // adding, or other files are named.
    for (const char* sheet : kSheets)
        vx::SpriteFrameCache::instance().removeSpriteFramesFromFile(std::string("tolm_res/") + sex + "_" + sheet + ".plist");
}

void c_GameSaveLinks::AddCharacterSheets(const char* sex) {
    for (const char* sheet : kSheets)
        vx::SpriteFrameCache::instance().addSpriteFramesWithFile(std::string("tolm_res/") + sex + "_" + sheet + ".plist");
}
