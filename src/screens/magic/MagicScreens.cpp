/*
 * Connects the magic screens to the rest of the program by name. RegisterMagicScreens gives the
 * scene factory a create function for each screen name and then installs the two button actions.
 * It has to run before a screen is requested by one of these names or a button with one of these
 * actions is released.
 */
#include "screens/magic/MagicScreens.h"

#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sprite.h"
#include "core/ui/c_ActionRouter.h"
#include "core/ui/c_InterfaceTouch.h"
#include "game/c_Game.h"
#include "screens/magic/MagicWidgets.h"
#include "screens/magic/c_LevelUp.h"
#include "screens/magic/c_MenuArrow.h"
#include "screens/magic/c_MenuSpell.h"
#include "screens/magic/c_MenuSpellSelect.h"
#include "screens/magic/c_SelectAmulet.h"
#include "screens/magic/c_SpellHelp.h"

namespace {

// A missing game counts as blocked, so a caller that gets false may use g_Game without testing it.
bool travelBlocked() {
    return !g_Game || g_Game->m_InTransit || (g_Game->m_CinemaBarTop && g_Game->m_CinemaBarTop->isVisible());
}

void registerActions() {
    using R = c_ActionRouter;
    R::RegisterRelease("EquipAmulet", [](const s_TouchContext& c) {
        // The tap is consumed even when the top screen is not the amulet choice; then nothing is
        // equipped.
        if (auto* s = R::TopScreenAs<c_SelectAmulet>()) s->EquipAmulet(c.button->Parameter1);
        return e_Release::Consumed;
    });
    // The confirmation of the first exit spell: back to the return point, paid there.
    R::RegisterRelease("Teleport", [](const s_TouchContext& c) {
        if (travelBlocked()) return e_Release::NotTaken;
        magic::Sound("sound_menu_click");
        // The confirmation closes only if Teleport reports success; otherwise it stays open,
        // though the tap is still consumed.
        if (g_Game->Teleport(c.button->Parameter1, 0, nullptr, false) && g_SceneManager) g_SceneManager->PopMenu(1);
        return e_Release::Consumed;
    });
}

}  // namespace

void RegisterMagicScreens() {
    c_ScreenFactory::Register("menuspell", &c_MenuSpell::create);
    c_ScreenFactory::Register("menuspellselect", &c_MenuSpellSelect::create);
    c_ScreenFactory::Register("menuarrow", &c_MenuArrow::create);
    c_ScreenFactory::Register("popupspellhelp", &c_SpellHelp::create);
    c_ScreenFactory::Register("menuselectamulet", &c_SelectAmulet::create);
    c_ScreenFactory::Register("levelup", &c_LevelUp::create);
    registerActions();
}
