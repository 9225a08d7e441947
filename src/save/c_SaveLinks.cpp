#include "save/c_SaveLinks.h"

#include <string>
#include <type_traits>

#include "core/Vantor.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/ui/c_ConfirmReset.h"
#include "core/ui/c_Interface.h"
#include "game/c_Game.h"
#include "game/c_MonsterList.h"
#include "game/c_ObjectList.h"
#include "game/c_Quest.h"
#include "online/c_Cloud.h"
#include "render/SpriteFrameCache.h"
#include "screens/hud/c_MainInterface.h"
#include "world/c_Map.h"

namespace {

// The neighbours are built step by step: a field or operation is used as soon as its class has
// it, and until then the player state is told that nothing is there. The probes are templates so
// that a member a class does not have yet is no error.
template <typename T>
s_ObjectFacts factsOf(const T& o) {
    s_ObjectFacts f;
    f.found = true;
    if constexpr (requires { o.Type; }) f.Type = o.Type;
    if constexpr (requires { std::string(o.Label); }) f.Label = std::string(o.Label);
    if constexpr (requires { o.DontShowIfEmpty; }) f.DontShowIfEmpty = o.DontShowIfEmpty;
    if constexpr (requires { o.Max; }) f.Max = o.Max;
    if constexpr (requires { o.Damage; }) f.Damage = o.Damage;
    if constexpr (requires { o.DamRed; }) f.DamRed = o.DamRed;
    if constexpr (requires { o.Progress; }) f.Progress = o.Progress;
    if constexpr (requires { o.ProgressType; }) f.ProgressType = o.ProgressType;
    if constexpr (requires { o.SpeedIncrease; }) f.SpeedIncrease = o.SpeedIncrease;
    if constexpr (requires { o.AttackSpeedIncrease; }) f.AttackSpeedIncrease = o.AttackSpeedIncrease;
    if constexpr (requires { o.AmuletDam; }) f.AmuletDam = o.AmuletDam;
    if constexpr (requires { o.AmuletDef; }) f.AmuletDef = o.AmuletDef;
    if constexpr (requires { o.AmuletCrit; }) f.AmuletCrit = o.AmuletCrit;
    if constexpr (requires { o.AmuletSpeed; }) f.AmuletSpeed = o.AmuletSpeed;
    if constexpr (requires { o.AmuletCritDam; }) f.AmuletCritDam = o.AmuletCritDam;
    if constexpr (requires { o.AmuletAttSpeed; }) f.AmuletAttSpeed = o.AmuletAttSpeed;
    if constexpr (requires { o.AmuletInv; }) f.AmuletInv = o.AmuletInv;
    if constexpr (requires { o.AmuletHeal; }) f.AmuletHeal = o.AmuletHeal;
    if constexpr (requires { o.AmuletMana; }) f.AmuletMana = o.AmuletMana;
    return f;
}

template <typename Catalogue>
bool progressOf(const Catalogue& items, int id, int* progress) {
    auto it = items.find(id);
    if (it == items.end() || !it->second) return false;
    if constexpr (requires { it->second->Progress; }) *progress = it->second->Progress;
    return true;
}

template <typename G>
bool hasQuest(G& game, int id, int* progress) {
    if constexpr (requires { game.m_Quests.find(id); }) return progressOf(game.m_Quests, id, progress);
    return false;
}

template <typename G>
int* newItemSlot(G& game, int id) {
    if constexpr (requires { game.m_NewItem[id]; }) {
        if (id >= 0 && id < static_cast<int>(std::size(game.m_NewItem))) return &game.m_NewItem[id];
    }
    return nullptr;
}

template <typename G>
void setNewMapItem(G& game, int value) {
    if constexpr (requires { game.m_NewMapItem = value; }) game.m_NewMapItem = value;
}

template <typename G>
bool cheatMode(const G& game) {
    if constexpr (requires { game.m_CheatMode; }) return game.m_CheatMode;
    return false;
}

template <typename G>
std::string version(const G& game) {
    if constexpr (requires { std::string(game.m_Version); }) return std::string(game.m_Version);
    return {};
}

template <typename G>
bool knowsSpawn(G& game, int id) {
    if constexpr (requires { game.FindSpawn(id) != nullptr; }) return game.FindSpawn(id) != nullptr;
    return true;
}

template <typename G>
bool knowsMonsterSpawn(G& game, int id) {
    if constexpr (requires { game.FindMonsterSpawn(id) != nullptr; }) return game.FindMonsterSpawn(id) != nullptr;
    return true;
}

template <typename M>
void redrawNPCs(M* map) {
    if constexpr (requires { map->RedrawNPCs(); }) {
        if (map) map->RedrawNPCs();
    }
}

template <typename M>
void setConditionsTiles(M* map, int condition) {
    if constexpr (requires { map->SetConditionsTiles(condition, -1, false); }) {
        if (map) map->SetConditionsTiles(condition, -1, false);
    }
}

template <typename H>
void updateHeart(H* hud) {
    if constexpr (requires { hud->UpdateHeart(false); }) {
        if (hud) hud->UpdateHeart(false);
    }
}

const char* const kSheets[] = {"marche", "attack", "obtient", "work", "tools", "bow", "coucher"};

// The links to the real neighbours.
class c_GameLinks : public c_SaveLinks {
public:
    bool HasGame() override { return g_Game != nullptr; }
    s_ObjectFacts FindObject(int id) override {
        if (!g_Game) return {};
        auto it = g_Game->m_Objects.find(id);
        return it == g_Game->m_Objects.end() || !it->second ? s_ObjectFacts{} : factsOf(*it->second);
    }
    bool HasMonster(int id, int* progress) override {
        return g_Game && progressOf(g_Game->m_Monsters, id, progress);
    }
    bool HasQuest(int id, int* progress) override { return g_Game && hasQuest(*g_Game, id, progress); }
    int TotalProgress() override { return g_Game ? g_Game->m_TotalProgress : 0; }
    bool CheatMode() override { return g_Game && cheatMode(*g_Game); }
    std::string Version() override { return g_Game ? version(*g_Game) : std::string(); }
    int NewItem(int id) override {
        int* slot = g_Game ? newItemSlot(*g_Game, id) : nullptr;
        return slot ? *slot : 0;
    }
    void SetNewItem(int id, int value) override {
        if (int* slot = g_Game ? newItemSlot(*g_Game, id) : nullptr) *slot = value;
    }
    void SetNewMapItem(int value) override {
        if (g_Game) setNewMapItem(*g_Game, value);
    }
    bool KnowsSpawn(int id) override { return !g_Game || knowsSpawn(*g_Game, id); }
    bool KnowsMonsterSpawn(int id) override { return !g_Game || knowsMonsterSpawn(*g_Game, id); }
    void ReplaceGameScene() override {
        if (!g_SceneManager) return;
        c_Game* old = g_Game;
        c_Game* game = c_Game::create("game");
        if (!game) return;
        g_Game = game;
        g_SceneManager->ReplaceScene(game, old);
        game->init();
    }

