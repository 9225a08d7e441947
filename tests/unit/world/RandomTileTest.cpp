// The random free tile of a spawn: the random draws and what they refuse, the scan of every cell
// when the draws find nothing, the last pass beside the player for a monster, the rectangle cut to
// the grid, and the index of tile names it scans, which must follow the cells a swap renames.
#include <functional>
#include <random>

#include "MonsterFixture.h"
#include "game/c_NPC.h"

namespace {

// The one name the tests ask for when the list itself is not under test. Only cells renamed to it
// are meant to count, so the returned cell alone tells which stage found it.
const std::vector<std::string> kListed = {"tile_200"};

}  // namespace

// Scripts the random numbers. `links` hands FindRandomTile a prepared list of rolls, so a test
// decides where the draws land and which candidate the scan takes, and can tell from the returned
// cell whether a draw or the scan chose it.
class RandomTileTest : public MonsterTest {
protected:
    void SetUp() override {
        MonsterTest::SetUp();
        c_CatalogueLinks::setCurrent(&links);
    }
    // The next draw lands on (c, r) of the area starting at (c0, r0); the 99 after it on the
    // area's first cell; then the scan's choice is `pick`.
    void drawThenPick(int c, int r, int pick, int c0 = 0, int r0 = 0) {
        // A draw uses two rolls, column then row, counted from the area's corner. With the area at
        // (4, 4), the cell (5, 5) is scripted as 1, 1.
        links.rolls = {c - c0, r - r0};
        // 198 zeros are the other 99 draws of a hundred, so the roll after them is the scan's
        // choice. The count must match the number of draws FindRandomTile makes, or `pick` would
        // be read as a coordinate. The area's first cell must be one that is refused, else these
        // draws would end the search before the scan.
        for (int i = 0; i < 198; ++i) links.rolls.push_back(0);
        links.rolls.push_back(pick);
        links.fallback = 0;
    }
    // Goes through the map and not the tile, because the scan works from the map's index of names.
    void rename(c_Map* m, int c, int r, const std::string& name) { m->RenameCell(m->TileAt(c, r), name); }
    // The cell is printed on failure too, so that a test also checks what the output arguments are
    // left at.
    static std::string found(bool ok, int c, int r) {
        return ok ? std::to_string(c) + "," + std::to_string(r) : "none (" + std::to_string(c) + "," + std::to_string(r) + ")";
    }

    RollingLinks links;
};

