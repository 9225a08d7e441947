// View culling and activation: only the cells and monsters around the player are attached to the
// drawing layers, NPCs out of view follow their day, night and condition rules, and a map that
// becomes the active one starts from an empty view.
#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/c_Game.h"
#include "game/c_MonsterList.h"
#include "game/c_NPC.h"
#include "game/c_SpawnMonster.h"
#include "player/c_Player.h"
#include "save/c_UserData.h"
#include "screens/hud/c_MainInterface.h"
#include "world/MapView.h"
#include "world/WorldNodes.h"
#include "world/c_Map.h"
#include "world/c_MapMonster.h"
#include "world/c_Tile.h"

uint32_t c_Map::m_NextMonsterBucket = 0;

namespace {

bool conditionSet(int condition) { return g_UserData && g_UserData->HasCondition(condition); }
bool questDone(int quest) {
    return g_UserData && quest >= 0 && quest < BigData::kQuests && g_UserData->m_BigData.m_QuestCompleted[quest];
}
bool everOwned(int object) {
    return g_UserData && object >= 0 && object < BigData::kObjects && g_UserData->m_BigData.m_NbInventory[object] != -1;
}

// The index of step i of a window that starts at `first`: an index outside the grid is replaced
// once, from the unshifted value, so that the window slides inward at the edges and still visits
// each cell once; `last` is the window's last step.
int windowIndex(int first, int i, int last, int size) {
    const int v = first + i;
    if (v < 0) return last - i;
    if (v >= size) return size - 1 - i;
    return v;
}

// The monster window along one axis: [lo, hi] around the player, shifted back inside the map at the
// low edge and moved down (not clipped) at the high edge.
bool insideAxis(int player, int half, int size, int at) {
    int lo = player - half, hi = player + half;
    if (lo < 0) {
        hi += -lo;
        lo = 0;
    }
    if (hi >= size) lo -= hi - size;
    return lo <= at && at <= hi;
}

void showMonster(c_MapMonster* m, bool visible) {
    m->setVisible(visible);
    if (m->m_BottomHalf) m->m_BottomHalf->setVisible(visible);
    if (m->m_TopHalf) m->m_TopHalf->setVisible(visible);
}

// The monster and its two halves, where present.
template <class F>
void forMonsterNodes(c_MapMonster* m, F&& f) {
    f(m);
    if (m->m_TopHalf) f(m->m_TopHalf);
    if (m->m_BottomHalf) f(m->m_BottomHalf);
}

void halvesOpaque(c_MapMonster* m) {
    if (m->m_BottomHalf) m->m_BottomHalf->SetOpacity(1);
    if (m->m_TopHalf) m->m_TopHalf->SetOpacity(1);
}

// Whether an NPC tile shows, from its flags and conditions; false in `decided` leaves it as it is.
bool npcShows(c_Tile& t, bool night, bool& decided) {
    decided = true;
    if (t.NightOnly || t.DayOnly) {
        const bool itsTime = t.NightOnly ? night : !night;
        if (!itsTime) return false;
        const c_TileSpecialInfo& info = t.Info();
        const int C = info.m_NPCRequireCondition, N = info.m_NPCMustNotHaveCondition;
        if (C != -1) return conditionSet(C);
        if (N != -1) return !conditionSet(N);
        return true;
    }
    if (!t.m_SpecialInfo) {
        decided = false;
        return false;
    }
    const c_TileSpecialInfo& info = *t.m_SpecialInfo;
    const int C = info.m_NPCRequireCondition, N = info.m_NPCMustNotHaveCondition;
    if (C == -1 && N == -1) {
        decided = false;
        return false;
    }
    if (N == -1) return conditionSet(C);
    if (C == -1) {
        // Three NPCs of the story come back once condition 739 is set, whatever their own one says.
        const int npc = info.m_NPC ? info.m_NPC->id : -1;
        const bool comesBack = (npc == 47 && N == 738) || (npc == 37 && N == 737) || (npc == 19 && N == 736);
        if (comesBack && conditionSet(739)) return true;
        return !conditionSet(N);
    }
    return !conditionSet(N) && conditionSet(C);
}

}  // namespace

