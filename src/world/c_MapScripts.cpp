// Behaviour that no map file describes, bound to map ids: the departure ship, the two walking NPCs,
// the final boss's teleport stages on map 144 and the clearing of its arena, the timed switch
// rings of maps 72, 74 and 80 and the arrow traps of maps 36, 49, 74 and 80.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/Scales.h"
#include "core/c_SceneManager.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "game/c_SpawnMonster.h"
#include "player/c_Player.h"
#include "save/c_UserData.h"
#include "world/MapScripts.h"
#include "world/WorldNodes.h"
#include "world/c_Map.h"
#include "world/c_MapArrow.h"
#include "world/c_MapMonster.h"
#include "world/c_Tile.h"

namespace {

// Side of one cell in screen points; multiplying a column or row by it gives a position in the
// root layer.
int tileOnScreen() { return g_TileSize * g_GlobalScalingGame; }

// The scripts act on the game's current map, which may differ from the map being updated; that one
// serves only when the game has none.
c_Map* currentMap(c_Map& fallback) { return g_Game && g_Game->m_CurrentMap ? g_Game->m_CurrentMap : &fallback; }

bool conditionSet(int condition) { return g_UserData && g_UserData->HasCondition(condition); }

// The walking NPC of the map, in place of any earlier one: a new sprite on the cell, added to the
// root layer.
void newWalker(c_Sprite* root, c_Sprite*& walker, const char* image, int column, int row) {
    // Without a root layer the earlier walker is kept, because this test comes before the removal.
    if (!root) return;
    world::Destroy(walker);
    const int t = tileOnScreen();
    walker = world::NewSprite(0.6f, true);
    walker->setScale(static_cast<float>(t) / 40.0f);
    walker->setPosition(static_cast<float>(column * t), static_cast<float>(row * t));
    walker->SetImage(image);
    root->addChild(walker);
}

// ---- the final boss ----

constexpr int kBossType = 112;

// A grid position in cells, not in points.
struct s_Cell {
    int column, row;
};

void removeImages(c_Map& map, s_Cell a, s_Cell b) {
    // Cells outside the grid yield no tile and are skipped.
    for (s_Cell c : {a, b})
        if (c_Tile* t = map.TileAt(c.column, c.row)) t->DeleteTeleportImage();
}

// The teleport pair on the boss's tile and the tile above it, faded in by the tile update.
void showImages(c_Map& map, s_Cell boss, s_Cell above) {
    const std::pair<s_Cell, const char*> images[] = {{boss, "8000"}, {above, "8001"}};
    for (const auto& [cell, image] : images) {
        c_Tile* t = map.TileAt(cell.column, cell.row);
        if (!t) continue;
        t->CreateTeleportImage(image, 0, -15, 1.21f);
        if (t->m_TeleportImage) t->m_TeleportImage->SetOpacity(0);
    }
}

void moveBoss(c_Map& map, s_Cell from, s_Cell to) {
    c_Tile* a = map.TileAt(from.column, from.row);
    c_Tile* b = map.TileAt(to.column, to.row);
    c_MapMonster* boss = a ? a->m_Monster : nullptr;
    if (boss && b) {
        // The old tile lets go of the boss before the new one takes it, so that the boss is not
        // recorded on two tiles. Its position and its walking target are then both set to the new
        // cell; a target left on the old cell would keep pointing back there. Without a boss on
        // the first tile or without a second tile nothing moves, but the sound still plays.
        a->SetMonster(nullptr, false, true);
        b->SetMonster(boss, false, true);
        boss->SetPosX(to.column);
        boss->SetPosY(to.row);
        boss->m_TargetX = static_cast<int16_t>(to.column);
        boss->m_TargetY = static_cast<int16_t>(to.row);
    }
    world::PlaySound("teleport", 80);
}

void endCutscene() {
    if (g_Game) g_Game->Ready();
}

// Stage k (0, 2, 4) ends: its condition, the images move on with the boss to the next tile.
void bossMoves(c_Map& map, int condition, s_Cell from, s_Cell fromAbove, s_Cell to, s_Cell toAbove, float& next) {
    // The images on the old pair of tiles go before the new pair is made. Setting next to 2 starts
    // the odd stage that follows, which removes the new images and ends the cutscene about two
    // seconds later.
    if (g_UserData) g_UserData->SetCondition(condition, false);
    removeImages(map, from, fromAbove);
    showImages(map, to, toAbove);
    next = 2;
    moveBoss(map, from, to);
}

// ---- the switch rings ----

// The condition that follows the one set (the first when none or a later one is set).
int nextInRing(std::initializer_list<int> ring) {
    // For the ring 575, 576, 577: with 575 set the answer is 576, with 576 set it is 577, and with
    // 577 or none set it is 575. A ring of two goes back and forth the same way. The size test
    // keeps c[2] from being read in a ring of two.
    const int* c = ring.begin();
    if (conditionSet(c[0])) return c[1];
    if (ring.size() == 3 && conditionSet(c[1])) return c[2];
    return c[0];
}

void stepRing(c_Map& current, std::initializer_list<int> ring, int volume) {
    const int next = nextInRing(ring);
    if (g_UserData) {
        // All members are removed before the next one is set, so that one condition of the ring
        // holds afterwards. The choice had to be made earlier, while the old condition could still
        // be read.
        for (int c : ring) g_UserData->RemoveCondition(c, true);
        g_UserData->SetCondition(next, true);
    }
    world::PlaySound("sound_push_button", volume);
    current.SetConditionsTiles(next, -1, false);
}

// ---- the arrow traps ----

enum : int8_t { kUp = 0, kRight = 1, kDown = 2, kLeft = 3 };

struct s_TrapArrow {
    int8_t column, row, direction;
};

// One salvo: on the given map, when m_TrapTimers[timer] passes threshold seconds, all its arrows
// fly at once, made from the catalogue record named by object.
struct s_Volley {
    int map;
    int object;
    int timer;
    float threshold;
    std::vector<s_TrapArrow> arrows;  // in the order they are made
};

const std::vector<s_Volley>& volleys() {
    // Built once, on the first call. Each entry has its own timer index, so volleys of one map run
    // independently; as their thresholds are equal within a map, any stagger between them comes
    // from different timer values, not from this table.
    static const std::vector<s_Volley> table = {
        {36, 387, 0, 2.0f,
         {{13, 10, kRight}, {33, 12, kUp}, {27, 18, kLeft}, {23, 27, kRight}, {33, 27, kRight}, {13, 37, kRight},
          {25, 48, kUp}, {23, 9, kRight}, {14, 21, kUp}, {36, 21, kUp}, {13, 29, kRight}, {34, 39, kUp},
          {16, 48, kUp}, {37, 45, kLeft}}},
        {36, 387, 1, 2.0f,
         {{26, 12, kUp}, {33, 19, kRight}, {17, 18, kLeft}, {17, 30, kUp}, {37, 36, kLeft}, {13, 45, kRight},
          {34, 48, kUp}, {17, 11, kLeft}, {37, 9, kLeft}, {24, 21, kUp}, {26, 30, kUp}, {36, 30, kUp},
          {16, 39, kUp}, {23, 45, kRight}}},
        {49, 388, 2, 3.0f, {{12, 23, kRight}, {19, 18, kLeft}}},
        {49, 388, 3, 3.0f, {{12, 22, kRight}, {19, 19, kLeft}}},
        {49, 388, 4, 3.0f, {{12, 21, kRight}, {19, 20, kLeft}}},
        {49, 388, 5, 3.0f, {{12, 20, kRight}, {19, 21, kLeft}}},
        {49, 388, 6, 3.0f, {{12, 19, kRight}, {19, 22, kLeft}}},
        {49, 388, 7, 3.0f, {{12, 18, kRight}, {19, 23, kLeft}}},
        {74, 389, 8, 1.5f,
         {{17, 29, kRight}, {17, 25, kRight}, {17, 21, kRight}, {33, 29, kLeft}, {33, 25, kLeft}, {33, 21, kLeft}}},
        {74, 389, 9, 1.5f,
         {{17, 27, kRight}, {17, 23, kRight}, {17, 19, kRight}, {33, 27, kLeft}, {33, 23, kLeft}, {33, 19, kLeft}}},
        {80, 389, 10, 2.5f,
         {{12, 37, kRight}, {12, 40, kRight}, {12, 43, kRight}, {20, 36, kLeft}, {20, 39, kLeft}, {20, 42, kLeft}}},
    };
    return table;
}

void fire(c_Map& map, const s_Volley& v) {
    world::PlaySound("bow", 50);
    // The sound has already played by now, even if the record is not found and no arrow is made.
    c_ObjectList* arrow = g_Game ? g_Game->FindObject(v.object) : nullptr;
    if (!arrow) return;
    c_Map* current = currentMap(map);
    const int t = tileOnScreen(), s = g_GlobalScalingGame;
    for (const s_TrapArrow& a : v.arrows) {
        auto* p = new c_MapArrow(arrow, a.direction, true);
        current->AddArrow(p);
        // Arrows start 15 scaled points above their cell's position: with 128 points a cell and
        // scale 2, column 13 and row 10 give x = 1664 and y = 1280 - 30 = 1250.
        p->setPosition(static_cast<float>(a.column * t), static_cast<float>(a.row * t - 15 * s));
    }
}

}  // namespace

