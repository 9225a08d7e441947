// The player's movement over the tile grid: one step a frame from the movement control, the keys or
// an automatic walk, the body box sliding around blocking tiles, and the passability rules.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Scales.h"
#include "core/c_FrameworkLinks.h"
#include "core/c_Localization.h"
#include "core/c_SceneManager.h"
#include "core/c_Sound.h"
#include "game/c_Game.h"
#include "game/c_MonsterList.h"
#include "game/c_ObjectList.h"
#include "player/c_Player.h"
#include "save/c_UserData.h"
#include "screens/hud/c_MainInterface.h"
#include "world/c_Map.h"
#include "world/c_MapMonster.h"
#include "world/c_MapObject.h"
#include "world/c_Tile.h"

namespace {

// Directions are 0 up, 1 right, 2 down and 3 left, with rows growing downward. The name tables
// below and the wall tests share this order, so the opposite side is (d + 2) % 4.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};
constexpr const char* kFacing[4] = {"Arriere", "Droit", "Devant", "Gauche"};
constexpr const char* kWalk[4] = {"Marche_Arriere", "Marche_Droit", "Marche_Devant", "Marche_Gauche"};
constexpr const char* kStand[4] = {"Arret_Arriere", "Arret_Droit", "Arret_Devant", "Arret_Gauche"};
constexpr float kDiagonal = 1.41f;

// The side of a tile in map pixels. Tile positions times this value give the pixel positions used
// throughout.
int tile() { return g_TileSize * g_GlobalScalingGame; }
c_Map* currentMap() { return g_Game ? g_Game->m_CurrentMap : nullptr; }
c_MainInterface* hud() { return g_Game ? g_Game->m_MainInterface : nullptr; }

bool everOwned(int id) {
    // Only -1 means never owned. A stored 0 still counts, so an item that has been used up keeps
    // opening what it opened.
    return g_UserData && id >= 0 && id < BigData::kObjects && g_UserData->m_BigData.m_NbInventory[id] != -1;
}
bool condition(int id) { return g_UserData && g_UserData->HasCondition(id); }
bool inBalloon() { return g_UserData && g_UserData->IsInBalloon; }

// The tile of a map position: halves away from zero.
int tileOf(float pixel) { return static_cast<int>(std::lround(pixel / static_cast<float>(tile()))); }

void explain(const char* key, int item, int spell, bool large) {
    c_MainInterface* h = hud();
    // Without an interface the hint is dropped silently, so the passability rules can call this
    // freely.
    if (!h) return;
    h->SetExplanation(g_Localization ? g_Localization->GetString(key) : " ", item, spell, large, false);
}

bool questDone(int id) {
    return g_UserData && id >= 0 && id < BigData::kQuests && g_UserData->m_BigData.m_QuestCompleted[id] != 0;
}

// An accepted condition still to be met: any id above 999, or one that is not set. Ids below 0
// name no condition.
bool conditionUnmet(const c_Tile* t) {
    if (!t || !t->m_SpecialInfo) return false;
    const int c = t->m_SpecialInfo->AcceptCondition;
    if (c < 0) return false;
    return c > 999 || !condition(c);
}

// These monsters do not block a step. A null monster, or one without a type, gives false.
bool isAnimalOrChicken(const c_MapMonster* m) {
    const c_MonsterList* type = m ? m->Type() : nullptr;
    return type && (type->chicken || type->animal);
}

}  // namespace

// ---- Speed ----

