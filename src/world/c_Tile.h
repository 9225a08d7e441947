// One cell of a map: what the application core reads of it (the monster standing on it).
#pragma once

class c_MapMonster;

class c_Tile {
public:
    virtual ~c_Tile() = default;
    c_MapMonster* m_Monster = nullptr;
};
