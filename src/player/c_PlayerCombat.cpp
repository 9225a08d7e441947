// Combat, damage taken and the per-frame timers.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "core/Scales.h"
#include "core/c_SceneManager.h"
#include "game/c_CatalogueLinks.h"
#include "game/c_MonsterList.h"
#include "game/c_SpawnMonster.h"
#include "player/PlayerRules.h"
#include "player/c_Player.h"
#include "world/c_MapArrow.h"
#include "world/c_MapMonster.h"
#include "world/c_MapObject.h"

using namespace playerrules;

namespace {

// The defence a monster of that level must be met with (levels 2 to 25).
int defenceThreshold(int level) {
    static constexpr int kThreshold[24] = {30,  60,  70,  150, 165, 180, 205, 260, 310,  330,  350,  450,
                                           470, 495, 620, 645, 670, 805, 835, 865, 1020, 1050, 1080, 1245};
    // A level outside the table, such as 1 or 26, gives 0, which is also what DamageTaken uses
    // when there is no attacker.
    return level >= 2 && level <= 25 ? kThreshold[level - 2] : 0;
}

// Column and row of each chest, row by row from the top left. The index is the one revealChests
// uses for m_MiniChestItems, so the order must not change on its own.
constexpr int kChestTiles[9][2] = {{16, 13}, {18, 13}, {20, 13}, {16, 15}, {18, 15},
                                   {20, 15}, {16, 17}, {18, 17}, {20, 17}};

// The ids that revealChests counts together, so that the second one among the nine chests is
// swapped.
bool cashChest(int id) { return id == 175 || id == 76 || id == 501; }

}  // namespace

// ---- Damage taken ----

int c_Player::DamageTaken(int damage, const c_MonsterList* attacker, bool ignoreDefence) {
    // Without user data there is no defence to read, so the damage comes back as given, without
    // even the minimum below.
    if (!g_UserData) return damage;
    if (!ignoreDefence) {
        const int c = attacker ? defenceThreshold(attacker->Level) : 0;
        // r is half the reduction, rounded down and never below 0, and e doubles it again, so an
        // odd reduction loses a point: 61 gives r = 30 and e = 60.
        const int r = std::max(0, g_UserData->GetDamageReduction(false, false) / 2);
        const int e = 2 * r;
        // Against a level 2 attacker (c = 30), a reduction of 100 takes off 70^0.6, cut to 12,
        // plus 15, so 27 in all. A reduction of exactly 30 takes off 15. A reduction of 20 takes
        // off 10 but adds back 10 / 3 = 3, and a reduction of 0 makes the blow 10 stronger.
        if (e > c)
            damage -= static_cast<int>(std::pow(static_cast<double>(e - c), 0.6)) + c / 2;
        else if (e == c)
            damage -= r;
        else
            damage = damage - r + (c - 2 * r) / 3;
    }
    const bool boss = attacker && attacker->boss;
    // The minimum also holds when defence is ignored, so even a fixed damage of 0 costs the player
    // 12.
    const int floor = boss ? 25 : 12;
    damage = std::max(damage, floor);
    if (!ignoreDefence) {
        // A percentage taken off after the defence, half as strong against a boss. With no
        // completion bonus, 100 damage becomes 75, or 87 from a boss.
        double f = g_UserData->CompletionExtraDamDef + 25;
        if (boss) f /= 2;
        damage = static_cast<int>((1.0 - f / 100.0) * damage);
        // The percentage can push the damage under the minimum again (12 becomes 9), hence the
        // second clamp.
        damage = std::max(damage, floor);
    }
    return damage;
}

