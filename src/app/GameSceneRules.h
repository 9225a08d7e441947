// Small reads and requests the gameplay scene's rules share: world conditions, quests, owned
// objects, the player's light, screens asked of the scene manager.
#pragma once

#include <string>

#include "core/Statistics.h"
#include "core/c_SceneManager.h"
#include "save/c_UserData.h"

namespace scene {

inline bool condition(int id) { return g_UserData && g_UserData->HasCondition(id); }
inline bool questDone(int id) {
    return g_UserData && id >= 0 && id < BigData::kQuests && g_UserData->m_BigData.m_QuestCompleted[id] != 0;
}
inline void clearQuest(int id) {
    if (g_UserData && id >= 0 && id < BigData::kQuests) g_UserData->m_BigData.m_QuestCompleted[id] = 0;
}
inline bool tutorialSeen(int id) {
    return g_UserData && id >= 0 && id < BigData::kTutorials && g_UserData->m_BigData.m_TutorialSeen[id] != 0;
}
// The raw owned count: -1 never owned, 0 owned before.
inline int owned(int object) {
    return g_UserData && object >= 0 && object < BigData::kObjects ? g_UserData->m_BigData.m_NbInventory[object] : -1;
}
inline int count(int object) { return g_UserData ? g_UserData->GetNbInventory(object) : 0; }
inline bool introCompleted() { return g_UserData && g_UserData->IntroCompleted; }
// Set with a save, removed with or without one.
inline void setCondition(int id) {
    if (g_UserData) g_UserData->SetCondition(id, false);
}

inline void push(const char* screen, int value, int value2 = 0, bool keepUnder = false) {
    if (g_SceneManager) g_SceneManager->PushMenu(screen, value, value2, keepUnder, nullptr);
}
inline void dialog(int id) { push("dialog", id); }
inline void popMenu() {
    if (g_SceneManager) g_SceneManager->PopMenu(1);
}

inline void report(const char* statistic, const std::string& what) { SendStatistic(statistic, what); }

// A cave without light: no candle (603), no lantern (619) and no light spell running.
inline bool darkCave(int mapType) {
    return mapType == 1 && count(603) <= 0 && count(619) <= 0 && g_UserData && g_UserData->LightTimeLeft <= 0;
}

}  // namespace scene
