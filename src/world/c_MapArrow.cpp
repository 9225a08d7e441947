/*
 * Flies projectiles over the grid of the current map and settles what they strike. The constructor
 * picks the picture and the kind, AddArrow hands the projectile to the map, and update moves it
 * each frame until something sets m_Hit. A hostile one tests the player's cell; any other passes a
 * struck monster to hitMonster or a struck tile to hitTile. Those two write damage results,
 * experience and conditions through g_UserData and change nothing in the world without it. Once
 * m_Hit is set, update does no more than add to m_Age.
 */
#include "world/c_MapArrow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Scales.h"
#include "game/c_Game.h"
#include "game/c_MonsterList.h"
#include "game/c_ObjectList.h"
#include "game/c_SpawnMonster.h"
#include "player/c_Player.h"
#include "save/c_UserData.h"
#include "world/WorldRules.h"
#include "world/c_Map.h"
#include "world/c_MapMonster.h"
#include "world/c_MapObject.h"
#include "world/c_Tile.h"

namespace {

// Indexed by direction, with rows growing downwards, so up is row - 1. Opposite directions differ
// by 2, which lets d ^ 2 turn 0 into 2 and 1 into 3.
constexpr int kStepX[4] = {0, 1, 0, -1};
constexpr int kStepY[4] = {-1, 0, 1, 0};
constexpr int kShock = 382;
constexpr int kFireball = 383;
constexpr int kExpObject = 25;
constexpr int kLastLevel = 30;
constexpr int kChallengeMap = 14;
constexpr int kFirstJar = 28, kLastJar = 47, kJarsWon = 48;

// The conditions of the targets an arrow triggers.
bool isTarget(int c) {
    return c == 68 || c == 69 || (c >= 92 && c <= 99) || c == 105 || (c >= 121 && c <= 127) || c == 221 ||
           c == 222 || (c >= 380 && c <= 389) || (c >= 701 && c <= 707);
}

c_Map* currentMap() { return g_Game ? g_Game->m_CurrentMap : nullptr; }

// Kind 1 also stops a projectile in its own cell; kind 5 counts just here, for the cell below one
// that has an upper-layer tile.
bool blockedKind(const c_Tile* t) { return t && (t->block == 1 || t->block == 5); }

}  // namespace

c_MapArrow::c_MapArrow(c_ObjectList* type, int direction, bool hostile) : m_ObjectType(type), m_Hostile(hostile) {
    if (direction == -1) direction = g_Player ? g_Player->m_Direction : 2;
    m_Direction = static_cast<int8_t>(direction);
    // A direction outside 0 to 3 leaves its word out of the image name and gets no movement in
    // update. Direction 1 with object 12 gives "arrow_droit_12".
    const bool known = direction >= 0 && direction <= 3;
    const int id = type ? type->id : -1;
    std::string image;
    if (id == kShock) {
        image = "spell_shock_all";
        m_Spell = true;
    } else if (id == kFireball) {
        static const char* const kWords[4] = {"arriere", "droit", "devant", "gauche"};
        image = std::string("spell_fireball_") + (known ? kWords[direction] : "");
        m_Spell = true;
    } else {
        static const char* const kWords[4] = {"arriere_", "droit_", "devant_", "gauche_"};
        image = std::string("arrow_") + (known ? kWords[direction] : "") + std::to_string(id);
    }
    m_AnimDuration = 0.5f;
    SetImage(image.c_str(), false, false, false);
    setScale(static_cast<float>(g_TileSize * g_GlobalScalingGame) / 64.0f);
    setAnchorPoint({0.5f, 0.5f});
    setGlobalZOrder(0.05f);
    // The makers pass the catalogue's record; one made without it only fades away.
    if (!type) {
        // Being stopped from the start also keeps update away from m_ObjectType->Damage, which
        // would be read through a null pointer.
        m_Hit = true;
        m_Age = HitAge();
    }
}

void c_Map::AddArrow(c_MapArrow* arrow) {
    if (!arrow) return;
    // The list takes the arrow even when there is no root layer to show it.
    m_Arrows.push_back(arrow);
    if (m_RootLayer) m_RootLayer->addChild(arrow);
}

