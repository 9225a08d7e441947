// One object spawn point of the object catalogue: which object comes back where on which map, and
// how soon after it was picked up. Plain record owned by its bucket of c_Game::m_ObjectSpawns. Its
// placed flag, position and timer live in the save (BigData::m_SpawnObjects at its id), so a
// rebuilt scene resumes where it was.
#pragma once

#include <string>
#include <vector>

#include <rapidxml.hpp>

#include "game/c_SpawnPoint.h"

class c_ObjectList;

class c_SpawnList : public c_SpawnPoint {
public:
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

    // Places the object on the current map when every test passes.
    void Spawn();
    // The object left the map: the spawn waits for its timer again (a night spawn's timer of -1:
    // at once).
    void HasBeenPickedUp();

    s_SpawnState& Saved() const override;

    int ObjectId = 0;          // object placed
    std::vector<std::string> m_Tiles;  // tile names a random placement may use
    bool IsSecret = false;
    c_ObjectList* m_ObjectType = nullptr;  // the catalogue record of ObjectId (not owned)

protected:
    // Not while the player has gathered the object's most.
    bool MayPlace() const override;
    void Place() override { Spawn(); }

private:
    bool m_Raised = false;          // the object id of the 50..68 range was moved up already
    bool m_ReportedUnknown = false;  // a raised id without a catalogue record was reported
    bool m_ReportedNoTile = false;   // a random placement that found no free tile was reported
};
