/*
 * Registration is a flat run of calls: the framework's own screens and actions, then each group of
 * screens, then the one online action defined here. The links are three objects, each handed to
 * its base class as the current one, which lets lower layers call the game without including its
 * headers.
 */
#include "app/c_Registrations.h"

#include "app/Vantor.h"
#include "app/c_GameCatalogueLinks.h"
#include "app/c_GameFrameworkLinks.h"
#include "app/c_GameSaveLinks.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sound.h"
#include "core/ui/c_ActionRouter.h"
#include "screens/chapter/ChapterScreens.h"
#include "screens/craft/CraftScreens.h"
#include "screens/hud/HudScreens.h"
#include "screens/inventory/InventoryScreens.h"
#include "screens/journal/JournalScreens.h"
#include "screens/magic/MagicScreens.h"
#include "screens/map/MapScreens.h"
#include "screens/popup/PopupScreens.h"
#include "screens/shop/ShopScreens.h"
#include "screens/settings/SettingsScreens.h"
#include "screens/story/StoryScreens.h"
#include "screens/tutorial/TutorialScreens.h"

namespace {

// The score is sent by the boot scene, which holds the connection to the game server.
void registerOnlineActions() {
    // The steps run in order: score, menu, sound. Each global is checked on its own, so a null one
    // skips just its own step and the release still counts as consumed. The lambda captures
    // nothing, so it can outlive this function.
    c_ActionRouter::RegisterRelease("SendScore", [](const s_TouchContext&) {
        if (g_Vantor) g_Vantor->SendScore();
        if (g_SceneManager) g_SceneManager->PopMenu(1);
        if (g_Sound) g_Sound->playSound("sound_menu_click", 100);
        return e_Release::Consumed;
    });
}

}  // namespace

void RegisterScreensAndActions() {
    c_ScreenFactory::RegisterFramework();
    c_ActionRouter::RegisterFramework();
    RegisterPopupScreens();
    RegisterHudScreens();
    RegisterCraftScreens();
    RegisterInventoryScreens();
    RegisterStoryScreens();
    RegisterJournalScreens();
    RegisterMagicScreens();
    RegisterMapScreens();
    RegisterTutorialScreens();
    RegisterChapterScreens();
    RegisterShopScreens();
    RegisterSettingsScreens();
    registerOnlineActions();
}

void InstallGameLinks() {
    // The links are handed over by address, so they must outlive this call. As function statics
    // they are built on the first call, and a second call installs the same objects again.
    static c_GameFrameworkLinks framework;
    static c_GameSaveLinks save;
    static c_GameCatalogueLinks catalogue;
    c_FrameworkLinks::setCurrent(&framework);
    c_SaveLinks::setCurrent(&save);
    c_CatalogueLinks::setCurrent(&catalogue);
}
