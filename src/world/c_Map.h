// The scene of one map, named after it ("mainmap" or an inner map). This is what the application
// core reads of it: its id, kind and grid of cells; the map reader fills in the rest.
#pragma once

#include <vector>

#include "core/c_Scene.h"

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
};
