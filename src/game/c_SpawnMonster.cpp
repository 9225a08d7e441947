/*
 * Puts a monster on the current map once its spawn's tests pass, and settles what follows when it
 * leaves. Init takes the file's values but prefers the saved position and countdown. The base
 * class's update reaches Spawn through Place; a successful Spawn marks the save as placed, and
 * update then passes the spawn over. HasBeenKilled clears that mark and restarts the timer before
 * it hands out loot and gold and runs the story events. Lasting state sits in g_UserData, which
 * the private steps use unchecked because HasBeenKilled has tested it.
 */
#include "game/c_SpawnMonster.h"

#include <algorithm>
#include <cstring>

#include "game/CatalogueMath.h"
#include "game/c_CatalogueLinks.h"
#include "game/c_CatalogueReader.h"
#include "game/c_Game.h"
#include "game/c_MonsterList.h"
#include "game/c_ObjectList.h"
#include "save/c_UserData.h"

namespace {

// False also when the player's tile cannot be had, so an absent player blocks no tile.
bool isPlayerTile(int column, int row) {
    int pc = 0, pr = 0;
    return c_CatalogueLinks::current().PlayerTile(pc, pr) && pc == column && pr == row;
}

// Gathered counts are kept for object ids 0..999.
void addGathered(int object, int amount) {
    if (object < 0 || object >= BigData::kObjects) {
        CatalogueStat("WrongGatherID", object);
        return;
    }
    g_UserData->AddGathered(object, amount);
}

// The kill-count events of the story: monster, kills needed, condition set, sounds.
struct s_KillEvent {
    int monster;
    int kills;
    int condition;
    const char* first;
    const char* second;
};
// A row fires when the saved count reaches its kills and its condition is still unset: with 8
// kills of monster 91, condition 624 is set and both sounds play. A null second sound is skipped.
constexpr s_KillEvent kKillEvents[] = {
    {37, 5, 171, "sound_push_button", nullptr},
    {46, 1, 188, "sound_got_special_item", nullptr},
    {48, 1, 219, "sound_got_special_item", nullptr},
    {91, 8, 624, "sound_push_button", "sound_got_special_item"},
    {92, 8, 625, "sound_push_button", "sound_got_special_item"},
    {98, 6, 673, "sound_got_special_item", nullptr},
    {99, 1, 681, "sound_got_special_item", nullptr},
    {100, 1, 699, "sound_got_special_item", nullptr},
    {103, 6, 709, "sound_got_special_item", nullptr},
    {104, 1, 711, "sound_got_special_item", nullptr},
};

// A monster id outside the kill table counts as 0 kills instead of reading beyond the array.
int killsOf(int monster) {
    return monster >= 0 && monster < BigData::kMonsters ? g_UserData->m_BigData.m_MonsterKilled[monster] : 0;
}

void stopSpawn(int spawnId) {
    if (c_SpawnMonster* s = g_Game ? g_Game->FindMonsterSpawn(spawnId) : nullptr) s->StopSpawning();
}

}  // namespace

c_SpawnMonster::c_SpawnMonster(int id) : c_SpawnPoint(id) {}

s_SpawnState& c_SpawnMonster::Saved() const {
    // Without a save all monster spawns share this one record, so methods that write to Saved()
    // test g_UserData first.
    static s_SpawnState unsaved{};
    return g_UserData ? g_UserData->m_BigData.m_SpawnMonsters[id] : unsaved;
}

void c_SpawnMonster::Init(const char* mapName, unsigned monsterId, int x, int y, int fileTimer, bool random,
                          bool noMove, bool noWander, bool night, int challengeLevel) {
    AssignMap(mapName);
    MonsterId = static_cast<int>(monsterId);
    const s_SpawnState& saved = Saved();
    if (saved.m_Placed) {
        posX = saved.m_PosX;
        posY = saved.m_PosY;
    } else {
        posX = x;
        posY = y;
    }
    timer = fileTimer == -1 ? kNever : fileTimer;
    // The countdown resumes from the save, not from the file's timer, which only counts after the
    // next kill. A saved 0 lets the spawn try at once.
    m_Remaining = static_cast<float>(saved.m_Timer);
    posRandom = random;
    NoMove = noMove;
    NoWander = noWander;
    Time = night;
    ChallengeLevel = challengeLevel;
}

