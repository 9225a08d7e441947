// The tables of the game data file: where each inner map's entrance lies on the main map, and
// where the secret chests are.
#pragma once

#include <cstdint>
#include <string>

struct s_MapEntranceInfo {
    int16_t id = 0;    // inner map id 0..169, the index of the entry
    std::string Name;  // file name of the inner map; empty when the file names none
    int PosX = 0;      // entrance tile on the main map
    int PosY = 0;
};

struct s_SecretChest {
    int condition = 0;  // world condition flag of the chest
    int MapID = 0;
    int PosX = 0;
    int PosY = 0;
};
