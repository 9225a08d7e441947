// What an object spawn point and a monster spawn point have in common: a map, a tile or a random
// tile of a rectangle, a timer until the next appearance that the save keeps, and the conditions
// that hold it back (night only, a world condition, a challenge level). Each frame a waiting spawn
// counts down and tries to place its object or monster.
#pragma once

#include <string>

struct s_SpawnState;

class c_SpawnPoint {
public:
    static constexpr int kBuckets = 10;
    static constexpr int kNever = 1000000000;

    explicit c_SpawnPoint(int id) : id(id) {}
    virtual ~c_SpawnPoint() = default;

    void InitCorner(int topleftX, int topleftY, int bottomrightX, int bottomrightY);
    // The map name a spawn keeps of the name the file gives: at most 49 characters (empty: none).
    static std::string MapName(const char* name);

    // Counts the spawn down while it waits and places its object or monster once allowed.
    void update(float dt);

    // The saved state of this spawn (the id is checked when the file is read).
    virtual s_SpawnState& Saved() const = 0;

    std::string map;           // name of the spawn's map
    int id = 0;                // spawn id 0..5999
    int posX = 0;              // tile of the object or monster (its current one once placed)
    int posY = 0;
    int timer = 0;             // seconds until it comes back; kNever never
    float m_Remaining = 0;     // seconds until the next spawn
    bool posRandom = false;    // a random allowed tile instead of (posX, posY)
    int Condition = -1;        // world condition that must be set; -1 none
    bool Time = false;         // spawns only at night
    int ChallengeLevel = 0;    // spawns only at this challenge level or above
    int topleftX = 0;          // rectangle of a random placement (with m_HasCorner)
    int topleftY = 0;
    int bottomrightX = 0;
    int bottomrightY = 0;
    bool m_HasCorner = false;

protected:
    // The game clock says night (from 22:00 to 04:00).
    static bool IsNight();
    // Whether the spawn may place anything now that its timer ran (true by default).
    virtual bool MayPlace() const { return true; }
    // Places the object or monster when every test passes.
    virtual void Place() = 0;
};
