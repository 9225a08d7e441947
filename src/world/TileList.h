// The tiles a map shows on one of its layers. The view pass lists and unlists a row or a column of
// tiles at every step of the player, so each tile keeps its own place in the list: listing,
// unlisting and asking take constant time and touch no table, and the list walks as a plain array.
// The order is that of listing, except that unlisting moves the last tile into the freed place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class c_Tile;

class c_TileList {
public:
    using const_iterator = std::vector<c_Tile*>::const_iterator;
    using iterator = const_iterator;

    c_TileList() = default;
    ~c_TileList() { clear(); }
    c_TileList(const c_TileList&) = delete;
    c_TileList& operator=(const c_TileList&) = delete;

    // Lists the tile; false when it is listed here already. A tile listed in another list leaves it.
    bool insert(c_Tile* t);
    // Unlists the tile; the number unlisted (0 or 1).
    size_t erase(c_Tile* t);
    // Unlists the tile at `it`; the iterator of the tile that took its place (or the end).
    const_iterator erase(const_iterator it);
    size_t count(const c_Tile* t) const;
    bool contains(const c_Tile* t) const { return count(t) != 0; }
    void clear();

    size_t size() const { return m_Tiles.size(); }
    bool empty() const { return m_Tiles.empty(); }
    const_iterator begin() const { return m_Tiles.begin(); }
    const_iterator end() const { return m_Tiles.end(); }

private:
    std::vector<c_Tile*> m_Tiles;
};
