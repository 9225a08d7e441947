/*
 * Shows the current map as a picture that can be panned and zoomed, lays markers over it and turns
 * taps into pin popups. ReloadMap does the building: it clears the old picture, computes the
 * geometry, places the legend, draws the picture and then adds the markers, which need a picture
 * to hang on. Each update turns pointer movement into m_Zoom, m_OffsetX and m_OffsetY, then clamps
 * and applies them. The pins are read from g_UserData and the show flags from g_Game, so a change
 * there needs a reload or a ShowLocations call to be seen.
 */
#include "screens/map/c_FullMap.h"

#include <cmath>
#include <cstring>

#include "core/DeviceInfo.h"
#include "core/Scales.h"
#include "core/c_ClippingNode.h"
#include "core/c_Input.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "core/ui/c_InterfaceTouch.h"
#include "game/c_Game.h"
#include "game/c_NPC.h"
#include "game/c_Quest.h"
#include "player/c_Player.h"
#include "save/c_UserData.h"
#include "screens/hud/c_MainInterface.h"
#include "screens/map/MapPins.h"
#include "screens/map/MapSecrets.h"
#include "world/c_Map.h"

namespace {

constexpr int kLowMemoryMegabytes = 3300;

// Missing user data or an id outside the table reads as not done, so callers need no checks of
// their own.
bool questDone(int id) {
    return g_UserData && id >= 0 && id < BigData::kQuests && g_UserData->m_BigData.m_QuestCompleted[id] != 0;
}

// Tries the name as a button first and as a label second; a name the screen lacks is ignored, so
// one list can serve for both kinds.
void showWidget(c_Interface& screen, const char* name, bool visible) {
    if (c_Sprite* b = screen.FindButton(name)) b->setVisible(visible);
    else if (c_InterfaceLabel* l = screen.FindLabel(name)) l->setVisible(visible);
}

vx::Node* widget(c_Interface& screen, const char* name) {
    if (c_Sprite* b = screen.FindButton(name)) return b;
    return screen.FindLabel(name);
}

}  // namespace

std::vector<size_t> ChooseMapLocations(const std::vector<s_MapLocation>& places, int level, bool coin,
                                       bool quest452Done, const std::function<bool(int, int)>& explored) {
    std::vector<size_t> shown;
    // How many levels past its own a place stays listed. A place of level 10 shows for players of
    // level 9 to 12, or 9 to 14 when it is a coin place.
    const int above = coin ? 4 : 2;
    for (size_t i = 0; i < places.size(); ++i) {
        const s_MapLocation& p = places[i];
        if (p.Level - 1 > level || level > p.Level + above) continue;
        if (coin && p.Level == 18 && !quest452Done) continue;
        // Fog is asked about last, after the cheap level tests have thrown out most candidates.
        if (explored(p.PosX, p.PosY)) shown.push_back(i);
    }
    if (!shown.empty()) return shown;
    // Nothing was in range, so one place is picked from those below the player's level. With
    // explored places of level 3, 7 and 7 and a player of level 20, the first 7 wins, because only
    // a strictly higher level replaces it. Places below level 1 are left out, and the result stays
    // empty when none qualifies.
    long best = -1;
    for (size_t i = 0; i < places.size(); ++i) {
        const s_MapLocation& p = places[i];
        if (p.Level < 1 || p.Level >= level || !explored(p.PosX, p.PosY)) continue;
        if (best < 0 || p.Level > places[static_cast<size_t>(best)].Level) best = static_cast<long>(i);
    }
    if (best >= 0) shown.push_back(static_cast<size_t>(best));
    return shown;
}

c_Scene* c_FullMap::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_FullMap>(name, value, value2);
}

