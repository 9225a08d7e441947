// One character of "tolm_scenes/NPC.data": images, name, the quests it gives in order, its shop or
// converter entries and where the main map shows it. Plain record owned by c_Game::m_NPCs, where
// its index is its id.
#pragma once

#include <string>
#include <vector>

class c_NPC {
public:
    struct s_ShopEntry {
        int item = 0;
        int cost = 0;
    };
    enum e_ShopKind { kNoShop = 0, kShop = 1, kConverter = 2 };

    explicit c_NPC(int id);

    void Init(const char* Resource, const char* Name, const char* Bubble, int MainMapLocationX,
              int MainMapLocationY, int Currency);
    void Init(const char* Resource, const char* SecondResource, int Condition, const char* Name, const char* Bubble,
              int MainMapLocationX, int MainMapLocationY, int Currency);
    // Appends a quest id and makes this NPC the quest's giver.
    void AddQuest(int quest);
    // Appends a shop (kind 1) or converter (kind 2) entry; some shops stay closed until their quest
    // is done.
    void AddShop(int item, int cost, int kind);

    // SecondResource once Condition is set, else Resource.
    const char* GetResource() const;
    // The first quest of the list that is ready; -1 when none.
    int GetQuest() const;
    // The titled quest the NPC is on now (the journal's current task); 0 when none.
    int GetCurrentQuest() const;
    // An open quest that is not repeatable and has a reward.
    bool HasOptionalNotCompleted() const;
    // No entries, or every entry's object at its Max.
    bool IsShopEmpty() const;

    int id = 0;                      // index in c_Game::m_NPCs
    std::string Resource;            // image name
    std::string SecondResource;      // image once Condition is set; empty when absent
    std::string Name;                // text key of the name
    int Bubble = 1;                  // speech-bubble side: 0 left, 1 right
    std::vector<int> m_Quests;       // quest ids, file order
    std::vector<s_ShopEntry> m_Shop; // shop entries, then converter entries, file order
    int Currency = 0;                // currency object of the shop (150 gold)
    int Condition = -1;              // world condition for SecondResource; -1 none
    int m_ShopKind = kNoShop;
    bool Board = false;              // a notice board
    int MainMapLocationX = 0;
    int MainMapLocationY = 0;
    int MapID = 0;                   // map the NPC stands on
};
