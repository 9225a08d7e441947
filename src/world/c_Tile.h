// One cell of a map: what the application core reads of it (the monster standing on it).
#pragma once

class c_MapMonster;
class c_MapObject;

class c_Tile {
public:
    virtual ~c_Tile() = default;
    c_MapMonster* m_Monster = nullptr;

    // What spawns and drops test of a cell.
    int m_TileNumber = 0;            // the number of the tile's name ("tile_<n>"); 0 unnamed
    c_MapObject* m_Object = nullptr;  // the object lying on it (owned)
    signed char block = 0;           // 0 walk, 1 and 5 blocked, 2..4 water kinds, 6 and 7 impassable
    bool m_IsTransition = false;     // an exit
    bool nocrossnorth = false;       // walls by direction
    bool nocrosseast = false;
    bool nocrosssouth = false;
    bool nocrosswest = false;
};