bool c_FullMap::init(int value, int value2) {
    c_Menu::init(value, value2);
    m_Pinching = false;
    const int ram = DeviceInfo::GetTotalRam();
    // A negative amount does not count as low memory, so the full resolution is used then.
    m_LowMemory = ram >= 0 && ram < kLowMemoryMegabytes;
    SetUpBackdrop();
    c_Map* map = g_Game ? g_Game->m_CurrentMap : nullptr;
    // The icon stays visible only on the outside map and only until MenuItemClick has set the
    // saved flag.
    if (c_Sprite* icon = FindButton("tutorialicon"))
        if ((g_UserData && g_UserData->MinimapTutorialIcon) || !map || map->Type != c_Map::kOutside) icon->setVisible(false);
    ReloadMap();
    // A step of zero time clamps and applies the view at once, so the screen does not wait for its
    // first frame to be in place.
    update(0);
    return true;
}

// Relies on m_MapId, which ReloadMap sets. The outside map opens at twice the fit zoom, which
// leaves a further factor of 7.5 to zoom in.
float c_FullMap::MaxZoom() const { return m_FitZoom * (IsOutside() ? 15.0f : 3.0f); }

// With low memory the picture has half the pixels per tile and needs twice the zoom for the same
// size on screen. Halving it here gives the marker formulas the same zoom in both cases.
float c_FullMap::markerZoom() const { return m_LowMemory ? m_Zoom / 2 : m_Zoom; }

void c_FullMap::ReloadMap() {
    // Runs before the checks below, so a reload without a map or user data leaves no stale picture
    // or markers behind.
    ClearPicture();
    c_Map* map = g_Game ? g_Game->m_CurrentMap : nullptr;
    if (!map || !g_UserData) return;
    m_MapId = map->id;
    const bool outside = IsOutside();
    m_PixelsPerTile = outside ? (m_LowMemory ? 8 : 16) : (m_LowMemory ? 16 : 32);
    const int iface = g_GlobalScalingInterface;
    const s_MapPictureGeometry g = MakeMapPictureGeometry(map->sizeX, map->sizeY, map->L, map->R, map->B, map->T,
                                                          m_PixelsPerTile, GetVisibleWidth(), GetVisibleHeight(),
                                                          iface, 100, 100);
    // Stored before the picture is built because placeLegend reads it, and the legend is placed
    // even if the build then fails.
    m_Geometry = g;
    placeLegend();
    s_MapPictureOptions options;
    options.remapTiles = true;
    options.things = true;
    options.fogStep = outside ? 4 : 2;
    // Keeps the fog in step with the picture's resolution. Outside at 16 pixels per tile it is 4 *
    // 2.75 * 0.5 * 16 / 16 = 5.5, on an inner map at 32 it is 2 * 2.75 * 0.5 * 32 / 16 = 5.5, and
    // low memory halves both to 2.75.
    options.fogScale = options.fogStep * 2.75f * 0.5f * static_cast<float>(m_PixelsPerTile) / 16;
    const int mapId = map->id;
    options.explored = [mapId](int column, int row) { return IsTileExplored(*g_UserData, mapId, column, row); };
    if (!BuildPicture(*map, g, options)) return;

    const int px = g_Player ? g_Player->m_PlayerPosX : 0, py = g_Player ? g_Player->m_PlayerPosY : 0;
    if (outside) {
        // BuildPicture has just reset the zoom to the fit zoom and the offsets to zero, so this
        // must come after it. The shifts bring the player's tile towards the middle at the doubled
        // zoom; a player already in the middle of the map gives a shift of zero.
        m_Zoom *= 2;
        m_OffsetX += static_cast<float>(2 * g.F * (g.W / 2 - (px - g.L)) / g.iface);
        m_OffsetY += static_cast<float>(2 * g.F * (g.H / 2 - (py - g.T)) / g.iface);
    }
    addMarkers();
    addSecretMarkers(*map);
    // Taken after the zoom was doubled, so the player marker starts at the size rescaleMarkers
    // would give it.
    const float z = markerZoom();
    AddPlayerMarker(px, py, 10 / (2.5f * std::sqrt(z)) * static_cast<float>(g.P) / 16);
    AddContour();
    ApplyView();
}