// ---- creation and removal ----

void c_Map::CreateShip() {
    if (!m_RootLayer) return;
    // A ship from an earlier call is removed first, so the map has one at most.
    world::Destroy(m_Ship);
    const int t = tileOnScreen();
    m_Ship = world::NewSprite(0, true);
    m_Ship->setScale(static_cast<float>(t) / 40.0f);
    m_Ship->setGlobalZOrder(1);
    // The starting height of 25.5 cells sets the length of the approach in world::ShipStep, which
    // ends at 14.46 cells.
    m_Ship->setPosition(17.95f * static_cast<float>(t), 25.5f * static_cast<float>(t));
    m_Ship->SetImage("spaceship");
    m_RootLayer->addChild(m_Ship);
}

void c_Map::CreateBeginningNPC() { newWalker(m_RootLayer, m_WalkingNPC, "NPC_old_man_beginning_marche", 32, 23); }
void c_Map::CreateMinotaurNPC() { newWalker(m_RootLayer, m_WalkingNPC, "NPC_minotaur_marche", 45, 50); }

void c_Map::RemoveBeginningNPC() { world::Destroy(m_WalkingNPC); }
void c_Map::RemoveMinotaurNPC() { world::Destroy(m_WalkingNPC); }

void c_Map::CleanFinalBossMonsters() {
    // The arena's cells, kept inside the grid of whichever map this is.
    const int c0 = std::max(11, 0), c1 = std::min(25, sizeX - 1);
    // The upper limits are cut to the grid, so on a map too small to hold the arena the ranges
    // come out empty and the loops do nothing.
    const int r0 = std::max(18, 0), r1 = std::min(24, sizeY - 1);
    std::vector<c_MapMonster*> told;
    for (int c = c0; c <= c1; ++c) {
        for (int r = r0; r <= r1; ++r) {
            c_Tile* t = TileAt(c, r);
            if (!t || !t->m_Monster) continue;
            c_MapMonster* m = t->m_Monster;
            // A monster that stands on one cell and walks to the next is recorded on both: its
            // spawn hears of it once.
            if (std::find(told.begin(), told.end(), m) == told.end()) {
                told.push_back(m);
                // The spawn is told before the tile drops its pointer, while the monster can still
                // be reached from the cell.
                if (m->m_SpawnMonster) m->m_SpawnMonster->HasBeenKilled(c, r, true);
            }
            t->SetMonster(nullptr, false, true);
        }
    }
}