// Applies one blow: damage through DamageTaken, the hit icon, the death handling, then the shake.
// With fixed set, defence is skipped. A null attacker is allowed and counts as neither a boss nor
// a levelled monster.
void c_Player::GetAttacked(int damage, c_MonsterList* attacker, bool fixed) {
    if (!g_UserData) return;
    SaveBatch batch(*this);
    damage = DamageTaken(damage, attacker, fixed);
    // The health before the blow is kept so that a death is counted only when health crosses from
    // above 0 to below 1. Further blows on a dead player add no death.
    const int before = g_UserData->Hp;
    g_UserData->SetHp(before - damage);
    // UpdateActions counts this down and hides the icon when it runs out.
    m_HitIconTimer = 0.1f;
    if (m_HitIcon) {
        m_HitIcon->m_AnimDuration = 0.1f;
        m_HitIcon->SetImage("attack");
        m_HitIcon->setVisible(true);
    }
    if (before > 0 && g_UserData->Hp < 1) {
        g_UserData->SetNbDeath(g_UserData->Death + 1);
        if (g_UserData->Hardcore) {
            g_UserData->SetSexe(0);
            const int total = g_Game ? g_Game->m_TotalProgress : 0;
            // Progress in thousandths, so 30 of 120 gives 250. A total of 0, or no game, gives 0
            // instead of a division by zero.
            const int reached = total != 0 ? g_UserData->GetProgress() * 1000 / total : 0;
            int& best = g_UserData->ChallengeLevel == 0 ? g_UserData->BestPercentNormalHardcore
                                                        : g_UserData->BestPercentChallengeHardcore;
            // The reference above points at the challenge record for every level but 0, so this
            // test is what keeps levels above 1 from writing to it.
            if (g_UserData->ChallengeLevel <= 1 && reached > best) best = reached;
            g_UserData->LastBackup = static_cast<int64_t>(std::time(nullptr));
            g_UserData->SaveUserData();
            g_UserData->SaveToCloud();
            // The completion flags are set only after the first local save and the cloud save, so
            // the save that follows is needed to store them.
            g_UserData->GameCompletedOnce = g_UserData->GameIsComplete = true;
            g_UserData->SaveUserData();
            c_CatalogueLinks::current().SendScore();
        }
        m_DiedInDarkness = false;
        g_UserData->SaveUserData();
        // The offer needs a non-hardcore player with coins, no running cooldown and no boss near.
        // CheckForBossAround also switches to the boss music when it finds one, so it comes after
        // the plain tests.
        if (!g_UserData->Hardcore && g_Game && g_Game->m_ReviveCooldown == 0 && tutorialSeen(2) &&
            !CheckForBossAround() && g_UserData->Coin != 0 && g_SceneManager)
            g_SceneManager->PushMenu("popupdiewatchmovie", 0, 0, false, nullptr);
    }
    tutorial(13, 0);
    // UpdateActions counts this down by one a frame and swings the sprites on the odd counts. A
    // new blow during a shake restarts it from 11.
    m_ShakeCounter = 11;
}

// ---- Attacks ----

