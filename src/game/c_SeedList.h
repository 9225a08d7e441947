// One seed slot (a garden bed a map tile refers to by slot id). Plain record owned by
// c_Game::m_Seeds; what grows there and how long it still needs live in the save
// (BigData::m_SeedSlots at the slot id).
#pragma once

class c_SeedList {
public:
    static constexpr int kMaxTimer = 100;  // the saved remaining time is a byte; above 100 reads empty

    explicit c_SeedList(int slot);

    // Reads the slot back from the save.
    void Init();
    // Counts the growth down and writes the slot.
    void update(float dt);
    // The growth stage reached: 0 just after planting (and when grown or empty), rising towards
    // m_NbSteps.
    int GetTile() const;

    int m_ObjectId = 0;      // object that grows
    int m_Id = 0;            // slot id 0..49
    int m_NbSteps = 0;       // growth stages
    float m_Remaining = 0;   // seconds left
    int m_Total = 0;         // total seconds
    bool m_Empty = true;
};
