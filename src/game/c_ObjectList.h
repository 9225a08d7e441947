// One object of the object catalogue "tolm_scenes/objects.data": the record the framework reads
// (its kind). The catalogue reader fills in the rest.
#pragma once

#include <string>

class c_ObjectList {
public:
    int id = 0;
    // 1 and 4: placed on condition tiles; 2: food; 25: mana potion.
    int Type = 0;
    int heal = 0;
    std::string Resource;
    std::string ResourceIcon;
    int Chapter = 0;
};
