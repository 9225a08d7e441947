#include "core/ui/c_ActionRouter.h"

bool g_TouchProcessed = false;

void c_ActionRouter::RegisterRelease(const std::string&, ReleaseHandler, bool) {}
void c_ActionRouter::RegisterHold(const std::string&, HoldHandler) {}
void c_ActionRouter::Unregister(const std::string&) {}
bool c_ActionRouter::IsKnown(const std::string&) { return false; }
void c_ActionRouter::RegisterFramework() {}
void c_ActionRouter::RouteTouches(c_Interface*, float) {}
float* c_ActionRouter::HoldTimer() { return nullptr; }
bool c_ActionRouter::MovedAtLeast(int, int) { return false; }
bool c_ActionRouter::RunHold(const std::string&, const s_TouchContext&) { return false; }
bool c_ActionRouter::HasReleaseHandler(const std::string&) { return false; }
e_Release c_ActionRouter::RunRelease(const std::string&, const s_TouchContext&) { return e_Release::NotTaken; }
c_Scene* c_ActionRouter::TopScreen() { return nullptr; }
c_Scene* c_ActionRouter::OpenScreen(const char*) { return nullptr; }

#include "core/ui/c_Interface.h"
#include "core/ui/c_InterfaceTouch.h"

void c_Interface::RouteTouches(float dt) { c_ActionRouter::RouteTouches(this, dt); }
bool c_InterfaceTouch::CheckforTouch(int, int, int, float) { return false; }