void c_MapArrow::update(float dt) {
    if (g_Game && g_Game->m_GamePaused) return;
    // The age grows before the hit test, so a stopped projectile still ages through its fade.
    m_Age += dt;
    if (m_Hit) return;
    c_Map* map = currentMap();
    if (!map) return;
    const int s = g_GlobalScalingGame;
    const float t = static_cast<float>(g_TileSize * s);
    // At scaling 2 and a frame of 0.016 s an arrow moves 16 units and a spell about 10.7.
    const float step = 500.0f * static_cast<float>(s) * dt / (m_Spell ? 1.5f : 1.0f);
    const int d = m_Direction;
    const bool known = d >= 0 && d <= 3;

    // The probe: a point just ahead of the head of the projectile.
    float ox = 0, oy = 0;
    switch (d) {
        case 0: oy = 25.0f * s; break;
        case 1:
            ox = -25.0f * s + (m_Hostile ? 20 : 0);
            oy = 25.0f * s;
            break;
        case 2: oy = -25.0f * s; break;
        case 3:
            ox = 25.0f * s - (m_Hostile ? 20 : 0);
            oy = 25.0f * s;
            break;
        default: break;
    }
    const int column = static_cast<int>(std::lround((getPositionX() + ox) / t));
    const int row = static_cast<int>(std::lround((getPositionY() + oy) / t));
    // The outer ring of cells ends the flight: on a map 20 wide, columns 1 to 18 are playable. The
    // age is left as it is here, unlike at a real hit.
    if (column < 1 || column >= map->sizeX - 1 || row < 1 || row >= map->sizeY - 1) {
        m_Hit = true;
        return;
    }
    c_Tile* tile = map->TileAt(column, row);
    if (!tile) {
        m_Hit = true;
        return;
    }
    const c_Tile* next = known ? map->TileAt(column + kStepX[d], row + kStepY[d]) : nullptr;
    // A wall may be stored on either side of an edge, so both are read: flying right, the right
    // side of this cell and the left side of the next.
    const bool walled = known && (tile->Wall(d) || (next && next->Wall(d ^ 2)));
    // Under an upper-layer tile a downward flight also stops when the cell below is blocked;
    // elsewhere walls alone decide.
    const bool strikes =
        map->GetTileLayer2(column, row) ? (d == 2 && blockedKind(map->TileAt(column, row + 1))) || walled : walled;

    if (m_Hostile) {
        const bool hasPlayer = g_Player != nullptr;
        const int dx = hasPlayer ? g_Player->m_PlayerPosX - column : 0;
        const int dy = hasPlayer ? g_Player->m_PlayerPosY - row : 0;
        if (hasPlayer && dx == 0 && dy == 0) {
            m_Age = HitAge();
            m_Hit = true;
            g_Player->GetAttacked(m_ObjectType->Damage, nullptr, true);
            world::Play("sound_poison_cloud", 100);
            return;
        }
        if (tile->block == 1 || strikes) {
            m_Age = HitAge();
            m_Hit = true;
            // The volume falls with the squared distance to the player: 3 columns and 4 rows away
            // gives 100 - 2 * 25 = 50.
            world::Play("arrow_hit_wood", 100 - 2 * (dx * dx + dy * dy));
            return;
        }
    } else if (tile->block == 1 || tile->m_Monster || (map->id == kChallengeMap ? walled : strikes)) {
        m_Age = HitAge();
        m_Hit = true;
        // A monster takes the hit even when its cell is itself blocked or walled.
        if (tile->m_Monster)
            hitMonster(tile->m_Monster, column, row);
        else
            hitTile(tile);
        return;
    }

    switch (d) {
        case 0: setPositionY(getPositionY() - step); break;
        case 1: setPositionX(getPositionX() + step); break;
        case 2: setPositionY(getPositionY() + step); break;
        case 3: setPositionX(getPositionX() - step); break;
        default: break;
    }
}