void c_FullMap::placeLegend() {
    const s_MapPictureGeometry& g = m_Geometry;
    static const char* const kOutsideOnly[] = {"Exp",        "Coin",      "CheckBoxExp", "NPC",       "Merchants",
                                               "CheckBoxcoin", "ExpLegend", "CoinLegend",  "NPCLegend", "MerchantLegend"};
    if (!IsOutside()) {
        // These entries are hidden and not removed, and the loop below skips their placement on
        // inner maps.
        for (const char* name : kOutsideOnly) showWidget(*this, name, false);
    } else {
        if (c_Sprite* b = FindButton("CheckBoxcoin"))
            b->SetImage(g_Game && g_Game->m_ShowCoinLocations ? "checkbox_filled" : "checkbox_empty");
        if (c_Sprite* b = FindButton("CheckBoxExp"))
            b->SetImage(g_Game && g_Game->m_ShowExpLocations ? "checkbox_filled" : "checkbox_empty");
    }
    struct s_Place {
        const char* name;
        float scale;  // times the interface scale; 0: as laid out
        int kx, ky;
    };
    static const s_Place kPlaces[] = {{"Exp", 0.5f, 20, 100},          {"Coin", 0.5f, 20, 150},
                                      {"NPC", 0.75f, 20, 198},         {"Merchants", 0, 20, 248},
                                      {"ExpLegend", 0, 384, 100},      {"CoinLegend", 0, 384, 150},
                                      {"NPCLegend", 0, 384, 200},      {"MerchantLegend", 0, 384, 250},
                                      {"CheckBoxExp", 0.5f, 150, 102}, {"CheckBoxcoin", 0.5f, 150, 152},
                                      {"pin_button", 0, 44, 34}};
    const int iface = g.iface;
    for (const s_Place& p : kPlaces) {
        if (!IsOutside() && std::strcmp(p.name, "pin_button") != 0) continue;
        vx::Node* w = widget(*this, p.name);
        if (!w) continue;
        // With an interface scale of 2, CheckBoxExp gets scale 1 and is moved by 300 in x and 204
        // in y from the legend's origin.
        if (p.scale > 0) w->setScale(p.scale * static_cast<float>(iface));
        // The legend's height follows the picture's width, as it always has.
        w->setPosition(static_cast<float>(g.visW / 2 + g.F * g.W / 2 + p.kx * iface),
                       static_cast<float>(g.visH / 2 - g.F * g.W / 2 + p.ky * iface));
    }
    showWidget(*this, "pin_button", IsOutside());
}

