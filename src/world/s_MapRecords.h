// The small records a map keeps from its map file: the markers of the map screens, the ambient
// sound zones and the music zones.
#pragma once

#include <cstdint>
#include <string>

// An experience or gold marker of the map screens.
struct s_MapLocation {
    int Level = 0;
    int PosX = 0;
    int PosY = 0;
    int Size = 0;
};

// An ambient sound zone: a sound played now and then while the player is inside the rectangle.
struct s_RandomSound {
    std::string name;        // at most 99 characters
    float countdown = 0;     // seconds until it plays next
    int timer = 0;           // seconds between plays
    float x = 0;             // rectangle in cells
    float y = 0;
    float width = 0;
    float height = 0;
    uint8_t Volume = 0;
    uint8_t groundType = 0;  // 0 ground, 1 water; read on the outside map only
};

// A music zone of the outside map.
struct s_MainMapMusic {
    std::string name;
    uint8_t groundType = 0;  // 0 ground, 1 water
    float x = 0;             // rectangle in cells
    float y = 0;
    float width = 0;
    float height = 0;
    int Volume = 0;
};
