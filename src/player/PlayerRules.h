// Small rules the player's actions share: facings, the player state's counters, the HUD's message
// box and sounds. Internal to the player's files.
#pragma once

#include <string>

#include "core/c_Localization.h"
#include "core/c_Sound.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "save/c_UserData.h"
#include "screens/hud/c_MainInterface.h"
#include "world/c_Map.h"
#include "world/c_Tile.h"

namespace playerrules {

constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};

inline const char* facingWord(int d) {
    constexpr const char* kFacing[4] = {"Arriere", "Droit", "Devant", "Gauche"};
    return d >= 0 && d < 4 ? kFacing[d] : "Devant";
}
// The animation name of a prefix such as "Arret_" for the facing.
inline std::string anim(const char* prefix, int d) { return std::string(prefix) + facingWord(d); }

inline c_Map* currentMap() { return g_Game ? g_Game->m_CurrentMap : nullptr; }
inline c_MainInterface* hud() { return g_Game ? g_Game->m_MainInterface : nullptr; }
inline c_ObjectList* object(int id) { return g_Game ? g_Game->FindObject(id) : nullptr; }
inline int kindOf(int id) {
    const c_ObjectList* o = object(id);
    return o ? o->Type : -1;
}

inline bool objectId(int id) { return id >= 0 && id < BigData::kObjects; }
// Ever owned: the raw count is not -1 (never owned).
inline bool everOwned(int id) {
    return g_UserData && objectId(id) && g_UserData->m_BigData.m_NbInventory[id] != -1;
}
inline int count(int id) { return g_UserData ? g_UserData->GetNbInventory(id) : 0; }
inline void add(int id, int amount) {
    if (g_UserData) g_UserData->AddInventory(id, amount, false);
}
// Lowers a count by one only when there is one: lowering a count of none would turn a never-owned
// object into an owned one.
inline bool takeOne(int id) {
    if (count(id) < 1) return false;
    add(id, -1);
    return true;
}
inline void gathered(int id, int amount) {
    if (!g_UserData) return;
    if (!objectId(id)) {
        g_UserData->SendStat("WrongGatherID", id);
        return;
    }
    g_UserData->AddGathered(id, amount);
}
inline bool questDone(int quest) {
    return g_UserData && quest >= 0 && quest < BigData::kQuests &&
           g_UserData->m_BigData.m_QuestCompleted[quest] != 0;
}
inline bool tutorialSeen(int t) {
    return g_UserData && t >= 0 && t < BigData::kTutorials && g_UserData->m_BigData.m_TutorialSeen[t] != 0;
}
inline bool hasCondition(int c) { return g_UserData && g_UserData->HasCondition(c); }
inline void sound(const char* name, int volume) {
    if (g_Sound) g_Sound->playSound(name, volume);
}
// The HUD's message box with the text of a catalogue key (and an object's icon, -1 none).
inline void explain(const char* key, int item, bool large = false) {
    if (c_MainInterface* h = hud())
        h->SetExplanation(g_Localization ? g_Localization->GetString(key) : " ", item, -1, large, false);
}
inline void stat(const char* name, int value) {
    if (g_UserData) g_UserData->SendStat(name, value);
}
inline const char* mapName() {
    static const std::string none;
    return currentMap() ? currentMap()->getName().c_str() : none.c_str();
}
inline bool tutorial(int trigger, int value) {
    return g_Game && g_Game->CheckForTutorial(trigger, value, 0, nullptr);
}

// The objects only the metal detector (or the buried-object puzzle) finds.
inline bool detectorKind(int id) {
    return id == 183 || id == 225 || id == 227 || id == 228 || id == 229 || id == 270 || id == 737;
}
inline bool water(const c_Tile* t) { return t && t->block >= 2 && t->block <= 4; }

// The tile's accepted condition, -1 when it has none or the value is not a condition id (a
// negative value would index the conditions before their start).
inline int acceptCondition(const c_Tile* t) {
    if (!t || !t->m_SpecialInfo) return -1;
    const int c = t->m_SpecialInfo->AcceptCondition;
    return c < 0 ? -1 : c;
}
// The single-condition tile the tile feeds, or null.
inline c_Tile* conditionTileOf(c_Tile* t) {
    c_Map* map = currentMap();
    return map && acceptCondition(t) != -1 ? map->GetConditionTile(t) : nullptr;
}
// A condition that is not met: an id out of the table counts as never met.
inline bool conditionUnmet(int c) { return c != -1 && (c >= BigData::kConditions || !hasCondition(c)); }

}  // namespace playerrules
