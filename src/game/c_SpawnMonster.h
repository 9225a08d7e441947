// One monster spawn point: which monster type appears where on which map, when it comes back after
// a kill, and what a kill leaves behind (loot, gold, story events). Plain record listed by id in its
// bucket of c_Game::m_MonsterSpawns and kept in c_Game::m_MonsterSpawnRecords when the catalogue
// reader made it; its alive flag, position and timer live in the save (BigData::m_SpawnMonsters).
#pragma once

#include <string>

#include "game/c_SpawnPoint.h"

class c_MonsterList;
class c_ObjectList;

class c_SpawnMonster : public c_SpawnPoint {
public:
    explicit c_SpawnMonster(int id = 0);

    // Map (the name as c_SpawnPoint::MapName cuts it), type, file position and flags; takes the saved
    // position when the saved state says alive. A file timer of -1 means never again.
    void Init(const std::string& mapName, unsigned MonsterId, int posX, int posY, int timer, bool posRandom, bool NoMove,
              bool NoWander, bool night, int ChallengeLevel);
    // Creates the monster on the current map when every test passes (force: also by day).
    void Spawn(bool force);
    // Whether a drop may go from (col, row) to the neighbour (col + dx, row + dy).
    bool CanDropTo(int col, int row, int dx, int dy) const;
    // The spawn never comes back.
    void StopSpawning();
    // The monster left the map from (col, row): killed (removed false: loot, gold, kill events) or
    // taken away (removed true). True when the loot went straight to the inventory.
    bool HasBeenKilled(int col, int row, bool removed);

    s_SpawnState& Saved() const override;

    int MonsterId = 0;          // monster type
    bool NoMove = false;
    bool NoWander = false;

protected:
    void Place() override { Spawn(false); }

private:
    // What a kill leaves behind, in this order.
    void StartRespawnTimer(bool removed);
    // Loot that goes straight to the inventory, shown floating up from (col, row); false when the
    // kill gives nothing at all (the loot needs an object the player lacks).
    bool LootToInventory(c_ObjectList* loot, int amount, int col, int row);
    // Lays `amount` on (col, row) when it is free, else `besideAmount` on the first neighbour a drop
    // may reach; false when neither could take it.
    bool DropOnOrBeside(c_ObjectList* type, int col, int row, int amount, int besideAmount);
    void DropGold(const c_MonsterList* type, int col, int row);
    void RunKillEvents();
    void EndStorySpawns();
};
