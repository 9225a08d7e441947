/*
 * Drives one monster on the map grid: its picture, its hit points, and what it does in each frame.
 * update is the centre: it fades the monster in, heals it, then either strikes the player or picks
 * a step by fleeing, chasing or wandering. A step starts in stepTo, which takes the target cell at
 * once, goes on in walk frame by frame, and ends in arrive, which frees the old cell. CanMoveTo
 * decides which cells may be entered, and PlayerInReach when to strike. Cell, pixel position and
 * sprite position are kept apart, so shaking and lunging move the sprite without touching the grid
 * logic.
 */
#include "world/c_MapMonster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "core/Scales.h"
#include "game/c_Game.h"
#include "game/c_MonsterList.h"
#include "game/c_ObjectList.h"
#include "game/c_SpawnMonster.h"
#include "player/c_Player.h"
#include "render/ShaderProgram.h"
#include "save/BigData.h"
#include "save/c_UserData.h"
#include "world/WorldNodes.h"
#include "world/WorldRules.h"
#include "world/c_Map.h"
#include "world/c_MapObject.h"
#include "world/c_Tile.h"

using world::Daytime;
using world::Destroy;
using world::Play;
using world::Roll;
using world::Stat;

namespace {

// Directions are 0 up, 1 right, 2 down, 3 left. The order matters: d ^ 2 gives the opposite
// direction, as the wall tests need.
constexpr int kStepX[4] = {0, 1, 0, -1};
constexpr int kStepY[4] = {-1, 0, 1, 0};
constexpr int kFinalBoss = 112;

// The tile size on the screen, T x S.
float unit() { return static_cast<float>(g_TileSize * g_GlobalScalingGame); }
// The x scale of a sprite facing its drawn way: (T / 32) x S, T / 32 an integer.
float baseScale() { return static_cast<float>((g_TileSize / 32) * g_GlobalScalingGame); }

// Block kinds 1 and 5 stop every monster, swimming and flying ones included.
bool blockedKind(const c_Tile* t) { return t->block == 1 || t->block == 5; }

// An object a monster cannot walk onto.
bool blocking(const c_ObjectList* type) { return type->block || (type->special && !type->hidden); }

// Gives -1 without a game or a map, which matches neither of the map ids arrive tests for.
int currentMapId() { return g_Game && g_Game->m_CurrentMap ? g_Game->m_CurrentMap->id : -1; }

// A wall between the tile and its neighbour in direction d; a tile outside the map counts as walled.
bool walled(const c_Map* map, int column, int row, int d) {
    const c_Tile* from = map ? map->TileAt(column, row) : nullptr;
    const c_Tile* to = map ? map->TileAt(column + kStepX[d], row + kStepY[d]) : nullptr;
    if (!from || !to) return true;
    // A wall may be recorded on either of the two cells, so both are asked: for d = 1 the right
    // side of the first and the left side (1 ^ 2 = 3) of the second.
    return from->Wall(d) || to->Wall(d ^ 2);
}

// What has been reported already. It is shared by all monsters and lasts until ResetReports.
struct s_Reports {
    bool once = false;       // the statistics the rules send once per run
    bool placement = false;  // the placement report
    std::set<std::pair<std::string, int>> perSpawn;
};
s_Reports& reports() {
    static s_Reports r;
    return r;
}

// The first of the statistics the rules send once per run.
bool takeOnce() {
    // One flag serves several statistics: whichever comes first silences all the others until
    // ResetReports.
    if (reports().once) return false;
    reports().once = true;
    return true;
}

}  // namespace

void c_MapMonster::ResetReports() { reports() = s_Reports{}; }

bool c_MapMonster::TakePlacementReport() {
    if (reports().placement) return false;
    reports().placement = true;
    return true;
}

bool c_MapMonster::FirstReportFor(const char* name, int spawnId) {
    // emplace reports whether the pair was new, so the same name is let through again for another
    // spawn.
    return reports().perSpawn.emplace(name, spawnId).second;
}

// ---- construction ------------------------------------------------------------------------

c_MapMonster::c_MapMonster(c_SpawnMonster* spawn) : m_SpawnMonster(spawn) {
    const c_MonsterList* type = Type();
    const float t = unit();
    // This places the sprite at its offset from cell 0, 0; SetPosX and SetPosY put it on a real
    // cell.
    setPositionX(t * static_cast<float>(type ? type->offsetX : 0));
    setPositionY(t * static_cast<float>(type ? type->offsetY : 0));

    SetMonsterImage(type ? type->GetResource(2) : "", type ? static_cast<float>(type->animationSpeed) : 0);

    // Spawns with Time set get half as much again, then the result varies by up to 20 percent
    // either way. From 50: 75 at night, then 60 at a roll of -20 and 90 at +20. Bosses keep their
    // exact value. The test for 10000 asks the type, not hp, so the night factor does not hide it.
    int hp = type ? type->GetHP() : 0;
    const bool night = spawn && spawn->Time;
    if (type && night && !type->boss) hp = static_cast<int>(hp * 1.5);
    if (type && !type->boss && type->GetHP() != 10000) hp += hp * (Roll() % 41 - 20) / 100;
    m_Hp = m_MaxHp = hp;

    makeHpBar();
    const int id = spawn ? spawn->MonsterId : -1;
    setGlobalZOrder(id >= 40 && id <= 43 ? 0.99f : 0.08f);
}

