/*
 * Builds pictures of the outside map at a fixed scale and puts markers on them. In both screens
 * init prepares the backdrop, then ReloadMap clears the old picture, builds a new one through
 * buildOutside and adds markers, player and contour lines, and ApplyView places the result.
 * Markers come after the build because they need the picture and, in part, its zoom for their
 * size. On the teleport map a tap is turned into a tile, then an awake stone, and must pass the
 * mana check before the game moves the player.
 */
#include "screens/map/c_SmallMaps.h"

#include <cmath>

#include "core/Scales.h"
#include "core/c_Input.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_Game.h"
#include "game/c_HelpList.h"
#include "game/c_NPC.h"
#include "game/c_ObjectList.h"
#include "game/c_Quest.h"
#include "player/c_Player.h"
#include "save/c_UserData.h"
#include "screens/hud/c_MainInterface.h"
#include "world/c_Map.h"
#include "world/c_Tile.h"

namespace {

constexpr int kTeleportSpell = 6;
constexpr int kStoneTile = 8003;

// Either of the two touch slots having dragged is enough.
bool dragged() { return g_Input && (g_Input->m_Dragged[0] || g_Input->m_Dragged[1]); }

}  // namespace

// ---- Shared ----

void c_SmallMap::update(float dt) {
    // The menu rests while inactive, but the view is clamped and applied on every update.
    if (m_Active) c_Menu::update(dt);
    ClampView();
    ApplyView();
}

void c_SmallMap::MenuItemClick(int item) {
    // Tested before the base handler, so a drag neither reaches c_Menu nor closes the screen.
    if (dragged()) return;
    c_Menu::MenuItemClick(item);
    if (g_SceneManager) g_SceneManager->PopMenu(1);
}

namespace {

// The picture of the outside map at 8 pixels a tile, fitted into the screen less 100 points of height.
bool buildOutside(c_MapPictureScreen& screen, c_Map* main,
                  const std::function<bool(c_Map&, const s_MapPictureGeometry&, const s_MapPictureOptions&)>& build) {
    if (!main) return false;
    const s_MapPictureGeometry g =
        MakeMapPictureGeometry(main->sizeX, main->sizeY, main->L, main->R, main->B, main->T, c_SmallMap::kPixelsPerTile,
                               GetVisibleWidth(), GetVisibleHeight(), g_GlobalScalingInterface, 0, 100);
    // Stored before the build, because Teleport later converts taps with it.
    screen.m_Geometry = g;
    s_MapPictureOptions options;
    options.fogStep = 4;
    // Scales the fog with the tile size: 5.5 at 16 pixels a tile, so 2.75 at the 8 used here.
    options.fogScale = 5.5f * c_SmallMap::kPixelsPerTile / 16;
    // Without user data every tile counts as unexplored.
    options.explored = [](int column, int row) { return g_UserData && IsTileExplored(*g_UserData, 0, column, row); };
    // BuildPicture is protected and out of reach for this free function, so each screen passes it
    // in as a lambda made inside its class.
    return build(*main, g, options);
}

void playerTile(int& column, int& row) {
    // The live position is valid here only while the current map is the outside one (id 0).
    // Elsewhere the outside position kept in the user data is used. With neither source the
    // arguments keep the caller's values.
    const bool outside = g_Game && g_Game->m_CurrentMap && g_Game->m_CurrentMap->id == 0;
    if (outside && g_Player) {
        column = g_Player->m_PlayerPosX;
        row = g_Player->m_PlayerPosY;
    } else if (g_UserData) {
        column = g_UserData->OutsideMapPosX;
        row = g_UserData->OutsideMapPosY;
    }
}

}  // namespace

// ---- Quest map ----

c_Scene* c_QuestMap::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_QuestMap>(name, value, value2);
}

bool c_QuestMap::init(int value, int value2) {
    c_Menu::init(value, value2);
    m_Id = value;
    // A mode other than quest or hint falls back to item, so a value2 of 7 makes m_Id an object
    // id.
    m_Mode = value2 == kQuest || value2 == kHint ? value2 : kItem;
    m_Pinching = false;
    SetUpBackdrop();
    ReloadMap();
    ApplyView();
    return true;
}