bool c_Player::Attack(int column, int row) {
    // Returns true only if a blow was struck. The refusals come before the save batch, the end of
    // fishing and the change of health, so a refused attack leaves all three alone.
    c_Map* map = currentMap();
    c_Tile* tile = map ? map->TileAt(column, row) : nullptr;
    if (!tile || !g_UserData) return false;
    // A blow onto a neighbouring tile is stopped by a wall on either side of the shared edge: this
    // tile's wall in the facing, or the target's wall in the opposite one, (direction + 2) % 4. A
    // target on the player's own tile skips the test.
    if ((column != m_PlayerPosX || row != m_PlayerPosY) && m_Direction >= 0 && m_Direction <= 3) {
        const c_Tile* here = map->TileAt(m_PlayerPosX, m_PlayerPosY);
        if ((here && here->Wall(m_Direction)) || tile->Wall((m_Direction + 2) % 4)) return false;
    }
    // A negative damage (a cursed piece) hits for nothing rather than rolling on a modulus of 0.
    const int d = std::max(0, g_UserData->GetDamage(false, false));
    // Spreads the hit by about a tenth either way: d = 100 gives 90 to 110. The + 1 keeps the
    // modulus above 0 when d is under 5.
    int hit = d - d / 10 + std::rand() % (d / 5 + 1);
    const bool critical = std::rand() % 100 < g_UserData->GetAmuletCritBonus() + 10;
    // A critical doubles the rolled hit first, and the amulet's bonus is added undoubled: 100 with
    // a bonus of 15 gives 215.
    if (critical) hit = 2 * hit + g_UserData->GetAmuletCritDamBonus();

    c_MapMonster* monster = tile->m_Monster;
    c_MonsterList* type = monster ? monster->Type() : nullptr;
    // Animals, and a monster whose health is exactly 10000, cannot be struck.
    if (!monster || !type || type->animal || monster->m_Hp == 10000) return false;
    // Chickens, apart from id 22, can only be struck while item 610 is held; otherwise the player
    // is told about that item.
    if (type->chicken && count(610) < 1 && type->id != 22) {
        explain("code_33", 610);
        return false;
    }
    SaveBatch batch(*this);
    endFishing();
    // The health is lowered before the phase test and the death test below, which both read the
    // new value.
    monster->SetHp(monster->m_Hp - hit);
    if (!type->chicken) {
        SetAllImage(anim("Attack_", m_Direction).c_str(), false);
        // In a visible vehicle the whole group of sprites jumps 8 pixels toward the facing. The
        // offset is stored so that UpdateActions can take exactly the same amount back.
        if (m_Vehicle && m_Vehicle->isVisible()) {
            const int lx = m_Direction == 1 ? 8 : m_Direction == 3 ? -8 : 0;
            const int ly = m_Direction == 2 ? 8 : m_Direction == 0 ? -8 : 0;
            for (c_Sprite* s : {m_BackNode, m_FrontNode, m_Vehicle, m_FishingFloat, m_BalloonShadow, m_Wave})
                if (s)
                    s->setPosition(s->getPositionX() + static_cast<float>(lx),
                                   s->getPositionY() + static_cast<float>(ly));
            m_LungeX = lx;
            m_LungeY = ly;
        }
        sound("slime_attack", 50);
    }
    if (type->id == 112) {
        // Health left in whole percent, with a maximum of 0 read as 0 percent.
        const int h = monster->m_MaxHp != 0 ? monster->m_Hp * 100 / monster->m_MaxHp : 0;
        int phase = -1;
        // The earliest phase whose condition is unset wins, however low the health is. A blow from
        // 80 to 40 percent with condition 760 unset starts phase 0, not phase 1. Attack does not
        // set these conditions, so until one is set each further blow under its limit starts the
        // same phase again.
        if (h < 75 && !hasCondition(760))
            phase = 0;
        else if (h < 50 && !hasCondition(761))
            phase = 1;
        else if (h < 25 && !hasCondition(762))
            phase = 2;
        if (phase >= 0) {
            static constexpr int kPairs[3][4] = {{18, 14, 18, 13}, {15, 17, 15, 16}, {21, 17, 21, 16}};
            if (g_Game) g_Game->SetCutscene();
            if (c_Tile* a = map->TileAt(kPairs[phase][0], kPairs[phase][1]))
                a->CreateTeleportImage("8000", 0, -15, 0.29f);
            if (c_Tile* b = map->TileAt(kPairs[phase][2], kPairs[phase][3]))
                b->CreateTeleportImage("8001", 0, -15, 0.29f);
            // Phases 0, 1 and 2 use timers 0, 2 and 4.
            map->m_BossTeleportTimers[phase * 2] = 2.0f;
            sound("teleport", 80);
        }
    }
    if (monster->m_Hp > 0) {
        map->CreateDamageAnimation(static_cast<int>(monster->m_PixelPosX), static_cast<int>(monster->m_PixelPosY),
                                   hit, critical);
    } else {
        monster->LeaveTiles();
        if (type->boss) sound("monster_death", 100);
        g_UserData->AddMonsterKilled(type->id);
        c_SpawnMonster* spawn = monster->m_SpawnMonster;
        int experience = type->GetExp();
        // Monsters from a spawn with a Time give 70 percent, rounded down: 15 gives 10. A monster
        // worth 1 would drop to 0, which the next line lifts back to 1.
        if (spawn && spawn->Time) experience = static_cast<int>(experience * 0.7);
        experience = std::max(experience, 1);
        g_UserData->SetExp(g_UserData->Exp + experience);
        // A spawn already reported as killed gives no orb, but its experience has been added above
        // all the same.
        const bool lootTaken = spawn && spawn->HasBeenKilled(column, row, false);
        if (!type->chicken && g_UserData->Level < c_UserData::kMaxLevel && !lootTaken) {
            if (c_ObjectList* orb = object(25)) {
                // Scales the orb's offset with the tile: a scaled tile of 64 pixels gives -40, one
                // of 96 gives -60.
                const int s = g_GlobalScalingGame * g_TileSize;
                map->CreatePickUpAnimation(column, row, map->CreateNewObject(nullptr, orb, experience), experience,
                                           false, 0, static_cast<int>(-40.0 * s / 64), -1, false);
            }
        }
        map->CreateDeadAnimation(column, row, monster);
    }
    if (!type->chicken) {
        // This also runs after a killing blow, so the monster object must still exist once
        // CreateDeadAnimation returns.
        monster->IsAttacked();
        // DoPlayerMovement takes a turn time under 0.05 as a recent turn, so the player keeps
        // facing the target if a step follows at once.
        m_TurnTime = 0;
    }
    return true;
}

