#include "screens/popup/PopupScreens.h"

#include "core/c_ScreenFactory.h"
#include "screens/popup/c_ConfirmReset.h"
#include "screens/popup/c_PopUpBackupRestore.h"

void RegisterPopupScreens() {
    for (const std::string& name : c_ConfirmReset::PopupNames()) c_ScreenFactory::Register(name, &c_ConfirmReset::create);
    RegisterBackupScreens();
}
