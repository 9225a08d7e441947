// Which cells and monsters a map keeps attached around the player, which NPCs out of view it shows,
// and what activating a map does.
#include <algorithm>
#include <set>
#include <utility>

#include "MapRunFixture.h"

namespace {

using Cells = std::set<std::pair<int, int>>;

struct Window {
    int first, last;
};

// A window of `span` cells starting `back` cells before the player's, slid inside the map.
Window slid(int at, int back, int span, int size) {
    if (size <= span) return {0, size - 1};
    const int first = std::clamp(at - back, 0, size - span);
    return {first, first + span - 1};
}

Cells rect(Window cols, Window rows) {
    Cells out;
    for (int c = cols.first; c <= cols.last; ++c)
        for (int r = rows.first; r <= rows.last; ++r) out.insert({c, r});
    return out;
}

Cells cellsOf(const c_TileList& set) {
    Cells out;
    for (const c_Tile* t : set) out.insert({t->m_PosX, t->m_PosY});
    return out;
}

}  // namespace

class CullingTest : public MapRunTest {
protected:
    // The cells attached to the tile layer, each checked to be in the displayed set once.
    static Cells attached(const c_Map* m) {
        Cells out;
        size_t tiles = 0;
        for (vx::Node* n : m->m_TileLayer->getChildren()) {
            auto* t = dynamic_cast<c_Tile*>(n);
            if (!t) continue;
            ++tiles;
            EXPECT_TRUE(m->m_DisplayedTiles.count(t)) << "attached but not listed: " << int(t->m_PosX) << ","
                                                      << int(t->m_PosY);
            out.insert({t->m_PosX, t->m_PosY});
        }
        EXPECT_EQ(tiles, m->m_DisplayedTiles.size()) << "a cell attached twice, or listed but not attached";
        return out;
    }
};

// The view window at several screens and scales, in the middle, at the edges and on a map smaller
// than the screen: exactly the window is attached, each cell once.
TEST_F(CullingTest, TheViewWindowIsAttachedExactlyAndSlidesInwardAtTheEdges) {
    struct Row {
        const char* what;
        int w, h, tileSize, scale;
        int W, H;  // view in cells
        int sizeX, sizeY, column, row;
    };
    const Row rows[] = {
        {"phone, middle", 1280, 720, 64, 1, 21, 13, 60, 40, 30, 20},
        {"phone, left edge", 1280, 720, 64, 1, 21, 13, 60, 40, 2, 20},
        {"phone, top-left corner", 1280, 720, 64, 1, 21, 13, 60, 40, 0, 0},
        {"phone, bottom-right corner", 1280, 720, 64, 1, 21, 13, 60, 40, 59, 39},
        {"full HD, middle", 1920, 1080, 64, 1, 31, 17, 60, 40, 30, 20},
        {"full HD, right edge", 1920, 1080, 64, 1, 31, 17, 60, 40, 57, 20},
        {"full HD at scale 2", 1920, 1080, 64, 2, 15, 9, 60, 40, 30, 20},
        {"phone at scale 2, middle", 1280, 720, 64, 2, 11, 7, 60, 40, 30, 20},
        {"phone at scale 2, bottom edge", 1280, 720, 64, 2, 11, 7, 60, 40, 30, 39},
        {"full HD at scale 2, top-left corner", 1920, 1080, 64, 2, 15, 9, 60, 40, 1, 1},
        {"large screen, middle", 2560, 1440, 64, 1, 41, 23, 60, 40, 30, 20},
        {"large screen, left edge", 2560, 1440, 64, 1, 41, 23, 60, 40, 1, 20},
        {"large screen at scale 2, middle", 2560, 1440, 64, 2, 21, 13, 60, 40, 30, 20},
        {"large screen at scale 2, top-right corner", 2560, 1440, 64, 2, 21, 13, 60, 40, 59, 0},
        {"large tiles", 2560, 1440, 96, 1, 27, 15, 60, 40, 30, 20},
        {"map smaller than the screen", 1280, 720, 64, 1, 21, 13, 10, 6, 4, 3},
        {"map narrower than the window only", 1280, 720, 64, 1, 21, 13, 12, 40, 5, 20},
    };
    for (const Row& r : rows) {
        screen(r.w, r.h, r.tileSize, r.scale);
        c_Map* m = gridMap(r.sizeX, r.sizeY);
        at(r.column, r.row);
        m->ReloadTiles(r.column, r.row, false);
        const Cells expected = rect(slid(r.column, (r.W + 1) / 2, r.W + 2, r.sizeX), slid(r.row, (r.H + 1) / 2, r.H + 2, r.sizeY));
        if (r.sizeX >= r.W + 2 && r.sizeY >= r.H + 2) {
            EXPECT_EQ(expected.size(), static_cast<size_t>((r.W + 2) * (r.H + 2))) << r.what;
        }
        EXPECT_EQ(attached(m), expected) << r.what;
        EXPECT_EQ(cellsOf(m->m_DisplayedTiles), expected) << r.what;
    }
}

