#include "game/c_SpawnMonster.h"

#include "save/BigData.h"

namespace {
s_SpawnState g_none{};
}

c_SpawnMonster::c_SpawnMonster(int id) : id(id) {}
void c_SpawnMonster::Init(const char*, unsigned, int, int, int, bool, bool, bool, bool, int) {}
void c_SpawnMonster::InitCorner(int, int, int, int) {}
void c_SpawnMonster::update(float) {}
void c_SpawnMonster::Spawn(bool) {}
bool c_SpawnMonster::CanDropTo(int, int, int, int) const { return false; }
void c_SpawnMonster::StopSpawning() {}
bool c_SpawnMonster::HasBeenKilled(int, int, bool) { return false; }
s_SpawnState& c_SpawnMonster::Saved() const { return g_none; }