float c_Player::StepLength(float dt, bool touch) const {
    const float S = static_cast<float>(g_GlobalScalingGame);
    // The rules below run from weakest to strongest, and a later one replaces the speed set before
    // it. Only the percentage bonus multiplies, so cheat, intro and map 140 speeds ignore it.
    float v = 4.3f * S;
    const c_Map* map = currentMap();
    const c_Tile* here = map ? map->TileAt(m_PlayerPosX, m_PlayerPosY) : nullptr;
    if ((here && here->block > 1) || inBalloon()) {
        // On water the best vehicle ever owned sets the speed. The balloon then overrides it with
        // its own.
        v = (everOwned(606) ? 5.5f : everOwned(605) ? 5.0f : everOwned(602) ? 4.5f : 4.3f) * S;
        if (inBalloon()) v = 6.0f * S;
    }
    if (g_UserData) v *= 1.0f + static_cast<float>(g_UserData->GetSpeedIncrease()) / 100.0f;
    if (touch && g_Game && g_Game->m_CheatMode) v = 10.0f * S;
    if (g_UserData && !g_UserData->IntroCompleted) v = S;
    if (map && map->id == 140 && !condition(717)) v = 4.0f * S;
    // Speeds are pixels per frame at 60 frames a second on 96-pixel tiles: 4.3 at scale 1 moves
    // 4.3 pixels in a sixtieth of a second, or about 2.87 on 64-pixel tiles. A long frame counts
    // as 0.1 seconds at most.
    float D = std::min(dt, 0.1f) * v * 60.0f * static_cast<float>(g_TileSize) / 96.0f;
    // Keeps one step just under half a tile, since collide looks only at the neighbouring tiles.
    // At scale 1 on 96-pixel tiles, a speed of 10 over 0.1 seconds would give 60 pixels and is cut
    // to 47.
    const int cap = (g_GlobalScalingGame * g_TileSize * 47) / 96;
    if (D > static_cast<float>(cap)) D = static_cast<float>(g_GlobalScalingGame * g_TileSize * 47) / 96.0f;
    return D;
}

// ---- The two controls ----

void c_Player::UpdatePlayerMovement(float touchX, float touchY, float dt, bool autoStep) {
    // While an automatic walk runs, the player's own input is ignored, and only calls marked
    // autoStep move the player.
    if (m_AutoMoving && !autoStep) return;
    const bool bow = SameAnimation("Bow_Arriere") || SameAnimation("Bow_Devant") || SameAnimation("Bow_Gauche") ||
                     SameAnimation("Bow_Droit");
    bool tool = false;
    // Tool images hold the player in place only while more than 0.15 seconds remain, so the end of
    // the swing can be walked out of.
    if (m_ToolTimer > 0.15f) {
        char name[32];
        for (const char* kind : {"Shovel", "Axe", "Hammer", "Pickaxe"})
            for (const char* facing : kFacing) {
                std::snprintf(name, sizeof name, "%s_%s", kind, facing);
                tool = tool || SameAnimation(name);
            }
    }
    if (SameAnimation("Obtient_Devant") || SameAnimation("Releve_Devant") || (bow && m_RangedTimer > 0.4f) || tool) {
        m_WalkSound = -1;
        m_SailSoundTimer = 0;
        return;
    }
    c_MainInterface* h = hud();
    if (h && h->SeedSelectorActif()) return;
    // Exact comparison works because DoPlayerMovement sets the position to the target itself once
    // a step reaches or passes it.
    if (autoStep && m_PixelPosX == static_cast<float>(m_AutoTargetX) && m_PixelPosY == static_cast<float>(m_AutoTargetY)) {
        m_AutoMoving = m_TurnedRecently = m_KeepDirection = false;
        // An automatic walk that ends with the balloon no longer flying is the landing: the player
        // gets out here.
        if (inBalloon() && !m_BalloonFlying) {
            g_UserData->IsInBalloon = false;
            SetAllImage("Arret_Devant", false);
            if (g_Game) g_Game->SetAmbient();
        }
        return;
    }
    const float D = StepLength(dt, true);
    const float originX = h ? h->m_MoveOriginX : 0.0f, originY = h ? h->m_MoveOriginY : 0.0f;
    float sx = 0, sy = 0, H = 1;
    if (touchX != originX || touchY != originY) {
        // Moving by hand gives up the fishing, while an automatic walk leaves it running.
        if (!autoStep) {
            m_FishingTimer = 0;
            m_FishBite = false;
        }
        const float vx = touchX - originX, vy = touchY - originY;
        const float L = std::hypot(vx, vy);
        // A length too small (or not a number) to give a direction moves nothing.
        if (L > 0 && std::isfinite(L)) {
            const float ux = vx / L, uy = vy / L;
            if (g_UserData && g_UserData->Use360Movement) {
                sx = ux;
                sy = uy;
            } else {
                // Four-way movement keeps only the stronger axis. A direction of (0.8, 0.6) goes
                // right; an exact diagonal fails the sideways test and goes vertically.
                sx = ux > 0.5f && ux > std::fabs(uy) ? 1.0f : (std::fabs(ux) > std::fabs(uy) && ux < -0.5f ? -1.0f : 0.0f);
                sy = uy > 0.5f && std::fabs(sx) < uy ? 1.0f
                     : (std::fabs(sx) < std::fabs(uy) && uy < -0.5f ? -1.0f : 0.0f);
            }
            const float k = h ? h->m_JoystickScale : 0.0f;
            if (k > 0 && std::isfinite(k)) {
                // The thumb follows the finger up to 105 scaled units from the origin.
                const float reach = std::min(L, 105.0f * k);
                if (h) {
                    h->m_ThumbOffsetX = sx * reach;
                    h->m_ThumbOffsetY = sy * reach;
                }
                // With free movement the speed grows over the first 35 scaled units: half speed at
                // 17.5, full from 35 on. Four-way movement leaves H at 1.
                if (g_UserData && g_UserData->Use360Movement) H = std::min({L, 105.0f * k, 35.0f * k}) / (35.0f * k);
            } else {
                // A control drawn at no size has no full-speed radius to grow to: full speed.
                if (h) h->m_ThumbOffsetX = h->m_ThumbOffsetY = 0.0f;
            }
        }
    }
    const float dx = D * sx * H, dy = D * sy * H;
    if (dx != 0 || dy != 0) m_Walking = true;
    DoPlayerMovement(dx, dy, D, H, autoStep);
}

