// One hint of "tolm_scenes/help.data": its two text keys, what makes it available, what marks it
// done, its zone and its map locations. Plain record owned by c_Game::m_Helps (by id). Whether it
// was completed lives in the save (BigData::m_HelpCompleted).
#pragma once

#include <memory>
#include <string>
#include <vector>

class c_HelpList {
public:
    struct s_Location {
        int X = 0;
        int Y = 0;
        int Size = 0;
    };

    c_HelpList();

    // Null keys stay null; -1 marks an unused trigger or completion id.
    void init(int id, const char* text1, const char* text2, int triggerObject, int triggerQuest, int triggerMonster,
              int triggerCondition, int triggerZone, int triggerHelp, int completedObject, int completedQuest,
              int completedMonster, int completedCondition, int completedZone, int completedSpawn);
    void AddZoneCorner(int TopLeftX, int TopLeftY, int BottomRightX, int BottomRightY);
    void AddHelpLocation(int X, int Y, int Size);

    // Whether the hint is listed yet, and whether it is done; both read the save only, except that
    // the completion of hint object 823 sets world condition 156 (saved) when it is not yet set.
    // An id the rules would index a table with but that lies outside it skips its rule, told once.
    bool IsReady() const;
    bool IsCompleted() const;
    // Forgets which bad ids were told (a new catalogue, a test).
    static void ForgetReports();

    int m_Id = 0;
    std::unique_ptr<std::string> m_Text1;  // title key; null when absent
    std::unique_ptr<std::string> m_Text2;  // explanation key; null when absent
    int m_TriggerObject = -1;
    int m_TriggerQuest = -1;
    int m_TriggerMonster = -1;
    int m_TriggerCondition = -1;
    int m_TriggerHelp = -1;
    int m_TriggerZone = -1;
    int m_CompletedObject = -1;
    int m_CompletedQuest = -1;
    int m_CompletedMonster = -1;
    int m_CompletedCondition = -1;
    int m_CompletedZone = -1;
    int m_CompletedSpawn = -1;
    int m_ZoneCorner[4] = {-1, -1, -1, -1};  // TopLeftX, TopLeftY, BottomRightX, BottomRightY (tiles)
    std::vector<s_Location> m_Locations;
};
