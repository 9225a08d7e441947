// Stand-ins for the later map slices (view culling and activation, the frame update and its
// animations, monsters, the spawn placement): the operations keep their callers' names and do the
// least that keeps those callers working, until those slices fill them in.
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

// Stand-in: nothing is culled yet; tiles that must stay visible are attached by the reader.
void c_Map::ReloadTiles(int, int, bool) {}

// Stand-in: monsters are not attached to the monster layer yet.
void c_Map::ReloadMonsters(bool) {}

// Stand-in: NPCs keep the visibility the reader gave them.
void c_Map::HideUnhideNPCs(bool) {}

// Stand-in: only the scene's active flag.
void c_Map::SetActive(bool active, bool) { c_Scene::SetActive(active); }

// Stand-in: NPC images are those of the reader.
void c_Map::RedrawNPCs() {}

// Stand-in: the scene's update, and the floating objects end once their life has run out so that
// the list does not grow.
void c_Map::update(float dt) {
    c_Scene::update(dt);
    if (!m_Active) return;
    for (auto it = m_PickUps.begin(); it != m_PickUps.end();) {
        c_MapObject* object = *it;
        object->m_Life -= dt;
        if (object->m_Life > 0) {
            ++it;
            continue;
        }
        it = m_PickUps.erase(it);
        object->removeFromParentAndCleanup(true);
        delete object;
    }
}

// Stand-in: no animation yet; the object is done with at once.
void c_Map::CreatePickUpAnimation(int, int, c_MapObject* object, int, bool, int, int, float, bool) { delete object; }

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

// Stand-in: the final boss's arena is cleared by the monsters' slice.
void c_Map::CleanFinalBossMonsters() {}