// The keyboard counterpart of UpdatePlayerMovement: it checks pause, transit and cutscene itself,
// has no partial speed, and ends in the same DoPlayerMovement.
void c_Player::UpdatePlayerMovementFromKey(float keyX, float keyY, float dt, bool autoStep) {
    if ((m_AutoMoving && !autoStep) || (g_Game && g_Game->m_InTransit)) return;
    if (SameAnimation("Obtient_Devant") || SameAnimation("Releve_Devant")) {
        m_WalkSound = -1;
        m_SailSoundTimer = 0;
        return;
    }
    if (m_RangedTimer > 0.4f && (SameAnimation("Bow_Arriere") || SameAnimation("Bow_Devant") ||
                                 SameAnimation("Bow_Gauche") || SameAnimation("Bow_Droit")))
        return;
    if (hud() && hud()->SeedSelectorActif()) return;
    if (g_Game && (g_Game->m_GamePaused || (g_Game->m_CinemaBarTop && g_Game->m_CinemaBarTop->isVisible()))) return;
    if (autoStep && m_PixelPosX == static_cast<float>(m_AutoTargetX) && m_PixelPosY == static_cast<float>(m_AutoTargetY)) {
        m_AutoMoving = m_TurnedRecently = m_KeepDirection = false;
        return;
    }
    const float D = StepLength(dt, false);
    if (!autoStep) {
        m_FishingTimer = 0;
        m_FishBite = false;
    }
    float dx = D * keyX, dy = D * keyY;
    // Keeps a diagonal about as fast as a straight walk: with D = 4.3 each axis gets 3.05, a
    // length of about 4.31.
    if (dx != 0 && dy != 0) {
        dx /= kDiagonal;
        dy /= kDiagonal;
    }
    // A held key walks as a held control does: the frame ends the walk once it is let go.
    if (dx != 0 || dy != 0) m_Walking = true;
    DoPlayerMovement(dx, dy, D, 1.0f, autoStep);
}

// ---- One step ----