    void RedrawNPCs() override {
        if (!g_Game) return;
        redrawNPCs(g_Game->m_CurrentMap);
        redrawNPCs(g_Game->m_MainMap);
    }
    void SetMainMapConditionsTiles(int condition) override {
        if (g_Game) setConditionsTiles(g_Game->m_MainMap, condition);
    }

    bool HasHud() override { return g_Game && g_Game->m_MainInterface; }
    void UpdateHeart() override {
        if (HasHud()) updateHeart(g_Game->m_MainInterface);
    }
    void ShowItems() override {
        if (HasHud()) g_Game->m_MainInterface->ShowItems();
    }
    void ShowExplanation(const std::string& text) override {
        if (HasHud()) g_Game->m_MainInterface->SetExplanation(text.c_str(), -1, -1, false, false);
    }
    std::string GetString(const char* key) override {
        return g_Localization ? std::string(g_Localization->GetString(key)) : std::string(key);
    }
    void ClearLastTouchItem() override { c_Interface::m_LastTouchItem = nullptr; }
    bool HasSceneManager() override { return g_SceneManager != nullptr; }
    void PushMenu(const char* name, int value, bool keepBelowVisible) override {
        if (g_SceneManager) g_SceneManager->PushMenu(name, value, 0, keepBelowVisible, nullptr);
    }
    void PushWarnings(const char* name, const char* next) override {
        if (g_SceneManager) g_SceneManager->PushMenu(name, 0, 0, false, next);
    }
    void SetPopupFill(const char* name, const std::string& fill) override {
        c_ConfirmReset::SetMessageFill(name ? name : "", fill);
    }

    int LastCloudProgress() override { return g_Vantor ? g_Vantor->m_LastCloudProgress : 0; }
    void SetLastCloudProgress(int value) override {
        if (g_Vantor) g_Vantor->m_LastCloudProgress = value;
    }
    bool CloudSaveAllowed() override { return g_Vantor && g_Vantor->m_CloudSaveAllowed.load(std::memory_order_acquire); }
    void SetCloudSaveAllowed(bool value) override {
        if (g_Vantor) g_Vantor->m_CloudSaveAllowed.store(value, std::memory_order_release);
    }
    void SetCloudStatus(int status) override {
        if (g_Vantor) g_Vantor->SetCloudStatus(status);
    }
    void CalculateScales() override { Vantor::CalculateScales(); }
    void CloudSave(const char* slot, const std::vector<uint8_t>& blob) override {
        c_Cloud::Save(slot, blob.data(), static_cast<int>(blob.size()));
    }
    void RemoveCharacterSheets(const char* sex) override {
        for (const char* sheet : kSheets)
            vx::SpriteFrameCache::instance().removeSpriteFramesFromFile(std::string("tolm_res/") + sex + "_" + sheet + ".plist");
    }
    void AddCharacterSheets(const char* sex) override {
        for (const char* sheet : kSheets)
            vx::SpriteFrameCache::instance().addSpriteFramesWithFile(std::string("tolm_res/") + sex + "_" + sheet + ".plist");
    }
};

c_GameLinks g_gameLinks;
c_SaveLinks* g_links = nullptr;

}  // namespace

c_SaveLinks& c_SaveLinks::current() { return g_links ? *g_links : g_gameLinks; }

void c_SaveLinks::setCurrent(c_SaveLinks* links) { g_links = links; }
