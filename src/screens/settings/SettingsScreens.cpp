/*
 * Makes the settings screens available by name and connects their button actions to them. Handlers
 * look up the top screen when they run, so they hold no pointer to a screen that may have closed.
 */
#include "screens/settings/SettingsScreens.h"

#include "base/Director.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sound.h"
#include "core/ui/c_ActionRouter.h"
#include "core/ui/c_InterfaceTouch.h"
#include "save/c_UserData.h"
#include "screens/settings/c_MainSettings.h"
#include "screens/settings/c_MenuLanguage.h"
#include "screens/settings/c_MovementSelection.h"

void RegisterSettingsScreens() {
    using R = c_ActionRouter;
    // Both names create the same class; the name passed to create tells the layouts apart.
    c_ScreenFactory::Register("mainsettings", &c_MainSettings::create);
    c_ScreenFactory::Register("gamesettings", &c_MainSettings::create);
    c_ScreenFactory::Register("movementselection", &c_MovementSelection::create);
    c_ScreenFactory::Register("languageselection", &c_MenuLanguage::create);

    // Runs while the button is held, passing on its parameter and the touch's x.
    R::RegisterHold("AdjustScale", [](const s_TouchContext& c) {
        if (auto* s = R::TopScreenAs<c_MovementSelection>()) s->AdjustScale(c.button->Parameter1, c.x);
        return true;
    });
    // The scale was already set during the hold, so the release is only used up.
    R::RegisterRelease("AdjustScale", [](const s_TouchContext&) { return e_Release::Consumed; });
    R::RegisterRelease("AcceptMovementSystem", [](const s_TouchContext&) {
        c_MovementSelection::AcceptMovementSystem();
        if (g_Sound) g_Sound->playSound("sound_menu_click", 100);
        return e_Release::Consumed;
    });
    R::RegisterRelease("AcceptLanguage", [](const s_TouchContext&) {
        if (auto* s = R::TopScreenAs<c_MenuLanguage>()) s->Accept();
        if (g_Sound) g_Sound->playSound("sound_menu_click", 100);
        return e_Release::Consumed;
    });
    // The game is saved before the program ends: quitting never loses the last minutes.
    R::RegisterRelease("Exit", [](const s_TouchContext&) {
        if (g_Sound) g_Sound->playSound("sound_menu_click", 100);
        if (g_UserData) g_UserData->SaveUserData();
        // Must stay after the save, which needs the game's data still in place.
        vx::Director::getInstance()->end();
        return e_Release::NotConsumed;
    });
}