void c_Player::DoPlayerMovement(float dx, float dy, float D, float H, bool autoStep) {
    // Read before the facing is chosen below: for 0.05 seconds after a turn the player moves
    // without turning again.
    m_TurnedRecently = m_TurnTime < 0.05f;
    if (g_Sound && g_Sound->m_Paused) g_Sound->Resume();
    c_Map* map = currentMap();
    const float T = static_cast<float>(tile());

    if (m_Sleeping && !autoStep) {
        // Off the bed by an automatic walk, or not at all.
        int tx = 0, ty = 0;
        bool off = false;
        // The stronger axis decides, and up is not offered, so pushing up leaves the player
        // asleep. Leaving by an automatic walk matters because collision is skipped during one.
        if (std::fabs(dx) >= std::fabs(dy)) {
            if (dx < 0 && CanMoveToDirection(m_PlayerPosX, m_PlayerPosY, -1, 0, 3)) {
                tx = -1;
                off = true;
            } else if (dx > 0 && CanMoveToDirection(m_PlayerPosX, m_PlayerPosY, 1, 0, 1)) {
                tx = 1;
                off = true;
            }
        } else if (dy > 0 && CanMoveToDirection(m_PlayerPosX, m_PlayerPosY, 0, 1, 2)) {
            ty = 1;
            off = true;
        }
        if (!off) {
            m_WalkSound = -1;
            return;
        }
        m_AutoTargetX = (m_PlayerPosX + tx) * tile();
        m_AutoTargetY = (m_PlayerPosY + ty) * tile();
        m_AutoMoving = true;
    }

    // A forced walk with m_KeepDirection moves without turning. Otherwise the stronger axis sets
    // the facing, a tie goes to the vertical one, and a step of zero length faces down.
    if (!m_TurnedRecently && !(m_AutoMoving && m_KeepDirection)) {
        int d;
        if (std::fabs(dx) <= std::fabs(dy))
            d = dy >= 0 ? 2 : 0;
        else
            d = dx > 0 ? 1 : 3;
        m_Direction = d;
        m_TurnTime = 0;
        // Setting the image only when it differs avoids asking for the same walk image on every
        // step.
        if (!SameAnimation(kWalk[d])) SetAllImage(kWalk[d], false);
    }

    // Any step that gets this far ends the sleep. A step that arrives exactly on a bed starts it
    // again through Sleep below.
    m_SleepTimer = 0;
    m_Sleeping = false;
    SetSleepVisible(false);

    // The position before the step is needed to see whether a target was passed and, in collide,
    // from which side a tile was met.
    const float ox = m_PixelPosX, oy = m_PixelPosY;
    m_PixelPosX += dx;
    m_PixelPosY += dy;
    if (m_AutoMoving) {
        const float tx = static_cast<float>(m_AutoTargetX), ty = static_cast<float>(m_AutoTargetY);
        // Snaps to the target when the step reaches or crosses it: from 90 to 100 with a target of
        // 96 gives 96. An axis already on target is pinned there, so the two axes can finish on
        // different steps.
        if ((ox <= tx && m_PixelPosX >= tx) || (ox >= tx && m_PixelPosX <= tx)) m_PixelPosX = tx;
        if ((oy <= ty && m_PixelPosY >= ty) || (oy >= ty && m_PixelPosY <= ty)) m_PixelPosY = ty;
        if (m_PixelPosX == tx && m_PixelPosY == ty) {
            m_AutoMoving = m_TurnedRecently = m_KeepDirection = false;
            if (inBalloon() && !m_BalloonFlying) g_UserData->IsInBalloon = false;
        }
    }

    const bool balloon = inBalloon();
    if (!m_AutoMoving && !balloon) {
        collide(ox, oy, dx, dy, D, H);
    } else if (balloon && !m_AutoMoving && map) {
        // The balloon meets no tiles but stays inside columns 3 to sizeX - 4 and rows 3 to sizeY -
        // 6. std::clamp needs its limits in order, so the map must be at least 7 by 9 tiles.
        m_PixelPosX = std::clamp(m_PixelPosX, 3 * T, static_cast<float>(map->sizeX - 4) * T);
        m_PixelPosY = std::clamp(m_PixelPosY, 3 * T, static_cast<float>(map->sizeY - 6) * T);
    }

    const int oldX = m_PlayerPosX, oldY = m_PlayerPosY;
    m_PlayerPosX = tileOf(m_PixelPosX);
    m_PlayerPosY = tileOf(m_PixelPosY);
    const c_Tile* landed = map ? map->TileAt(m_PlayerPosX, m_PlayerPosY) : nullptr;
    // On a blocking tile the player keeps the old tile and the sprites are not moved, while the
    // pixel position stays where collide left it.
    if (landed && (landed->block == 1 || landed->block == 5) && !m_AutoMoving && !balloon) {
        // The next step's collision pushes the position back, a step at a time.
        m_PlayerPosX = oldX;
        m_PlayerPosY = oldY;
    } else {
        placeSpritesAt(m_PixelPosX, m_PixelPosY);
    }

    if (!balloon) facedRequirement();
    SetBeep();
    // Entering happens only on a change of tile, not on every step.
    if (m_PlayerPosX != oldX || m_PlayerPosY != oldY) {
        EnterTile(oldX, oldY);
        walkOntoBed();
    }

    // The map and tile are read again here, so nothing below relies on what was looked up before
    // EnterTile ran.
    map = currentMap();
    const c_Tile* here = map ? map->TileAt(m_PlayerPosX, m_PlayerPosY) : nullptr;
    // Sleep needs the exact position of the bed's tile. A free walk rarely hits it, so walkOntoBed
    // starts an automatic walk whose snap does.
    if (here && here->Sleep && m_PixelPosX == static_cast<float>(m_PlayerPosX) * T &&
        m_PixelPosY == static_cast<float>(m_PlayerPosY) * T) {
        Sleep();
        if (g_Game) g_Game->CheckForTutorial(28, 0, 0, nullptr);
    }

    if (g_Sound) {
        if (inBalloon()) {
            if (m_SailSoundTimer == 0) {
                m_WalkSound = g_Sound->playSound("sound_sail_ship", 20);
                m_SailSoundTimer = 0.26f;
            }
        } else if (!here || here->block < 2) {
            // Footsteps start only on a step that moves, and only when the last sound has
            // finished. The sailing sounds are spaced by m_SailSoundTimer instead.
            if ((m_WalkSound == -1 || !g_Sound->IsPlaying(m_WalkSound)) && (dx != 0 || dy != 0))
                m_WalkSound = g_Sound->playSound("sound_walk", 25);
        } else if (m_SailSoundTimer == 0) {
            m_WalkSound = g_Sound->playSound("sound_sail", 30);
            m_SailSoundTimer = 0.36f;
        }
        g_Sound->SetFall(0, "Fall");
    }
}

