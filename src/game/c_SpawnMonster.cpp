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
#include "world/c_Map.h"
#include "world/c_MapObject.h"
#include "world/c_Tile.h"

namespace {

bool isNight() {
    const float t = g_Game ? g_Game->m_TimeOfDay : 0;
    return t >= 79200 || t < 14400;
}

c_Map* currentMap() { return g_Game ? g_Game->m_CurrentMap : nullptr; }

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

int killsOf(int monster) {
    return monster >= 0 && monster < BigData::kMonsters ? g_UserData->m_BigData.m_MonsterKilled[monster] : 0;
}

void stopSpawn(int spawnId) {
    if (c_SpawnMonster* s = g_Game ? g_Game->FindMonsterSpawn(spawnId) : nullptr) s->StopSpawning();
}

}  // namespace

c_SpawnMonster::c_SpawnMonster(int id) : id(id) {}

s_SpawnState& c_SpawnMonster::Saved() const {
    static s_SpawnState unsaved{};
    return g_UserData ? g_UserData->m_BigData.m_SpawnMonsters[id] : unsaved;
}

void c_SpawnMonster::Init(const char* mapName, unsigned monsterId, int x, int y, int fileTimer, bool random,
                          bool noMove, bool noWander, bool night, int challengeLevel) {
    map.assign(mapName ? mapName : "", mapName ? strnlen(mapName, 49) : 0);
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
    m_Remaining = static_cast<float>(saved.m_Timer);
    posRandom = random;
    NoMove = noMove;
    NoWander = noWander;
    Time = night;
    ChallengeLevel = challengeLevel;
}

void c_SpawnMonster::InitCorner(int x1, int y1, int x2, int y2) {
    topleftX = x1;
    topleftY = y1;
    bottomrightX = x2;
    bottomrightY = y2;
    m_HasCorner = true;
}

void c_SpawnMonster::update(float dt) {
    if (!g_UserData) return;
    if (Saved().m_Placed || g_UserData->ChallengeLevel < ChallengeLevel) return;
    m_Remaining = std::max(0.0f, m_Remaining - dt);
    Spawn(false);
    Saved().m_Timer = TruncatedInt(m_Remaining);
}

void c_SpawnMonster::Spawn(bool force) {
    c_Map* current = currentMap();
    if (!current || !g_UserData || current->getName() != map) return;
    if (!g_UserData->IntroCompleted) return;
    if (m_Remaining > 0) return;
    if (Time && !force && !isNight()) return;
    if (Condition != -1 && !g_UserData->HasCondition(Condition)) return;

    s_SpawnState& saved = Saved();
    int column = posX, row = posY;
    if (posRandom) {
        bool choose = true;
        if (saved.m_Placed && (posX != 0 || posY != 0)) {
            column = saved.m_PosX;
            row = saved.m_PosY;
            choose = false;
        } else if (saved.m_Placed) {
            CatalogueStat("BugMonsterPos0", id);
        }
        if (choose) {
            int pc = 0, pr = 0;
            if (id >= 1110 && id <= 1119 && c_CatalogueLinks::current().PlayerTile(pc, pr)) {
                const int candidates[3][2] = {{pc - 1, pr}, {pc + 1, pr}, {pc, pr - 1}};
                column = pc;
                row = pr + 1;
                for (const auto& c : candidates) {
                    const c_Tile* t = current->TileAt(c[0], c[1]);
                    if (t && t->m_TileNumber == 502) {
                        column = c[0];
                        row = c[1];
                        break;
                    }
                }
            } else {
                const c_MonsterList* type = g_Game->FindMonster(MonsterId);
                static const std::vector<std::string> kNoTiles;
                current->FindRandomTile(type ? type->m_Tiles : kNoTiles, column, row, m_HasCorner, topleftX, topleftY,
                                        bottomrightX, bottomrightY, MonsterId, true);
            }
        }
    }
    if (isPlayerTile(column, row)) return;
    const c_Tile* tile = current->TileAt(column, row);
    if (tile && tile->m_Monster) return;
    if (!current->CreateNewMonster(this, column, row)) return;
    m_Remaining = 0;
    saved.m_Placed = 1;
    saved.m_PosX = static_cast<uint8_t>(column);
    saved.m_PosY = static_cast<uint8_t>(row);
    posX = column;
    posY = row;
}

bool c_SpawnMonster::CanDropTo(int col, int row, int dx, int dy) const {
    c_Map* current = currentMap();
    if (!current) return false;
    const c_Tile* source = current->TileAt(col, row);
    const c_Tile* target = current->TileAt(col + dx, row + dy);
    if (!target || target->m_Monster) return false;
    if (target->block == 1 || target->block == 5) return false;
    // Direction 0 north, 1 east, 2 south, 3 west.
    const int direction = dx == -1 ? 3 : dx == 1 ? 1 : dy == -1 ? 0 : 2;
    auto wall = [](const c_Tile* t, int d) {
        switch (d) {
            case 0: return t->nocrossnorth;
            case 1: return t->nocrosseast;
            case 2: return t->nocrosssouth;
            default: return t->nocrosswest;
        }
    };
    if (source && wall(source, direction)) return false;
    if (wall(target, (direction + 2) % 4)) return false;
    auto surface = [](int b) { return b == 0 ? 0 : b - 1; };
    if (source && surface(source->block) != surface(target->block)) return false;
    if (target->m_Object) return false;
    if (target->m_IsTransition) return false;
    if (isPlayerTile(col + dx, row + dy)) return false;
    return true;
}

