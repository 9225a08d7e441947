/*
 * Builds a seed slot that knows its id and starts empty.
 */
#include "game/c_SeedList.h"

c_SeedList::c_SeedList(int slot) : m_Id(slot) {}
void c_SeedList::Init() {}
void c_SeedList::update(float) {}
int c_SeedList::GetTile() const { return 0; }