void c_Player::walkOntoBed() {
    const c_Map* map = currentMap();
    const c_Tile* here = map ? map->TileAt(m_PlayerPosX, m_PlayerPosY) : nullptr;
    // An automatic walk already under way is left alone, so a walk off the bed is not sent back to
    // it.
    if (here && here->Sleep && !m_AutoMoving && !m_Sleeping) ForceMovePlayer(m_PlayerPosX, m_PlayerPosY, true);
}

void c_Player::placeSpritesAt(float px, float py) {
    SetAllPositionX(px);
    // The sprites sit 0.55 of a tile above the logical position, which is 52.8 pixels on a
    // 96-pixel tile. SetPlayerPosY uses the same offset, and the two must agree or the player
    // jumps when placed.
    SetAllPositionY(py - 0.55f * static_cast<float>(tile()));
}

void c_Player::facedRequirement() {
    const c_Map* map = currentMap();
    if (!map || m_Direction < 0 || m_Direction > 3) return;
    const c_Tile* ahead = map->TileAt(m_PlayerPosX + kDx[m_Direction], m_PlayerPosY + kDy[m_Direction]);
    // Hints are given only while the faced tile still has an unmet condition, so they stop once it
    // is met.
    if (!conditionUnmet(ahead)) return;
    if (map->id != 14) {
        const int object = map->GetConditionObject();
        if (object == 555) {
            explain("code_64", object, -1, true);
        } else if (object == 164 || object == 165 || object == 166) {
            // For these three objects the hint waits until the matching quest is completed: 24, 27
            // and 49 for 164, 165 and 166.
            const int quest = object == 164 ? 24 : object == 165 ? 27 : 49;
            if (questDone(quest)) explain("code_33", object, -1, false);
        } else if (object != -1) {
            explain("code_33", object, -1, false);
        }
    }
    // The spell hint comes last and also applies on map 14, where the object hints are skipped.
    if (const int spell = map->GetConditionSpell(); spell != -1) explain("code_33", -1, spell, false);
}

// ---- Collision ----

