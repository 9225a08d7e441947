#include "game/c_TutorialList.h"

const char* const c_TutorialList::kTriggerNames[kTriggerCount] = {};
int c_TutorialList::TriggerCode(const char*) { return 0; }
c_TutorialList::c_TutorialList() = default;
void c_TutorialList::init(int, int, int, bool, bool, const char*) {}
void c_TutorialList::init(int, int, int, bool, bool, const char*, const char*, int, int, const char*) {}
void c_TutorialList::InitCorner(int, int, int, int) {}
