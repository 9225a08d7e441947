/*
 * Connects popup names to the functions that create them, and action names to what a released
 * touch does. RegisterPopupScreens is the entry point and must run before these popups are opened
 * by name.
 */
#include "screens/popup/PopupScreens.h"

#include "core/c_ScreenFactory.h"
#include "core/ui/c_ActionRouter.h"
#include "screens/popup/c_ConfirmReset.h"
#include "screens/popup/c_Pause.h"
#include "screens/popup/c_PopUpBackupRestore.h"
#include "screens/popup/c_PopUpDie.h"

namespace {

// The pause popup's close button and the death popup's two answers.
void registerPauseAndDeath() {
    using R = c_ActionRouter;
    // The popup is looked up at the moment of release. The touch is consumed even when no pause
    // popup is open.
    R::RegisterRelease("ClosePause", [](const s_TouchContext&) {
        if (auto* pause = R::OpenScreenAs<c_Pause>("paused")) pause->Close();
        return e_Release::Consumed;
    });
    R::RegisterRelease("ReviveDiamond", [](const s_TouchContext&) {
        c_PopUpDie::Revive();
        // Unlike the other two actions, this one reports the release as not consumed.
        return e_Release::NotConsumed;
    });
    R::RegisterRelease("NotRevive", [](const s_TouchContext&) {
        c_PopUpDie::GiveUp();
        return e_Release::Consumed;
    });
}

}  // namespace

void RegisterPopupScreens() {
    // All these names share one create function, and the name passed to it tells them apart.
    for (const std::string& name : c_ConfirmReset::PopupNames()) c_ScreenFactory::Register(name, &c_ConfirmReset::create);
    c_ScreenFactory::Register("paused", &c_Pause::create);
    c_ScreenFactory::Register("popupdiewatchmovie", &c_PopUpDie::create);
    registerPauseAndDeath();
    RegisterBackupScreens();
}