void c_Player::collide(float ox, float oy, float dx, float dy, float D, float H) {
    // Works on two sets of values: X and Y are positions flush against what blocks, while
    // m_PixelPosX and m_PixelPosY take the slides. The fixX and fixY flags decide at the end which
    // of the two is kept on each axis.
    const c_Map* map = currentMap();
    if (!map) return;
    const int T = tile();
    // The body box, cut to whole pixels before scaling. On 96-pixel tiles at scale 1 it reaches
    // from -40 to 40 around the position; on 64-pixel tiles from -26 to 27, since both sizes are
    // rounded down separately.
    const float h = static_cast<float>(g_GlobalScalingGame * static_cast<int>(0.42 * g_TileSize));
    const float w = static_cast<float>(g_GlobalScalingGame * static_cast<int>(0.84 * g_TileSize));
    const float pMinX = -h, pMaxX = -h + w, pMinY = -h, pMaxY = -h + w;
    const int col = m_PlayerPosX, row = m_PlayerPosY;
    const float nx = m_PixelPosX, ny = m_PixelPosY;
    float X = nx, Y = ny;
    bool fixX = false, fixY = false;
    const bool keyboard = c_FrameworkLinks::current().HasKeyboard();
    // About 0.29, the share of speed that the key diagonal gave up on each axis.
    const float boost = 1.0f - 1.0f / kDiagonal;

    // A neighbour's blocking box in map pixels; a cell beyond the grid blocks as a whole tile.
    auto box = [&](int c, int r, int side) {
        const float fx = static_cast<float>(c * T), fy = static_cast<float>(r * T);
        if (const c_Tile* t = map->TileAt(c, r)) {
            const vx::Rect b = t->GetBoundingBox(side);
            return vx::Rect(b.minX() + fx, b.minY() + fy, b.size.width, b.size.height);
        }
        return vx::Rect(fx - static_cast<float>(T / 2), fy - static_cast<float>(T / 2), static_cast<float>(T),
                        static_cast<float>(T));
    };
    auto holdsObject = [&](int c, int r) {
        const c_Tile* t = map->TileAt(c, r);
        return t && t->m_Object;
    };
    auto sign = [](float v) { return v > 0 ? 1.0f : -1.0f; };

    // Left and right.
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        // Skips the side the step moves away from. With no sideways movement, both sides are
        // checked.
        if (left ? dx > 0 : dx < 0) continue;
        const int c = col + (left ? -1 : 1);
        const vx::Rect B = box(c, row, left ? 1 : 3);
        const bool reaches = left ? B.maxX() > nx + pMinX : B.minX() < nx + pMaxX;
        // The overlap is tested first because CanMoveToDirection can show hints and open dialogs,
        // which should come only when the player touches the tile.
        if (!reaches || CanMoveToDirection(col, row, left ? -1 : 1, 0, left ? 3 : 1)) continue;
        // Puts the two boxes edge to edge. At column 0 on 96-pixel tiles at scale 1, the cell
        // beyond the grid ends at -48, so X becomes -48 + 40 = -8.
        X = left ? B.maxX() - pMinX : B.minX() - pMaxX;
        fixX = true;
        const bool clearBefore = left ? B.maxX() <= ox + pMinX : B.minX() >= ox + pMaxX;
        bool slid = false;
        // Slides only if the boxes did not overlap on this axis before the step, so that this step
        // is what ran into the tile.
        if (clearBefore) {
            const int o = left ? -1 : 1;
            if (ny > B.maxY() && CanMoveTo(o, 1) && !holdsObject(c, row)) {
                if (std::fabs(dy) < std::fabs(dx)) {
                    // The position already holds dy, so adding D * H - dy gives the old y plus one
                    // full step: the player rounds the corner at walking speed. The other branch
                    // does the same upward.
                    m_PixelPosY += D * H - dy;
                    slid = true;
                }
            } else if (ny < B.minY() && CanMoveTo(o, -1) && !holdsObject(c, row)) {
                if (std::fabs(dx) > std::fabs(dy)) {
                    m_PixelPosY -= D * H + dy;
                    slid = true;
                }
            }
        }
        // A key diagonal against a wall would creep along at the reduced speed, so part of it is
        // given back: 3.05 becomes about 3.94 when D is 4.3.
        if (!slid && keyboard && dy != 0) m_PixelPosY += sign(dy) * std::fabs(dx) * boost;
    }

    // Up and down.
    for (int side = 0; side < 2; ++side) {
        // The same test for rows, but measured from X as corrected by the first pass, so a wall at
        // the side is already taken into account.
        const bool up = side == 0;
        if (up ? dy > 0 : dy < 0) continue;
        const int r = row + (up ? -1 : 1);
        const vx::Rect B = box(col, r, up ? 2 : 0);
        const bool reaches = up ? B.maxY() > ny + pMinY : B.minY() < ny + pMaxY;
        if (!reaches || CanMoveToDirection(col, row, 0, up ? -1 : 1, up ? 0 : 2)) continue;
        Y = up ? B.maxY() - pMinY : B.minY() - pMaxY;
        fixY = true;
        const bool clearBefore = up ? B.maxY() <= oy + pMinY : B.minY() >= oy + pMaxY;
        bool slid = false;
        if (clearBefore) {
            const int o = up ? -1 : 1;
            if (X > B.maxX() && CanMoveTo(1, o) && !holdsObject(col, r)) {
                if (std::fabs(dx) < std::fabs(dy)) {
                    m_PixelPosX += D * H - dx;
                    // The slide has just set the sideways position, and leaving fixX on would
                    // overwrite it with X at the end.
                    fixX = false;
                    slid = true;
                }
            } else if (X < B.minX() && CanMoveTo(-1, o) && !holdsObject(col, r)) {
                if (std::fabs(dy) > std::fabs(dx)) {
                    m_PixelPosX -= D * H + dx;
                    fixX = false;
                    slid = true;
                }
            }
        }
        if (!slid && keyboard && dx != 0) m_PixelPosX += sign(dx) * std::fabs(dy) * boost;
    }

    // The four corners: up-left, up-right, down-right, down-left.
    static constexpr int kCorner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& k : kCorner) {
        const bool left = k[0] < 0, upper = k[1] < 0;
        const vx::Rect B = box(col + k[0], row + k[1], -1);
        // Uses the corrected X and Y, so a corner counts only if it still overlaps after the sides
        // have been dealt with.
        const bool overlapX = left ? B.maxX() > X + pMinX : B.minX() < X + pMaxX;
        const bool overlapY = upper ? B.maxY() > Y + pMinY : B.minY() < Y + pMaxY;
        if (!overlapX || !overlapY) continue;
        const bool clearXBefore = left ? B.maxX() <= ox + pMinX : B.minX() >= ox + pMaxX;
        const bool clearYBefore = upper ? B.maxY() <= oy + pMinY : B.minY() >= oy + pMaxY;
        // A corner tile already overlapped on both axes before the step pushes nowhere, since
        // there is no side the player came from.
        if (!clearXBefore && !clearYBefore) continue;
        if (CanMoveTo(k[0], k[1])) continue;
        // When both axes were clear before, the corner is treated as met from the side.
        if (clearXBefore) {
            // Came in from the side.
            X = left ? B.maxX() - pMinX : B.minX() - pMaxX;
            fixX = true;
            // A mostly sideways step is turned into a full step away from the corner, down from an
            // upper one and up from a lower one. fixY is dropped so that this movement survives.
            if (std::fabs(dx) > std::fabs(dy)) {
                if (upper)
                    m_PixelPosY += D * H - dy;
                else
                    m_PixelPosY -= D * H + dy;
                fixY = false;
            }
        } else {
            // Came in from above or below.
            Y = upper ? B.maxY() - pMinY : B.minY() - pMaxY;
            fixY = true;
            if (std::fabs(dx) < std::fabs(dy)) {
                if (left)
                    m_PixelPosX += D * H - dx;
                else
                    m_PixelPosX -= D * H + dx;
                fixX = false;
            }
        }
    }

    // A pushback never moves the player more than one step.
    if (fixX && X != m_PixelPosX) {
        // With D = 4, an old x of 100, a new x of 104 and X = 88, the correction of 16 is over
        // 4.4, so the player goes to 96 and is pushed out over several steps. The 1.1 leaves room
        // for rounding.
        if (std::fabs(X - m_PixelPosX) > 1.1f * D && !m_AutoMoving) X = m_PixelPosX <= X ? ox + D : ox - D;
        m_PixelPosX = X;
    }
    if (fixY && Y != m_PixelPosY) {
        if (std::fabs(Y - m_PixelPosY) > 1.1f * D && !m_AutoMoving) Y = m_PixelPosY <= Y ? oy + D : oy - D;
        m_PixelPosY = Y;
    }
}

