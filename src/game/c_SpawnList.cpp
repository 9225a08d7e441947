#include "game/c_SpawnList.h"

#include "save/BigData.h"

namespace {
s_SpawnState g_none{};
}

c_SpawnList::c_SpawnList(int id) : id(id) {}
int c_SpawnList::BucketOf(int id) { return id < 5900 ? id % 9 : 9; }
void c_SpawnList::Init(const char*, unsigned, int, int, int, bool, bool) {}
void c_SpawnList::InitTiles(rapidxml::xml_node<>*) {}
void c_SpawnList::InitCorner(int, int, int, int) {}
void c_SpawnList::update(float) {}
void c_SpawnList::Spawn() {}
void c_SpawnList::HasBeenPickedUp() {}
s_SpawnState& c_SpawnList::Saved() const { return g_none; }