c_MapMonster::~c_MapMonster() {
    // The children are taken out of the node tree before the pointers to them are destroyed.
    removeAllChildrenWithCleanup(true);
    Destroy(m_HpBar);
    Destroy(m_TopHalf);
    Destroy(m_BottomHalf);
}

// Looked up anew at each call. It is null without a spawn or a game, so callers must check the
// result.
c_MonsterList* c_MapMonster::Type() const {
    return m_SpawnMonster && g_Game ? g_Game->FindMonster(m_SpawnMonster->MonsterId) : nullptr;
}

void c_MapMonster::makeHpBar() {
    m_HpBar = new c_Sprite();
    m_HpBar->setAnchorPoint({0.5f, 0.5f});
    m_HpBar->setVisible(false);
    m_HpBar->SetImage("monster_life");
    m_HpBar->setGlobalZOrder(2);
    addChild(m_HpBar);
}

void c_MapMonster::setHpBarScale() {
    if (!m_HpBar) return;
    // A type without hit points (an animal) has a maximum of 0.
    const float share = static_cast<float>(m_Hp * 16) / static_cast<float>(std::max(1, m_MaxHp));
    // The bar is scaled in sixteenths: 16 when full, 6 for 30 of 80 points. It never goes below 1,
    // even with hit points at or below zero.
    m_HpBar->setScaleX(std::max(1.0f, share));
}

// ---- images and positions ----------------------------------------------------------------

void c_MapMonster::SetMonsterImage(const char* name, float duration) {
    if (!name) return;
    const c_MonsterList* type = Type();
    // The opacity is read before the image changes and set again afterwards, so a fade in progress
    // carries on from where it was.
    const float opacity = GetOpacity();
    if (type && !type->usetop) {
        m_AnimDuration = duration;
        SetImage(name, false, type->RandomAnim, false);
        SetOpacity(opacity);
        return;
    }
    // From here on the picture is carried by two child sprites and the monster's own image is an
    // invisible dot. A monster without a type comes this way too.
    SetImage("transparentdot");
    auto makeHalf = [this](c_Sprite*& half, float z) {
        if (half) return;
        half = new c_Sprite();
        half->setAnchorPoint({0.5f, 0.5f});
        half->setGlobalZOrder(z);
        addChild(half);
    };
    // The halves lie at different depths, so something with a z order between 0.1 and 0.3 is drawn
    // over the bottom and under the top.
    makeHalf(m_BottomHalf, 0.1f);
    makeHalf(m_TopHalf, 0.3f);
    // Leaves room for the seven characters of "_bottom", so the longest name has 199.
    const std::string base = std::string(name).substr(0, 199 - 7);
    const std::string bottom = base + "_bottom";
    // Both halves change together, so comparing the bottom one is enough. An unchanged name leaves
    // the running animation alone.
    if (m_BottomHalf->m_ImageName != bottom) {
        const bool randomStart = type && type->RandomAnim;
        m_BottomHalf->m_AnimDuration = duration;
        m_TopHalf->m_AnimDuration = duration;
        m_BottomHalf->SetImage(bottom.c_str(), false, randomStart, false);
        m_TopHalf->SetImage((base + "_top").c_str(), false, randomStart, false);
    }
    setOpacityAll(opacity);
}

// Callers ask this before SetMonsterImage so as not to restart an animation. For a type in two
// halves the own image is the dot, so the bottom half's name is compared instead.
bool c_MapMonster::showing(const c_MonsterList* type, const char* name) const {
    if (!type->usetop) return m_ImageName == name;
    return m_BottomHalf && m_BottomHalf->m_ImageName == std::string(name) + "_bottom";
}

void c_MapMonster::setOpacityAll(float opacity) {
    SetOpacity(opacity);
    if (m_BottomHalf) m_BottomHalf->SetOpacity(opacity);
    if (m_TopHalf) m_TopHalf->SetOpacity(opacity);
}