void c_Player::shoot(c_ObjectList* projectile) {
    c_Map* map = currentMap();
    if (!map || !projectile) return;
    // Start offsets for up, right, down and left, before scaling. Sideways shots also start 25
    // higher than the player's position.
    static constexpr int kOffset[4][2] = {{0, -25}, {25, -25}, {0, 25}, {-25, -25}};
    const int d = m_Direction >= 0 && m_Direction <= 3 ? m_Direction : 2;
    // The map is handed the new arrow through AddArrow, and nothing here deletes it. A facing
    // outside 0 to 3 shoots downward.
    auto* arrow = new c_MapArrow(projectile, -1, false);
    map->AddArrow(arrow);
    arrow->setPosition(m_PixelPosX + static_cast<float>(kOffset[d][0] * g_GlobalScalingGame),
                       m_PixelPosY + static_cast<float>(kOffset[d][1] * g_GlobalScalingGame));
}

void c_Player::UseBow() {
    if (!g_UserData) return;
    const int arrow = g_UserData->CurrentArrow;
    // The timers can be compared with exactly 0 because UpdateActions clamps m_RangedTimer there
    // and endFishing resets the fishing timer.
    if (m_RangedTimer != 0 || m_Sleeping || g_UserData->IsInBalloon || arrow == -1 || count(arrow) < 1 ||
        m_FishingTimer != 0 || SameAnimation("Releve_Devant") || SameAnimation("Obtient_Devant"))
        return;
    SaveBatch batch(*this);
    SetAllImage(anim("Bow_", m_Direction).c_str(), false);
    sound("bow", 70);
    // Blocks the next shot for 0.6 seconds. Movement is also held while more than 0.4 is left and
    // a bow image shows, so the player stands still for about the first 0.2 seconds.
    m_RangedTimer = 0.6f;
    shoot(object(arrow));
    takeOne(arrow);
    if (count(arrow) > 0) return;
    // The last arrow is gone: the first of these that is still held becomes current, in this order
    // of preference. If none is held, CurrentArrow keeps the spent kind and the count test above
    // refuses the next shot.
    for (int next : {378, 377, 375}) {
        if (count(next) < 1) continue;
        g_UserData->CurrentArrow = next;
        g_UserData->SaveUserData();
        explain("code_25", -1);
        break;
    }
}

void c_Player::UseSpell() {
    if (!g_UserData) return;
    c_MainInterface* h = hud();
    // The 6 second spell cooldown lives on the interface. Without one, only the 0.6 second ranged
    // timer limits casting.
    if (m_RangedTimer != 0 || m_Sleeping || m_FishingTimer != 0 || SameAnimation("Releve_Devant") ||
        SameAnimation("Obtient_Devant") || g_UserData->IsInBalloon || (h && h->m_SpellCooldown > 0))
        return;
    SaveBatch batch(*this);
    const int spell = g_UserData->CurrentSpell;
    SetAllImage(anim("Attack_", m_Direction).c_str(), false);
    sound(spell == 2   ? "shock_spell"
          : spell == 9 ? "ice_bridge"
          : spell == 8 ? "heat_spell"
                       : "fireball_spell",
          100);
    m_RangedTimer = 0.6f;
    // Spells 9 and 8 act on the surroundings and send no projectile. Spell 2 shoots object 382,
    // and any other spell shoots 383.
    if (spell == 9) {
        CheckForRequireSpell();
    } else if (spell == 8) {
        CheckForRequireSpell();
        if (c_Map* map = currentMap()) map->CreateExplosion(4);
    } else {
        shoot(object(spell == 2 ? 382 : 383));
    }
    g_UserData->SetMP(g_UserData->MP - g_UserData->GetSpellMPCost(spell));
    if (h) h->m_SpellCooldown = 6.0f;
}