void c_QuestMap::ReloadMap() {
    // Clearing first makes this repeatable. It also means that a missing game or map leaves the
    // screen empty, not showing an old picture.
    ClearPicture();
    if (!g_Game) return;
    const bool built = buildOutside(*this, g_Game->m_MainMap,
                                    [this](c_Map& map, const s_MapPictureGeometry& g, const s_MapPictureOptions& o) {
                                        return BuildPicture(map, g, o);
                                    });
    if (!built) return;
    // Read after the build, so that the marker sizes below follow the new picture's zoom.
    const float zoom = m_Zoom;
    // The size is part of the image name: size 2 gives "MapLocation_2".
    auto locationMarker = [this](int size, int x, int y) {
        AddMarker(("MapLocation_" + std::to_string(size)).c_str(), x, y, 1, 1, 0, true);
    };
    if (m_Mode == kQuest) {
        // An unknown id is looked up without adding an entry, and then only the player's marker
        // appears.
        auto it = g_Game->m_Quests.find(m_Id);
        const c_Quest* quest = it != g_Game->m_Quests.end() ? it->second : nullptr;
        if (quest) {
            const int npcId = quest->m_NPCId;
            // A quest no NPC lists has no giver to show.
            if (npcId >= 0 && npcId < static_cast<int>(g_Game->m_NPCs.size()) && g_Game->m_NPCs[npcId]) {
                const c_NPC* npc = g_Game->m_NPCs[npcId];
                AddMarker("npc_background", npc->MainMapLocationX, npc->MainMapLocationY, 5 * zoom, 0.7f, 10);
                // The face is lifted 20 picture pixels against the background's 10, so it sits 10
                // higher over the same tile.
                AddMarker((std::string(npc->GetResource()) + "_face").c_str(), npc->MainMapLocationX,
                          npc->MainMapLocationY, 6.25f * zoom, 1, 20);
            }
            for (const c_Quest::s_Location& l : quest->m_Locations) locationMarker(l.Size, l.X, l.Y);
        }
    } else if (m_Mode == kHint) {
        auto it = g_Game->m_Helps.find(m_Id);
        if (it != g_Game->m_Helps.end() && it->second)
            for (const c_HelpList::s_Location& l : it->second->m_Locations) locationMarker(l.Size, l.X, l.Y);
    } else if (const c_ObjectList* object = g_Game->FindObject(m_Id)) {
        // These two resources get a still marker of their own, while other objects get the
        // animated location of size 2.
        if (object->Resource == "item_100" || object->Resource == "item_102")
            AddMarker("TreasureMapHelp", object->HelpPositionX, object->HelpPositionY, 1, 1);
        else
            locationMarker(2, object->HelpPositionX, object->HelpPositionY);
    }
    int column = 0, row = 0;
    playerTile(column, row);
    // Shrinks with the root of the zoom: 5.2 at zoom 1, 2.6 at zoom 4.
    AddPlayerMarker(column, row, 13 / (2.5f * std::sqrt(zoom)) * kPixelsPerTile / 8);
    AddContour();
}

// ---- Teleport map ----

const s_TeleportStone kTeleportStones[11] = {{589, 153, 122}, {590, 29, 30},  {591, 60, 56},   {592, 59, 93},
                                             {593, 9, 117},   {594, 123, 26}, {595, 123, 71},  {596, 119, 151},
                                             {597, 34, 151},  {598, 156, 60}, {599, 172, 24}};

const s_TeleportStone* StoneNearTile(int column, int row, const std::function<bool(int condition)>& awake) {
    const s_TeleportStone* best = nullptr;
    for (const s_TeleportStone& s : kTeleportStones) {
        // The window includes its edge: a tap on (70, 66) still reaches the stone at (60, 56), and
        // one on (71, 66) does not.
        if (s.column < column - 10 || s.column > column + 10 || s.row < row - 10 || s.row > row + 10) continue;
        // An empty function means that no stone is awake, so the result is null.
        if (!awake || !awake(s.condition)) continue;
        // No two stones of the table are within 20 tiles of each other on both axes, so a tap has
        // one candidate at most. The choice by column and row starts to matter once stones are
        // placed closer together.
        if (!best || s.column > best->column || (s.column == best->column && s.row > best->row)) best = &s;
    }
    return best;
}

c_Scene* c_MenuTeleport::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_MenuTeleport>(name, value, value2);
}

bool c_MenuTeleport::init(int value, int value2) {
    c_Menu::init(value, value2);
    m_Pinching = false;
    SetUpBackdrop();
    ReloadMap();
    ApplyView();
    if (c_InterfaceLabel* label = FindLabel("NoTeleport")) label->enableShadow(vx::Color4B(0, 0, 0, 255), vx::Size(2, -2));
    return true;
}

