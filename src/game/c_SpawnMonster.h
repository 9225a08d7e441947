// One monster spawn point: which monster type it spawns.
#pragma once

class c_SpawnMonster {
public:
    int id = 0;
    int MonsterId = 0;
};