void c_MapMonster::resetShaders(float) {
    vx::ShaderProgram* standard = vx::ShaderProgram::getDefault();
    setShaderProgram(standard);
    if (m_BottomHalf) m_BottomHalf->setShaderProgram(standard);
    if (m_TopHalf) m_TopHalf->setShaderProgram(standard);
}

void c_MapMonster::SetPosX(int column) {
    const c_MonsterList* type = Type();
    m_PosX = static_cast<int16_t>(column);
    // The pixel position leaves out the type's offset, because walk derives the cell from it. With
    // a tile of 96 and an offset of 1, column 5 gives a pixel position of 480 and a sprite
    // position of 576.
    m_PixelPosX = static_cast<float>(column) * unit();
    setPositionX(m_PixelPosX + static_cast<float>(type ? type->offsetX : 0) * unit());
}

void c_MapMonster::SetPosY(int row) {
    const c_MonsterList* type = Type();
    m_PosY = static_cast<int16_t>(row);
    m_PixelPosY = static_cast<float>(row) * unit();
    setPositionY(m_PixelPosY + static_cast<float>(type ? type->offsetY : 0) * unit());
}

// The direction from the first point to the second, also stored as the monster's facing. Columns
// win over rows: from (3, 3) to (5, 1) gives 1. For equal points the previous facing stays.
int c_MapMonster::GetDirection(int x1, int x2, int y1, int y2) {
    if (x1 < x2)
        m_Direction = 1;
    else if (x2 < x1)
        m_Direction = 3;
    else if (y1 < y2)
        m_Direction = 2;
    else if (y2 < y1)
        m_Direction = 0;
    return m_Direction;
}

// ---- hit points --------------------------------------------------------------------------

void c_MapMonster::SetHp(int hp) {
    // Must be read before m_Hp changes: a kill counts as one shot when a single call takes a full
    // monster to zero or below. The value itself is not clamped; update corrects healing beyond
    // the maximum through resetHP.
    const bool wasFull = m_Hp >= m_MaxHp;
    m_Hp = hp;
    if (hp <= 0 && wasFull && g_UserData) g_UserData->SetKilledOneShot();
}

void c_MapMonster::IsAttacked() {
    // resetHP destroys the bar once the monster is healed, so a later hit has to make a new one.
    // The bar shows m_Hp as it stands, so SetHp must come before this call.
    if (!m_HpBar) makeHpBar();
    const vx::Size size = getContentSize();
    m_HpBar->setPositionX(size.width / 2);
    m_HpBar->setPositionY(size.height / 2 - 22);
    const int id = m_SpawnMonster ? m_SpawnMonster->MonsterId : -1;
    // Those two blink their bar with their animation (update).
    if (id != 46 && id != 99) m_HpBar->setVisible(true);
    setHpBarScale();
    if (m_Hp < 1) m_HpBar->setVisible(false);
    m_ShakeCount = 9;
}

void c_MapMonster::resetHP() {
    m_Hp = m_MaxHp;
    Destroy(m_HpBar);
    m_CalmTime = 0;
}

void c_MapMonster::AttackPlayer() {
    c_MonsterList* type = Type();
    if (!type) return;
    int damage = type->GetDamage();
    // Night spawns other than bosses hit harder. At level 7 the addition is 3 * 3 + 12 = 21, as
    // the half is rounded down.
    if (m_SpawnMonster && m_SpawnMonster->Time && !type->boss) damage += (type->Level / 2) * 3 + 12;
    if (g_Player) g_Player->GetAttacked(damage, type, false);
    Play(type->attacksound, 50);
    m_AttackCooldown = 1.0f;
    m_CalmTime = 0;
    // shakeAndLunge counts this down and moves the sprite back by m_LungeX and m_LungeY, which is
    // why the offsets are stored.
    m_LungeCount = 4;

    int dx = 0, dy = 0;
    if (g_Player) {
        const int pc = g_Player->m_PlayerPosX, pr = g_Player->m_PlayerPosY;
        if (pc < m_PosX) dx = -10;
        if (pc > m_PosX) dx = 10;
        // The row tests come last and clear dx, so toward a player standing diagonally the lunge
        // is vertical.
        if (pr < m_PosY) dx = 0, dy = -10;
        if (pr > m_PosY) dx = 0, dy = 10;
    }
    if (type->GetHP() == 10000) dx = dy = 0;
    m_LungeX = static_cast<int8_t>(dx);
    m_LungeY = static_cast<int8_t>(dy);
    const float s = static_cast<float>(g_GlobalScalingGame);
    setPositionX(getPositionX() + static_cast<float>(dx) * s);
    setPositionY(getPositionY() + static_cast<float>(dy) * s);
}

// ---- reports -----------------------------------------------------------------------------