TEST_F(RandomTileTest, WhatTheDrawsAndTheScanRefuse) {
    addNPC("npc_a");
    addObject(11, "rock");
    type(1);
    type(2)->animal = true;
    struct Row {
        const char* what;
        bool forMonster;
        int monsterType;
        std::function<void(c_Map*)> setup;
        // The scan's choice, taken modulo the number of candidates. With 1 and both cells free the
        // scan gives (5, 5). With X refused there is one candidate, 1 % 1 is 0, and it gives (1,
        // 9). So "1,9" on a pick of 1 shows that the draw and the scan both refused X.
        int pick;
        const char* result;
    };
    // X (5, 5) is where the draw lands; Y (1, 9) is listed too and comes first in the scan.
    const Row rows[] = {
        {"a free listed cell", true, 1, [](c_Map*) {}, 0, "5,5"},
        {"an object on it", true, 1, [](c_Map* m) { m->CreateNewObject(nullptr, g_Game->FindObject(11), 5, 5, 1); }, 1, "1,9"},
        {"a monster on it",
         true, 1,
         [this](c_Map* m) {
             type(3);
             // The last argument false keeps the monster on this one cell, without the cells at
             // its sides.
             m->TileAt(5, 5)->SetMonster(new c_MapMonster(spawnOf(30, 3)), false, false);
             m->m_MonsterBuckets[0].push_back(m->TileAt(5, 5)->m_Monster);
         },
         1, "1,9"},
        {"an NPC on it", true, 1, [](c_Map* m) { m->TileAt(5, 5)->SetNPC(g_Game->m_NPCs[0]); }, 1, "1,9"},
        {"an object spawn on a layer-2 cell", false, 0, [](c_Map* m) { m->CreateTileLayer2(5, 5, "900"); }, 1, "1,9"},
        {"... on map 15",
         false, 0,
         [](c_Map* m) {
             m->CreateTileLayer2(5, 5, "900");
             m->id = 15;
         },
         1, "5,5"},
        {"a monster spawn on a layer-2 cell", true, 1, [](c_Map* m) { m->CreateTileLayer2(5, 5, "900"); }, 1, "5,5"},
        {"a monster spawn where no monster may go", true, 1, [](c_Map* m) { m->TileAt(5, 5)->nomonster = true; }, 1, "1,9"},
        {"... an animal may", true, 2, [](c_Map* m) { m->TileAt(5, 5)->nomonster = true; }, 1, "5,5"},
        {"... and an object", false, 0, [](c_Map* m) { m->TileAt(5, 5)->nomonster = true; }, 1, "5,5"},
        {"the player's cell", true, 1, [](c_Map*) { g_Player->SetPlayerPosX(5), g_Player->SetPlayerPosY(5); }, 1, "1,9"},
        {"the player's cell, an object", false, 0, [](c_Map*) { g_Player->SetPlayerPosX(5), g_Player->SetPlayerPosY(5); }, 1,
         "1,9"},
        // Beside the player a monster's draw is refused on all eight cells, its scan on four only.
        {"diagonal to the player: the scan takes it", true, 1,
         [](c_Map*) { g_Player->SetPlayerPosX(6), g_Player->SetPlayerPosY(6); }, 1, "5,5"},
        {"beside the player: neither", true, 1, [](c_Map*) { g_Player->SetPlayerPosX(6), g_Player->SetPlayerPosY(5); }, 1,
         "1,9"},
        {"beside the player, an object: drawn", false, 0,
         [](c_Map*) { g_Player->SetPlayerPosX(6), g_Player->SetPlayerPosY(5); }, 1, "5,5"},
        {"only beside the player: the last pass", true, 1,
         [](c_Map* m) {
             // Y holds an object and X touches the player, so the draws and the first pass of the
             // scan come up empty. Only the pass that admits cells beside the player can give X.
             g_Player->SetPlayerPosX(6), g_Player->SetPlayerPosY(5);
             m->CreateNewObject(nullptr, g_Game->FindObject(11), 1, 9, 1);
         },
         0, "5,5"},
        {"the player's cell and a taken one, an object: none", false, 0,
         [](c_Map* m) {
             // The player's own cell is refused outright, not merely put off like the cells beside
             // it, so nothing remains once Y is taken.
             g_Player->SetPlayerPosX(5), g_Player->SetPlayerPosY(5);
             m->CreateNewObject(nullptr, g_Game->FindObject(11), 1, 9, 1);
         },
         0, "none (0,0)"},
        {"nothing free", true, 1,
         [](c_Map* m) {
             m->CreateNewObject(nullptr, g_Game->FindObject(11), 1, 9, 1);
             m->CreateNewObject(nullptr, g_Game->FindObject(11), 5, 5, 1);
         },
         0, "none (0,0)"},
    };
    for (const Row& row : rows) {
        c_Map* m = field(12, 12);
        // Undoes the move of an earlier row. (10, 1) is far from X and Y, so the player matters
        // only in rows that place it themselves.
        stand(10, 1);
        rename(m, 5, 5, "tile_200");
        rename(m, 1, 9, "tile_200");
        row.setup(m);
        drawThenPick(5, 5, row.pick);
        // Starting from -1 makes "none (0,0)" prove that a failed search writes the zeros itself.
        int c = -1, r = -1;
        // The rectangle (3, 3) to (4, 4) holds neither listed cell. With the flag false it must be
        // ignored, or no row could succeed.
        const bool ok = m->FindRandomTile(kListed, c, r, false, 3, 3, 4, 4, row.monsterType, row.forMonster);
        EXPECT_EQ(found(ok, c, r), row.result) << row.what;
    }
}

TEST_F(RandomTileTest, TheScanCountsEachListedNameAndKeepsItsOrder) {
    c_Map* m = field(12, 12);
    stand(11, 11);
    rename(m, 1, 9, "tile_200");
    rename(m, 3, 2, "tile_300");
    rename(m, 5, 5, "tile_200");
    // A name outside the list: were it counted, pick 5 would give this cell instead of starting
    // again at (1, 9).
    rename(m, 5, 6, "tile_400");
    const std::vector<std::string> names = {"tile_200", "tile_300", "tile_200"};
    // In scan order: (1, 9) twice, (3, 2) once, (5, 5) twice.
    const char* expected[] = {"1,9", "1,9", "3,2", "5,5", "5,5", "1,9"};
    for (int pick = 0; pick < 6; ++pick) {
        // (0, 0) has no listed name, so all hundred draws fail and the scan decides. There are
        // five candidates, so pick 5 wraps to 5 % 5 = 0, the first one.
        drawThenPick(0, 0, pick);
        int c = -1, r = -1;
        const bool ok = m->FindRandomTile(names, c, r, false, 0, 0, 0, 0, 0, false);
        EXPECT_EQ(found(ok, c, r), expected[pick]) << pick;
    }
}