// Each early return leaves the save and the remaining time as they were, so a waiting spawn is
// simply tried again at its next update.
void c_SpawnMonster::Spawn(bool force) {
    c_CatalogueLinks& links = c_CatalogueLinks::current();
    if (!g_UserData || !links.OnCurrentMap(map)) return;
    if (!g_UserData->IntroCompleted) return;
    if (m_Remaining > 0) return;
    if (Time && !force && !IsNight()) return;
    if (Condition != -1 && !g_UserData->HasCondition(Condition)) return;

    s_SpawnState& saved = Saved();
    int column = posX, row = posY;
    if (posRandom) {
        bool choose = true;
        // A random spawn already marked placed goes back to its saved tile, so a rebuilt map does
        // not move the monster. Position (0, 0) counts as no saved tile: it is reported and a new
        // tile is chosen.
        if (saved.m_Placed && (posX != 0 || posY != 0)) {
            column = saved.m_PosX;
            row = saved.m_PosY;
            choose = false;
        } else if (saved.m_Placed) {
            CatalogueStat("BugMonsterPos0", id);
        }
        if (choose) {
            int pc = 0, pr = 0;
            // Spawns 1110 to 1119 appear next to the player. With the player at (10, 8) the tiles
            // (9, 8), (11, 8) and (10, 7) are tried in that order for tile number 502; failing
            // these, (10, 9) is taken without looking at its tile number.
            if (id >= 1110 && id <= 1119 && links.PlayerTile(pc, pr)) {
                const int candidates[3][2] = {{pc - 1, pr}, {pc + 1, pr}, {pc, pr - 1}};
                column = pc;
                row = pr + 1;
                for (const auto& c : candidates) {
                    s_MapCell cell;
                    if (links.MapCell(c[0], c[1], cell) && cell.TileNumber == 502) {
                        column = c[0];
                        row = c[1];
                        break;
                    }
                }
            } else {
                const c_MonsterList* type = g_Game ? g_Game->FindMonster(MonsterId) : nullptr;
                static const std::vector<std::string> kNoTiles;
                // No free tile now: nothing is placed and the spawn tries again at its next turn.
                if (!links.FindRandomTile(type ? type->m_Tiles : kNoTiles, column, row, m_HasCorner, topleftX,
                                          topleftY, bottomrightX, bottomrightY, MonsterId, true))
                    return;
            }
        }
    }
    // These last tests hold for fixed, saved and random tiles alike: no monster appears on the
    // player or on another monster.
    if (isPlayerTile(column, row)) return;
    s_MapCell cell;
    if (links.MapCell(column, row, cell) && cell.HasMonster) return;
    // The save is written only after the monster was really put down; marking it placed earlier
    // would stop update from trying again after a refusal.
    if (!links.PutMonster(this, column, row)) return;
    m_Remaining = 0;
    saved.m_Placed = 1;
    // Each saved coordinate is cut to one byte, so tiles must lie within 0..255 to be found again.
    saved.m_PosX = static_cast<uint8_t>(column);
    saved.m_PosY = static_cast<uint8_t>(row);
    posX = column;
    posY = row;
}

bool c_SpawnMonster::CanDropTo(int col, int row, int dx, int dy) const {
    c_CatalogueLinks& links = c_CatalogueLinks::current();
    s_MapCell source, target;
    const bool hasSource = links.MapCell(col, row, source);
    // A target outside the map refuses the drop, while a missing source cell only skips the tests
    // that need the source.
    if (!links.MapCell(col + dx, row + dy, target) || target.HasMonster) return false;
    if (target.block == 1 || target.block == 5) return false;
    // Direction 0 north, 1 east, 2 south, 3 west.
    const int direction = dx == -1 ? 3 : dx == 1 ? 1 : dy == -1 ? 0 : 2;
    if (hasSource && source.NoCross[direction]) return false;
    // The target's facing side must be open too: a drop going east (1) checks the target's west
    // side, (1 + 2) % 4 = 3.
    if (target.NoCross[(direction + 2) % 4]) return false;
    // Blocks 0 and 1 both give surface 0, block 2 gives 1, block 3 gives 2. A drop from block 1 to
    // block 0 may pass, one from block 0 to block 2 may not.
    auto surface = [](int b) { return b == 0 ? 0 : b - 1; };
    if (hasSource && surface(source.block) != surface(target.block)) return false;
    if (target.HasObject) return false;
    if (target.IsTransition) return false;
    if (isPlayerTile(col + dx, row + dy)) return false;
    return true;
}