void c_FullMap::addMarkers() {
    if (!IsOutside() || !g_Game || !g_UserData) return;
    const s_MapPictureGeometry& g = m_Geometry;
    const float P = static_cast<float>(g.P);
    const float root = std::sqrt(markerZoom());
    auto explored = [](int column, int row) { return IsTileExplored(*g_UserData, 0, column, row); };
    // The level places are read from the main map when there is one, as they belong to the outside
    // world and not to the map being played.
    c_Map* main = g_Game->m_MainMap ? g_Game->m_MainMap : g_Game->m_CurrentMap;
    const int level = g_UserData->Level;
    // Below level 6 no experience places are added, and their check box and legend go too, so the
    // player is not offered a switch that changes nothing.
    if (level >= 6) {
        for (size_t i : ChooseMapLocations(main->ExpLocation, level, false, questDone(452), explored)) {
            const s_MapLocation& p = main->ExpLocation[i];
            // This scale does not depend on the zoom: the marker is a child of the picture and
            // grows fully with it. rescaleMarkers leaves these and the coin markers alone for the
            // same reason.
            AddMarker(("MapExpLocation_" + std::to_string(p.Size)).c_str(), p.PosX, p.PosY, P / 8, 1);
        }
    } else {
        for (const char* name : {"Exp", "CheckBoxExp", "ExpLegend"}) showWidget(*this, name, false);
    }
    for (size_t i : ChooseMapLocations(main->CoinLocation, level, true, questDone(452), explored)) {
        const s_MapLocation& p = main->CoinLocation[i];
        AddMarker(("MapCoinLocation_" + std::to_string(p.Size)).c_str(), p.PosX, p.PosY, P / 8, 1);
    }
    // Pins are not tested against the fog. The lift of 20 is subtracted from the marker's y
    // position.
    for (const MiniMapPin& pin : g_UserData->MiniMapPins)
        AddMarker(("pin_" + std::to_string(pin.Color)).c_str(), pin.PosX, pin.PosY, 0.4f / root * P / 4, 0.8f, 20);
    for (size_t id = 0; id < g_Game->m_NPCs.size(); ++id) {
        const c_NPC* npc = g_Game->m_NPCs[id];
        if (!npc) continue;
        // id is the index in m_NPCs, so these exceptions depend on the order of that list. Each
        // one hides a single NPC at a certain state of quests, inventory or conditions, before the
        // general tests are made.
        if (id == 17 && questDone(77)) continue;
        if (id == 24 && g_UserData->m_BigData.m_NbInventory[726] == -1) continue;
        if (id == 44 && !(g_UserData->HasCondition(271) && !g_UserData->HasCondition(636))) continue;
        if (id == 55 && questDone(408)) continue;
        if (!explored(npc->MainMapLocationX, npc->MainMapLocationY)) continue;
        if (npc->m_ShopKind == c_NPC::kNoShop) {
            // Repeatable quests earn no marker, and an unknown id or a null entry counts as no
            // quest. The NPC is marked when either of its two quests passes; the current one must
            // also have a name.
            auto titled = [](int questId, bool needName) {
                auto it = g_Game->m_Quests.find(questId);
                if (it == g_Game->m_Quests.end() || !it->second) return false;
                return !it->second->Repeat && (!needName || it->second->name);
            };
            if (titled(npc->GetQuest(), false) || titled(npc->GetCurrentQuest(), true))
                AddMarker(id == 29 ? "minimap_doubloon" : "minimap_quest", npc->MainMapLocationX,
                          npc->MainMapLocationY, 0.8f / root * P / 8, 0.8f);
        } else if (npc->m_ShopKind == c_NPC::kShop && !npc->IsShopEmpty()) {
            AddMarker(npc->Currency == 175 ? "minimap_teardrop" : "minimap_shop", npc->MainMapLocationX,
                      npc->MainMapLocationY, 0.8f / root * P / 8, 0.8f);
        }
    }
    // The level markers were added regardless of the check boxes, so the flags are applied once
    // they all exist.
    ShowLocations();
}

void c_FullMap::addSecretMarkers(c_Map& map) {
    if (!g_Game || !g_UserData || !g_UserData->GameIsComplete) return;
    // Inner maps are drawn with twice the pixels per tile, so dividing by 16 instead of 8 evens
    // this out. rescaleMarkers holds the same formula, and the two must change together or the
    // markers jump at the first zoom.
    const float scale = 0.8f / std::sqrt(markerZoom()) * static_cast<float>(m_Geometry.P) / (IsOutside() ? 8 : 16);
    for (const s_SecretPlace& p : SecretPlaces(*g_Game, *g_UserData, map.getName(), map.id))
        AddMarker("secret_location", p.column, p.row, scale, 0.8f);
}

void c_FullMap::ShowLocations() {
    for (c_Sprite* m : m_Markers) {
        // The kind of a marker is read from its image name, as no other tag is kept. Markers with
        // neither word in their name are not touched.
        if (m->m_ImageName.find("Exp") != std::string::npos) m->setVisible(g_Game && g_Game->m_ShowExpLocations);
        if (m->m_ImageName.find("Coin") != std::string::npos) m->setVisible(g_Game && g_Game->m_ShowCoinLocations);
    }
}

