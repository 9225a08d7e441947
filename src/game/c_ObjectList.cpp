#include "game/c_ObjectList.h"

c_ObjectList::c_ObjectList(int id) : id(id) {}
void c_ObjectList::Init(const char*, const char*, const char*, int, int, bool, int, int, bool, bool, bool, const char*,
                        int) {}
int c_ObjectList::GetAmountOfBonus() const { return 0; }
vx::Rect c_ObjectList::DefaultBox(int, int) { return {}; }
vx::Rect c_ObjectList::ShrunkBox(int, int, int, int, int, int) { return {}; }
