#include "game/c_MonsterList.h"

c_MonsterList::c_MonsterList(int id) : id(id) {}
void c_MonsterList::Init(const char*, const char*, const char*, double, double, int, int, int, int, float, bool, bool,
                         bool, bool, bool, bool, bool, bool, bool, bool, bool, bool) {}
void c_MonsterList::SetIs4Side(const char*, const char*, const char*, const char*, const char*, const char*) {}
void c_MonsterList::SetSounds(const char*, const char*) {}
void c_MonsterList::InitTiles(rapidxml::xml_node<>*) {}
void c_MonsterList::InitDrops(rapidxml::xml_node<>*) {}
void c_MonsterList::AddDrop(int, int, int) {}
const char* c_MonsterList::GetResource(int) const { return Resource.c_str(); }
const char* c_MonsterList::GetResourceMoving(int) const { return Resource.c_str(); }
int c_MonsterList::GetHP() const { return 0; }
int c_MonsterList::GetDamage() const { return 0; }
int c_MonsterList::GetExp() const { return 0; }
int c_MonsterList::Dropcurrency() const { return 0; }
s_Loot c_MonsterList::FindLoot() const { return {}; }
bool c_MonsterList::CanMoveTo(const char*) const { return false; }
float c_MonsterList::HPFactor(int) { return 1; }
float c_MonsterList::ExpFactor(int) { return 1; }
int c_MonsterList::BaseDamage(int) { return 40; }