void c_MapArrow::hitMonster(c_MapMonster* monster, int column, int row) {
    c_MonsterList* type = monster->Type();
    if (!type || !g_UserData) return;
    // Bosses shrug off arrows but not spells; chickens and animals are spared by both.
    if ((!m_Spell && type->boss) || type->chicken || type->animal) {
        world::Play("arrow_bounce", 100);
        return;
    }
    const int damage = m_Spell ? g_UserData->GetSpellDamage(m_ObjectType->id) : g_UserData->GetDamage(false, true);
    monster->SetHp(monster->m_Hp - damage);
    world::Play(m_Spell ? "slime_attack" : "arrow_hit", 50);
    c_Map* map = currentMap();
    if (monster->m_Hp > 0) {
        if (monster->getParent() && map)
            map->CreateDamageAnimation(static_cast<int>(monster->getPositionX()),
                                       static_cast<int>(monster->getPositionY()), damage, false);
    } else {
        monster->LeaveTiles();
        if (type->boss) world::Play("monster_death", 100);
        g_UserData->AddMonsterKilled(type->id);
        c_SpawnMonster* spawn = monster->m_SpawnMonster;
        const bool lootShown = spawn && spawn->HasBeenKilled(column, row, false);
        int exp = type->GetExp();
        // A spawn with Time set yields 70 percent, cut to a whole number: 15 becomes 10. An
        // experience of 1 would become 0, hence the minimum of 1 below.
        if (spawn && spawn->Time) exp = static_cast<int>(exp * 0.7);
        exp = std::max(1, exp);
        g_UserData->SetExp(g_UserData->Exp + exp);
        // The experience floats up as its catalogue's icon; without that record it does not show.
        c_ObjectList* expRecord = g_Game ? g_Game->FindObject(kExpObject) : nullptr;
        // At the last level the experience is still added above; just the icon is left out.
        if (g_UserData->Level != kLastLevel && map && !lootShown && expRecord) {
            const int t = g_TileSize * g_GlobalScalingGame;
            map->CreatePickUpAnimation(monster->m_PosX, monster->m_PosY, map->CreateNewObject(nullptr, expRecord, exp),
                                       exp, false, (-40 * t) / 64, 0, -1, false);
        }
        if (map)
            map->CreateDeadAnimation(column, row, monster);
        else
            monster->m_DeathFade = c_MapMonster::DeathFadeOf(type);
    }
    // Runs for survivors and the dead alike, so the death handling above must leave the monster
    // allocated.
    monster->IsAttacked();
}

void c_MapArrow::hitTile(c_Tile* tile) {
    const c_TileSpecialInfo* info = tile->m_SpecialInfo;
    if (m_Spell) {
        if (info && info->m_NPC) world::Play("arrow_bounce", 100);
        return;
    }
    if (!info) {
        world::Play("arrow_hit_wood", 100);
        return;
    }
    // Copied before the swap below, because applyToBase can overwrite AcceptCondition on this same
    // tile.
    const int condition = info->AcceptCondition;
    const bool jar = condition >= kFirstJar && condition <= kLastJar;
    if ((isTarget(condition) || jar) && g_UserData) {
        g_UserData->SetCondition(condition, false);
        if (c_Map* map = currentMap()) map->SetConditionsTiles(condition, -1, false);
        if (!jar) {
            world::Play("sound_got_special_item", 80);
            return;
        }
        world::Play("break_jar", 100);
        if (g_Game) {
            // Jars broken outside the challenge do not take the count below nothing.
            g_Game->m_TargetChallengeCount = std::max(0, g_Game->m_TargetChallengeCount - 1);
            // The jar just broken already counts, since its condition was set above. The win needs
            // conditions 28 to 47 all set while the challenge timer still runs.
            bool all = true;
            for (int c = kFirstJar; c <= kLastJar && all; ++c) all = g_UserData->HasCondition(c);
            if (all && g_Game->m_TargetChallengeTimer > 0) g_UserData->SetCondition(kJarsWon, false);
        }
        return;
    }
    world::Play(info->m_NPC ? "arrow_bounce" : "arrow_hit_wood", 100);
}
