// One object spawn point of the object catalogue: which object comes back where on which map, and
// how soon after it was picked up. Plain record owned by its bucket of c_Game::m_ObjectSpawns. Its
// placed flag, position and timer live in the save (BigData::m_SpawnObjects at its id), so a
// rebuilt scene resumes where it was.
#pragma once

#include <string>
#include <vector>

#include <rapidxml.hpp>

class c_ObjectList;
struct s_SpawnState;

class c_SpawnList {
public:
    static constexpr int kBuckets = 10;
    static constexpr int kNever = 1000000000;

    explicit c_SpawnList(int id);

    // The bucket of a spawn id: id mod 9 below 5900, else 9.
    static int BucketOf(int id) { return id < 5900 ? id % 9 : 9; }

    // Map, object and file position; takes the saved position when the saved state says placed.
    // A file timer of -1 means never again, except for a night spawn, which keeps -1.
    void Init(const char* map, unsigned ObjectId, int posX, int posY, int timer, bool posRandom, bool night);
    // The same with the object's record already looked up (the catalogue reader has it at hand).
    void Init(const char* map, c_ObjectList* type, int posX, int posY, int timer, bool posRandom, bool night);
    // Adds the tile names of the tilePossible children (the first one and every later child).
    void InitTiles(rapidxml::xml_node<>* spawn);
    void InitCorner(int topleftX, int topleftY, int bottomrightX, int bottomrightY);

    // Counts the spawn down (while it waits) and places the object once due.
    void update(float dt);
    // Places the object on the current map when every test passes.
    void Spawn();
    // The object left the map: the spawn waits for its timer again.
    void HasBeenPickedUp();

    // The saved state of this spawn (the id is checked when the file is read).
    s_SpawnState& Saved() const;

    std::string map;           // name of the spawn's map
    int ObjectId = 0;          // object placed
    int id = 0;                // spawn id 0..5999
    int posX = 0;              // tile of the object (its current one once placed)
    int posY = 0;
    int timer = 0;             // seconds until it comes back; kNever never; -1 (night) at once
    int topleftX = 0;          // rectangle of a random placement (with m_HasCorner)
    int topleftY = 0;
    int bottomrightX = 0;
    int bottomrightY = 0;
    int Condition = -1;        // world condition that must be set; -1 none
    bool m_HasCorner = false;
    float m_Remaining = 0;     // seconds until the next spawn
    bool posRandom = false;    // a random allowed tile instead of (posX, posY)
    bool Time = false;         // spawns only at night
    int ChallengeLevel = 0;    // spawns only at this challenge level or above
    std::vector<std::string> m_Tiles;  // tile names a random placement may use
    bool IsSecret = false;
    c_ObjectList* m_ObjectType = nullptr;  // the catalogue record of ObjectId (not owned)

private:
    bool m_Raised = false;          // the object id of the 50..68 range was moved up already
    bool m_ReportedUnknown = false;  // a raised id without a catalogue record was reported
};