// Looks first for a boss on the surrounding tiles, then for a boss room whose boss is not yet
// beaten. A true result has also started the boss music; a false one leaves the music alone.
bool c_Player::CheckForBossAround() {
    c_Map* map = currentMap();
    if (!map || !g_UserData || g_UserData->IsInBalloon) return false;
    auto bossMusic = [] {
        if (g_Sound) g_Sound->SetAmbient("music_3", 80);
        return true;
    };
    // Only the 7 by 7 square is searched, so a BossSoundRadius above 3 has no further effect.
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j) {
            if (i == 0 && j == 0) continue;
            const c_Tile* t = map->TileAt(m_PlayerPosX + i, m_PlayerPosY + j);
            const c_MonsterList* type = t && t->m_Monster ? t->m_Monster->Type() : nullptr;
            // Distance is the larger of the two offsets, so a boss at (2, -3) is 3 away and needs
            // a radius of at least 3.
            if (type && type->boss && type->BossSoundRadius >= std::max(std::abs(i), std::abs(j)))
                return bossMusic();
        }
    auto neverKilled = [](int monster) {
        return monster >= 0 && monster < BigData::kMonsters && g_UserData->m_BigData.m_MonsterKilled[monster] == 0;
    };
    const int x = m_PlayerPosX, y = m_PlayerPosY;
    // Most rooms are a rectangle of tiles on one map and stop counting once their monster has a
    // kill recorded. Map 66 counts as a whole, and map 144 goes by condition 763 instead of a
    // kill.
    const bool room = (map->id == 53 && x >= 19 && x <= 29 && y >= 27 && y <= 38 && neverKilled(46)) ||
                      (map->id == 54 && x >= 45 && x <= 51 && y >= 77 && neverKilled(48)) ||
                      (map->id == 66 && neverKilled(74)) ||
                      (map->id == 77 && x >= 9 && x <= 23 && y >= 10 && y <= 18 && neverKilled(99)) ||
                      (map->id == 79 && x >= 25 && x <= 35 && y <= 18 && neverKilled(100)) ||
                      (map->id == 81 && x >= 28 && x <= 34 && y >= 28 && y <= 40 && neverKilled(104)) ||
                      (map->id == 144 && !hasCondition(763));
    return room ? bossMusic() : false;
}

void c_Player::SetFallSound() {
    if (g_Sound) g_Sound->SetFall(0, "Fall");
}

// ---- The frame ----

void c_Player::endFishing() {
    // With the timer at 0, UpdateActions skips its fishing part, so ending early this way grants
    // no fish.
    m_FishingTimer = 0;
    m_FishBite = false;
}

// Shifts only the sprites and leaves m_PixelPosX and m_PixelPosY alone, so a caller must later
// take the same offset back.
void c_Player::moveSprites(float dx, float dy) {
    for (c_Sprite* s : {m_BackNode, m_FrontNode, m_Vehicle, m_FishingFloat, m_BalloonShadow, m_Wave})
        if (s) s->setPosition(s->getPositionX() + dx, s->getPositionY() + dy);
}

