// One monster type of the monster catalogue: what the framework reads to tell whether a monster
// may be attacked.
#pragma once

class c_MonsterList {
public:
    int id = 0;
    bool chicken = false;
    bool animal = false;
};
