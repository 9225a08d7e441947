#include "screens/hud/c_MainInterface.h"

c_MainInterface::c_MainInterface(const char* name) : c_Interface(name) {}
c_MainInterface::~c_MainInterface() = default;
void c_MainInterface::ShowItems() {}
void c_MainInterface::UpdateHeart(bool) {}
void c_MainInterface::Eat(int) {}
void c_MainInterface::ShowDiamondReward(int, bool) {}
void c_MainInterface::SetSpellInterface() {}
