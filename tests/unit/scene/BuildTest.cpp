// The scene built from the save: which maps it makes and how they stand, what a saved map that
// cannot be played becomes, the one-time health bonus, and what the scene owns and frees.
#include "SceneFixture.h"
#include "world/c_MapFile.h"

namespace scenetest {
namespace {

bool displayed(const c_Map* map, int x, int y) {
    const c_Tile* t = map->TileAt(x, y);
    return t && map->m_DisplayedTiles.count(const_cast<c_Tile*>(t)) && t->getParent() == map->m_TileLayer;
}

bool childOf(const vx::Node* child, const vx::Node* parent) { return child && child->getParent() == parent; }

TEST_F(Scene, ASaveOnAnInnerMapBuildsItInFrontOfTheHiddenMainMap) {
    user->SetMap("house");
    user->SetPos(3, 4);
    user->OutsideMapPosX = 60;
    user->OutsideMapPosY = 30;
    NotingScene& g = build();

    ASSERT_NE(g.m_CurrentMap, g.m_MainMap);
    EXPECT_EQ(g.m_CurrentMap->getName(), "house");
    EXPECT_TRUE(g.m_CurrentMap->IsBuilt());
    EXPECT_TRUE(g.m_CurrentMap->m_Active);
    EXPECT_TRUE(g.m_CurrentMap->isVisible());
    EXPECT_TRUE(childOf(g.m_CurrentMap, &g));
    // The main map: attached, hidden, inactive, its second layer in place, shown around the saved
    // place outside.
    EXPECT_TRUE(childOf(g.m_MainMap, &g));
    EXPECT_FALSE(g.m_MainMap->isVisible());
    EXPECT_FALSE(g.m_MainMap->m_Active);
    EXPECT_TRUE(childOf(g.m_MainMap->m_SecondLayer, g.m_MainMap->m_RootLayer));
    EXPECT_TRUE(displayed(g.m_MainMap, 60, 30));
    EXPECT_FALSE(displayed(g.m_MainMap, 5, 5));
    // The player stands on the saved tile of the house, his sprites on its root layer, the front
    // half above the second layer.
    EXPECT_EQ(g_Player->m_PlayerPosX, 3);
    EXPECT_EQ(g_Player->m_PlayerPosY, 4);
    c_Sprite* root = g.m_CurrentMap->m_RootLayer;
    EXPECT_TRUE(childOf(g_Player->m_BackNode, root));
    const auto& kids = root->getChildren();
    const auto at = [&](const vx::Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
    EXPECT_LT(at(g.m_CurrentMap->m_SecondLayer), at(g_Player->m_FrontNode));
    EXPECT_LT(at(g_Player->m_BackNode), at(g.m_CurrentMap->m_SecondLayer));
}

TEST_F(Scene, ASaveOnTheMainMapBuildsOneMapAndEveryBuildIsFreedWhole) {
    user->SetMap("mainmap");
    user->SetPos(20, 20);
    build();
    EXPECT_EQ(game->m_CurrentMap, game->m_MainMap);
    EXPECT_TRUE(childOf(game->m_MainMap, game));
    int mapsAttached = 0;
    for (const vx::Node* n : game->getChildren()) mapsAttached += dynamic_cast<const c_Map*>(n) != nullptr;
    EXPECT_EQ(mapsAttached, 1);
    destroyGame();
    EXPECT_EQ(g_Player, nullptr);

    // Three more builds and teardowns, with a trip into the house and back in each: nothing stays.
    const int64_t before = vx::Ref::liveCount();
    for (int i = 0; i < 3; ++i) {
        build();
        standOn(10, 10);
        step();
        stepUntilIdle();
        ASSERT_EQ(game->m_CurrentMap->getName(), "house");
        standOn(5, 7);
        step();
        stepUntilIdle();
        ASSERT_EQ(game->m_CurrentMap, game->m_MainMap);
        user->SetMap("mainmap");
        user->SetPos(20, 20);
        destroyGame();
    }
    EXPECT_EQ(vx::Ref::liveCount(), before);
}

// A saved map that cannot be played: the main map at the saved place outside, said once.
TEST_F(Scene, ASavedMapThatCannotBePlayedFallsBackToTheMainMapOutside) {
    struct Row {
        const char* what;
        const char* map;
        int x, y;
        const char* current;
        int atX, atY;
        const char* stat;
    } rows[] = {
        {"names no map", "nosuchmap", 3, 3, "mainmap", 25, 26, "BadSavedMap"},
        {"forms a path", "../house", 3, 3, "mainmap", 25, 26, "BadSavedMap"},
        {"does not read", "broken", 1, 1, "mainmap", 25, 26, "BadSavedMap"},
        {"a tile off the inner map", "house", 50, 60, "house", 9, 7, "PlayerOffGrid"},
        {"a tile off the main map", "mainmap", 200, 5, "mainmap", 69, 5, "PlayerOffGrid"},
        {"a good save", "house", 4, 5, "house", 4, 5, nullptr},
    };
    for (const Row& r : rows) {
        vx::Journal::clearAll();
        user->CurrentMap = r.map;
        user->PlayerPosX = r.x;
        user->PlayerPosY = r.y;
        user->OutsideMapPosX = 25;
        user->OutsideMapPosY = 26;
        build();
        EXPECT_EQ(game->m_CurrentMap->getName(), r.current) << r.what;
        EXPECT_EQ(g_Player->m_PlayerPosX, r.atX) << r.what;
        EXPECT_EQ(g_Player->m_PlayerPosY, r.atY) << r.what;
        EXPECT_EQ(user->CurrentMap, r.current) << r.what;
        EXPECT_EQ(user->PlayerPosX, r.atX) << r.what;
        EXPECT_EQ(user->PlayerPosY, r.atY) << r.what;
        EXPECT_EQ(stats("BadSavedMap").size() + stats("PlayerOffGrid").size(), r.stat ? 1u : 0u) << r.what;
        if (r.stat) {
            EXPECT_EQ(stats(r.stat).size(), 1u) << r.what;
        }
    }
}

TEST_F(Scene, TheSixtyPointBonusIsGivenOnTheFirstBuildOfASaveOnly) {
    struct Row {
        int maxHp, wantMax;
    } rows[] = {{90, 150}, {1150, 1200}, {1199, 1200}};
    for (const Row& r : rows) {
        user->FaceBookLiked = false;
        user->MaxHP = r.maxHp;
        user->Hp = 10;
        build(false);
        EXPECT_EQ(user->MaxHP, r.wantMax);
        EXPECT_EQ(user->Hp, r.wantMax);
        EXPECT_TRUE(user->FaceBookLiked);
        const auto saved = savedState();
        EXPECT_EQ(saved->MaxHP, r.wantMax);
        EXPECT_TRUE(saved->FaceBookLiked);
        // A second build of the same save changes nothing.
        build(false);
        EXPECT_EQ(user->MaxHP, r.wantMax);
    }
}

}  // namespace
}  // namespace scenetest
