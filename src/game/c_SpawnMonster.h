// One monster spawn point: which monster type appears where on which map, when it comes back after
// a kill, and what a kill leaves behind (loot, gold, story events). Plain record owned by its bucket
// of c_Game::m_MonsterSpawns; its alive flag, position and timer live in the save
// (BigData::m_SpawnMonsters at its id).
#pragma once

#include <string>

struct s_SpawnState;

class c_SpawnMonster {
public:
    static constexpr int kBuckets = 10;
    static constexpr int kNever = 1000000000;

    explicit c_SpawnMonster(int id = 0);

    // Map, type, file position and flags; takes the saved position when the saved state says alive.
    // A file timer of -1 means never again.
    void Init(const char* map, unsigned MonsterId, int posX, int posY, int timer, bool posRandom, bool NoMove,
              bool NoWander, bool night, int ChallengeLevel);
    void InitCorner(int topleftX, int topleftY, int bottomrightX, int bottomrightY);

    void update(float dt);
    // Creates the monster on the current map when every test passes (force: also by day).
    void Spawn(bool force);
    // Whether a drop may go from (col, row) to the neighbour (col + dx, row + dy).
    bool CanDropTo(int col, int row, int dx, int dy) const;
    // The spawn never comes back.
    void StopSpawning();
    // The monster left the map from (col, row): killed (removed false: loot, gold, kill events) or
    // taken away (removed true). True when the loot went straight to the inventory.
    bool HasBeenKilled(int col, int row, bool removed);

    s_SpawnState& Saved() const;

    std::string map;            // name of the spawn's map
    int MonsterId = 0;          // monster type
    int id = 0;                 // spawn id 0..5999
    int posX = 0;               // tile of the monster (its current one once alive)
    int posY = 0;
    int timer = 0;              // seconds until it comes back after a kill; kNever never
    float m_Remaining = 0;      // seconds until the next spawn
    bool posRandom = false;
    bool NoMove = false;
    bool NoWander = false;
    int Condition = -1;         // world condition that must be set; -1 none
    bool Time = false;          // spawns only at night
    int ChallengeLevel = 0;
    int topleftX = 0;
    int topleftY = 0;
    int bottomrightX = 0;
    int bottomrightY = 0;
    bool m_HasCorner = false;
};