void c_Map::ReloadTiles(int column, int row, bool) {
    if (!g_Player || tiles.empty() || !m_TileLayer || !m_SecondLayer) return;
    const world::s_ViewCells view = world::ViewCells();
    const int W = view.W, H = view.H;
    const int hw = (W + 3) / 2, hh = (H + 3) / 2;
    const size_t stride = static_cast<size_t>(sizeX);

    // The view window's columns and rows, as the attach pass below finds them: each a run of
    // whole cells.
    const int left = column - (W + 1) / 2, top = row - (H + 1) / 2;
    int viewLeft = sizeX, viewRight = -1, viewTop = sizeY, viewBottom = -1;
    for (int i = 0; i <= W + 1; ++i) {
        const int c = windowIndex(left, i, W + 1, sizeX);
        if (c >= 0 && c < sizeX) viewLeft = std::min(viewLeft, c), viewRight = std::max(viewRight, c);
    }
    for (int j = 0; j <= H + 1; ++j) {
        const int r = windowIndex(top, j, H + 1, sizeY);
        if (r >= 0 && r < sizeY) viewTop = std::min(viewTop, r), viewBottom = std::max(viewBottom, r);
    }

    // The outer window: its ring leaves the view, and so do the layer-2 tiles in it that are out
    // of view. The nodes leave their layers together, in one pass over each.
    static std::vector<vx::Node*> leaving, leavingUpper, upperInView;
    leaving.clear();
    leavingUpper.clear();
    upperInView.clear();
    const int keepLeft = column - hw + 1, keepRight = column + hw - 1;
    const int keepTop = row - hh + 1, keepBottom = row + hh - 1;
    for (int j = 0; j <= H + 3; ++j) {
        const int r = windowIndex(row - hh, j, H + 3, sizeY);
        if (r < 0 || r >= sizeY) continue;
        const bool rowOut = r < keepTop || r > keepBottom;
        const bool rowInView = r >= viewTop && r <= viewBottom;
        for (int i = 0; i <= W + 3; ++i) {
            const int c = windowIndex(column - hw, i, W + 3, sizeX);
            if (c < 0 || c >= sizeX) continue;
            const size_t slot = static_cast<size_t>(c) + static_cast<size_t>(r) * stride;
            if (rowOut || c < keepLeft || c > keepRight) {
                c_Tile* t = tiles[slot];
                if (t->getParent() == m_TileLayer && !t->MustKeepVisible) {
                    t->StopAnimation();
                    leaving.push_back(t);
                    m_DisplayedTiles.erase(t);
                }
            }
            if (rowInView && c >= viewLeft && c <= viewRight) continue;
            c_Tile* upper = layer2[slot];
            if (upper && !upper->MustKeepVisible) {
                if (upper->getParent() == m_SecondLayer) leavingUpper.push_back(upper);
                m_DisplayedLayer2.erase(upper);
            }
        }
    }
    m_TileLayer->removeChildren(leaving, false);
    m_SecondLayer->removeChildren(leavingUpper, false);

    // The layer-2 tiles in view end on top of their layer in the order the view is met, those
    // attached already moved there without leaving it. An NPC's bubble placed meanwhile goes where
    // it is placed: the tiles met before it are put in place first.
    auto putUpperInView = [this] {
        m_SecondLayer->appendChildren(upperInView);
        upperInView.clear();
    };

    // The view window. Every cell in view is met at each step: the tests below read as few of the
    // tile's fields as they can.
    for (int j = 0; j <= H + 1; ++j) {
        const int r = windowIndex(top, j, H + 1, sizeY);
        if (r < 0 || r >= sizeY) continue;
        for (int i = 0; i <= W + 1; ++i) {
            const int c = windowIndex(left, i, W + 1, sizeX);
            if (c < 0 || c >= sizeX) continue;
            const size_t slot = static_cast<size_t>(c) + static_cast<size_t>(r) * stride;
            c_Tile* t = tiles[slot];
            assert(t->AnimationPending() == (t->m_Animation && !t->m_Animating));
            assert(((t->NodeBits() & kNodeSpecialCell) != 0) == (t->m_SpecialInfo != nullptr));
            // Most cells in view are attached and shown already, with no special info and no
            // animation waiting: the node's first cache line says so, and nothing is to be done.
            const bool steady = t->getParent() == m_TileLayer && t->isVisible() &&
                                !(t->NodeBits() & (kNodeAnimationPending | kNodeSpecialCell));
            if (!steady) {
                if (const c_TileSpecialInfo* info = t->m_SpecialInfo) {  // only an NPC's cell has a bubble
                    if (info->m_NPC && !upperInView.empty()) putUpperInView();
                    t->SetDialogBubble();
                }
                if (!t->MustKeepVisible) {
                    // A tile on the tile layer is listed already: the two change together.
                    if (!t->getParent()) {
                        m_TileLayer->addChild(t);
                        m_DisplayedTiles.insert(t);
                    } else if (t->getParent() != m_TileLayer) {
                        m_DisplayedTiles.insert(t);
                    }
                    if (!t->m_Animating && t->m_Animation) t->StartAnimation();
                }
                if (!t->isVisible()) t->setVisible(true);
            }
            if (c_Tile* upper = layer2[slot]) {
                if (!upper->MustKeepVisible) {
                    // Likewise a layer-2 tile on the second layer is listed.
                    if (upper->getParent() != m_SecondLayer) {
                        if (upper->getParent()) upper->removeFromParentAndCleanup(false);
                        m_DisplayedLayer2.insert(upper);
                    }
                    upperInView.push_back(upper);
                }
                if (!upper->isVisible()) upper->setVisible(true);
            }
        }
    }
    putUpperInView();
}

