// The map's side of its monsters: placing a spawn's monster on a cell, choosing a random free cell
// for a spawn (monsters and objects alike), the night monsters leaving at daybreak and the healing
// of every monster when the player dies.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/Scales.h"
#include "game/c_Game.h"
#include "game/c_MonsterList.h"
#include "game/c_SpawnMonster.h"
#include "player/c_Player.h"
#include "save/BigData.h"
#include "save/c_UserData.h"
#include "world/WorldNodes.h"
#include "world/WorldRules.h"
#include "world/c_Map.h"
#include "world/c_MapMonster.h"
#include "world/c_Tile.h"

namespace {

// The lowest and highest cell of a window of `half` cells on each side of `centre`, shifted back
// inside 0..size-1 when it reaches past an edge.
std::pair<int, int> window(int centre, int half, int size) {
    int lo = centre - half, hi = centre + half;
    if (lo < 0) {
        hi -= lo;
        lo = 0;
    }
    if (hi > size - 1) {
        lo -= hi - (size - 1);
        hi = size - 1;
    }
    return {lo, hi};
}

}  // namespace

// ---- placement ---------------------------------------------------------------------------

bool c_Map::CreateNewMonster(c_SpawnMonster* spawn, int column, int row) {
    if (!spawn) return false;
    if (column <= 0 || row <= 0 || column >= sizeX - 1 || row >= sizeY - 1) {
        const int type = spawn->MonsterId;
        if (c_MapMonster::TakePlacementReport() && (type < 109 || type > 111)) {
            world::Stat("BugPlaceMonster", getName());
            world::Stat("BugPlaceMonster", spawn->id);
            world::Stat("BugPlaceMonsterX", column);
            world::Stat("BugPlaceMonsterY", row);
        }
        return false;
    }
    c_Tile* tile = TileAt(column, row);
    // A cell keeps one monster: a second one would take the cell's link from the first.
    if (!tile || tile->m_Monster) return false;
    const c_MonsterList* type = g_Game ? g_Game->FindMonster(spawn->MonsterId) : nullptr;
    if (!type) {
        if (c_MapMonster::FirstReportFor("BugPlaceMonsterNoType", spawn->id))
            world::Stat("BugPlaceMonsterNoType", spawn->id);
        return false;
    }
    if (type->extrabig) {
        for (int side : {-1, 1}) {
            const c_Tile* t = TileAt(column + side, row);
            if (t && t->m_Monster) return false;
            if (g_Player && g_Player->m_PlayerPosX == column + side && g_Player->m_PlayerPosY == row) return false;
        }
    }

    auto* monster = new c_MapMonster(spawn);
    monster->m_Map = this;
    m_MonsterBuckets[spawn->id % kMonsterBuckets].push_back(monster);
    monster->setAnchorPoint({0.5f, 0.5f});
    monster->SetPosX(column);
    monster->SetPosY(row);
    monster->m_TargetX = static_cast<int16_t>(column);
    monster->m_TargetY = static_cast<int16_t>(row);
    monster->setScale(static_cast<float>((g_GlobalScalingGame * g_TileSize) / 32));
    for (c_Sprite* part : {static_cast<c_Sprite*>(monster), monster->m_BottomHalf, monster->m_TopHalf})
        if (part) part->SetOpacity(0);
    tile->SetMonster(monster, false, true);

    // Inside the view window around the player it shows at once; the culling attaches the others.
    if (g_Player && m_MonsterLayer) {
        const int t = g_TileSize * g_GlobalScalingGame;
        const int halfX = static_cast<int>(std::ceil(static_cast<double>(GetVisibleWidth()) / t)) / 2 + 3;
        const int halfY = static_cast<int>(std::ceil(static_cast<double>(GetVisibleHeight()) / t)) / 2 + 3;
        const auto [c0, c1] = window(g_Player->m_PlayerPosX, halfX, sizeX);
        const auto [r0, r1] = window(g_Player->m_PlayerPosY, halfY, sizeY);
        if (column >= c0 && column <= c1 && row >= r0 && row <= r1) {
            m_MonsterLayer->addChild(monster);
            for (c_Sprite* part : {static_cast<c_Sprite*>(monster), monster->m_BottomHalf, monster->m_TopHalf})
                if (part) part->setVisible(true);
        }
    }
    return true;
}

