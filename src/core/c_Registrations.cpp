/*
 * Runs the two framework registrations first, then ties the name "mainmenu" to the creator
 * c_MainMenu::create.
 */
#include "core/c_Registrations.h"

#include "core/c_ScreenFactory.h"
#include "core/ui/c_ActionRouter.h"
#include "screens/story/c_MainMenu.h"

void RegisterScreensAndActions() {
    c_ScreenFactory::RegisterFramework();
    c_ActionRouter::RegisterFramework();

    // Front end.
    c_ScreenFactory::Register("mainmenu", &c_MainMenu::create);
}