void c_Map::ReloadMonsters(bool full) {
    if (!m_MonsterLayer) return;
    if (full) {
        for (auto& bucket : m_MonsterBuckets) {
            for (c_MapMonster* m : bucket) {
                const c_MonsterList* type = m->Type();
                if (type) m->SetMonsterImage(type->GetResource(2), static_cast<float>(type->animationSpeed));
                m->SetOpacity(1);
                halvesOpaque(m);
            }
        }
    }
    const world::s_ViewCells view = world::ViewCells();
    const int hx = (view.W + 1) / 2 + 3, hy = (view.H + 1) / 2 + 3;
    int px = 0, py = 0;
    if (g_Player) {
        px = g_Player->m_PlayerPosX;
        py = g_Player->m_PlayerPosY;
    }
    auto inside = [&](const c_MapMonster* m) {
        return insideAxis(px, hx, sizeX, m->m_PosX) && insideAxis(py, hy, sizeY, m->m_PosY);
    };
    auto takeOff = [this](c_MapMonster* m) {
        if (m->getParent() == m_MonsterLayer) m_MonsterLayer->removeChild(m, false);
    };
    auto putOn = [this](c_MapMonster* m) {
        if (!m->getParent()) m_MonsterLayer->addChild(m);
    };

    if (full) {
        for (auto& bucket : m_MonsterBuckets) {
            for (c_MapMonster* m : bucket) {
                if (inside(m)) {
                    showMonster(m, false);
                    takeOff(m);
                    putOn(m);
                    showMonster(m, true);
                    halvesOpaque(m);
                } else {
                    takeOff(m);
                    showMonster(m, false);
                }
            }
        }
        return;
    }
    auto& bucket = m_MonsterBuckets[m_NextMonsterBucket % kMonsterBuckets];
    ++m_NextMonsterBucket;
    for (c_MapMonster* m : bucket) {
        if (inside(m)) {
            if (m->getParent() == m_MonsterLayer) {
                showMonster(m, false);
                takeOff(m);
            }
            putOn(m);
            showMonster(m, true);
        } else {
            takeOff(m);
            showMonster(m, false);
        }
    }
}

void c_Map::HideUnhideNPCs(bool all) {
    const world::s_ViewCells view = world::ViewCells();
    const int bx = (view.W + 3) / 2, by = (view.H + 3) / 2;
    int px = 0, py = 0;
    if (g_Player) {
        px = g_Player->m_PlayerPosX;
        py = g_Player->m_PlayerPosY;
    }
    const float t = g_Game ? g_Game->m_TimeOfDay : 0;
    const bool night = t < 14400 || t > 79200;
    for (c_Tile* tile : m_NPCTiles) {
        if (!all && std::abs(tile->m_PosX - px) < bx && std::abs(tile->m_PosY - py) < by) continue;
        bool decided = false;
        const bool show = npcShows(*tile, night, decided);
        if (!decided) continue;
        if (show)
            tile->UnHideNPC();
        else
            tile->HideNPC();
    }
}