void c_SpawnMonster::StopSpawning() {
    // The timer changes as well as the countdown, so if this spawn's monster is still on the map,
    // its later death restarts with kNever again. The saved timer keeps the stop after a reload,
    // where Init reads the file's timer afresh.
    timer = kNever;
    m_Remaining = static_cast<float>(kNever);
    if (!g_UserData) return;
    Saved().m_Timer = kNever;
    Saved().m_Placed = 0;
}

bool c_SpawnMonster::HasBeenKilled(int col, int row, bool removed) {
    if (!g_UserData) return false;
    // Done before the loot, since a kill whose loot needs a missing object returns early and its
    // spawn must be waiting by then.
    StartRespawnTimer(removed);

    const c_MonsterList* type = g_Game ? g_Game->FindMonster(MonsterId) : nullptr;
    const s_Loot loot = type ? type->FindLoot() : s_Loot{};
    c_ObjectList* lootType = loot.found() && g_Game ? g_Game->FindObject(loot.id) : nullptr;
    bool toInventory = false;
    if (lootType && removed) {
        // Nothing is granted for a monster taken away; the result only tells whether its loot is
        // of the autoloot kind.
        toInventory = lootType->autoloot;
    } else if (lootType && lootType->autoloot) {
        if (!LootToInventory(lootType, loot.quantity, col, row)) return true;
        toInventory = true;
    } else if (lootType) {
        // The monster's own tile takes the whole quantity, a neighbour a single piece: a loot of 3
        // becomes 1 when the tile already holds an object. With no room at all the loot is lost.
        DropOnOrBeside(lootType, col, row, loot.quantity, 1);
    }

    if (!removed) DropGold(type, col, row);
    // Both steps also run for a monster taken away. They read the saved kill counts, so a kill
    // must be counted before this call to matter here.
    RunKillEvents();
    EndStorySpawns();
    if (g_Game) g_Game->SetAmbient();
    return toInventory;
}

void c_SpawnMonster::StartRespawnTimer(bool removed) {
    float delay = static_cast<float>(timer);
    if (timer != kNever) {
        // Spreads the return by up to 5 seconds either way: 60 becomes 55 to 65. Timers below 10
        // stay exact, so the delay cannot turn negative.
        if (timer >= 10) delay += static_cast<float>(c_CatalogueLinks::current().Rand() % 11 - 5);
        // A night monster taken away is due again after 1 second, and Spawn's night test decides
        // whether it may return. A kNever timer is left alone.
        if (removed && Time) delay = 1;
    }
    m_Remaining = delay;
    s_SpawnState& saved = Saved();
    saved.m_PosX = 0;
    saved.m_PosY = 0;
    saved.m_Placed = 0;
    saved.m_Timer = TruncatedInt(delay);
}