TEST_F(RandomTileTest, TheRectangleIsCutToTheGrid) {
    c_Map* m = field(12, 12);
    stand(11, 11);
    rename(m, 1, 9, "tile_200");
    rename(m, 5, 5, "tile_200");
    const struct {
        const char* what;
        int x1, y1, x2, y2;
        int drawC, drawR;  // the draw, counted from the cut rectangle's corner
        const char* result;
        bool draws;
    } rows[] = {
        {"inside", 4, 4, 6, 6, 5, 5, "5,5", true},
        {"reaching out of the map", -5, 8, 2, 20, 1, 9, "1,9", true},
        {"only the scan finds it", 0, 0, 11, 11, 2, 2, "1,9", true},
        {"outside the map", 20, 0, 30, 5, 0, 0, "none (0,0)", false},
        {"upside down", 6, 6, 4, 4, 0, 0, "none (0,0)", false},
        {"a single cell", 5, 5, 5, 5, 5, 5, "5,5", true},
    };
    for (const auto& row : rows) {
        const int c0 = std::max(0, row.x1), r0 = std::max(0, row.y1);
        // The rows give the draw as a map cell, and the helper takes the corner off. For the
        // rectangle from (-5, 8) the cut corner is (0, 8), so (1, 9) becomes the rolls 1, 1.
        drawThenPick(row.drawC, row.drawR, 0, c0, r0);
        links.calls = 0;
        int c = -1, r = -1;
        const bool ok = m->FindRandomTile(kListed, c, r, true, row.x1, row.y1, row.x2, row.y2, 0, false);
        EXPECT_EQ(found(ok, c, r), row.result) << row.what;
        // A rectangle that is empty after the cut must fail before any roll is asked for; the
        // rolls scripted for those rows are never used.
        EXPECT_EQ(links.calls > 0, row.draws) << row.what;
    }
    // Without the rectangle flag the whole map counts.
    drawThenPick(1, 9, 0);
    int c = -1, r = -1;
    // These corners are both upside down and partly off the grid, so success depends on their
    // being ignored.
    const bool ok = m->FindRandomTile(kListed, c, r, false, 20, 20, 10, 10, 0, false);
    EXPECT_EQ(found(ok, c, r), "1,9");
}

TEST_F(RandomTileTest, TheIndexFollowsTheCellsASwapRenames) {
    c_Map* m = field(10, 10,
                     R"(<conditions><tile name="tile_200" posX="4" posY="6" condition="500"/>
                        <tile name="tile_100" posX="2" posY="2" condition="501"/></conditions>)");
    stand(9, 9);
    // Listed now, but condition 501 will turn it into tile_100, so the swap has one cell to add to
    // the index and one to take out.
    rename(m, 2, 2, "tile_200");
    auto scan = [&](int pick) {
        drawThenPick(0, 0, pick);
        int c = -1, r = -1;
        const bool ok = m->FindRandomTile(kListed, c, r, false, 0, 0, 0, 0, 0, false);
        return found(ok, c, r);
    };
    EXPECT_EQ(scan(0), "2,2");
    user->SetCondition(500, true);
    user->SetCondition(501, true);
    m->SetConditionsTiles(-1, -1, true);
    EXPECT_EQ(m->TileAt(4, 6)->getName(), "tile_200");
    EXPECT_EQ(scan(0), "4,6");
    // With one candidate, picks 0 and 1 must agree. If (2, 2) were still in the index, one of them
    // would give it.
    EXPECT_EQ(scan(1), "4,6");
    // The name is passed without its "tile_" prefix, yet the cell must turn up under "tile_200".
    m->ReplaceTile(7, 1, "200", 1);
    EXPECT_EQ(scan(0), "4,6");
    EXPECT_EQ(scan(1), "7,1");
    m->ReplaceTile(7, 1, "300", 1);
    EXPECT_EQ(scan(1), "4,6");
}

