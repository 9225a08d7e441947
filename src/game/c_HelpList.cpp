#include "game/c_HelpList.h"

c_HelpList::c_HelpList() = default;
void c_HelpList::init(int, const char*, const char*, int, int, int, int, int, int, int, int, int, int, int, int) {}
void c_HelpList::AddZoneCorner(int, int, int, int) {}
void c_HelpList::AddHelpLocation(int, int, int) {}