// ---- the random free tile ----------------------------------------------------------------

void c_Map::indexCellNames() {
    if (m_NamedCells != 0 && m_NamedCells == tiles.size()) return;
    m_CellsByName.clear();
    for (int c = 0; c < sizeX; ++c)
        for (int r = 0; r < sizeY; ++r)
            if (const c_Tile* t = TileAt(c, r))
                m_CellsByName[t->getName()].push_back(static_cast<uint32_t>(c * sizeY + r));
    m_NamedCells = tiles.size();
}

void c_Map::RenameCell(c_Tile* tile, const std::string& name) {
    if (!tile) return;
    const bool indexed = m_NamedCells != 0 && m_NamedCells == tiles.size();
    if (indexed && tile->getName() != name && TileAt(tile->m_PosX, tile->m_PosY) == tile) {
        const auto key = static_cast<uint32_t>(tile->m_PosX * sizeY + tile->m_PosY);
        if (auto old = m_CellsByName.find(tile->getName()); old != m_CellsByName.end()) {
            std::vector<uint32_t>& cells = old->second;
            auto at = std::lower_bound(cells.begin(), cells.end(), key);
            if (at != cells.end() && *at == key) cells.erase(at);
            if (cells.empty()) m_CellsByName.erase(old);
        }
        std::vector<uint32_t>& cells = m_CellsByName[name];
        cells.insert(std::lower_bound(cells.begin(), cells.end(), key), key);
    }
    tile->setName(name);
}