// The scan against the plainest reading of its rules, over many small maps: every cell of the
// area, column by column, collected once for each list entry of its name.
TEST_F(RandomTileTest, TheScanChoosesAsAPlainLoopOverTheCellsWould) {
    addObject(11, "rock");
    type(1);
    type(2)->animal = true;
    // A fixed seed, so that the round named in a failure can be run again.
    std::mt19937 rng(20240611);
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::vector<std::string> pool = {"tile_100", "tile_200", "tile_300", "tile_400", "tile_500"};
    int compared = 0, none = 0;
    for (int round = 0; round < 300; ++round) {
        const int w = 6 + below(20), h = 6 + below(20);
        c_Map* m = field(w, h);
        for (int c = 0; c < w; ++c)
            for (int r = 0; r < h; ++r) {
                rename(m, c, r, pool[static_cast<size_t>(below(5))]);
                if (below(6) == 0) m->CreateNewObject(nullptr, game->FindObject(11), c, r, 1);
                if (below(9) == 0) m->TileAt(c, r)->nomonster = true;
                if (below(12) == 0) m->CreateTileLayer2(c, r, "900");
            }
        const bool forMonster = below(2) == 0;
        const int monsterType = 1 + below(2);
        const bool inRect = below(2) == 0;
        // The corner may lie up to two cells outside the grid on either side, so the cut is
        // exercised as well.
        int x1 = below(w + 4) - 2, y1 = below(h + 4) - 2;
        int x2 = x1 + below(w), y2 = y1 + below(h);
        stand(below(w), below(h));
        std::vector<std::string> names;
        // Drawn from the last four names of the pool, so tile_100 is never listed, and a name can
        // come twice and then counts twice.
        for (int i = 0, n = 1 + below(4); i < n; ++i) names.push_back(pool[static_cast<size_t>(1 + below(4))]);
        const int c0 = inRect ? std::max(0, x1) : 0, r0 = inRect ? std::max(0, y1) : 0;
        const int c1 = inRect ? std::min(w - 1, x2) : w - 1, r1 = inRect ? std::min(h - 1, y2) : h - 1;
        // An empty area makes no draws and has no first cell to block; the rectangle test covers
        // it.
        if (c0 > c1 || r0 > r1) continue;
        // Every draw lands on the area's first cell, which takes nothing.
        if (!m->TileAt(c0, r0)->m_Object) m->CreateNewObject(nullptr, game->FindObject(11), c0, r0, 1);

        const bool animal = forMonster && monsterType == 2;
        std::vector<std::pair<int, int>> far, all;
        for (int c = c0; c <= c1; ++c)
            for (int r = r0; r <= r1; ++r) {
                const c_Tile* t = m->TileAt(c, r);
                if (t->m_Object || t->m_Monster) continue;
                if (!forMonster && m->GetTileLayer2(c, r)) continue;
                if (forMonster && t->nomonster && !animal) continue;
                if (c == player->m_PlayerPosX && r == player->m_PlayerPosY) continue;
                // A distance of 1 in columns plus rows means the four side neighbours; a diagonal
                // one adds up to 2 and stays an ordinary candidate.
                const bool beside = forMonster && std::abs(c - player->m_PlayerPosX) + std::abs(r - player->m_PlayerPosY) == 1;
                for (const std::string& n : names) {
                    if (n != t->getName()) continue;
                    all.emplace_back(c, r);
                    if (!beside) far.emplace_back(c, r);
                }
            }
        // Cells beside the player count only when there are no others. For an object `beside` is
        // false throughout, so both lists are equal.
        const auto& candidates = far.empty() ? all : far;
        // Far above the usual number of candidates, so the modulo is tested too: pick 7 among
        // three candidates is index 1.
        const int pick = below(1000);
        drawThenPick(c0, r0, pick, c0, r0);
        int c = -1, r = -1;
        const bool ok = m->FindRandomTile(names, c, r, inRect, x1, y1, x2, y2, monsterType, forMonster);
        const std::string expected =
            candidates.empty()
                ? "none (0,0)"
                : found(true, candidates[static_cast<size_t>(pick) % candidates.size()].first,
                        candidates[static_cast<size_t>(pick) % candidates.size()].second);
        ASSERT_EQ(found(ok, c, r), expected) << "round " << round;
        ++compared;
        none += candidates.empty();
    }
    // These bounds guard the test itself: enough rounds must survive the skip above, and both
    // outcomes, a cell and none, must occur often enough to mean something.
    EXPECT_GT(compared, 200);
    EXPECT_GT(none, 5);
    EXPECT_LT(none, compared / 2);
}
