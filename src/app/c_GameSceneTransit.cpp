// Changing maps: the transit starters (walking and scripted moves, the two deaths, the teleports)
// and the switch at full black.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/GameSceneRules.h"
#include "app/c_GameScene.h"
#include "core/Scales.h"
#include "core/c_Input.h"
#include "core/c_Localization.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "player/c_Player.h"
#include "screens/hud/c_MainInterface.h"
#include "text/Label.h"
#include "world/c_Map.h"
#include "world/c_MapFile.h"
#include "world/c_Tile.h"

namespace {

constexpr float kSlowFade = 0.01f;
constexpr float kFadeBack = -0.05f;
constexpr const char* kIdle[4] = {"Arret_Arriere", "Arret_Droit", "Arret_Devant", "Arret_Gauche"};

bool oneOf(int id, std::initializer_list<int> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

int tile() { return g_TileSize * g_GlobalScalingGame; }

}  // namespace

// ---- Starting a transit ----

void c_GameScene::checkTarget(std::string& name, int& x, int& y, const char* source) const {
    if (name.size() > 99) name.resize(99);
    if (name == "mainmap" || c_MapFile::IsShippedMap(name.c_str())) return;
    scene::report("BadMapName", std::string(source) + " \"" + name.substr(0, 60) + "\" names no shipped map");
    name = "mainmap";
    x = g_UserData ? g_UserData->OutsideMapPosX : 0;
    y = g_UserData ? g_UserData->OutsideMapPosY : 0;
}

c_Map* c_GameScene::mapFor(const std::string& name) {
    if (name == "mainmap") return m_MainMap;
    return new c_Map(name.c_str());
}

void c_GameScene::dropNextMap() {
    if (m_NextMap && m_NextMap != m_MainMap && m_NextMap != m_CurrentMap) {
        m_NextMap->removeFromParentAndCleanup(true);
        delete m_NextMap;
    }
    m_NextMap = nullptr;
}

void c_GameScene::startFade(float step) {
    m_FadeStep = step;
    m_InTransit = true;
    if (m_FadeSprite) {
        m_FadeSprite->SetOpacity(0);
        m_FadeSprite->setVisible(true);
    }
}

void c_GameScene::SetTransit(const char* map, int x, int y, float fadeStep) {
    // One transit at a time: a second start while the first fades out would lose its map.
    if (transitPending()) return;
    std::string target = map ? map : "";
    checkTarget(target, x, y, "transit to");
    startFade(fadeStep);
    m_TransitReason = 0;
    m_NextMap = mapFor(target);
    m_TransitPosX = x;
    m_TransitPosY = y;
    if (g_Player) m_TransitDirection = g_Player->m_Direction;

    if (!g_Sound || !m_CurrentMap) return;
    const int from = m_CurrentMap->id;
    // Leaving a teleport room.
    if (oneOf(from, {7, 8, 9, 39, 40, 41, 42, 90, 91, 98, 99, 100, 101, 103, 104, 105, 106, 107}) ||
        (oneOf(from, {6, 38, 97, 102}) && target != "mainmap") || (from == 21 && target == "1_fortress_basement")) {
        g_Sound->playSound("teleport", 80);
        m_FadeStep = kSlowFade;
    }
    static const char* const kFinaleRooms[] = {"4_finale_boule1",     "4_finale_boule2",    "4_finale_labyrinth1",
                                               "4_finale_labyrinth2", "4_finale_teleport1", "4_finale_teleport2",
                                               "4_finale_crate1",     "4_finale_crate2"};
    for (const char* room : kFinaleRooms)
        if (target == room) g_Sound->playSound("teleport", 80);
}

void c_GameScene::respawnTarget(bool light, std::string& target, int& x, int& y) const {
    // The current map's light respawn point when asked for and it has one (a cave without one, or
    // with an unusable name, sends the player to his revival place).
    if (light && m_CurrentMap && m_CurrentMap->LightRespawnX != 0 &&
        c_MapFile::IsSafeMapName(m_CurrentMap->LightRespawnMap.c_str())) {
        target = m_CurrentMap->LightRespawnMap;
        x = m_CurrentMap->LightRespawnX;
        y = m_CurrentMap->LightRespawnY;
    } else if (g_UserData) {
        target = g_UserData->RespawnMap;
        x = g_UserData->RespawnPositionX;
        y = g_UserData->RespawnPositionY;
    }
}

void c_GameScene::PlayerDied(bool inDarkness) {
    if (!g_UserData) return;
    std::string target;
    int x = 0, y = 0;
    respawnTarget(inDarkness, target, x, y);
    checkTarget(target, x, y, inDarkness ? "light respawn" : "respawn");

    startFade(kSlowFade);
    m_TransitReason = inDarkness ? 2 : 1;
    if (m_TransitLabel) {
        chooseLabelFont();
        m_TransitLabel->setString(g_Localization ? g_Localization->GetString(inDarkness ? "Interface_21" : "Died") : " ");
        m_TransitLabel->setColor(inDarkness ? vx::Color3B(255, 255, 255) : vx::Color3B(200, 0, 0));
        m_TransitLabel->setScale((inDarkness ? 1.5f : 1.8f) * static_cast<float>(g_GlobalScalingInterface));
        m_TransitLabel->setOpacity(255);
        m_TransitLabel->setVisible(true);
    }
    if (g_Sound) g_Sound->playSound("sound_death", 100);
    // A death takes the place of a transit under way; the map that one built is freed.
    dropNextMap();
    m_NextMap = mapFor(target);
    m_TransitPosX = x;
    m_TransitPosY = y;
    if (!inDarkness && m_CurrentMap) m_CurrentMap->ResetMonsterHP();
    g_UserData->IsInBalloon = false;
}

bool c_GameScene::Teleport(int x, int y, const char* name, bool fromStone) {
    m_TransitDirection = 2;
    if (!g_UserData || !g_Player || transitPending()) return false;
    std::string target;
    if (name) {
        // A teleport stone under the player makes the trip free, unless he flies the balloon.
        const c_Tile* here = m_CurrentMap ? m_CurrentMap->TileAt(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY) : nullptr;
        const bool stone = !g_UserData->IsInBalloon && here && here->m_ImageName == "8003";
        if (!stone) g_UserData->SetMP(g_UserData->MP - g_UserData->GetSpellMPCost(6));
        target = name;
        m_TransitReason = fromStone ? 4 : 3;
    } else {
        // The return spell, whatever x the caller gave.
        g_UserData->SetMP(g_UserData->MP - g_UserData->GetSpellMPCost(4));
        respawnTarget(true, target, x, y);
        m_TransitReason = 3;
    }
    checkTarget(target, x, y, "teleport to");
    m_TransitPosX = x;
    m_TransitPosY = y;

    if (m_CurrentMap) {
        const int px = g_Player->m_PlayerPosX, py = g_Player->m_PlayerPosY;
        const int dx = static_cast<int>(static_cast<float>(px * tile()) - g_Player->m_PixelPosX);
        const int dy = static_cast<int>(static_cast<float>(py * tile()) - g_Player->m_PixelPosY);
        if (c_Tile* here = m_CurrentMap->TileAt(px, py)) here->CreateTeleportImage("8000", dx, dy, 1.21f);
        if (c_Tile* above = m_CurrentMap->TileAt(px, py - 1)) above->CreateTeleportImage("8001", dx, dy, 1.21f);
    }
    startFade(kSlowFade);
    if (g_Sound) g_Sound->playSound("teleport", 80);
    m_NextMap = mapFor(target);
    if (g_SceneManager) g_SceneManager->RemoveAllMenus();
    g_UserData->IsInBalloon = false;
    return true;
}

// ---- The switch at full black ----

bool c_GameScene::PlacePlayer(int x, int y) {
    if (!g_Player) return false;
    int cx = x, cy = y;
    if (m_CurrentMap && m_CurrentMap->sizeX > 0 && m_CurrentMap->sizeY > 0) {
        cx = std::clamp(x, 0, m_CurrentMap->sizeX - 1);
        cy = std::clamp(y, 0, m_CurrentMap->sizeY - 1);
    }
    const bool moved = cx != x || cy != y;
    if (moved)
        scene::report("PlayerOffGrid", (m_CurrentMap ? m_CurrentMap->getName() : std::string("no map")) + " (" +
                                           std::to_string(x) + "," + std::to_string(y) + ") kept at (" +
                                           std::to_string(cx) + "," + std::to_string(cy) + ")");
    g_Player->SetPlayerPosX(cx);
    g_Player->SetPlayerPosY(cy);
    return moved;
}

void c_GameScene::setOutsideRecord(int x, int y) {
    if (!g_UserData || !m_MainMap) return;
    g_UserData->CurrentOutsideMap = m_MainMap->getName();
    g_UserData->OutsideMapID = m_MainMap->id;
    g_UserData->OutsideMapSizeX = m_MainMap->sizeX;
    g_UserData->OutsideMapSizeY = m_MainMap->sizeY;
    g_UserData->OutsideMapPosX = x;
    g_UserData->OutsideMapPosY = y;
}

bool c_GameScene::prepareNextMap() {
    c_Map* next = m_NextMap;
    if (!g_UserData) return next == m_MainMap || next->init();
    const std::string name = next->getName();
    // What the switch writes before the new map is built, kept to be put back if it cannot be.
    const int oldX = g_UserData->PlayerPosX, oldY = g_UserData->PlayerPosY;
    const std::string oldMap = g_UserData->CurrentMap;
    const uint8_t c622 = g_UserData->m_BigData.m_Conditions[622], c623 = g_UserData->m_BigData.m_Conditions[623];
    const uint8_t c674 = g_UserData->m_BigData.m_Conditions[674];

    if (name == "3_desert_pyramid1") {
        g_UserData->RemoveCondition(622, true);
        g_UserData->RemoveCondition(623, false);
    }
    if (name == "3_jungle_temple1_1") g_UserData->RemoveCondition(674, false);
    g_UserData->SetPos(m_TransitPosX, m_TransitPosY);
    g_UserData->SetMap(name.c_str());

    bool ok = true;
    if (next == m_MainMap) {
        ok = m_MainMap->IsBuilt();
    } else {
        // Built as the current map, as the map's own set-ups expect.
        c_Map* current = m_CurrentMap;
        m_CurrentMap = next;
        // The player of now (the one of the transit's start may have been made anew since).
        next->m_Player = g_Player;
        ok = next->init();
        m_CurrentMap = current;
    }
    if (ok) return true;
    g_UserData->SetPos(oldX, oldY);
    g_UserData->SetMap(oldMap.c_str());
    g_UserData->m_BigData.m_Conditions[622] = c622;
    g_UserData->m_BigData.m_Conditions[623] = c623;
    g_UserData->m_BigData.m_Conditions[674] = c674;
    return false;
}

void c_GameScene::abortSwitch() {
    const std::string failed = m_NextMap ? m_NextMap->getName() : std::string("none");
    const bool wasMain = m_NextMap == m_MainMap;
    dropNextMap();
    scene::report("MapSwitchFailed", failed + " cannot be built; the player stays on " +
                                         (m_CurrentMap ? m_CurrentMap->getName() : std::string("no map")));
    // A death must take the player away from where he fell: to the main map, outside.
    if ((m_TransitReason == 1 || m_TransitReason == 2) && !wasMain && m_MainMap && m_MainMap->IsBuilt() && g_UserData) {
        m_NextMap = m_MainMap;
        m_TransitPosX = g_UserData->OutsideMapPosX;
        m_TransitPosY = g_UserData->OutsideMapPosY;
        SwitchMap();
        return;
    }
    m_FadeStep = kFadeBack;
    if (m_TransitLabel && m_TransitLabel->isVisible()) m_TransitLabel->setOpacity(254);
    // The exit under the player would start the same transit again as soon as the fade ends: it
    // waits until he has stepped off it.
    if (g_Player) {
        m_RefusedExitX = g_Player->m_PlayerPosX;
        m_RefusedExitY = g_Player->m_PlayerPosY;
    }
}

void c_GameScene::settleOnMap(c_Map* map) {
    SpawnObjects();
    SpawnMonsters();
    map->RemoveNightMonsters();
    if (g_Player) {
        g_Player->SetBeep();
        g_Player->SetFallSound();
        g_Player->UpdateFog();
    }
    // From now on the label fades with the fade sprite.
    if (m_TransitLabel) m_TransitLabel->setOpacity(254);
    if (g_Player) map->ReloadTiles(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY, true);
    map->ReloadMonsters(true);
}

void c_GameScene::SwitchMap() {
    if (g_Input) {
        g_Input->Reset(0);
        g_Input->Reset(1);
    }
    if (m_FadeSprite) m_FadeSprite->SetOpacity(1);
    // The tile left (the new map's build places the player on the tile he arrives on).
    const int leftX = g_Player ? g_Player->m_PlayerPosX : 0, leftY = g_Player ? g_Player->m_PlayerPosY : 0;
    if (!m_NextMap || !m_CurrentMap || !prepareNextMap()) {
        if (g_Player) {
            g_Player->SetPlayerPosX(leftX);
            g_Player->SetPlayerPosY(leftY);
        }
        abortSwitch();
        return;
    }
    c_Map* old = m_CurrentMap;
    c_Map* next = m_NextMap;
    m_RefusedExitX = m_RefusedExitY = -1;

    detachOverlays();
    // The old map: the resident main map stays, hidden and inactive; an inner map leaves the scene.
    if (old == m_MainMap) {
        old->SetActive(false, true);
        old->setVisible(false);
    } else {
        removeChild(old, true);
    }
    detachPlayer(old);
    if (m_MainMap) m_MainMap->setVisible(false);
    if (old != m_MainMap) old->RemoveSecondLayer();
    for (int dy = -1; dy <= 1; ++dy)
        if (c_Tile* t = old->TileAt(leftX, leftY + dy)) t->DeleteTeleportImage();

    // Decided by pointer: the main map is never deleted, an inner map always is.
    if (old != m_MainMap && old != next) delete old;
    m_CurrentMap = next;
    m_NextMap = nullptr;
    if (g_UserData) g_UserData->OnSecondLevel = false;
    if (m_MainInterface) m_MainInterface->SetMapButton();
    if (next != m_MainMap) addChild(next);

    delete g_Player;
    g_Player = new c_Player();
    g_Player->Init();
    const int savedX = g_UserData ? g_UserData->PlayerPosX : m_TransitPosX;
    const int savedY = g_UserData ? g_UserData->PlayerPosY : m_TransitPosY;
    if (PlacePlayer(savedX, savedY) && g_UserData) g_UserData->SetPos(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY);
    SetAmbient();

    int facing = m_TransitDirection;
    if (next->id == 139) facing = 2;
    if (next->id == 144 && scene::condition(763) && !scene::questDone(769)) facing = 0;
    if (next->id == 140 && scene::condition(739) && !scene::condition(757)) facing = 2;
    if (facing < 0 || facing > 3) facing = 2;
    m_TransitDirection = facing;
    g_Player->SetAllImage(kIdle[facing], false);
    g_Player->m_Direction = facing;

    next->SetActive(true, true);
    next->setVisible(true);
    attachPlayer(next, next != m_MainMap);
    attachOverlays();

    if (m_MainInterface)
        if (c_Sprite* beep = m_MainInterface->FindButton("beep")) beep->SetImage("beep");
    SetCandle();
    if (m_MainInterface && !next->Icon.empty()) m_MainInterface->SetMiniMapIcon(next->Icon.c_str());

    if (m_TransitReason == 2) {
        g_Player->ResetPlayerAnim();
    } else if (m_TransitReason == 1 && g_UserData) {
        g_UserData->SetHp(g_UserData->MaxHP / 2);
        g_Player->ResetPlayerAnim();
        CheckForTutorial(8, 0, 0, nullptr);
        CheckForTutorial(10, 0, 0, nullptr);
        if (next != m_MainMap) {
            // The way back outside is the entrance of the map fallen into.
            if (next->id >= 0 && next->id < kMapEntrances)
                setOutsideRecord(m_MapEntrances[next->id].PosX, m_MapEntrances[next->id].PosY);
            else
                scene::report("WrongMapEntrance", next->getName() + " has the map id " + std::to_string(next->id));
        }
    }

    if (!scene::introCompleted())
        m_FadeStep = -kSlowFade;
    else if (next->id == 139 || (next->id == 144 && scene::condition(763) && m_CinemaBarTop &&
                                 m_CinemaBarTop->isVisible() && g_Player->m_PlayerPosX == 18 &&
                                 g_Player->m_PlayerPosY == 12))
        m_FadeStep = -std::fabs(m_FadeStep);
    else
        m_FadeStep = kFadeBack;

    settleOnMap(next);

    if (next == m_MainMap && scene::introCompleted()) setOutsideRecord(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY);
    RunMapEntryEvents();
    if (m_TransitReason == 1 && g_UserData && g_UserData->Hardcore) scene::push("popupdiehardcore", 0);
    RunOpeningSteps();
    CheckForTutorial(29, 0, 0, nullptr);
    if (g_UserData) g_UserData->SaveUserData();
}