void c_MapMonster::reportOncePerSpawn(const char* name) {
    // Monsters without a spawn share the id -1, and so one report for each name.
    const int spawnId = m_SpawnMonster ? m_SpawnMonster->id : -1;
    if (!FirstReportFor(name, spawnId)) return;
    Stat(name, spawnId);
    Stat("BugMonsterX", m_PosX);
    Stat("BugMonsterY", m_PosY);
}

// ---- passability -------------------------------------------------------------------------

bool c_MapMonster::CanMoveTo(c_Tile* tile) {
    if (!tile) return false;
    // A cell held by this monster itself does not refuse it.
    if (tile->m_Monster && tile->m_Monster != this) return false;
    const c_MonsterList* type = Type();
    const int spawnId = m_SpawnMonster ? m_SpawnMonster->id : -1;
    // All statistics sent through this helper share the single flag of takeOnce.
    auto sayOnce = [&](const char* name, int value) {
        if (!takeOnce()) return;
        Stat(name, value);
        Stat("BugMonsterX", m_PosX);
        Stat("BugMonsterY", m_PosY);
    };
    if (!type) {
        sayOnce("BugMonsterNoParentMonsterID", m_SpawnMonster ? m_SpawnMonster->MonsterId : -1);
        return false;
    }
    if (tile->nomonster && !type->animal) return false;
    if (const c_MapObject* object = tile->m_Object) {
        if (!object->m_ObjectType) {
            sayOnce("BugMonsterObject", spawnId);
            return false;
        }
        if (blocking(object->m_ObjectType)) return false;
    }
    if (blockedKind(tile)) return false;
    // Kind 0 is closed to water types, and kinds from 2 up to all but water and flying types.
    // Those that pass with a kind of 2 or more must still be accepted by the type's own CanMoveTo
    // further down.
    if (tile->block == 0 && type->water) return false;
    if (tile->block >= 2 && !type->water && !type->flying) return false;

    const c_Map* map = tile->m_Map ? tile->m_Map : m_Map;
    if (!map) return false;
    const int tc = tile->m_PosX, tr = tile->m_PosY;
    const bool hasPlayer = g_Player != nullptr;
    const int pc = hasPlayer ? g_Player->m_PlayerPosX : 0, pr = hasPlayer ? g_Player->m_PlayerPosY : 0;
    if (hasPlayer && tc == pc && tr == pr) return false;

    if (type->extrabig) {
        // The body also covers the cells left and right of its centre, so standing next to the
        // player in the same row would overlap them.
        if (hasPlayer && tr == pr && std::abs(tc - pc) == 1) return false;
        // A side outside the map, or an object there without a type, refuses the step as the
        // bigger rule does.
        for (int side : {-1, 1}) {
            const c_Tile* t = map->TileAt(tc + side, tr);
            if (!t || blockedKind(t)) return false;
            if (t->m_Object && (!t->m_Object->m_ObjectType || t->m_Object->m_ObjectType->block)) return false;
        }
    }

    const bool horizontal = tc != m_PosX;
    if (type->bigger) {
        // The tiles the wide body takes beside the target: they must exist, be walkable and hold no
        // blocking object.
        auto passes = [&](const c_Tile* t, const char* missing, const char* untyped) {
            if (!t) {
                sayOnce(missing, spawnId);
                return false;
            }
            if (t->m_Object) {
                if (!t->m_Object->m_ObjectType) {
                    sayOnce(untyped, spawnId);
                    return false;
                }
                if (blocking(t->m_Object->m_ObjectType)) return false;
            }
            return !blockedKind(t);
        };
        // Sideways, one new cell is covered: going from column 5 to 6, that is column 7, as 5 is
        // the cell being left. Up or down, the cells on both sides are new.
        if (horizontal) {
            const c_Tile* beyond = map->TileAt(tc + (tc > m_PosX ? 1 : -1), tr);
            if (!passes(beyond, "BugMonsterBigger", "BugMonsterObjectNextTile")) return false;
        } else {
            if (!passes(tile, "BugMonsterBigger", "BugMonsterObjectNextTile")) return false;
            if (!passes(map->TileAt(tc + 1, tr), "BugMonsterBigger2", "BugMonsterObjectNextTile2")) return false;
            if (!passes(map->TileAt(tc - 1, tr), "BugMonsterBigger3", "BugMonsterObjectNextTile3")) return false;
        }
    }

    // The direction of the step, which assumes that the tile is a direct neighbour. A wall on
    // either side of the shared edge refuses it.
    const int d = tc < m_PosX ? 3 : tc > m_PosX ? 1 : tr < m_PosY ? 0 : 2;
    if (const c_Tile* own = map->TileAt(m_PosX, m_PosY); own && own->Wall(d)) return false;
    if (tile->Wall(d ^ 2)) return false;

    if (tile->block >= 2 && !type->CanMoveTo(tile->getName().c_str())) return false;

    // Large monsters keep their neighbours free; the others keep clear of large ones.
    const bool large = type->big || type->bigger || type->extrabig;
    static constexpr int kAround[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};  // left, right, below, above
    static const char* const kLarge[4] = {"BugMonsterTile0", "BugMonsterTile1", "BugMonsterTile2", "BugMonsterTile3"};
    static const char* const kOther[4] = {"BugMonsterTile4", "BugMonsterTile5", "BugMonsterTile6", "BugMonsterTile7"};
    for (int i = 0; i < 4; ++i) {
        const c_Tile* n = map->TileAt(tc + kAround[i][0], tr + kAround[i][1]);
        // A missing neighbour refuses the step, so no monster walks onto the outermost cells of
        // the map.
        if (!n) {
            reportOncePerSpawn(large ? kLarge[i] : kOther[i]);
            return false;
        }
        c_MapMonster* other = n->m_Monster;
        if (!other) continue;
        // A large monster accepts no other monster next to its target; a small one minds large
        // neighbours alone.
        if (large) {
            if (other != this) return false;
        } else if (const c_MonsterList* t = other->Type(); t && (t->big || t->extrabig || t->bigger)) {
            return false;
        }
    }
    return true;
}

