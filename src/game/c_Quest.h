// One quest of "tolm_scenes/NPC.data": up to five conditions, a reward, a world condition set on
// completion, map locations and its texts. Plain record owned by c_Game::m_Quests. Whether it is
// done lives in the save (BigData::m_QuestCompleted).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class c_Quest {
public:
    static constexpr int kConditions = 5;

    // Condition type codes (the Type text of a Condition element).
    enum e_ConditionType {
        kNone = -1,
        kOwnItem = 0,
        kQuestCompleted = 1,
        kMonsterKilled = 2,
        kOutOfItem = 3,
        kConditionCompleted = 4,
        kTalkTo = 5,
        kNotQuestCompleted = 7,
    };
    // The code of a Type text; -1 when it is none of them.
    static int ConditionCode(const char* type);

    struct s_Location {
        int X = 0;
        int Y = 0;
        int Size = 0;
    };

    explicit c_Quest(int id);

    void Init(const char* Text, const char* name, int Next, bool Repeat, bool Self, bool Generic, int Level);
    void Init(const char* Text, int Next, bool Repeat, bool Self, bool Generic, int Level);
    // Stores a condition in the first free slot; a sixth one is ignored.
    void AddCondition(int type, int value, int quantity, bool DontRemove);
    // Object 50 is paid as gold (150, raised by 30 % twice), gold raised by 30 % once.
    void AddReward(int object, int quantity, bool DontGive);
    void AddQuestLocation(int x, int y, int size);

    // The localised text, wrapped for the dialog box, made on first use.
    const std::string& GetText();
    // The text wrapped as the dialog box shows it (every word the box wraps follows two spaces),
    // in the languages the bitmap fonts cover; otherwise unchanged.
    static std::string CreateString(const std::string& text);
    // The same wrap with the line count of a given measure of the box.
    static std::string WrapText(const std::string& text, const std::function<int(const std::string&)>& lineCount);

    // The quest can be completed now.
    bool IsReady();
    // Takes what the item conditions not marked DontRemove ask for.
    void RemoveItems();
    // Pays the reward.
    void GiveRewards();

    int id = 0;                                // quest id 0..999
    int Next = 0;                              // next quest of a chain
    std::unique_ptr<std::string> m_TextCache;  // null until the first GetText
    std::string Text;                          // text key
    int m_ConditionTypes[kConditions];         // codes; -1 empty (always holds)
    int m_ConditionValues[kConditions];
    int m_ConditionQuantities[kConditions];
    bool m_ConditionDontRemove[kConditions];
    bool Repeat = false;
    int m_RewardObject = -1;                   // -1 none
    int m_RewardQuantity = 0;
    bool m_RewardDontGive = false;
    int m_SetCondition = -1;                   // world condition set on completion; -1 none
    bool m_SetConditionDelay = false;
    int Progress = 0;
    int m_NPCId = -1;                          // -1 until an NPC lists the quest
    int Level = 0;
    std::unique_ptr<std::string> name;         // text key of the title; null: no title
    bool Self = false;
    bool Generic = false;
    bool DontShowBubble = false;
    std::vector<s_Location> m_Locations;       // file order

private:
    // Object 568 of the first condition stands for 612 once condition 224 is set.
    void ReplaceItem568();
    bool Holds(int slot) const;
};