bool c_SpawnMonster::LootToInventory(c_ObjectList* lootType, int n, int col, int row) {
    c_CatalogueLinks& links = c_CatalogueLinks::current();
    // GiveItem, unless -1, replaces the loot's own id in all that follows, including the special
    // cases for 50 and 150.
    const int granted = lootType->GiveItem != -1 ? lootType->GiveItem : lootType->id;
    static const int kNeed610[] = {711, 722, 723, 724, 725, 734};
    const bool needs610 = std::find(std::begin(kNeed610), std::end(kNeed610), granted) != std::end(kNeed610);
    // Refused before anything changes, so the caller can drop the whole kill reward.
    if (needs610 && g_UserData->GetNbInventory(610) <= 0) return false;
    if (needs610) {
        // Never more than the 610s the player holds: the count cannot go below 0.
        const int given = std::min(n, g_UserData->GetNbInventory(610));
        g_UserData->AddInventory(granted, given, false);
        addGathered(granted, given);
        g_UserData->AddInventory(610, -given, false);
    } else if (lootType->Type == 21 || lootType->Type == 6) {
        addGathered(granted, 1);
        g_UserData->SetMaxHP(g_UserData->MaxHP + (lootType->Type == 21 ? 30 : 60));
        g_UserData->SetHp(g_UserData->MaxHP);
    } else if (granted == 50) {
        g_UserData->Diamonds += lootType->GiveAmount;
    } else if (granted == 150) {
        g_UserData->Coin += lootType->GiveAmount;
    } else {
        g_UserData->AddInventory(granted, n, false);
        links.AutoEquip(granted);
        addGathered(granted, n);
    }
    if (MonsterId == 13) {
        g_UserData->m_BigData.m_QuestCompleted[78] = 1;
        g_UserData->SaveUserData();
    }
    if (g_UserData->GetNbInventory(g_UserData->FoodItem) == 0) links.SetFood(false);
    links.ShowPickUp(lootType, n, col, row);
    if (g_Game) g_Game->CheckForAvailablerecipe();
    links.PlaySound("sound_pickup_item", 100);
    if (links.SameAnimation("Obtient_Devant")) links.PlaySound("sound_got_special_item", 80);
    // Codes from c_TutorialList: firstpickup, firsttreasuremap, enoughmaterial, firstitemtype.
    // They come after the inventory change because the rule for code 3 reads the held count.
    for (int trigger : {2, 30, 3, 27}) links.CheckForTutorial(trigger, granted, 0, nullptr);
    links.SetBeep();
    return true;
}

bool c_SpawnMonster::DropOnOrBeside(c_ObjectList* type, int col, int row, int amount, int besideAmount) {
    c_CatalogueLinks& links = c_CatalogueLinks::current();
    s_MapCell cell;
    // The own tile needs only to be free of objects; CanDropTo is asked for the neighbours alone,
    // in the order east, west, south, north.
    if (links.MapCell(col, row, cell) && !cell.HasObject) {
        links.LayObject(nullptr, type, col, row, amount);
        return true;
    }
    static constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& s : kSteps) {
        if (!CanDropTo(col, row, s[0], s[1])) continue;
        links.LayObject(nullptr, type, col + s[0], row + s[1], besideAmount);
        return true;
    }
    return false;
}

void c_SpawnMonster::DropGold(const c_MonsterList* type, int col, int row) {
    const int gold = type ? type->Dropcurrency() : 0;
    c_ObjectList* goldType = g_Game ? g_Game->FindObject(150) : nullptr;
    if (gold <= 0 || !goldType) return;
    if (DropOnOrBeside(goldType, col, row, gold, gold)) return;
    // Nowhere around the monster: at the player's feet.
    c_CatalogueLinks& links = c_CatalogueLinks::current();
    int pc = 0, pr = 0;
    s_MapCell own;
    // The last resort also needs a tile without an object; otherwise the gold is lost.
    if (links.PlayerTile(pc, pr) && links.MapCell(pc, pr, own) && !own.HasObject)
        links.LayObject(nullptr, goldType, pc, pr, gold);
}

void c_SpawnMonster::RunKillEvents() {
    c_CatalogueLinks& links = c_CatalogueLinks::current();
    for (const s_KillEvent& e : kKillEvents) {
        // Every row is checked whichever monster died, so an event missed earlier is caught up at
        // the next kill. The condition makes each event fire once.
        if (killsOf(e.monster) < e.kills || g_UserData->HasCondition(e.condition)) continue;
        g_UserData->SetCondition(e.condition, false);
        links.SetConditionsTiles(e.condition);
        links.PlaySound(e.first, 100);
        if (e.second) links.PlaySound(e.second, 100);
    }
}

void c_SpawnMonster::EndStorySpawns() {
    if (MonsterId == 74 && killsOf(74) >= 1)
        for (int s = 5141; s <= 5148; ++s) stopSpawn(s);
    if (MonsterId == 94 && killsOf(94) >= 1) {
        stopSpawn(5131);
        stopSpawn(5132);
    }
    // Unlike the two cases above, this one asks for no kill count, so it also runs when monster
    // 112 is taken away.
    if (MonsterId == 112) {
        c_CatalogueLinks::current().CleanFinalBossMonsters();
        g_UserData->SetCondition(763, false);
        if (g_Game) {
            g_Game->SetCutscene();
            g_Game->SetTransit("4_volcano4", 18, 12, 0.004f);
        }
    }
}