void c_Player::catchFish() {
    c_Map* map = currentMap();
    c_ObjectList* fish = object(m_FishId);
    if (!map || !fish || !g_UserData) return;
    c_Tile* own = map->TileAt(m_PlayerPosX, m_PlayerPosY);
    // On a free tile the fish lands there and is picked up as any object; on a tile where
    // something lies already it is granted as that pick-up would, and what lies there stays.
    if (own && !own->m_Object) {
        // If no object could be made on the tile, control falls through to the direct grant below.
        if (map->CreateNewObject(nullptr, fish, m_PlayerPosX, m_PlayerPosY, 1)) {
            PickUpObject(m_PlayerPosX, m_PlayerPosY, false, nullptr);
            return;
        }
    }
    SaveBatch batch(*this);
    // An object with a GiveItem is granted as that other item, and everything after this uses the
    // granted id.
    const int r = fish->GiveItem != -1 ? fish->GiveItem : fish->id;
    add(r, 1);
    AutoEquip(r);
    gathered(r, 1);
    if (c_ObjectList* type = object(r))
        map->CreatePickUpAnimation(m_PlayerPosX, m_PlayerPosY, map->CreateNewObject(nullptr, type, 1), 1, false, 0,
                                   0, -1, false);
    if (const c_ObjectList* type = object(r); type && type->special) g_UserData->SaveUserData();
    if (g_Game) g_Game->CheckForAvailablerecipe();
    sound("sound_pickup_item", 100);
    tutorial(2, r);
    tutorial(3, r);
    tutorial(27, r);
}

// Runs the player's timers for one frame. The parts are independent, but the blow from a harmful
// tile can start a shake that this method plays from the next frame on.
void c_Player::UpdateActions(float dt) {
    c_Map* map = currentMap();
    const int S = g_GlobalScalingGame;

    if (m_HitIconTimer > 0) {
        m_HitIconTimer -= dt;
        if (m_HitIconTimer <= 0) {
            m_HitIconTimer = 0;
            if (m_HitIcon) m_HitIcon->setVisible(false);
        }
    }

    // From 11, the odd counts down to 3 each remove the old offset and apply the opposite one, and
    // count 1 removes the last. With 64-pixel tiles at scale 1 the sprites go to -3, 3, -3, 3, -3
    // and back to 0. Even counts do nothing, which holds each position for two frames.
    if (m_ShakeCounter != 0) {
        const int before = m_ShakeCounter--;
        const int a = (g_TileSize == 64 ? -3 : -4) * S, b = -a;
        if (before % 2 == 1 && before >= 3) {
            moveSprites(static_cast<float>(-m_ShakeOffset), 0);
            m_ShakeOffset = m_ShakeOffset != a ? a : b;
            moveSprites(static_cast<float>(m_ShakeOffset), 0);
        } else if (before == 1) {
            moveSprites(static_cast<float>(-m_ShakeOffset), 0);
            m_ShakeOffset = 0;
        }
    }

    // Sleep restores a twentieth of the maximum every 0.3 seconds: 10 of 200. The timer rests at
    // 0, so the first portion comes on the first frame asleep.
    if (g_UserData && m_Sleeping && g_UserData->Hp < g_UserData->MaxHP && g_UserData->IntroCompleted) {
        m_SleepTimer -= dt;
        if (m_SleepTimer <= 0) {
            g_UserData->SetHp(g_UserData->Hp + g_UserData->MaxHP / 20);
            m_SleepTimer = 0.3f;
        }
    } else {
        m_SleepTimer = 0;
    }

    c_Tile* own = map ? map->TileAt(m_PlayerPosX, m_PlayerPosY) : nullptr;
    if (own && own->DoT && !(g_Game && g_Game->m_InTransit)) {
        m_DotTimer -= dt;
        const bool cutScene = g_Game && g_Game->m_CinemaBarTop && g_Game->m_CinemaBarTop->isVisible();
        // While a cutscene shows or the player is dead, the timer goes on falling below 0, so the
        // blow lands on the first frame that allows it. The timer also rests at 0 off such tiles,
        // so stepping onto one hurts at once.
        if (m_DotTimer <= 0 && g_UserData && g_UserData->Hp >= 1 && !cutScene) {
            sound("sound_poison_cloud", 100);
            own->ShowDotAnimation();
            GetAttacked(own->m_SpecialInfo ? own->m_SpecialInfo->m_DotDamage : 0, nullptr, true);
            m_DotTimer = 1.0f;
        }
    } else {
        m_DotTimer = 0;
    }

    if (m_FishingTimer != 0) {
        m_FishingTimer -= dt;
        const float t = m_FishingTimer;
        // The flag makes the change of image happen once, at 1.8 seconds before the catch.
        if (t <= 1.8f && !m_FishBite) {
            m_FishBite = true;
            SetAllImage(anim("Arret_", m_Direction).c_str(), false);
        }
        // Each position is worked out from the resting point, so the bobbing cannot drift. With
        // 96-pixel tiles at scale 1, the float goes from 9 to 35 pixels above rest between 1.8 and
        // 1.4, jerks 2 pixels right and then left at 26, and ends at 28.
        if (m_FishingFloat && t > 0 && t <= 1.8f) {
            const int s = S * g_TileSize;
            float x = static_cast<float>(m_FloatRestX), y = static_cast<float>(m_FloatRestY);
            if (t > 1.4f) {
                y -= (static_cast<float>(g_TileSize * 35 / 96) - 65 * (t - 1.4f)) * static_cast<float>(s) / 96;
            } else if (t > 1.1f) {
                x += static_cast<float>(2 * s / 96);
                y -= static_cast<float>(26 * s / 96);
            } else if (t > 0.8f) {
                x -= static_cast<float>(2 * s / 96);
                y -= static_cast<float>(26 * s / 96);
            } else {
                y -= static_cast<float>((t > 0.5f ? 26 : 28) * s / 96);
            }
            m_FishingFloat->setPosition(x, y);
        }
        if (t <= 0) {
            // The timer may have passed below 0, and the test above is for != 0, so without this
            // reset a fish would be granted every frame.
            endFishing();
            SetAllImage(anim("Arret_", m_Direction).c_str(), false);
            catchFish();
        }
    }

    m_ToolTimer -= dt;
    if (m_ToolTimer <= 0) {
        m_ToolTimer = 0;
        m_TurnedRecently = false;
    } else if (m_ToolTimer < 0.4f && (m_LungeX != 0 || m_LungeY != 0)) {
        // Takes back the jump Attack gave the sprites in a vehicle, then clears it so that it is
        // undone only once.
        moveSprites(static_cast<float>(-m_LungeX), static_cast<float>(-m_LungeY));
        m_LungeX = m_LungeY = 0;
    }
    // Ends on exactly 0, which the != 0 tests in UseBow and UseSpell depend on.
    m_RangedTimer = std::max(0.0f, m_RangedTimer - dt);

    if (m_ChestRevealTimer != 0) {
        m_ChestRevealTimer -= dt;
        if (m_ChestRevealTimer <= 0) {
            m_ChestRevealTimer = 0;
            if (map && map->id == 13) revealChests(*map);
        }
    }

    SetActionButton();
    if (m_SaveDue) requestSave();
}

