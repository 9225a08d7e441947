#include "game/c_HelpList.h"

c_HelpList::c_HelpList() = default;

void c_HelpList::init(int helpId, const char* text1, const char* text2, int triggerObject, int triggerQuest,
                      int triggerMonster, int triggerCondition, int triggerZone, int triggerHelp,
                      int completedObject, int completedQuest, int completedMonster, int completedCondition,
                      int completedZone, int completedSpawn) {
    m_Id = helpId;
    m_Text1 = text1 ? std::make_unique<std::string>(text1) : nullptr;
    m_Text2 = text2 ? std::make_unique<std::string>(text2) : nullptr;
    m_TriggerObject = triggerObject;
    m_TriggerQuest = triggerQuest;
    m_TriggerMonster = triggerMonster;
    m_TriggerCondition = triggerCondition;
    m_TriggerZone = triggerZone;
    m_TriggerHelp = triggerHelp;
    m_CompletedObject = completedObject;
    m_CompletedQuest = completedQuest;
    m_CompletedMonster = completedMonster;
    m_CompletedCondition = completedCondition;
    m_CompletedZone = completedZone;
    m_CompletedSpawn = completedSpawn;
}

void c_HelpList::AddZoneCorner(int x1, int y1, int x2, int y2) {
    m_ZoneCorner[0] = x1;
    m_ZoneCorner[1] = y1;
    m_ZoneCorner[2] = x2;
    m_ZoneCorner[3] = y2;
}

void c_HelpList::AddHelpLocation(int x, int y, int size) { m_Locations.push_back({x, y, size}); }