void c_MenuTeleport::ReloadMap() {
    ClearPicture();
    if (!g_Game) return;
    const bool built = buildOutside(*this, g_Game->m_MainMap,
                                    [this](c_Map& map, const s_MapPictureGeometry& g, const s_MapPictureOptions& o) {
                                        // The width follows the geometry, which is known by now,
                                        // so the label is sized and raised even if BuildPicture
                                        // then returns false.
                                        if (c_InterfaceLabel* label = FindLabel("NoTeleport")) {
                                            label->setWidth(static_cast<float>(g.F * g.H) * 1.5f /
                                                            static_cast<float>(g.iface));
                                            label->setGlobalZOrder(3.2f);
                                        }
                                        return BuildPicture(map, g, o);
                                    });
    if (!built) return;
    const float zoom = m_Zoom;
    bool any = false;
    for (const s_TeleportStone& s : kTeleportStones) {
        // A sleeping stone gets no marker, and without user data none do.
        if (!g_UserData || !g_UserData->HasCondition(s.condition)) continue;
        AddMarker("pin_teleport", s.column, s.row, 0.8f / std::sqrt(zoom) * kPixelsPerTile / 8, 1);
        any = true;
    }
    // One awake stone is enough to hide the label and to ask for tutorial 33.
    if (any) {
        if (c_InterfaceLabel* label = FindLabel("NoTeleport")) label->setVisible(false);
        g_Game->CheckForTutorial(33, 0, 0, nullptr);
    }
    int column = 0, row = 0;
    playerTile(column, row);
    // Divided by the zoom itself, not its root as on the quest map: 2 at zoom 1, 1 at zoom 2.
    AddPlayerMarker(column, row, 5 / (2.5f * zoom));
    AddContour();
}

void c_MenuTeleport::update(float dt) {
    // Repeats the steps of c_SmallMap::update instead of calling it, so a change there is needed
    // here as well.
    if (m_Active) c_Menu::update(dt);
    // A tutorial opened over the map shows above it.
    if (g_SceneManager)
        if (auto* tutorial = dynamic_cast<c_Interface*>(g_SceneManager->Find("tutorial"))) {
            // Raised on each update, since the tutorial can open at any time after init.
            for (const char* name : {"tutorial_icon", "arrownext", "menuclose", "menubackground_small"})
                if (c_Sprite* b = tutorial->FindButton(name)) b->setGlobalZOrder(3.2f);
            if (c_InterfaceLabel* l = tutorial->FindLabel("TutorialText")) l->setGlobalZOrder(3.2f);
        }
    ClampView();
    ApplyView();
}

void c_MenuTeleport::Teleport(int x, int y) {
    if (dragged() || !g_Game || !g_UserData) return;
    int column = 0, row = 0;
    // The conversion uses the current zoom and offsets. A tap it can't map to a tile does nothing,
    // and the screen stays open.
    if (!m_Geometry.TapToTile(x, y, m_Zoom, m_OffsetX, Up(), column, row)) return;
    const s_TeleportStone* stone =
        StoneNearTile(column, row, [](int condition) { return g_UserData->HasCondition(condition); });
    if (!stone) return;
    // The jump is free when the player stands on a waystone tile and is not in the balloon.
    bool free = false;
    if (!g_UserData->IsInBalloon && g_Game->m_CurrentMap && g_Player) {
        const c_Tile* here = g_Game->m_CurrentMap->TileAt(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY);
        // The tile is recognised by its number or by its image name; either will do.
        free = here && (here->m_TileNumber == kStoneTile || here->m_ImageName == "8003");
    }
    // Mana equal to the cost is enough. With less, the message appears and the map stays open for
    // another try.
    if (!free && g_UserData->MP < g_UserData->GetSpellMPCost(kTeleportSpell)) {
        if (g_Game->m_MainInterface)
            g_Game->m_MainInterface->SetExplanation(g_Localization ? g_Localization->GetString("code_66") : " ", -1, -1,
                                                    false, false);
        return;
    }
    // The target is the stone's own tile, not the tapped one. The stone points into the constant
    // table, so it doesn't depend on this screen.
    g_Game->Teleport(stone->column, stone->row, "mainmap", free);
    if (g_SceneManager) g_SceneManager->PopMenu(1);
}
