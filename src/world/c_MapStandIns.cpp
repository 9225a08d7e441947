// Stand-ins for the later map slices (monsters, projectiles, the spawn placement): the operations
// keep their callers' names and do the least that keeps those callers working, until those slices
// fill them in.
#include <string>

#include "game/c_CatalogueLinks.h"
#include "core/Scales.h"
#include "world/c_Map.h"
#include "world/c_MapArrow.h"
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

// Stand-in: the monster is recorded on the cell and in the first bucket.
bool c_Map::CreateNewMonster(c_SpawnMonster* spawn, int column, int row) {
    if (column <= 0 || row <= 0 || column >= sizeX - 1 || row >= sizeY - 1) return false;
    c_Tile* tile = TileAt(column, row);
    if (!tile || !spawn) return false;
    auto* monster = new c_MapMonster();
    monster->m_SpawnMonster = spawn;
    monster->m_PosX = column;
    monster->m_PosY = row;
    tile->m_Monster = monster;
    m_MonsterBuckets[0].push_back(monster);
    return true;
}

// Stand-in: a plain scan of the rectangle, column by column.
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

// Stand-in: the list and the root layer, as the projectiles' slice will do.
void c_Map::AddArrow(c_MapArrow* arrow) {
    if (!arrow) return;
    m_Arrows.push_back(arrow);
    if (m_RootLayer) m_RootLayer->addChild(arrow);
}

// Stand-in: the fields; no image until the projectiles come.
c_MapArrow::c_MapArrow(c_ObjectList* type, int direction, bool hostile)
    : m_ObjectType(type), m_Direction(static_cast<int8_t>(direction)), m_Hostile(hostile) {
    setAnchorPoint({0.5f, 0.5f});
}

// Stand-in: the cell and the pixel place, without the type's offsets.
void c_MapMonster::SetPosX(int column) {
    m_PosX = column;
    m_PixelPosX = static_cast<float>(column * g_TileSize * g_GlobalScalingGame);
    setPositionX(m_PixelPosX);
}

void c_MapMonster::SetPosY(int row) {
    m_PosY = row;
    m_PixelPosY = static_cast<float>(row * g_TileSize * g_GlobalScalingGame);
    setPositionY(m_PixelPosY);
}

// Stand-in: the sprite's image at that pace.
void c_MapMonster::SetMonsterImage(const char* name, float duration) {
    m_AnimDuration = duration;
    SetImage(name);
}