// ---- reach -------------------------------------------------------------------------------

bool c_MapMonster::PlayerInReach() const {
    if (!g_Player || !m_Map || (g_UserData && g_UserData->IsInBalloon)) return false;
    const c_MonsterList* type = Type();
    if (!type) return false;
    const int pc = g_Player->m_PlayerPosX, pr = g_Player->m_PlayerPosY;
    const int dc = pc - m_PosX, dr = pr - m_PosY;
    // The column difference decides the direction first; the row counts when the columns are
    // equal.
    const int d = dc > 0 ? 1 : dc < 0 ? 3 : dr > 0 ? 2 : 0;
    const bool beside = (dr == 0 && std::abs(dc) <= 1) || (dc == 0 && std::abs(dr) <= 1);
    if (beside && !walled(m_Map, m_PosX, m_PosY, d)) return true;
    if (!type->extrabig) return false;
    // The wide body reaches two columns. For a monster at 10 and the player at 12, the edge tested
    // is the one between 11 and 12, where the body ends.
    if (dr == 0 && std::abs(dc) == 2 && !walled(m_Map, m_PosX + dc / 2, m_PosY, d)) return true;
    if (std::abs(dc) == 1 && std::abs(dr) == 1 && !walled(m_Map, pc, pr, d)) return true;
    return false;
}

// ---- the frame ---------------------------------------------------------------------------

void c_MapMonster::LeaveTiles() {
    if (!m_Map) return;
    c_Tile* own = m_Map->TileAt(m_PosX, m_PosY);
    if (own) own->SetMonster(nullptr, false, true);
    // A monster in mid-step also holds its target cell. That cell is emptied only if its holder
    // has the same spawn id, so another monster is not removed from it.
    if (m_TargetX == m_PosX && m_TargetY == m_PosY) return;
    c_Tile* target = m_Map->TileAt(m_TargetX, m_TargetY);
    const c_SpawnMonster* held = target && target->m_Monster ? target->m_Monster->m_SpawnMonster : nullptr;
    if (held && m_SpawnMonster && held->id == m_SpawnMonster->id) target->SetMonster(nullptr, false, true);
}

// The start value of m_DeathFade. Any value other than 0 marks the monster as dying, and update
// then takes no further action.
float c_MapMonster::DeathFadeOf(const c_MonsterList* type) { return type && type->boss ? 1.1f : 0.8f; }