// On a map smaller than the window every cell is visited once, in the window's order: the cells a
// window step finds beyond an edge are not folded back onto cells it visits anyway.
TEST_F(CullingTest, OnASmallMapEachCellIsVisitedOnceInOrder) {
    screen(1280, 720, 64, 1);
    for (std::pair<int, int> size : {std::pair{10, 6}, {12, 40}, {60, 8}}) {
        c_Map* m = gridMap(size.first, size.second);
        const int c = size.first / 2, r = size.second / 2;
        at(c, r);
        m->ReloadTiles(c, r, false);
        std::vector<std::pair<int, int>> order;  // row, column
        for (vx::Node* n : m->m_TileLayer->getChildren()) {
            const auto* t = static_cast<const c_Tile*>(n);
            order.emplace_back(t->m_PosY, t->m_PosX);
        }
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << size.first << "x" << size.second;
        EXPECT_EQ(std::adjacent_find(order.begin(), order.end()), order.end());
    }
}

TEST_F(CullingTest, AtTheLeftEdgeTheColumnsAreZeroToWPlusOne) {
    screen(1280, 720, 64, 1);
    c_Map* m = gridMap(60, 40);
    at(2, 20);
    m->ReloadTiles(2, 20, false);
    std::set<int> columns;
    for (const auto& [c, r] : cellsOf(m->m_DisplayedTiles)) columns.insert(c);
    EXPECT_EQ(*columns.begin(), 0);
    EXPECT_EQ(*columns.rbegin(), 22);
    EXPECT_EQ(columns.size(), 23u);
}

// With everything attached, a reload detaches exactly the one-cell ring of the 25 x 17 window
// (slid like the view at the edges) and touches nothing beyond it.
TEST_F(CullingTest, AReloadDetachesOnlyTheRingAroundTheWindow) {
    screen(1280, 720, 64, 1);
    const int W = 21, H = 13;
    for (std::pair<int, int> p : {std::pair{30, 20}, {1, 20}, {58, 38}}) {
        c_Map* m = gridMap(60, 40);
        for (c_Tile* t : m->tiles) {
            m->m_TileLayer->addChild(t);
            m->m_DisplayedTiles.insert(t);
        }
        at(p.first, p.second);
        m->ReloadTiles(p.first, p.second, false);
        const Cells outer = rect(slid(p.first, (W + 3) / 2, W + 4, 60), slid(p.second, (H + 3) / 2, H + 4, 40));
        const Cells inner = rect(slid(p.first, (W + 1) / 2, W + 2, 60), slid(p.second, (H + 1) / 2, H + 2, 40));
        Cells expected = rect({0, 59}, {0, 39});
        for (const auto& cell : outer)
            if (!inner.count(cell)) expected.erase(cell);
        EXPECT_EQ(attached(m), expected) << p.first << "," << p.second;
        EXPECT_EQ(outer.size(), static_cast<size_t>((W + 4) * (H + 4)));
    }
}