// ---- Passability ----

bool c_Player::CanMoveToDirection(int col, int row, int dx, int dy, int dir) {
    // Tests one step from (col, row) by (dx, dy), where dir must be the matching direction index.
    // It is more than a query: some refusals show a hint or open a dialog, so call it only when
    // the player is really about to step.
    c_Map* map = currentMap();
    const c_Tile* to = map ? map->TileAt(col + dx, row + dy) : nullptr;
    if (!to) return false;
    if (to->m_Monster && !isAnimalOrChicken(to->m_Monster)) return false;
    if (SameAnimation("Obtient_Devant") || SameAnimation("Releve_Devant")) return false;
    if (m_SleepIcon && m_SleepIcon->isVisible() && dy == -1) return false;
    if (to->block == 1 || to->block == 5) return false;
    const c_Tile* from = map->TileAt(col, row);
    // A wall on either side of the shared edge stops the step. A dir outside 0 to 3 skips this
    // test.
    if (dir >= 0 && dir <= 3 && ((from && from->Wall(dir)) || to->Wall((dir + 2) % 4))) return false;
    if (to->block >= 2 && to->block <= 4) {
        // Each water needs its own vehicle: the ship does not open raft water.
        static constexpr int kVehicle[3] = {602, 605, 606};
        // Blocks 2, 3 and 4 need objects 602, 605 and 606 in turn, and having owned the right one
        // once is enough.
        const int vehicle = kVehicle[to->block - 2];
        if (!everOwned(vehicle)) {
            explain("code_33", vehicle, -1, false);
            return false;
        }
    } else if (to->block >= 5) {
        return false;
    }
    if (to->m_Object && to->m_Object->m_ObjectType && to->m_Object->m_ObjectType->block) return false;

    // The way up from this tile stays shut until the tile ahead has number 3395.
    if (map->id == 0 && col == 45 && row == 59 && dir == 0) {
        const c_Tile* gate = map->TileAt(45, 58);
        if (!gate || gate->m_TileNumber != 3395) {
            explain("code_82", -1, -1, false);
            return false;
        }
    }
    // These two rules guard one passage. Going down needs object 569 or condition 224; once that
    // condition is set, the way back up is closed.
    if (map->id == 59 && col == 20 && row == 17 && dir == 2 && !everOwned(569) && !condition(224)) {
        if (g_SceneManager) g_SceneManager->PushMenu("dialog", 728, 0, false, nullptr);
        return false;
    }
    if (map->id == 59 && col == 20 && row == 16 && dir == 0 && condition(224)) {
        if (g_SceneManager) g_SceneManager->PushMenu("dialog", 729, 0, false, nullptr);
        return false;
    }

    if (to->TowardCave) {
        // A light must be in hand now, or light time left; having owned one before is not enough.
        const bool light = (g_UserData && (g_UserData->GetNbInventory(603) > 0 || g_UserData->GetNbInventory(619) > 0 ||
                                           g_UserData->LightTimeLeft > 0));
        if (!light) {
            // The light hint is held back while the player's own tile has an unmet condition.
            if (!conditionUnmet(from)) explain("code_1", 603, -1, true);
            return false;
        }
    }
    return true;
}