void c_Player::revealChests(c_Map& map) {
    // m_ChestPressed runs from 15 to 23 for the nine chests. Any other value leaves the tiles as
    // they are.
    const int pressed = static_cast<int>(m_ChestPressed - 15);
    if (pressed < 0 || pressed > 8) return;
    // The chest the player opened counts as the first of its kind, though its contents are not
    // shown again here.
    int cash = cashChest(map.m_MiniChestItems[0][pressed]) ? 1 : 0;
    for (int k = 0; k < 9; ++k) {
        if (k == pressed) continue;
        int id = map.m_MiniChestItems[0][k], amount = map.m_MiniChestItems[1][k];
        // Only the second cash chest is shown as 10 of item 150, and only in these local copies.
        // If the opened chest was cash, that is the first other one; a third is shown unchanged.
        if (cashChest(id) && ++cash == 2) {
            id = 150;
            amount = 10;
        }
        if (c_ObjectList* type = object(id))
            map.CreatePickUpAnimation(kChestTiles[k][0], kChestTiles[k][1],
                                      map.CreateNewObject(nullptr, type, amount), amount, false, 0,
                                      amount == 1 ? 0 : -25, 5000000.0f, true);
    }
    // All nine tiles change, the opened one included.
    for (const auto& chest : kChestTiles) map.ReplaceTile(chest[0], chest[1], "6557", 0.8f);
}
