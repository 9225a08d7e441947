// A monster on the map: what the application core reads of it.
#pragma once

class c_SpawnMonster;

class c_MapMonster {
public:
    virtual ~c_MapMonster() = default;
    c_SpawnMonster* m_SpawnMonster = nullptr;
    int m_Hp = 0;
};
