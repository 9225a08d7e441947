// Stand-ins for the later map slices (view culling and activation, the frame update and its
// animations, the scripted content): the operations keep their callers' names and do the least
// that keeps those callers working, until those slices fill them in.
#include <algorithm>
#include <cmath>

#include "core/Scales.h"
#include "player/c_Player.h"
#include "world/c_Map.h"
#include "world/c_MapMonster.h"
#include "world/c_MapObject.h"
#include "world/c_Tile.h"

namespace {

// The view in cells: the visible size over the tile size, rounded up and made odd.
int viewCells(int points) {
    const int t = g_TileSize * g_GlobalScalingGame;
    return t > 0 ? static_cast<int>(std::ceil(static_cast<double>(points) / t)) | 1 : 1;
}

// The first of `count` cells centred on `at`, slid inward at the map's edges.
int windowStart(int at, int count, int size) {
    int first = at - (count - 1) / 2;
    if (first + count > size) first = size - count;
    return std::max(first, 0);
}

}  // namespace
// Stand-in: the window of the view plus one cell around is attached, every other displayed cell
// detached (tiles that must stay visible are the reader's).
void c_Map::ReloadTiles(int column, int row, bool) {
    if (!g_Player || tiles.empty()) return;
    const int w = viewCells(GetVisibleWidth()) + 2, h = viewCells(GetVisibleHeight()) + 2;
    const int c0 = windowStart(column, w, sizeX), r0 = windowStart(row, h, sizeY);
    const auto inside = [&](const c_Tile* t) {
        return t->m_PosX >= c0 && t->m_PosX < c0 + w && t->m_PosY >= r0 && t->m_PosY < r0 + h;
    };
    for (auto it = m_DisplayedTiles.begin(); it != m_DisplayedTiles.end();) {
        c_Tile* t = *it;
        if (t->MustKeepVisible || inside(t)) {
            ++it;
            continue;
        }
        t->StopAnimation();
        if (t->getParent() == m_TileLayer) t->removeFromParentAndCleanup(false);
        it = m_DisplayedTiles.erase(it);
    }
    for (auto it = m_DisplayedLayer2.begin(); it != m_DisplayedLayer2.end();) {
        c_Tile* t = *it;
        if (t->MustKeepVisible || inside(t)) {
            ++it;
            continue;
        }
        if (t->getParent() == m_SecondLayer) t->removeFromParentAndCleanup(false);
        it = m_DisplayedLayer2.erase(it);
    }
    for (int r = r0; r < std::min(r0 + h, sizeY); ++r) {
        for (int c = c0; c < std::min(c0 + w, sizeX); ++c) {
            const size_t slot = static_cast<size_t>(c) + static_cast<size_t>(r) * static_cast<size_t>(sizeX);
            if (c_Tile* t = tiles[slot]; t && !t->MustKeepVisible) {
                if (!t->getParent()) m_TileLayer->addChild(t);
                if (m_DisplayedTiles.insert(t).second) t->StartAnimation();
                t->setVisible(true);
            }
            if (c_Tile* t = layer2[slot]; t && !t->MustKeepVisible) {
                if (t->getParent() != m_SecondLayer) {
                    t->removeFromParentAndCleanup(false);
                    m_SecondLayer->addChild(t);
                }
                m_DisplayedLayer2.insert(t);
                t->setVisible(true);
            }
        }
    }
}

// Stand-in: monsters are not attached to the monster layer yet.
void c_Map::ReloadMonsters(bool) {}

// Stand-in: NPCs keep the visibility the reader gave them.
void c_Map::HideUnhideNPCs(bool) {}

// Stand-in: only the scene's active flag.
void c_Map::SetActive(bool active, bool) { c_Scene::SetActive(active); }

// Stand-in: NPC images are those of the reader.
void c_Map::RedrawNPCs() {}

// Stand-in: the player and the camera, the scene's update, and the floating objects end once their
// life has run out so that the list does not grow.
void c_Map::update(float dt) {
    if (!m_Active) return;
    if (g_Player) {
        g_Player->update(dt);
        placeCamera();
    }
    c_Scene::update(dt);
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

// Stand-in: the fade's length; the frame update's death pass ends it.
void c_Map::CreateDeadAnimation(int, int, c_MapMonster* monster) {
    if (monster) monster->m_DeathFade = c_MapMonster::DeathFadeOf(monster->Type());
}

// Stand-in: no number is shown yet.
void c_Map::CreateDamageAnimation(int, int, int, bool) {}

// Stand-in: the final boss's arena is cleared by the scripted content's slice.
void c_Map::CleanFinalBossMonsters() {}

void c_Map::placeCamera() {
    if (!g_Player || !m_RootLayer) return;
    const int w = GetVisibleWidth(), h = GetVisibleHeight();
    const int t = g_TileSize * g_GlobalScalingGame, half = (g_TileSize / 2) * g_GlobalScalingGame;
    // The player at the horizontal centre and 60 points (times the game scale) below the middle;
    // the map's edges never come inside the screen, and a map smaller than the screen is centred.
    const auto clampAxis = [&](float v, int size, int view) {
        bool clamped = false;
        if (v > static_cast<float>(half)) {
            v = static_cast<float>(half);
            clamped = true;
        } else if (v < static_cast<float>(view - size * t + half)) {
            v = static_cast<float>(view - size * t + half);
            clamped = true;
        }
        if (clamped && size * t < view) v = static_cast<float>((view - t * size) / 2 + t / 2);
        return v;
    };
    const float x = static_cast<float>(w / 2) - g_Player->m_PixelPosX;
    const float y = static_cast<float>(h / 2) - g_Player->m_PixelPosY + 60.0f * static_cast<float>(g_GlobalScalingGame);
    m_RootLayer->setPosition(clampAxis(x, sizeX, w), clampAxis(y, sizeY, h));
}

void c_Map::AddSecondLayer() {
    if (!m_RootLayer) return;
    if (m_SecondLayer && !m_SecondLayer->getParent()) m_RootLayer->addChild(m_SecondLayer);
    if (m_OverlayLayer && !m_OverlayLayer->getParent()) m_RootLayer->addChild(m_OverlayLayer);
}

void c_Map::RemoveSecondLayer() {
    if (m_SecondLayer) m_SecondLayer->removeFromParentAndCleanup(true);
    if (m_OverlayLayer) m_OverlayLayer->removeFromParentAndCleanup(true);
}

// Stand-in: the monsters have no actions yet.
void c_Map::PauseMonsters() {}
void c_Map::ResumeMonsters() {}

// Stand-in: the walking NPCs of the scripted content are not made yet.
void c_Map::CreateBeginningNPC() {}
void c_Map::CreateMinotaurNPC() {}

void c_Map::RemoveBeginningNPC() {
    if (!m_WalkingNPC) return;
    m_WalkingNPC->removeFromParentAndCleanup(true);
    delete m_WalkingNPC;
    m_WalkingNPC = nullptr;
}

void c_Map::RemoveMinotaurNPC() { RemoveBeginningNPC(); }

s_MainMapMusic* c_Map::GetMainMapAmbientMusic(int column, int row) {
    const c_Tile* t = TileAt(column, row);
    const int kind = t && t->block > 1 ? 1 : 0;
    const float c = static_cast<float>(column), r = static_cast<float>(row);
    for (s_MainMapMusic& m : m_MainMapMusic)
        if (m.groundType == kind && c >= m.x && c <= m.x + m.width && r >= m.y && r <= m.y + m.height) return &m;
    return nullptr;
}
