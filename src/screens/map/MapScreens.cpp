/*
 * Ties the map screens to the names they are opened by, and their buttons' release actions to
 * methods of the open screen. Each action looks its screen up by name at the moment of release, so
 * no pointer to a screen is kept; when the lookup gives null, the screen call is skipped and the
 * release is still consumed.
 */
#include "screens/map/MapScreens.h"

#include "core/c_ScreenFactory.h"
#include "core/ui/c_ActionRouter.h"
#include "core/ui/c_InterfaceTouch.h"
#include "game/c_Game.h"
#include "screens/map/c_FullMap.h"
#include "screens/map/c_PopUpAddPin.h"
#include "screens/map/c_SmallMaps.h"

namespace {

void registerActions() {
    using R = c_ActionRouter;
    R::RegisterRelease("AddPin", [](const s_TouchContext&) {
        if (auto* map = R::OpenScreenAs<c_FullMap>("fullmap")) map->AddPin();
        return e_Release::Consumed;
    });
    // Takes a pointer to a c_Game flag and returns a handler that flips it, so both check boxes
    // share one body. The flag lives in g_Game and outlasts the screen; ShowLocations then applies
    // it to markers already built.
    auto toggle = [](bool c_Game::*flag) {
        return [flag](const s_TouchContext&) {
            if (g_Game) g_Game->*flag = !(g_Game->*flag);
            if (auto* map = R::OpenScreenAs<c_FullMap>("fullmap")) map->ShowLocations();
            return e_Release::Consumed;
        };
    };
    R::RegisterRelease("CheckExpMiniMap", toggle(&c_Game::m_ShowExpLocations));
    R::RegisterRelease("CheckCoinMiniMap", toggle(&c_Game::m_ShowCoinLocations));
    R::RegisterRelease("SetPinSelected", [](const s_TouchContext& c) {
        if (auto* popup = R::OpenScreenAs<c_PopUpAddPin>("popupaddpin")) popup->SetPinSelected(c.button->Parameter1);
        return e_Release::Consumed;
    });
    R::RegisterRelease("MiniMapTeleport", [](const s_TouchContext& c) {
        if (auto* map = R::OpenScreenAs<c_MenuTeleport>("popupteleport")) map->Teleport(c.x, c.y);
        return e_Release::Consumed;
    });
}

}  // namespace

void RegisterMapScreens() {
    c_ScreenFactory::Register("fullmap", &c_FullMap::create);
    c_ScreenFactory::Register("popupaddpin", &c_PopUpAddPin::create);
    c_ScreenFactory::Register("questmap", &c_QuestMap::create);
    c_ScreenFactory::Register("popupteleport", &c_MenuTeleport::create);
    registerActions();
}