void c_MapMonster::update(float dt) {
    const c_MonsterList* type = Type();
    if (!type) return;

    // Fade in.
    if (GetOpacity() < 1 && m_DeathFade == 0) setOpacityAll(GetOpacity() + 2.4f * dt);

    // Regeneration, which waits for 1.5 s of calm and ignores hits.
    m_RegenTimer -= dt;
    m_CalmTime += dt;
    // Healing comes every half second once the calm has lasted long enough. AttackPlayer resets
    // the calm as well, so a fighting monster does not heal.
    if (m_RegenTimer <= 0 && m_CalmTime >= 1.5f) {
        m_RegenTimer = 0.5f;
        if (m_Hp < m_MaxHp && !type->chicken && !type->animal) {
            // With a maximum of 240 the step is 8, so a full recovery takes about 15 seconds; a
            // fleeing type gets 2. Small maximums round down to 0, hence the minimum of 1 below.
            int heal = m_MaxHp / (type->id == kFinalBoss ? 600 : 30);
            if (type->flee) heal /= 4;
            SetHp(m_Hp + std::max(1, heal));
            setHpBarScale();
            // The last step may overshoot; resetHP sets the exact maximum and removes the bar.
            if (m_Hp >= m_MaxHp) resetHP();
        }
    }

    // Two types blink their bar with their animation.
    if ((type->id == 46 || type->id == 99) && m_Hp < m_MaxHp && m_HpBar) {
        // For a type in two halves the animation runs on the bottom one, not on the monster's own
        // sprite.
        const c_Sprite* shown = type->usetop && m_BottomHalf ? m_BottomHalf : this;
        const int frame = shown->frameOfAnimation();
        m_HpBar->setVisible(frame < 4 || frame > 13);
    }

    // Fading and healing go on during transit and cinema scenes. Everything below stands still,
    // the attack cooldown included.
    if (g_Game && (g_Game->m_InTransit || (g_Game->m_CinemaBarTop && g_Game->m_CinemaBarTop->isVisible()))) return;

    m_AttackCooldown = std::max(0.0f, m_AttackCooldown - dt);
    const bool inReach = PlayerInReach();

    // Night monsters leave at daybreak without loot.
    if (m_SpawnMonster && m_SpawnMonster->Saved().m_Placed && m_SpawnMonster->Time && Daytime() && m_Map) {
        const c_Tile* own = m_Map->TileAt(m_PosX, m_PosY);
        // LeaveTiles empties the cell, so a monster already taken away does not come through here
        // again by its own hold on it.
        if (own && own->m_Monster) {
            LeaveTiles();
            m_SpawnMonster->HasBeenKilled(m_PosX, m_PosY, true);
            m_DeathFade = DeathFadeOf(type);
            return;
        }
    }
    if (m_DeathFade != 0) return;

    if (m_AttackCooldown <= 0 && inReach && !m_Moving && m_Hp > 0 && g_UserData && g_UserData->Hp > 0) {
        strike(type);
    } else if (m_SpawnMonster && !m_SpawnMonster->NoMove && !m_Moving) {
        // flee returns true for every fleeing type, even when it stays put, so such a type never
        // chases. If no step came of either, the monster may wander.
        if (!flee(type)) chase(type, inReach);
        if (!m_Moving && !inReach && !m_SpawnMonster->NoWander && !wander()) return;
    }

    // A step chosen above already moves in this same frame.
    if (m_Moving) walk(type, dt);
    shakeAndLunge();
}

// Reached only when PlayerInReach was true, which requires a player, so g_Player is used without a
// check.
void c_MapMonster::strike(const c_MonsterList* type) {
    const int pc = g_Player->m_PlayerPosX;
    const float scale = baseScale();
    if ((type->swap || type->is4Side) && pc < m_PosX) setScaleX(-scale);
    if (pc > m_PosX) setScaleX(scale);
    if (type->is4Side) {
        const int facing = GetDirection(m_PosX, pc, m_PosY, g_Player->m_PlayerPosY);
        const char* standing = type->GetResource(facing);
        // An empty resource name means the type has no picture for this facing, and the current
        // one stays.
        if (*standing && !showing(type, standing)) SetMonsterImage(standing, static_cast<float>(type->animationSpeed));
    }
    AttackPlayer();
}

// Collects the allowed directions and draws one with equal chance; -1 when there is none. m_Map
// must be set. Cells outside the map are reported and skipped.
template <class Allowed>
int c_MapMonster::chooseNeighbour(Allowed allowed) {
    int options[4];
    int n = 0;
    for (int d = 0; d < 4; ++d) {
        c_Tile* t = m_Map->TileAt(m_PosX + kStepX[d], m_PosY + kStepY[d]);
        if (!t) {
            reportOncePerSpawn("BugMonster");
            continue;
        }
        if (allowed(t)) options[n++] = d;
    }
    return n ? options[Roll() % n] : -1;
}

// The result tells whether the type is one that flees, not whether it moved.
bool c_MapMonster::flee(const c_MonsterList* type) {
    if (!(type->chicken || type->flee) || !g_Player || !m_Map) return false;
    const int pc = g_Player->m_PlayerPosX, pr = g_Player->m_PlayerPosY;
    const int distance = std::abs(pc - m_PosX) + std::abs(pr - m_PosY);
    if (distance > (type->id == 53 ? 6 : 5)) return true;
    const int d = chooseNeighbour([&](c_Tile* t) {
        // A single step changes this distance by exactly 1, so in practice only steps away pass.
        // With the player two columns to the left, right, up and down all give 3.
        return CanMoveTo(t) && std::abs(pc - t->m_PosX) + std::abs(pr - t->m_PosY) >= distance;
    });
    if (d >= 0) stepTo(d);
    return true;
}