bool c_Player::CanMoveTo(int dx, int dy) {
    const int col = m_PlayerPosX, row = m_PlayerPosY;
    auto dirOf = [](int x, int y) { return x < 0 ? 3 : x > 0 ? 1 : y < 0 ? 0 : 2; };
    const bool side = (dx == 0) != (dy == 0);
    const bool corner = dx != 0 && dy != 0;
    if (side && std::abs(dx) <= 1 && std::abs(dy) <= 1) return CanMoveToDirection(col, row, dx, dy, dirOf(dx, dy));
    // No movement, or an offset of more than one tile, is not judged here and counts as allowed.
    if (!corner || std::abs(dx) > 1 || std::abs(dy) > 1) return true;
    const int h = dirOf(dx, 0), v = dirOf(0, dy);
    // A corner is open if either way round it is: sideways then vertical, or vertical then
    // sideways. Both legs of a way must pass, so two blocked sides close the corner even when the
    // diagonal tile is free.
    if (CanMoveToDirection(col, row, dx, 0, h) && CanMoveToDirection(col + dx, row, 0, dy, v)) return true;
    return CanMoveToDirection(col, row, 0, dy, v) && CanMoveToDirection(col, row + dy, dx, 0, h);
}

// ---- Setters ----

void c_Player::StopMoving() {
    m_Walking = false;
    // A facing outside 0 to 3 has no standing image, so the current one is kept.
    if (m_Direction >= 0 && m_Direction <= 3) SetAllImage(kStand[m_Direction], false);
    if (g_Game) g_Game->SetAmbient();
    m_WalkSound = -1;
}

void c_Player::SetSleep(bool sleeping) {
    m_SleepTimer = 0;
    m_Sleeping = sleeping;
    SetSleepVisible(sleeping);
}

// Places the player directly, without collision and without EnterTile. The column, pixel position
// and sprites are set together and must stay in step.
void c_Player::SetPlayerPosX(int column) {
    m_PlayerPosX = column;
    m_PixelPosX = static_cast<float>(column * tile());
    SetAllPositionX(m_PixelPosX);
    m_Walking = false;
}

void c_Player::SetPlayerPosY(int row) {
    m_PlayerPosY = row;
    m_PixelPosY = static_cast<float>(row * tile());
    SetAllPositionY(m_PixelPosY - 0.55f * static_cast<float>(tile()));
    m_Walking = false;
}

void c_Player::ForceMovePlayer(int column, int row, bool keepFacing) {
    // Only records the target. The walk is made by later calls with autoStep set, passes through
    // blocking tiles because collide is skipped, and ends when both axes have reached the target.
    m_AutoMoving = true;
    m_KeepDirection = keepFacing;
    m_AutoTargetX = column * tile();
    m_AutoTargetY = row * tile();
}
