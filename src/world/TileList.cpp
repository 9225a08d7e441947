/*
 * Keeps an array of tile pointers, which it does not own, in step with the m_ListedIn and
 * m_ListedAt fields of the tiles.
 */
#include "world/TileList.h"

#include "world/c_Tile.h"

bool c_TileList::insert(c_Tile* t) {
    if (t->m_ListedIn == this) return false;
    // The old list must let go first, because its erase clears the two fields written next.
    if (t->m_ListedIn) t->m_ListedIn->erase(t);
    t->m_ListedIn = this;
    t->m_ListedAt = static_cast<uint32_t>(m_Tiles.size());
    m_Tiles.push_back(t);
    return true;
}

size_t c_TileList::erase(c_Tile* t) {
    if (!t || t->m_ListedIn != this) return 0;
    erase(m_Tiles.begin() + t->m_ListedAt);
    return 1;
}

c_TileList::const_iterator c_TileList::erase(const_iterator it) {
    const size_t at = static_cast<size_t>(it - m_Tiles.begin());
    c_Tile* gone = m_Tiles[at];
    gone->m_ListedIn = nullptr;
    gone->m_ListedAt = 0;
    // Erasing index 1 of A B C D gives A D C, and D must learn its new index. The last tile is
    // simply popped.
    if (at + 1 != m_Tiles.size()) {
        c_Tile* moved = m_Tiles.back();
        m_Tiles[at] = moved;
        moved->m_ListedAt = static_cast<uint32_t>(at);
    }
    m_Tiles.pop_back();
    return m_Tiles.begin() + static_cast<std::ptrdiff_t>(at);
}

size_t c_TileList::count(const c_Tile* t) const { return t && t->m_ListedIn == this ? 1 : 0; }

void c_TileList::clear() {
    for (c_Tile* t : m_Tiles) {
        t->m_ListedIn = nullptr;
        t->m_ListedAt = 0;
    }
    m_Tiles.clear();
}
