#include "screens/story/c_MainMenu.h"

#include "core/c_ScreenFactory.h"

c_MainMenu::c_MainMenu(const char* name) : c_Menu(name) {}
c_MainMenu::~c_MainMenu() = default;
c_Scene* c_MainMenu::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_MainMenu>(name, value, value2);
}