void c_FullMap::rescaleMarkers() {
    const float P = static_cast<float>(m_Geometry.P);
    const float z = markerZoom();
    if (!(z > 0)) return;
    // Markers hang on the picture and are scaled by its zoom as well, so dividing by the root
    // leaves them growing with the root: at four times the zoom a pin is twice as large on screen.
    const float root = std::sqrt(z);
    if (m_PlayerMarker) m_PlayerMarker->setScale(10 / (2.5f * root) * P / 16);
    for (c_Sprite* m : m_Markers) {
        // The name again decides the formula, so a new image must contain one of these words to
        // follow the zoom.
        const std::string& n = m->m_ImageName;
        if (n.find("pin") != std::string::npos) m->setScale(0.4f / root * P / 4);
        else if (n.find("minimap") != std::string::npos) m->setScale(0.8f / root * P / 8);
        else if (n.find("secret") != std::string::npos) m->setScale(0.8f / root * P / (IsOutside() ? 8 : 16));
    }
}

void c_FullMap::SetZoom(float zoom) {
    // Besides a missing picture this rules out a zero zoom, which is divided by below.
    if (!HasPicture() || !(m_Zoom > 0) || !(m_FitZoom > 0)) return;
    float z = zoom;
    // Written as a negation so that a zoom that is not a number also ends up at the fit zoom.
    if (!(z >= m_FitZoom)) z = m_FitZoom;
    if (z > MaxZoom()) z = MaxZoom();
    const float k = z / m_Zoom;
    const int iface = m_Geometry.iface;
    float midX = 0, midY = 0;
    if (g_Input) {
        if (g_Input->m_Down[0] && g_Input->m_Down[1]) {
            // Pointer positions are in screen pixels and the offsets in interface units, hence the
            // division by the interface scale.
            midX = static_cast<float>((g_Input->m_CurrentX[0] / iface + g_Input->m_CurrentX[1] / iface) / 2);
            midY = static_cast<float>((g_Input->m_CurrentY[0] / iface + g_Input->m_CurrentY[1] / iface) / 2);
        } else {
            // The second pointer's position is the one of its last touch, long gone.
            midX = static_cast<float>(g_Input->m_CurrentX[0] / iface);
            midY = static_cast<float>(g_Input->m_CurrentY[0] / iface);
        }
    }
    const float centreX = static_cast<float>(m_Geometry.visW / 2 / iface);
    const float centreY = static_cast<float>(m_Geometry.visH / 2 / iface);
    // Keeps the map point under the fingers in place. Doubling the zoom (k = 2) from offset 0 with
    // the fingers 100 right of the centre gives an offset of -100: the point moves out to 200 and
    // is pulled back to 100.
    m_OffsetX = k * m_OffsetX + (1 - k) * (midX - centreX);
    const float up = k * Up() + (1 - k) * (midY - centreY);
    // The vertical sum is done on Up(), which runs against m_OffsetY, so it is turned round here.
    m_OffsetY = m_BaseY - up;
    m_Zoom = z;
    ApplyView();
    rescaleMarkers();
}