void c_MapMonster::chase(const c_MonsterList* type, bool inReach) {
    if (!g_Player || !g_UserData || !m_Map || inReach || g_UserData->IsInBalloon) return;
    if (type->chicken || type->animal || type->flee) return;
    const int pc = g_Player->m_PlayerPosX, pr = g_Player->m_PlayerPosY;
    const int dc = pc - m_PosX, dr = pr - m_PosY;
    const int distance = std::abs(dc) + std::abs(dr);
    // The radius below is at most 6, plus 1 with a challenge level, before the amulet bonus is
    // taken off, so farther players can be dismissed early.
    if (distance >= 8) return;
    int radius;
    // The farther the type's level is above the player's, the farther it notices them. Level 12
    // against 10 gives 5; an amulet bonus of 1 makes it 4, and a challenge level 5 again.
    const int above = type->Level - g_UserData->Level;
    if (above < 0)
        radius = 3;
    else if (above == 0)
        radius = 4;
    else if (above <= 2)
        radius = 5;
    else
        radius = 6;
    radius -= g_UserData->GetAmuletInvisibilityeBonus();
    if (g_UserData->ChallengeLevel != 0) radius += 1;
    radius = std::max(1, radius);
    // These types ignore levels, amulets and the challenge.
    if (type->id >= 109 && type->id <= 111) radius = 5;
    if (distance > radius) return;

    int first, second;
    // The axis with the greater distance is tried first, the other when that way is blocked. With
    // the player 4 columns right and 1 row up: right, then up. A tie goes to the vertical axis.
    if (std::abs(dr) < std::abs(dc)) {
        first = dc > 0 ? 1 : 3;
        second = m_PosY <= pr ? 2 : 0;
    } else {
        first = pr < m_PosY ? 0 : 2;
        second = m_PosX <= pc ? 1 : 3;
    }
    for (int d : {first, second}) {
        c_Tile* t = m_Map->TileAt(m_PosX + kStepX[d], m_PosY + kStepY[d]);
        if (t && CanMoveTo(t)) {
            stepTo(d);
            return;
        }
    }
}

// False only in column or row 0, where update then ends the frame at once.
bool c_MapMonster::wander() {
    if (!m_Map) return true;
    if (m_PosX == 0 || m_PosY == 0) {
        reportOncePerSpawn("BugMonster33");
        return false;
    }
    // One chance in a hundred per frame, so how often a monster wanders depends on the frame rate.
    if (Roll() % 100 != 0) return true;
    const int d = chooseNeighbour([this](c_Tile* t) { return CanMoveTo(t); });
    if (d >= 0) stepTo(d);
    return true;
}

void c_MapMonster::stepTo(int d) {
    const c_MonsterList* type = Type();
    c_Tile* target = m_Map->TileAt(m_PosX + kStepX[d], m_PosY + kStepY[d]);
    if (!type || !target) return;
    m_FromX = m_PosX;
    m_FromY = m_PosY;
    m_TargetX = static_cast<int16_t>(target->m_PosX);
    m_TargetY = static_cast<int16_t>(target->m_PosY);
    // The target is taken before the walk begins, so CanMoveTo refuses it to other monsters. The
    // old cell stays held until arrive.
    target->SetMonster(this, true, true);
    m_Moving = true;
    m_Direction = static_cast<int8_t>(d);
    const char* walking = type->GetResourceMoving(d);
    if (*walking && !showing(type, walking)) SetMonsterImage(walking, static_cast<float>(type->animationSpeedMove));
    if (g_Player) {
        const int dx = m_TargetX - g_Player->m_PlayerPosX, dy = m_TargetY - g_Player->m_PlayerPosY;
        if (std::abs(dx) < 9 && std::abs(dy) < 6) {
            // The value given to Play falls with distance: 3 columns and 4 rows away make 5, and
            // 30 / 5 = 6. A distance of 0 is caught because it would divide by zero.
            const int root = static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
            Play(type->movesound, root ? 30 / root : 0);
        }
    }
}

namespace {

// One frame of a step along an axis: the pixel position moves toward the target cell and stops on
// it, so that a fast type, or a long frame, never carries the monster past it; the cell changes
// once the position reaches the target's.
struct s_Advance {
    float pixel;
    int16_t cell;
};
s_Advance advance(float pixel, int target, float step, float tile, bool forward) {
    const float goal = static_cast<float>(target) * tile;
    const float next = forward ? std::min(pixel + step, goal) : std::max(pixel - step, goal);
    // Rounding down going forward and up going back keeps the old cell until the goal is reached.
    // With a tile of 96, position 150 is still cell 1 on the way from 1 to 2, and still cell 2 on
    // the way from 2 to 1.
    return {next, static_cast<int16_t>(forward ? std::floor(next / tile) : std::ceil(next / tile))};
}

}  // namespace