void c_SpawnMonster::StopSpawning() {
    timer = kNever;
    m_Remaining = static_cast<float>(kNever);
    if (!g_UserData) return;
    Saved().m_Timer = kNever;
    Saved().m_Placed = 0;
}

bool c_SpawnMonster::HasBeenKilled(int col, int row, bool removed) {
    if (!g_UserData) return false;
    c_CatalogueLinks& links = c_CatalogueLinks::current();
    c_Map* current = currentMap();

    // 1. Respawn delay.
    float delay = static_cast<float>(timer);
    if (timer != kNever) {
        if (timer >= 10) delay += static_cast<float>(links.Rand() % 11 - 5);
        if (removed && Time) delay = 1;
    }
    m_Remaining = delay;
    s_SpawnState& saved = Saved();
    saved.m_PosX = 0;
    saved.m_PosY = 0;
    saved.m_Placed = 0;
    saved.m_Timer = TruncatedInt(delay);

    // 2. Loot.
    const c_MonsterList* type = g_Game ? g_Game->FindMonster(MonsterId) : nullptr;
    const s_Loot loot = type ? type->FindLoot() : s_Loot{};
    c_ObjectList* lootType = loot.found() && g_Game ? g_Game->FindObject(loot.id) : nullptr;
    bool result = false;
    if (lootType && removed) result = lootType->autoloot;
    if (lootType && !removed) {
        const int n = loot.quantity;
        if (lootType->autoloot) {
            const int granted = lootType->GiveItem != -1 ? lootType->GiveItem : loot.id;
            c_MapObject* shown = current ? current->CreateNewObject(nullptr, lootType, n) : nullptr;
            static const int kNeed610[] = {711, 722, 723, 724, 725, 734};
            const bool needs610 = std::find(std::begin(kNeed610), std::end(kNeed610), granted) != std::end(kNeed610);
            if (needs610 && g_UserData->GetNbInventory(610) <= 0) {
                delete shown;  // nothing obtained: no animation either
                return true;
            }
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
            if (shown && current)
                current->CreatePickUpAnimation(col, row, shown, n, false, 0, 0, -1, false);
            else
                delete shown;
            if (g_Game) g_Game->CheckForAvailablerecipe();
            links.PlaySound("sound_pickup_item", 100);
            if (links.SameAnimation("Obtient_Devant")) links.PlaySound("sound_got_special_item", 80);
            for (int trigger : {2, 30, 3, 27}) links.CheckForTutorial(trigger, granted, 0, nullptr);
            links.SetBeep();
            result = true;
        } else if (current) {
            const c_Tile* tile = current->TileAt(col, row);
            if (tile && !tile->m_Object) {
                current->CreateNewObject(nullptr, lootType, col, row, n);
            } else {
                const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& s : steps) {
                    if (!CanDropTo(col, row, s[0], s[1])) continue;
                    current->CreateNewObject(nullptr, lootType, col + s[0], row + s[1], 1);
                    break;
                }
            }
        }
    }

    // 3. Gold.
    const int gold = type ? type->Dropcurrency() : 0;
    c_ObjectList* goldType = g_Game ? g_Game->FindObject(150) : nullptr;
    if (gold > 0 && !removed && current && goldType) {
        const c_Tile* tile = current->TileAt(col, row);
        bool dropped = false;
        if (tile && !tile->m_Object) {
            current->CreateNewObject(nullptr, goldType, col, row, gold);
            dropped = true;
        } else {
            const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& s : steps) {
                if (!CanDropTo(col, row, s[0], s[1])) continue;
                current->CreateNewObject(nullptr, goldType, col + s[0], row + s[1], gold);
                dropped = true;
                break;
            }
        }
        int pc = 0, pr = 0;
        if (!dropped && links.PlayerTile(pc, pr)) {
            const c_Tile* own = current->TileAt(pc, pr);
            if (own && !own->m_Object) current->CreateNewObject(nullptr, goldType, pc, pr, gold);
        }
    }

    // 4. Kill-count events of the story.
    for (const s_KillEvent& e : kKillEvents) {
        if (killsOf(e.monster) < e.kills || g_UserData->HasCondition(e.condition)) continue;
        g_UserData->SetCondition(e.condition, false);
        if (current) current->SetConditionsTiles(e.condition, -1, false);
        links.PlaySound(e.first, 100);
        if (e.second) links.PlaySound(e.second, 100);
    }

    // 5. Story spawns.
    if (MonsterId == 74 && killsOf(74) >= 1)
        for (int s = 5141; s <= 5148; ++s) stopSpawn(s);
    if (MonsterId == 94 && killsOf(94) >= 1) {
        stopSpawn(5131);
        stopSpawn(5132);
    }
    if (MonsterId == 112) {
        if (current) current->CleanFinalBossMonsters();
        g_UserData->SetCondition(763, false);
        links.SetCutscene();
        links.SetTransit("4_volcano4", 18, 12, 0.004f);
    }

    // 6. Ambient music.
    links.SetAmbient();
    return result;
}