void c_FullMap::update(float dt) {
    // The base update is skipped while the screen is not active, but the rest still runs, so the
    // check boxes and the view stay current under a popup.
    if (m_Active) c_Menu::update(dt);
    if (c_Sprite* b = FindButton("CheckBoxcoin"))
        b->SetImage(g_Game && g_Game->m_ShowCoinLocations ? "checkbox_filled" : "checkbox_empty");
    if (c_Sprite* b = FindButton("CheckBoxExp"))
        b->SetImage(g_Game && g_Game->m_ShowExpLocations ? "checkbox_filled" : "checkbox_empty");
    // Under the pin popup the map keeps still: the popup's own drags are not for it.
    if (m_Active && g_Input && HasPicture()) {
        c_Input& in = *g_Input;
        const bool anyDown = in.m_Down[0] || in.m_Down[1];
        // Once a pinch has begun, this branch is kept until both pointers are up. A finger left on
        // the screen meanwhile does not pan, since panning needs m_Pinching to be false.
        if (!m_Pinching || anyDown) {
            if (in.m_Down[0] && in.m_Down[1] &&
                (in.m_DeltaX[0] || in.m_DeltaY[0] || in.m_DeltaX[1] || in.m_DeltaY[1])) {
                m_Pinching = true;
                const float x0 = static_cast<float>(in.m_CurrentX[0]), y0 = static_cast<float>(in.m_CurrentY[0]);
                const float x1 = static_cast<float>(in.m_CurrentX[1]), y1 = static_cast<float>(in.m_CurrentY[1]);
                const float now = std::hypot(x0 - x1, y0 - y1);
                // Carries both pointers one movement further and compares the distances. If they
                // spread by 40 pixels, the factor is 40 / 400 + 1 = 1.1.
                const float next = std::hypot((x0 + in.m_DeltaX[0]) - (x1 + in.m_DeltaX[1]),
                                              (y0 - in.m_DeltaY[0]) - (y1 - in.m_DeltaY[1]));
                SetZoom(m_Zoom * ((next - now) / 400 + 1));
            } else if (!m_Pinching && in.m_Dragged[0]) {
                c_InterfaceTouch* last = c_Interface::m_LastTouchItem;
                // A drag that began on a widget pans the map only if that widget lets scrolling
                // through.
                if (!last || last->allowscroll) {
                    m_OffsetY += static_cast<float>(in.m_DeltaY[0] / m_Geometry.iface);
                    m_OffsetX += static_cast<float>(in.m_DeltaX[0] / m_Geometry.iface);
                }
            }
        } else {
            // The pinch ended: its releases are no taps.
            m_Pinching = false;
            for (int slot = 0; slot < c_Input::kSlots; ++slot) {
                in.m_DeltaX[slot] = in.m_DeltaY[slot] = 0;
                in.Reset(slot);
            }
        }
    }
    // SetZoom applies its view without clamping, so this has to run after it, in the same update,
    // to keep the picture's edges in bounds.
    ClampView();
    ApplyView();
}

void c_FullMap::MenuItemClick(int item) {
    // Done before the drag test below, so even a click that turns out to be a drag dismisses the
    // icon for good.
    if (c_Sprite* icon = FindButton("tutorialicon"); icon && icon->isVisible()) {
        icon->setVisible(false);
        if (g_UserData) {
            g_UserData->MinimapTutorialIcon = true;
            g_UserData->SaveUserData();
        }
    }
    if (m_Pinching || (g_Input && (g_Input->m_Dragged[0] || g_Input->m_Dragged[1]))) return;
    // On the outside map a tap inside the clip area only looks for a pin and never closes the
    // screen. Any other click goes on to the base class and pops the menu, and on inner maps that
    // includes taps on the picture.
    if (IsOutside() && g_Input && m_Geometry.InsideClip(g_Input->m_CurrentX[0], g_Input->m_CurrentY[0])) {
        int column = 0, row = 0;
        if (m_Geometry.TapToTile(g_Input->m_CurrentX[0], g_Input->m_CurrentY[0], m_Zoom, m_OffsetX, Up(), column, row))
            ClickedOnMap(column, row);
        return;
    }
    c_Menu::MenuItemClick(item);
    if (g_SceneManager) g_SceneManager->PopMenu(1);
}

void c_FullMap::ClickedOnMap(int column, int row) {
    if (!g_UserData) return;
    const MiniMapPin* pin = NearestPin(g_UserData->MiniMapPins, column, row);
    // The popup is given the pin's position and not the pointer, which would not survive a change
    // to the list.
    if (pin && g_SceneManager)
        g_SceneManager->PushMenu("popupaddpin", EncodePinPosition(pin->PosX, pin->PosY), kPinExisting, true, nullptr);
}

void c_FullMap::AddPin() {
    if (!g_UserData || !g_Player) return;
    // Measured from the player's tile, as that is where the new pin goes. If one is near, a
    // message is shown instead of the popup.
    if (PinNearby(g_UserData->MiniMapPins, g_Player->m_PlayerPosX, g_Player->m_PlayerPosY)) {
        if (g_Game && g_Game->m_MainInterface)
            g_Game->m_MainInterface->SetExplanation(g_Localization ? g_Localization->GetString("code_56") : " ", -1, -1,
                                                    false, false);
        return;
    }
    // The 0 carries no position: with kPinNew, DecodePinPosition returns false for it.
    if (g_SceneManager) g_SceneManager->PushMenu("popupaddpin", 0, kPinNew, true, nullptr);
}