void c_Map::SetActive(bool active, bool refreshNPCs) {
    c_Scene::SetActive(active);
    // The story's checks test the game's current map, as every map-keyed rule does.
    const int current = g_Game && g_Game->m_CurrentMap ? g_Game->m_CurrentMap->id : id;
    c_Map* mainMap = g_Game ? g_Game->m_MainMap : nullptr;
    auto storyFix = [&] {
        if (!questDone(508) || !g_UserData) return;
        g_UserData->SetCondition(271, true);
        g_UserData->RemoveCondition(636, true);
        if (mainMap)
            for (int c : {271, 632, 633, 634, 635}) mainMap->SetConditionsTiles(c, -1, true);
    };
    if (!active) {
        if (current == 0) storyFix();
        return;
    }

    // Everything leaves the view; the caller reloads it around the player. Only the displayed tiles
    // can be attached, so walking the two sets does what walking every cell would.
    for (auto it = m_DisplayedTiles.begin(); it != m_DisplayedTiles.end();) {
        c_Tile* t = *it;
        if (t->MustKeepVisible) {
            ++it;
            continue;
        }
        t->StopAnimation();
        if (t->getParent() == m_TileLayer) m_TileLayer->removeChild(t, false);
        it = m_DisplayedTiles.erase(it);
    }
    for (auto it = m_DisplayedLayer2.begin(); it != m_DisplayedLayer2.end();) {
        c_Tile* t = *it;
        if (t->MustKeepVisible) {
            ++it;
            continue;
        }
        if (t->getParent() == m_SecondLayer) m_SecondLayer->removeChild(t, false);
        it = m_DisplayedLayer2.erase(it);
    }
    StopExplosion();
    if (refreshNPCs) HideUnhideNPCs(true);
    // The finale's spin leaves the map node turned and shrunk.
    setRotation(0);
    setScale(1);
    setPosition(0, 0);

    if (g_UserData) {
        if (current == 139) g_UserData->SetCondition(767, false);
        if (current == 0) {
            c_Map* target = g_Game ? g_Game->m_CurrentMap : nullptr;
            for (int c : {194, 286, 297, 306})
                if (target && conditionSet(c)) target->SetConditionsTiles(c, -1, true);
            storyFix();
        }
        if (current == 144) g_UserData->SetCondition(758, true);
        if (current == 0) {
            if (everOwned(729) && questDone(493)) g_UserData->SetCondition(621, true);
            g_UserData->SetClairvoyanceTimeLeft(static_cast<float>(g_UserData->ClairvoyanceTimeLeft), true);
            if (questDone(54) && !everOwned(303) && everOwned(209) && everOwned(302) && mainMap)
                if (c_Tile* t = mainMap->TileAt(34, 49)) t->ShowHand(0);
        }
    }
    if (g_Game && g_Game->m_MainInterface) g_Game->m_MainInterface->SetSpellInterface();
}

void c_Map::PauseMonsters() {
    for (auto& bucket : m_MonsterBuckets)
        for (c_MapMonster* m : bucket) forMonsterNodes(m, [](vx::Node* n) { n->pause(); });
}

void c_Map::ResumeMonsters() {
    for (auto& bucket : m_MonsterBuckets)
        for (c_MapMonster* m : bucket) forMonsterNodes(m, [](vx::Node* n) { n->resume(); });
}

void c_Map::AddSecondLayer() {
    if (!m_RootLayer) return;
    if (m_SecondLayer && !m_SecondLayer->getParent()) m_RootLayer->addChild(m_SecondLayer);
    if (m_OverlayLayer && !m_OverlayLayer->getParent()) m_RootLayer->addChild(m_OverlayLayer);
}

void c_Map::RemoveSecondLayer() {
    if (m_SecondLayer && m_SecondLayer->getParent()) m_SecondLayer->removeFromParentAndCleanup(true);
    if (m_OverlayLayer && m_OverlayLayer->getParent()) m_OverlayLayer->removeFromParentAndCleanup(true);
}

void c_Map::RedrawNPCs() {
    const bool big = g_TileSize == 96;
    for (c_Tile* t : m_NPCTiles) {
        const c_TileSpecialInfo* info = t->m_SpecialInfo;
        if (!info || !info->m_NPC) continue;
        const c_NPC* npc = info->m_NPC;
        if (npc->Condition < 0 || npc->Condition > 999 || !conditionSet(npc->Condition)) continue;
        const std::string resource = npc->GetResource();
        if (info->m_NPCSprite) info->m_NPCSprite->SetImage((resource + (big ? "_B" : "_B_small")).c_str());
        if (info->m_NPCSpriteTop) info->m_NPCSpriteTop->SetImage((resource + (big ? "_T" : "_T_small")).c_str());
    }
}

void c_Map::StopExplosion() {
    m_ExplosionTimer = 0;
    world::Destroy(m_Explosion);
}