// A reload settles again what changed on the cells it finds attached: a cell made invisible is
// shown, a cell whose animation was stopped runs it again, a cell that gained special info since is
// looked at in full; the cells that need nothing are passed over.
TEST_F(CullingTest, AttachedCellsThatChangedAreSettledAgain) {
    screen(1280, 720, 64, 1);
    images({"100_001", "100_002"});  // the grid's image is animated
    c_Map* m = gridMap(60, 40);
    at(30, 20);
    m->ReloadTiles(30, 20, false);
    c_Tile* hidden = m->TileAt(30, 20);
    c_Tile* stopped = m->TileAt(31, 20);
    c_Tile* special = m->TileAt(32, 20);
    c_Tile* plain = m->TileAt(33, 20);
    for (c_Tile* t : {hidden, stopped, special, plain}) {
        ASSERT_EQ(t->getParent(), m->m_TileLayer);
        ASSERT_TRUE(t->m_Animating);
    }
    hidden->setVisible(false);
    stopped->StopAnimation();
    ASSERT_FALSE(stopped->m_Animating);
    special->SetDotDamage(3);
    special->StopAnimation();
    const size_t attachedBefore = m->m_TileLayer->getChildrenCount();

    m->ReloadTiles(30, 20, false);
    EXPECT_TRUE(hidden->isVisible());
    EXPECT_TRUE(stopped->m_Animating);
    EXPECT_EQ(stopped->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(special->m_Animating);
    EXPECT_TRUE(plain->m_Animating);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(m->m_TileLayer->getChildrenCount(), attachedBefore);
}

// A step to the next cell leaves exactly the new window attached, layer-2 tiles included.
TEST_F(CullingTest, WalkingKeepsTheWindowOnThePlayerForBothGrids) {
    screen(1280, 720, 64, 1);
    c_Map* m = gridMap(60, 40);
    for (int c = 0; c < 60; c += 3)
        for (int r = 0; r < 40; r += 2) m->CreateTileLayer2(c, r, "tree_top");
    const std::pair<int, int> path[] = {{30, 20}, {31, 20}, {31, 21}, {30, 21}, {29, 21}, {29, 20}};
    for (const auto& [c, r] : path) {
        at(c, r);
        m->ReloadTiles(c, r, false);
        const Cells window = rect(slid(c, 11, 23, 60), slid(r, 7, 15, 40));
        EXPECT_EQ(attached(m), window) << c << "," << r;
        Cells upper;
        for (const auto& cell : window)
            if (cell.first % 3 == 0 && cell.second % 2 == 0) upper.insert(cell);
        EXPECT_EQ(cellsOf(m->m_DisplayedLayer2), upper) << c << "," << r;
        size_t onLayer = 0;
        for (vx::Node* n : m->m_SecondLayer->getChildren()) onLayer += dynamic_cast<c_Tile*>(n) != nullptr;
        EXPECT_EQ(onLayer, upper.size()) << c << "," << r;
    }
}

// Near the edges too, the layer-2 tiles in view are attached and listed, the others not; those in
// view are put back at every step, so they end above what the layer got meanwhile, in the order
// the view is met.
TEST_F(CullingTest, LayerTwoTilesAtTheEdgesAndTheirOrder) {
    screen(1280, 720, 64, 1);
    for (std::pair<int, int> p : {std::pair{0, 0}, {59, 39}, {2, 20}, {30, 1}, {30, 20}}) {
        c_Map* m = gridMap(60, 40);
        for (int c = 0; c < 60; c += 3)
            for (int r = 0; r < 40; r += 2) m->CreateTileLayer2(c, r, "tree_top");
        for (int step = 0; step < 2; ++step) {
            const int c = std::min(p.first + step, 59), r = p.second;
            at(c, r);
            m->ReloadTiles(c, r, false);
            const Cells window = rect(slid(c, 11, 23, 60), slid(r, 7, 15, 40));
            Cells upper;
            for (const auto& cell : window)
                if (cell.first % 3 == 0 && cell.second % 2 == 0) upper.insert(cell);
            EXPECT_EQ(cellsOf(m->m_DisplayedLayer2), upper) << c << "," << r;
            for (const c_Tile* t : m->m_DisplayedLayer2) EXPECT_EQ(t->getParent(), m->m_SecondLayer);
        }
        auto* mark = new c_Sprite();
        m->m_SecondLayer->addChild(mark);
        mark->release();
        m->ReloadTiles(p.first, p.second, false);
        const auto& kids = m->m_SecondLayer->getChildren();
        ASSERT_EQ(kids.size(), m->m_DisplayedLayer2.size() + 1);
        EXPECT_EQ(kids.front(), mark);
        std::vector<std::pair<int, int>> order;  // row, column
        for (size_t i = 1; i < kids.size(); ++i) {
            const auto* t = static_cast<const c_Tile*>(kids[i]);
            order.emplace_back(t->m_PosY, t->m_PosX);
        }
        // In the middle the view is met row by row; at an edge the steps beyond it come back
        // mirrored, so that order is not sorted there.
        if (p == std::pair{30, 20}) {
            EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
        }
    }
}

// Tiles that must stay visible are attached by the reader and never taken off by the culling or
// the activation, wherever the player is.
TEST_F(CullingTest, MustKeepVisibleTilesAreNeverDetached) {
    screen(1280, 720, 64, 1);
    auto keep = [](int x, int y) { return (x == 55 && y == 35) || (x == 30 && y == 20) ? "MustKeepVisible=\"\"" : ""; };
    c_Map* m = gridMap(60, 40, keep);
    c_Tile* far = m->TileAt(55, 35);
    c_Tile* near = m->TileAt(30, 20);
    ASSERT_TRUE(far->MustKeepVisible && near->MustKeepVisible);
    for (int pass = 0; pass < 2; ++pass) {
        at(30, 20);
        m->ReloadTiles(30, 20, false);
        EXPECT_EQ(far->getParent(), m->m_TileLayer);
        EXPECT_EQ(near->getParent(), m->m_TileLayer);
        at(5, 5);
        m->ReloadTiles(5, 5, false);
        EXPECT_EQ(far->getParent(), m->m_TileLayer);
        EXPECT_EQ(near->getParent(), m->m_TileLayer);
        m->SetActive(true, false);
        EXPECT_EQ(far->getParent(), m->m_TileLayer);
        EXPECT_TRUE(m->m_DisplayedTiles.count(far) && m->m_DisplayedTiles.count(near));
        EXPECT_EQ(m->m_DisplayedTiles.size(), 2u);
        EXPECT_EQ(m->m_TileLayer->getChildrenCount(), 2u);
    }
}

TEST_F(CullingTest, NothingIsAttachedWithoutAPlayer) {
    screen(1280, 720, 64, 1);
    c_Map* m = gridMap(30, 20);
    g_Player = nullptr;
    m->ReloadTiles(10, 10, false);
    EXPECT_TRUE(m->m_DisplayedTiles.empty());
    g_Player = player;
}

// Activation empties the view whatever was attached, stops the effect sprite and puts the map node
// back from the finale's spin; the caller reloads the view.
TEST_F(CullingTest, ActivationEmptiesTheViewAndResetsTheMapNode) {
    screen(1280, 720, 64, 1);
    c_Map* m = gridMap(60, 40);
    for (int c = 0; c < 60; c += 4) m->CreateTileLayer2(c, 20, "roof");
    at(30, 20);
    m->ReloadTiles(30, 20, false);
    ASSERT_FALSE(m->m_DisplayedLayer2.empty());
    m->CreateExplosion(1);
    m->setRotation(90);
    m->setScale(0.5f);
    m->setPosition(100, 50);
    m->SetActive(true, false);
    EXPECT_TRUE(m->m_Active);
    EXPECT_TRUE(m->m_DisplayedTiles.empty());
    EXPECT_TRUE(m->m_DisplayedLayer2.empty());
    EXPECT_EQ(m->m_TileLayer->getChildrenCount(), 0u);
    EXPECT_EQ(m->m_Explosion, nullptr);
    EXPECT_EQ(m->m_ExplosionTimer, 0);
    EXPECT_EQ(m->getRotation(), 0);
    EXPECT_EQ(m->getScale(), 1);
    EXPECT_EQ(m->getPosition().x, 0);
    EXPECT_EQ(m->getPosition().y, 0);
    for (c_Tile* t : m->tiles) ASSERT_EQ(t->getParent(), nullptr);
    m->ReloadTiles(30, 20, false);
    EXPECT_EQ(m->m_DisplayedTiles.size(), 23u * 15u);
    m->SetActive(false, false);
    EXPECT_FALSE(m->m_Active);
    EXPECT_EQ(m->m_DisplayedTiles.size(), 23u * 15u);  // deactivation leaves the view
}

// The story's hooks on activation and deactivation, keyed to the game's current map.
TEST_F(CullingTest, ActivationHooksByMap) {
    screen(1280, 720, 64, 1);
    struct Row {
        const char* what;
        int map;
        bool quest508;
        bool active;
        std::vector<int> set, clear;
    };
    const Row rows[] = {
        {"139 marks the cut-scene seen", 139, false, true, {767}, {758, 271}},
        {"144 marks the arena", 144, false, true, {758}, {767}},
        {"main map without the quest", 0, false, true, {}, {271, 758, 767}},
        {"main map with quest 508", 0, true, true, {271}, {636}},
        {"leaving the main map with quest 508", 0, true, false, {271}, {636}},
        {"leaving 139", 139, false, false, {}, {767}},
        {"another map with quest 508", 12, true, true, {636}, {271}},
    };
    for (const Row& r : rows) {
        for (int c = 0; c < 1000; ++c) user->m_BigData.m_Conditions[c] = 0;
        user->m_BigData.m_QuestCompleted[508] = r.quest508;
        user->SetCondition(636, true);
        c_Map* m = gridMap(8, 8);
        m->id = r.map;
        game->m_CurrentMap = m;
        game->m_MainMap = m;
        m->SetActive(r.active, false);
        for (int c : r.set) EXPECT_TRUE(user->HasCondition(c)) << r.what << ": " << c;
        for (int c : r.clear) EXPECT_FALSE(user->HasCondition(c)) << r.what << ": " << c;
        game->m_CurrentMap = nullptr;
        game->m_MainMap = nullptr;
    }
}

// ---- monsters ---------------------------------------------------------------------------------

class MonsterCullingTest : public CullingTest {
protected:
    c_MapMonster* monster(c_Map* m, int column, int row, int bucket, c_SpawnMonster* spawn = nullptr) {
        auto* mm = new c_MapMonster(spawn);
        mm->m_Map = m;
        mm->m_PosX = static_cast<int16_t>(column);
        mm->m_PosY = static_cast<int16_t>(row);
        m->m_MonsterBuckets[bucket].push_back(mm);
        return mm;
    }
    // The two halves of a monster drawn in two parts, children the monster deletes (a monster
    // without a type has them already).
    static void halves(c_MapMonster* mm) {
        for (c_Sprite** half : {&mm->m_TopHalf, &mm->m_BottomHalf}) {
            if (*half) continue;
            *half = new c_Sprite();
            mm->addChild(*half);
        }
        ASSERT_TRUE(mm->m_TopHalf && mm->m_BottomHalf);
    }
};

// The monster window around the player: 29 x 21 cells on a phone, shifted at the low edges and
// one cell narrower at the high ones.
TEST_F(MonsterCullingTest, TheMonsterWindowShiftsAtTheEdges) {
    screen(1280, 720, 64, 1);
    struct Row {
        int px, py, mx, my;
        bool inside;
    };
    const Row rows[] = {
        {30, 20, 16, 20, true},  {30, 20, 15, 20, false}, {30, 20, 44, 20, true},  {30, 20, 45, 20, false},
        {30, 20, 30, 10, true},  {30, 20, 30, 9, false},  {30, 20, 30, 30, true},  {30, 20, 30, 31, false},
        {2, 20, 28, 20, true},   {2, 20, 29, 20, false},  {0, 0, 28, 20, true},    {0, 0, 28, 21, false},
        {58, 20, 32, 20, true},  {58, 20, 31, 20, false}, {58, 20, 59, 20, true},  {30, 38, 30, 20, true},
        {30, 38, 30, 19, false},
    };
    for (const Row& r : rows) {
        c_Map* m = gridMap(60, 40);
        at(r.px, r.py);
        c_MapMonster* mm = monster(m, r.mx, r.my, 4);
        m->ReloadMonsters(true);
        const std::string what = std::to_string(r.px) + "," + std::to_string(r.py) + " sees " + std::to_string(r.mx) +
                                 "," + std::to_string(r.my);
        EXPECT_EQ(mm->getParent() == m->m_MonsterLayer, r.inside) << what;
        EXPECT_EQ(mm->isVisible(), r.inside) << what;
    }
}

// A full pass re-images every monster and makes it and its halves opaque; then one bucket a frame.
TEST_F(MonsterCullingTest, AFullPassShowsTheHalvesAndAnIncrementalOneTakesOneBucket) {
    screen(1280, 720, 64, 1);
    c_Map* m = gridMap(60, 40);
    at(30, 20);
    c_MapMonster* in = monster(m, 31, 20, 3);
    halves(in);
    in->m_TopHalf->SetOpacity(0.2f);
    in->SetOpacity(0.3f);
    c_MapMonster* out = monster(m, 5, 5, 3);
    m->ReloadMonsters(true);
    EXPECT_EQ(in->getParent(), m->m_MonsterLayer);
    EXPECT_TRUE(in->isVisible() && in->m_TopHalf->isVisible() && in->m_BottomHalf->isVisible());
    EXPECT_EQ(in->GetOpacity(), 1);
    EXPECT_EQ(in->m_TopHalf->GetOpacity(), 1);
    EXPECT_EQ(out->getParent(), nullptr);
    EXPECT_FALSE(out->isVisible());

    // The player walks away: the bucket of the monster is seen again only when its turn comes.
    at(5, 5);
    c_Map::m_NextMonsterBucket = 0;
    for (int frame = 0; frame < 3; ++frame) m->ReloadMonsters(false);
    EXPECT_EQ(in->getParent(), m->m_MonsterLayer);
    EXPECT_EQ(out->getParent(), nullptr);
    m->ReloadMonsters(false);  // bucket 3
    EXPECT_EQ(in->getParent(), nullptr);
    EXPECT_FALSE(in->isVisible() || in->m_TopHalf->isVisible());
    EXPECT_EQ(out->getParent(), m->m_MonsterLayer);
    EXPECT_TRUE(out->isVisible());
    EXPECT_EQ(c_Map::m_NextMonsterBucket, 4u);
}

// Every map takes its turn from the same counter.
TEST_F(MonsterCullingTest, TheBucketCounterIsSharedByEveryMap) {
    screen(1280, 720, 64, 1);
    c_Map* first = gridMap(40, 40);
    c_Map* second = gridMap(40, 40);
    at(20, 20);
    c_Map::m_NextMonsterBucket = 29;
    c_MapMonster* a = monster(first, 20, 20, 29);
    c_MapMonster* b = monster(second, 20, 20, 29);
    c_MapMonster* c = monster(second, 20, 20, 0);
    first->ReloadMonsters(false);   // bucket 29 of the first map
    second->ReloadMonsters(false);  // bucket 0 of the second: its bucket 29 had its turn
    EXPECT_EQ(a->getParent(), first->m_MonsterLayer);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(c->getParent(), second->m_MonsterLayer);
    EXPECT_EQ(c_Map::m_NextMonsterBucket, 31u);
}

TEST_F(MonsterCullingTest, PausingReachesEveryMonsterAndItsHalves) {
    screen(1280, 720, 64, 1);
    c_Map* m = gridMap(20, 20);
    c_MapMonster* a = monster(m, 3, 3, 0);
    c_MapMonster* b = monster(m, 18, 18, 29);
    halves(b);
    m->PauseMonsters();
    EXPECT_TRUE(a->isPaused() && b->isPaused() && b->m_TopHalf->isPaused() && b->m_BottomHalf->isPaused());
    m->ResumeMonsters();
    EXPECT_FALSE(a->isPaused() || b->isPaused() || b->m_TopHalf->isPaused() || b->m_BottomHalf->isPaused());
}

TEST_F(CullingTest, TheSecondLayerIsAttachedOnceAndDetachedWithTheOverlay) {
    c_Map* m = gridMap(4, 4);
    m->AddSecondLayer();
    m->AddSecondLayer();
    EXPECT_EQ(m->m_SecondLayer->getParent(), m->m_RootLayer);
    EXPECT_EQ(m->m_OverlayLayer->getParent(), m->m_RootLayer);
    const auto& kids = m->m_RootLayer->getChildren();
    EXPECT_EQ(std::count(kids.begin(), kids.end(), m->m_SecondLayer), 1);
    EXPECT_LT(std::find(kids.begin(), kids.end(), m->m_SecondLayer), std::find(kids.begin(), kids.end(), m->m_OverlayLayer));
    m->RemoveSecondLayer();
    EXPECT_EQ(m->m_SecondLayer->getParent(), nullptr);
    EXPECT_EQ(m->m_OverlayLayer->getParent(), nullptr);
    m->RemoveSecondLayer();
}

// ---- NPCs -----------------------------------------------------------------------------------

class NPCTest : public CullingTest {
protected:
    void SetUp() override {
        CullingTest::SetUp();
        screen(1280, 720, 64, 1);
        for (int i = 0; i < 50; ++i) addNPC(("npc" + std::to_string(i)).c_str());
        game->m_NPCs[20]->SecondResource = "npc20_alt";
        game->m_NPCs[20]->Condition = 810;
    }
    // A map with one NPC of that id on (40, 30), the player far from it.
    c_Map* npcMap(int npcId) {
        c_Map* m = gridMap(50, 40, {}, "<NPCs><NPC x=\"40\" y=\"30\" id=\"" + std::to_string(npcId) + "\"/></NPCs>");
        at(2, 2);
        return m;
    }
    static bool shown(const c_Tile* t) { return t->m_SpecialInfo->m_NPCSprite->isVisible(); }
};

// Show, hide or leave alone, by the NPC's flags, its conditions and the time of day.
TEST_F(NPCTest, TheDecisionTable) {
    enum Kind { kNeither, kNight, kDay };
    enum Want { kShow, kHide, kKeep };
    struct Row {
        const char* what;
        Kind kind;
        int npc, C, N;
        std::vector<int> set;
        float time;
        Want want;
    };
    const float night = 3600, day = 40000;
    const Row rows[] = {
        {"night NPC by day", kNight, 1, -1, -1, {}, day, kHide},
        {"night NPC at night", kNight, 1, -1, -1, {}, night, kShow},
        {"night NPC, N set", kNight, 1, -1, 801, {801}, night, kHide},
        {"night NPC, N clear", kNight, 1, -1, 801, {}, night, kShow},
        {"night NPC, C set", kNight, 1, 802, -1, {802}, night, kShow},
        {"night NPC, C clear", kNight, 1, 802, -1, {}, night, kHide},
        {"night NPC, C set wins over N set", kNight, 1, 802, 801, {801, 802}, night, kShow},
        {"day NPC at night", kDay, 1, -1, -1, {}, night, kHide},
        {"day NPC by day", kDay, 1, -1, -1, {}, day, kShow},
        {"day NPC, C clear", kDay, 1, 802, -1, {}, day, kHide},
        {"plain NPC without conditions", kNeither, 1, -1, -1, {}, day, kKeep},
        {"plain NPC, C set", kNeither, 1, 802, -1, {802}, night, kShow},
        {"plain NPC, C clear", kNeither, 1, 802, -1, {}, day, kHide},
        {"plain NPC, C of 1000 or more", kNeither, 1, 1200, -1, {}, day, kHide},
        {"plain NPC, N set", kNeither, 1, -1, 801, {801}, day, kHide},
        {"plain NPC, N clear", kNeither, 1, -1, 801, {}, day, kShow},
        {"plain NPC, N of 1000 or more", kNeither, 1, -1, 1200, {}, day, kShow},
        {"both: N clear, C set", kNeither, 1, 802, 801, {802}, day, kShow},
        {"both: N set, C set", kNeither, 1, 802, 801, {801, 802}, day, kHide},
        {"both: N clear, C clear", kNeither, 1, 802, 801, {}, day, kHide},
        {"both: N above 999, C set", kNeither, 1, 802, 1500, {802}, day, kShow},
        {"NPC 37 with 737 comes back with 739", kNeither, 37, -1, 737, {737, 739}, day, kShow},
        {"NPC 37 with 737 without 739", kNeither, 37, -1, 737, {737}, day, kHide},
        {"NPC 47 with 738 comes back with 739", kNeither, 47, -1, 738, {738, 739}, day, kShow},
        {"NPC 19 with 736 comes back with 739", kNeither, 19, -1, 736, {736, 739}, day, kShow},
        {"NPC 19 with another N stays hidden", kNeither, 19, -1, 737, {737, 739}, day, kHide},
        {"another NPC with 737 stays hidden", kNeither, 5, -1, 737, {737, 739}, day, kHide},
    };
    for (const Row& r : rows) {
        for (bool startShown : {false, true}) {
            for (int c = 0; c < 1000; ++c) user->m_BigData.m_Conditions[c] = 0;
            for (int c : r.set) user->SetCondition(c, true);
            game->m_TimeOfDay = r.time;
            c_Map* m = npcMap(r.npc);
            c_Tile* t = m->TileAt(40, 30);
            t->NightOnly = r.kind == kNight;
            t->DayOnly = r.kind == kDay;
            t->SetNPCRequireCondition(r.C);
            t->SetNPCMustNotHaveCondition(r.N);
            if (startShown)
                t->UnHideNPC();
            else
                t->HideNPC();
            m->HideUnhideNPCs(false);
            const bool expected = r.want == kKeep ? startShown : r.want == kShow;
            EXPECT_EQ(shown(t), expected) << r.what << (startShown ? " (shown before)" : " (hidden before)");
            EXPECT_EQ(t->block, expected ? 1 : t->m_FileBlock) << r.what;
        }
    }
}

// Night runs to 14,400 and from 79,200 on, both exclusive of the boundary.
TEST_F(NPCTest, TheNightBoundaries) {
    const std::pair<float, bool> times[] = {{0, true}, {14399, true}, {14400, false}, {79200, false}, {79201, true}};
    for (const auto& [time, isNight] : times) {
        game->m_TimeOfDay = time;
        c_Map* m = npcMap(1);
        c_Tile* t = m->TileAt(40, 30);
        t->NightOnly = true;
        m->HideUnhideNPCs(true);
        EXPECT_EQ(shown(t), isNight) << time;
    }
}

// Out of view means at least (W + 3) / 2 = 12 columns or (H + 3) / 2 = 8 rows away.
TEST_F(NPCTest, NPCsInViewAreLeftAlone) {
    game->m_TimeOfDay = 40000;
    const std::pair<std::pair<int, int>, bool> players[] = {
        {{29, 23}, true}, {{28, 23}, false}, {{29, 22}, false}, {{50, 37}, true}, {{40, 30}, true}};
    for (const auto& [cell, untouched] : players) {
        c_Map* m = npcMap(1);
        c_Tile* t = m->TileAt(40, 30);
        t->NightOnly = true;
        t->UnHideNPC();
        at(cell.first, cell.second);
        m->HideUnhideNPCs(false);
        EXPECT_EQ(shown(t), untouched) << cell.first << "," << cell.second;
        m->HideUnhideNPCs(true);
        EXPECT_FALSE(shown(t));
    }
}

TEST_F(NPCTest, ActivationRefreshesNPCsOnlyWhenAsked) {
    game->m_TimeOfDay = 40000;
    c_Map* m = npcMap(1);
    c_Tile* t = m->TileAt(40, 30);
    t->NightOnly = true;
    t->UnHideNPC();
    m->id = 0;
    m->SetActive(true, false);
    EXPECT_TRUE(shown(t));
    m->SetActive(true, true);
    EXPECT_FALSE(shown(t));
}

TEST_F(NPCTest, RedrawShowsTheSecondImageOnceTheConditionIsSet) {
    c_Map* m = npcMap(20);
    const c_TileSpecialInfo* info = m->TileAt(40, 30)->m_SpecialInfo;
    m->RedrawNPCs();
    EXPECT_EQ(info->m_NPCSprite->m_ImageName, "npc20_B_small");
    user->SetCondition(810, true);
    m->RedrawNPCs();
    EXPECT_EQ(info->m_NPCSprite->m_ImageName, "npc20_alt_B_small");
    EXPECT_EQ(info->m_NPCSpriteTop->m_ImageName, "npc20_alt_T_small");
}