bool c_Map::FindRandomTile(const std::vector<std::string>& names, int& outColumn, int& outRow, bool inRect, int x1,
                           int y1, int x2, int y2, int monsterType, bool forMonster) {
    outColumn = 0;
    outRow = 0;
    // The rectangle is cut to the grid; one with nothing left holds no tile.
    int c0 = 0, r0 = 0, c1 = sizeX - 1, r1 = sizeY - 1;
    if (inRect) {
        c0 = std::max(c0, x1);
        r0 = std::max(r0, y1);
        c1 = std::min(c1, x2);
        r1 = std::min(r1, y2);
    }
    if (names.empty() || c0 > c1 || r0 > r1) return false;
    const int width = c1 - c0 + 1, height = r1 - r0 + 1;

    const bool hasPlayer = g_Player != nullptr;
    const int pc = hasPlayer ? g_Player->m_PlayerPosX : 0, pr = hasPlayer ? g_Player->m_PlayerPosY : 0;
    const c_MonsterList* type = forMonster && g_Game ? g_Game->FindMonster(monsterType) : nullptr;
    const bool animal = type && type->animal;
    const bool layer2Allowed = g_Game && g_Game->m_CurrentMap && g_Game->m_CurrentMap->id == 15;
    auto free = [&](const c_Tile* t, int c, int r) {
        if (!t || t->m_Object || t->m_Monster) return false;
        if (t->m_SpecialInfo && t->m_SpecialInfo->m_NPC) return false;
        if (!forMonster && !layer2Allowed && GetTileLayer2(c, r)) return false;
        if (forMonster && t->nomonster && !animal) return false;
        return !(hasPlayer && c == pc && r == pr);
    };
    // The distinct names asked for, each with the number of times the list gives it (a cell is
    // drawn that much more often).
    std::vector<std::pair<const std::string*, int>> wanted;
    for (const std::string& n : names) {
        auto same = std::find_if(wanted.begin(), wanted.end(), [&](const auto& w) { return *w.first == n; });
        if (same == wanted.end())
            wanted.emplace_back(&n, 1);
        else
            ++same->second;
    }
    auto listed = [&](const std::string& name) {
        return std::any_of(wanted.begin(), wanted.end(), [&](const auto& w) { return *w.first == name; });
    };

    // Random draws, the column first; for a monster never one of the eight cells around the player.
    for (int i = 0; i < 100; ++i) {
        const int c = c0 + world::Roll() % width;
        const int r = r0 + world::Roll() % height;
        const c_Tile* t = TileAt(c, r);
        if (!free(t, c, r)) continue;
        if (forMonster && hasPlayer && std::abs(c - pc) <= 1 && std::abs(r - pr) <= 1) continue;
        if (!listed(t->getName())) continue;
        outColumn = c;
        outRow = r;
        return true;
    }

    // Every qualifying cell of the area in scan order, from the index of names. For a monster the
    // player's four neighbours are left out, unless nothing else qualifies.
    indexCellNames();
    struct s_Candidate {
        uint32_t key;
        int weight;
        bool besidePlayer;
    };
    std::vector<s_Candidate> found;
    const auto first = static_cast<uint32_t>(c0 * sizeY), last = static_cast<uint32_t>((c1 + 1) * sizeY);
    for (const auto& [name, weight] : wanted) {
        auto cells = m_CellsByName.find(*name);
        if (cells == m_CellsByName.end()) continue;
        const std::vector<uint32_t>& keys = cells->second;
        for (auto at = std::lower_bound(keys.begin(), keys.end(), first); at != keys.end() && *at < last; ++at) {
            const int c = static_cast<int>(*at) / sizeY, r = static_cast<int>(*at) % sizeY;
            if (r < r0 || r > r1 || !free(TileAt(c, r), c, r)) continue;
            const bool beside = forMonster && hasPlayer && std::abs(c - pc) + std::abs(r - pr) == 1;
            found.push_back({*at, weight, beside});
        }
    }
    if (wanted.size() > 1)
        std::sort(found.begin(), found.end(), [](const s_Candidate& a, const s_Candidate& b) { return a.key < b.key; });
    int total = 0, farTotal = 0;
    for (const s_Candidate& f : found) {
        total += f.weight;
        if (!f.besidePlayer) farTotal += f.weight;
    }
    const bool nearToo = farTotal == 0;
    const int count = nearToo ? total : farTotal;
    if (count == 0) return false;
    int pick = world::Roll() % count;
    for (const s_Candidate& f : found) {
        if (f.besidePlayer && !nearToo) continue;
        if (pick < f.weight) {
            outColumn = static_cast<int>(f.key) / sizeY;
            outRow = static_cast<int>(f.key) % sizeY;
            return true;
        }
        pick -= f.weight;
    }
    return false;
}

// ---- the monsters in bulk ----------------------------------------------------------------

void c_Map::RemoveNightMonsters() {
    if (!world::Daytime()) return;
    for (auto& bucket : m_MonsterBuckets) {
        for (size_t i = 0; i < bucket.size();) {
            c_MapMonster* monster = bucket[i];
            c_SpawnMonster* spawn = monster->m_SpawnMonster;
            const c_Tile* own = TileAt(monster->m_PosX, monster->m_PosY);
            if (!spawn || !spawn->Saved().m_Placed || !spawn->Time || !own || !own->m_Monster) {
                ++i;
                continue;
            }
            monster->LeaveTiles();
            spawn->HasBeenKilled(monster->m_PosX, monster->m_PosY, true);
            // The spawn's rules may have changed the bucket; find the monster again.
            auto at = std::find(bucket.begin(), bucket.end(), monster);
            if (at != bucket.end()) bucket.erase(at);
            world::Destroy(monster);
        }
    }
}

void c_Map::ResetMonsterHP() {
    for (auto& bucket : m_MonsterBuckets)
        for (c_MapMonster* monster : bucket) monster->resetHP();
}
