/*
 * Provides a menu screen made by c_ScreenFactory whose init and update hand straight on to c_Menu;
 * init returns true whatever c_Menu::init does, and SkipIntro is empty.
 */
#include "core/ui/c_ConfirmReset.h"

#include "core/c_ScreenFactory.h"

c_Scene* c_ConfirmReset::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_ConfirmReset>(name, value, value2);
}
c_ConfirmReset::c_ConfirmReset(const char* name) : c_Menu(name) {}
c_ConfirmReset::~c_ConfirmReset() = default;
void c_ConfirmReset::update(float dt) { c_Menu::update(dt); }
bool c_ConfirmReset::init(int value, int value2) {
    c_Menu::init(value, value2);
    return true;
}
void c_ConfirmReset::SkipIntro() {}