// ---- the steps of the frame update ----

namespace world {

// Flies the ship in, takes the player aboard and flies it off. A smaller y is higher on the
// screen, and the ship climbs one cell a second, so the approach from 25.5 to 14.46 cells takes
// about 11 seconds. This step keeps no stage variable: the ship's height, the player's visibility
// and the game's depart timer decide what happens next.
void ShipStep(c_Map& map, float dt) {
    c_Sprite* ship = map.m_Ship;
    if (!ship) return;
    const float t = static_cast<float>(tileOnScreen());
    // About seven seconds into the approach, at 18.5 cells, any menu still open is popped so that
    // it does not cover the boarding.
    if (ship->getPositionY() < 18.5f * t && g_SceneManager && g_SceneManager->m_MenuCount >= 1)
        g_SceneManager->PopMenu(1);
    const bool playerShown = g_Player && g_Player->isVisible();
    auto rise = [&] { ship->setPositionY(ship->getPositionY() - t * dt); };
    if (ship->getPositionY() > 14.46f * t && playerShown) {
        rise();
    } else if (playerShown) {
        // Hiding the player also ends this branch: from the next frame playerShown is false, so
        // the condition, the sound and the leave timer are set once.
        g_Player->setVisible(false);
        if (g_Player->m_BackNode) g_Player->m_BackNode->setVisible(false);
        if (g_Player->m_FrontNode) g_Player->m_FrontNode->setVisible(false);
        if (g_UserData) g_UserData->SetCondition(768, false);
        currentMap(map)->SetConditionsTiles(768, -1, true);
        PlaySound("teleport", 80);
        if (g_Game) g_Game->m_ShipLeaveTimer = 2;
    } else if (g_Game && g_Game->m_ShipDepartTimer > 0) {
        rise();
    }
}

// Runs six countdowns in which 0 means idle. When an even stage runs out, the boss teleports and
// the next odd stage starts; when that runs out, the images go and the game is made ready again.
// The boss travels centre, left, right and back to the centre over stages 0, 2 and 4.
void BossStageStep(c_Map& map, float dt) {
    float* timers = map.m_BossStageTimers;
    c_Map& on = *currentMap(map);
    const s_Cell centre{18, 14}, centreAbove{18, 13}, left{15, 17}, leftAbove{15, 16}, right{21, 17},
        rightAbove{21, 16};
    for (int k = 0; k < 6; ++k) {
        if (timers[k] == 0) continue;
        timers[k] -= dt;
        if (timers[k] > 0) continue;
        // Set to exactly 0, since a negative rest would count as running and fire the stage again
        // on the next frame. A stage started by the switch below lies later in this loop, so it
        // already loses dt in the same pass.
        timers[k] = 0;
        switch (k) {
            case 0: bossMoves(on, 760, centre, centreAbove, left, leftAbove, timers[1]); break;
            case 1:
                removeImages(on, leftAbove, left);
                endCutscene();
                break;
            case 2: bossMoves(on, 761, left, leftAbove, right, rightAbove, timers[3]); break;
            case 3:
                removeImages(on, right, rightAbove);
                endCutscene();
                break;
            case 4: bossMoves(on, 762, right, rightAbove, centre, centreAbove, timers[5]); break;
            default:
                removeImages(on, centre, centreAbove);
                endCutscene();
                break;
        }
    }
}

// The frame time comes in by reference: while an NPC walks it is capped at 0.1 second, and the
// caller goes on with the capped value. After a frame of 0.25 seconds both the walk and the
// caller's later steps advance by 0.1.
void WalkingNPCStep(c_Map& map, float& dt) {
    c_Sprite* npc = map.m_WalkingNPC;
    if (!npc) return;
    const float t = static_cast<float>(tileOnScreen());
    const float unit = static_cast<float>(g_GlobalScalingGame * g_TileSize) / 96.0f;
    const float step = std::min(dt, 0.1f);
    if (map.id == 0) {
        if (npc->getPositionY() < 31.5f * t) {
            dt = step;
            // The tile size cancels out: 1.8 * 60 / 96 is 1.125 cells a second, so the way from
            // row 23 to 31.5 takes about 7.6 seconds.
            npc->setPositionY(npc->getPositionY() + 1.8f * 60.0f * unit * step);
        } else {
            npc->SetImage("NPC_old_man_beginning_arret");
        }
    } else if (map.id == 140 && npc->m_ImageName == "NPC_minotaur_marche") {
        if (npc->getPositionY() > 45.0f * t) {
            dt = step;
            // 2.0 * 60 / 96 is 1.25 cells a second, so the five rows from 50 up to 45 take four
            // seconds.
            npc->setPositionY(npc->getPositionY() - 2.0f * 60.0f * unit * step);
        } else {
            // Changing the image makes the name test above fail from then on, so the dialog is
            // pushed once and not on every frame.
            npc->SetImage("NPC_minotaur_arret");
            if (g_SceneManager) g_SceneManager->PushMenu("dialog", 758, 0, false, nullptr);
        }
    }
}

// Loudness by the player's row: full from 28 to 34, then 20 less for each row away. Row 27 gives
// 80, row 25 gives 40 and row 23 gives 0; on the other side row 35 gives 80 and row 39 gives 0.
// Rows farther out would turn negative and are held at 0.
int SwitchRowVolume(int r) {
    int v = 100;
    if (r <= 27) v = 20 * r - 460;
    else if (r >= 35) v = 780 - 20 * r;
    return std::max(v, 0);
}

void SwitchStep(c_Map& map, float dt) {
    c_Map& current = *currentMap(map);
    const int id = current.id;
    if (id != 74 && id != 80 && id != 72) return;
    const float threshold = id == 80 ? 1.5f : 2.0f;
    // The timer belongs to the map being updated, while the id and the threshold come from the
    // current map. At the threshold itself it still waits, and what runs over is dropped by the
    // reset to 0.
    if (map.m_SwitchTimer + dt <= threshold) {
        map.m_SwitchTimer += dt;
        return;
    }
    map.m_SwitchTimer = 0;
    const int c = g_Player ? g_Player->m_PlayerPosX : -1000;
    const int r = g_Player ? g_Player->m_PlayerPosY : -1000;
    if (id == 74) {
        stepRing(current, {575, 576, 577}, c == 22 || c == 28 ? 50 : c == 25 ? 100 : 0);
    } else if (id == 80) {
        stepRing(current, {713, 714}, (c <= 22 || c >= 40) && r < 30 ? 100 : 0);
    } else {
        // Map 72 has two rings on one timer, each halted for good by its own condition, 629 or
        // 630, while that is set. In columns 24 to 26 both can be heard; elsewhere one of them is
        // silent.
        if (!conditionSet(629)) stepRing(current, {578, 579, 580}, c >= 27 ? 0 : SwitchRowVolume(r));
        if (!conditionSet(630)) stepRing(current, {626, 627, 628}, c < 24 ? 0 : SwitchRowVolume(r));
    }
}

void TrapStep(c_Map& map, float dt) {
    const auto& table = volleys();
    bool any = false;
    // All timers of this map advance first and firing is judged in a second pass, so each timer
    // gets dt once a frame.
    for (const s_Volley& v : table)
        if (v.map == map.id) {
            map.m_TrapTimers[v.timer] += dt;
            any = true;
        }
    if (!any) return;
    for (const s_Volley& v : table) {
        if (v.map != map.id || map.m_TrapTimers[v.timer] <= v.threshold) continue;
        // Restarts from 0 rather than from the overrun, so a long frame gives one volley and not
        // several.
        map.m_TrapTimers[v.timer] = 0;
        fire(map, v);
    }
}

}  // namespace world
