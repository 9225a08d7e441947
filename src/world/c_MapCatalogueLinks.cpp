// The least of the map that the spawn points, the loot and the rewards need: objects laid on cells,
// monsters recorded on cells, and a random free tile of a list. The map's own rules (fading in,
// upper parts on the second layer, drawing, culling, the pick-up animation) replace these bodies.
#include <string>

#include "game/c_CatalogueLinks.h"
#include "world/c_Map.h"
#include "world/c_MapMonster.h"
#include "world/c_MapObject.h"
#include "world/c_Tile.h"

namespace {

// Whether the cell may take a random spawn: free of objects and monsters, not the player's.
bool freeForSpawn(const c_Tile* tile, int column, int row) {
    if (!tile || tile->m_Object || tile->m_Monster) return false;
    int pc = 0, pr = 0;
    return !(c_CatalogueLinks::current().PlayerTile(pc, pr) && pc == column && pr == row);
}

}  // namespace

c_MapObject* c_Map::CreateNewObject(c_SpawnList* spawn, c_ObjectList* type, int amount) {
    return new c_MapObject(spawn, type, amount, nullptr);
}

void c_Map::CreateNewObject(c_SpawnList* spawn, c_ObjectList* type, int column, int row, int amount) {
    c_Tile* tile = TileAt(column, row);
    if (!tile) return;
    delete tile->m_Object;
    tile->m_Object = new c_MapObject(spawn, type, amount, nullptr);
}

void c_Map::CreatePickUpAnimation(int, int, c_MapObject* object, int, bool, int, int, float, bool) {
    // No animation yet: the object is done with at once.
    delete object;
}

bool c_Map::CreateNewMonster(c_SpawnMonster* spawn, int column, int row) {
    if (column <= 0 || row <= 0 || column >= sizeX - 1 || row >= sizeY - 1) return false;
    c_Tile* tile = TileAt(column, row);
    if (!tile || !spawn) return false;
    auto* monster = new c_MapMonster();
    monster->m_SpawnMonster = spawn;
    tile->m_Monster = monster;
    m_MonsterBuckets[0].push_back(monster);
    return true;
}

void c_Map::FindRandomTile(const std::vector<std::string>& names, int& outColumn, int& outRow, bool inRect, int x1,
                           int y1, int x2, int y2, int, bool) {
    outColumn = 0;
    outRow = 0;
    const int c0 = inRect ? x1 : 0, r0 = inRect ? y1 : 0;
    const int c1 = inRect ? x2 : sizeX - 1, r1 = inRect ? y2 : sizeY - 1;
    std::vector<std::pair<int, int>> candidates;
    for (int c = c0; c <= c1; ++c) {
        for (int r = r0; r <= r1; ++r) {
            const c_Tile* tile = TileAt(c, r);
            if (!freeForSpawn(tile, c, r)) continue;
            const std::string name = "tile_" + std::to_string(tile->m_TileNumber);
            for (const std::string& n : names)
                if (n == name) candidates.emplace_back(c, r);
        }
    }
    if (candidates.empty()) return;
    const auto& pick = candidates[static_cast<size_t>(c_CatalogueLinks::current().Rand()) % candidates.size()];
    outColumn = pick.first;
    outRow = pick.second;
}

bool c_Map::SetConditionsTiles(int, int, bool) { return false; }

void c_Map::CleanFinalBossMonsters() {}

void c_Map::RedrawNPCs() {}