void c_MapMonster::walk(const c_MonsterList* type, float dt) {
    const float t = unit();
    // Speed counts pixels per sixtieth of a second on a 96-pixel tile at scale 1: speed 2 moves
    // 120 pixels a second there, and 80 on a 64-pixel tile. Frames longer than 0.1 s count as 0.1
    // s.
    const float step = std::max(0.0f, std::min(dt, 0.1f) * type->Speed * static_cast<float>(g_GlobalScalingGame) *
                                          60.0f * static_cast<float>(g_TileSize) / 96.0f);
    if (m_TargetX != m_PosX) {
        const bool right = m_TargetX > m_PosX;
        const s_Advance a = advance(m_PixelPosX, m_TargetX, step, t, right);
        // The sprite is moved by the difference rather than placed anew, so a shake or lunge
        // offset on it survives.
        setPositionX(getPositionX() + (a.pixel - m_PixelPosX));
        m_PixelPosX = a.pixel;
        m_PosX = a.cell;
        const bool mirrored = type->swap || type->is4Side;
        // Types with swap or is4Side have the positive scale when going right, the others when
        // going left.
        setScaleX(right == mirrored ? baseScale() : -baseScale());
    }
    if (m_TargetY != m_PosY) {
        const s_Advance a = advance(m_PixelPosY, m_TargetY, step, t, m_TargetY > m_PosY);
        setPositionY(getPositionY() + (a.pixel - m_PixelPosY));
        m_PixelPosY = a.pixel;
        m_PosY = a.cell;
    }
    if (m_PosX == m_TargetX && m_PosY == m_TargetY) arrive(type);
}

void c_MapMonster::arrive(const c_MonsterList* type) {
    SetPosX(m_TargetX);
    SetPosY(m_TargetY);
    if (m_SpawnMonster) {
        s_SpawnState& saved = m_SpawnMonster->Saved();
        // Positions are saved as bytes, which suffices for columns and rows up to 255.
        saved.m_PosX = static_cast<uint8_t>(m_PosX);
        saved.m_PosY = static_cast<uint8_t>(m_PosY);
    }
    // The old cell is cleared only if this monster still holds it, so that another one's hold is
    // not wiped out.
    if (c_Tile* from = m_Map->TileAt(m_FromX, m_FromY); from && from->m_Monster == this)
        from->SetMonster(nullptr, true, true);
    m_FromX = m_PosX;
    m_FromY = m_PosY;
    m_Moving = false;
    const char* standing = type->GetResource(m_Direction);
    if (*standing && !showing(type, standing)) SetMonsterImage(standing, static_cast<float>(type->animationSpeed));

    // The teleporter of the two special-find rooms takes the monster away.
    const int map = currentMapId();
    if ((map == 86 || map == 87) && m_PosX == 24 && m_PosY == 14) {
        // The step is complete here and the target equals the position, so this empties just the
        // one cell.
        LeaveTiles();
        if (m_SpawnMonster) m_SpawnMonster->HasBeenKilled(m_PosX, m_PosY, true);
        m_DeathFade = DeathFadeOf(type);
        if (g_UserData) g_UserData->SetCondition(map == 86 ? 426 : 427, false);
        Play("teleport", 80);
    }
}

void c_MapMonster::shakeAndLunge() {
    const float s = static_cast<float>(g_GlobalScalingGame);
    if (m_ShakeCount != 0) {
        --m_ShakeCount;
        const int k = (g_TileSize == 64 ? 3 : 4) * g_GlobalScalingGame;
        // A hit sets the count to 9, so the sprite jumps at 8, 6, 4 and 2, to -k, k, -k and k, and
        // returns at 0. The old offset is taken off before the new one is added, so a second hit
        // during the shake does not shift the sprite for good.
        if (m_ShakeCount % 2 == 0 && m_ShakeCount >= 2) {
            setPositionX(getPositionX() - m_ShakeOffset);
            m_ShakeOffset = static_cast<int8_t>(m_ShakeOffset == -k ? k : -k);
            setPositionX(getPositionX() + m_ShakeOffset);
        }
        if (m_ShakeCount == 0) {
            setPositionX(getPositionX() - m_ShakeOffset);
            m_ShakeOffset = 0;
        }
    }
    // The frame of the attack already counts as one of the four, so the sprite returns three
    // frames later.
    if (m_LungeCount != 0) {
        --m_LungeCount;
        if (m_LungeCount == 0) {
            setPositionX(getPositionX() - static_cast<float>(m_LungeX) * s);
            setPositionY(getPositionY() - static_cast<float>(m_LungeY) * s);
        }
    }
}
