// The scene of one map, named after it ("mainmap" or an inner map). This is what the application
// core reads of it: its id, kind and grid of cells; the map reader fills in the rest.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "core/c_Scene.h"

class c_MapMonster;
class c_MapObject;
class c_ObjectList;
class c_SpawnList;
class c_SpawnMonster;
class c_Tile;

class c_Map : public c_Scene {
public:
    explicit c_Map(const char* name) : c_Scene(name) {}

    const char* typeName() const override { return "c_Map"; }

    // The cell (column, row), or null outside the grid.
    c_Tile* TileAt(int column, int row) const {
        if (column < 0 || row < 0 || column >= sizeX || row >= sizeY) return nullptr;
        size_t slot = static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(sizeX);
        return slot < tiles.size() ? tiles[slot] : nullptr;
    }
    bool CanUseBalloon() const { return false; }

    int id = 0;
    int Type = 0;  // 0 outside, 1 cave
    int sizeX = 0;
    int sizeY = 0;
    // Cell (column, row) at column + row * sizeX.
    std::vector<c_Tile*> tiles;

    // ---- What the spawn points, the loot and the rewards ask of the map ----
    // A new map object, not attached anywhere (a display object for a pick-up animation).
    c_MapObject* CreateNewObject(c_SpawnList* spawn, c_ObjectList* type, int amount);
    // A new object laid on the cell (column, row).
    void CreateNewObject(c_SpawnList* spawn, c_ObjectList* type, int column, int row, int amount);
    // Starts the floating animation of the object, which the map owns from then on.
    void CreatePickUpAnimation(int column, int row, c_MapObject* object, int amount, bool special, int dx, int dy,
                               float life, bool stay);
    // Places a new monster of the spawn on the cell; false when refused.
    bool CreateNewMonster(c_SpawnMonster* spawn, int column, int row);
    // A random free tile whose name is in the list (in the rectangle x1..x2, y1..y2 when inRect);
    // (0, 0) when none qualifies.
    void FindRandomTile(const std::vector<std::string>& names, int& outColumn, int& outRow, bool inRect, int x1,
                        int y1, int x2, int y2, int monsterType, bool forMonster);
    // Swaps in the condition tiles of a set condition (-1: every set condition); true when one was.
    bool SetConditionsTiles(int condition, int object, bool noReload);
    // Clears the final boss's arena.
    void CleanFinalBossMonsters();
    // Re-images the NPCs whose image depends on a condition that is now set.
    void RedrawNPCs();

    std::list<c_MapObject*> m_PickUps;                  // objects in a floating animation (owned)
    static constexpr int kMonsterBuckets = 30;
    std::vector<c_MapMonster*> m_MonsterBuckets[kMonsterBuckets];  // by spawn id mod 30 (owned)
};
