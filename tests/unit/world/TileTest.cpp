// The tile model: collision boxes, monsters on cells, exits, overlays, NPC bubbles and the per-frame
// work of a cell.
#include <functional>
#include <iterator>
#include <set>
#include <vector>

#include "MapFixture.h"
#include "game/c_MonsterList.h"
#include "game/c_Quest.h"
#include "game/c_SeedList.h"
#include "game/c_SpawnList.h"
#include "game/c_SpawnMonster.h"
#include "world/TileList.h"
#include "world/c_MapMonster.h"

namespace {

// Turns a box into "x,y,width,height" so the tables can hold plain text. The casts drop fractions,
// so boxes are compared in whole units.
std::string rect(const vx::Rect& r) {
    return std::to_string(static_cast<int>(r.origin.x)) + "," + std::to_string(static_cast<int>(r.origin.y)) + "," +
           std::to_string(static_cast<int>(r.size.width)) + "," + std::to_string(static_cast<int>(r.size.height));
}

}  // namespace

// GetBoundingBox takes -1 for the cell's own box, or a side: 0 north, 1 east, 2 south, 3 west. For
// a side, the result depends on walls set on this cell or on the facing side of its neighbour, and
// on what stands behind them. The rows go through these cases one at a time, then the map's edges.
TEST_F(MapTest, BoundingBoxesOfCellsWallsAndWhatStandsOnThem) {
    addNPC("npc_a");
    c_ObjectList* rock = addObject(5, "rock");
    rock->block = true;
    // The rock, the bat, the NPC and a bare cell have different boxes, so the text of a result
    // shows which one was used.
    rock->m_PickUpRect = {-10, -12, 20, 24};
    // Left without `block`, so the cell must keep its own box although an object lies on it.
    c_ObjectList* flower = addObject(6, "flower");
    auto* bat = new c_MonsterList(3);
    bat->m_BoundingBox = {-5, -6, 10, 12};
    game->m_Monsters.try_emplace(3, bat);
    auto* spawn = new c_SpawnMonster(40);
    spawn->MonsterId = 3;
    game->m_MonsterSpawns[0].try_emplace(40, spawn);

    struct Row {
        const char* what;
        std::function<void(c_Map*)> setup;
        int column, row, direction;
        const char* box;
    };
    const Row rows[] = {
        {"own box", [](c_Map*) {}, 1, 1, -1, "-32,-32,64,64"},
        {"an NPC", [](c_Map* m) { m->TileAt(1, 1)->SetNPC(g_Game->m_NPCs[0]); }, 1, 1, -1, "-28,-24,56,36"},
        {"a blocking object", [rock](c_Map* m) { m->CreateNewObject(nullptr, rock, 1, 1, 1); }, 1, 1, -1,
         "-10,-12,20,24"},
        {"an object that does not block", [flower](c_Map* m) { m->CreateNewObject(nullptr, flower, 1, 1, 1); }, 1, 1,
         -1, "-32,-32,64,64"},
        {"a monster", [spawn](c_Map* m) { m->CreateNewMonster(spawn, 1, 1); }, 1, 1, -1, "-5,-6,10,12"},
        {"a blocked cell ignores its object",
         [rock](c_Map* m) {
             m->CreateNewObject(nullptr, rock, 1, 1, 1);
             // Set after the object is placed, so both could supply a box; the blocked cell must
             // win with its full 64 by 64.
             m->TileAt(1, 1)->block = 1;
         },
         1, 1, -1, "-32,-32,64,64"},
        {"no wall either side", [](c_Map*) {}, 1, 1, 1, "-32,-32,64,64"},
        {"own wall: the neighbour's box",
         [rock](c_Map* m) {
             // The wall is on this cell's east side, so asking for direction 1 gives the box of
             // the rock on (2, 1).
             m->TileAt(1, 1)->nocrosseast = true;
             m->CreateNewObject(nullptr, rock, 2, 1, 1);
         },
         1, 1, 1, "-10,-12,20,24"},
        {"the neighbour's wall", [](c_Map* m) { m->TileAt(2, 1)->nocrosswest = true; }, 1, 1, 1, "-32,-32,64,64"},
        {"the neighbour's wall around its object",
         [rock](c_Map* m) {
             // Seen from (1, 1) going north, the wall belongs to the neighbour's south side. The
             // expected box still ends at the cell's own edges, -54 + 86 = 32 and -52 + 84 = 32,
             // but reaches 22 further left and 20 further up than the plain one.
             m->TileAt(1, 0)->nocrosssouth = true;
             m->CreateNewObject(nullptr, rock, 1, 0, 1);
         },
         1, 1, 0, "-54,-52,86,84"},
        {"edge, wall towards outside", [](c_Map* m) { m->TileAt(0, 0)->nocrossnorth = true; }, 0, 0, 0,
         "-32,-32,64,64"},
        {"edge, no neighbour to the west", [](c_Map*) {}, 0, 1, 3, "-32,-32,64,64"},
        {"edge, no neighbour to the south", [](c_Map*) {}, 2, 2, 2, "-32,-32,64,64"},
    };
    for (const Row& r : rows) {
        // A new map for each row, since the setups leave walls and objects behind.
        c_Map* m = build(grid(3, 3));
        r.setup(m);
        EXPECT_EQ(rect(m->TileAt(r.column, r.row)->GetBoundingBox(r.direction)), r.box) << r.what;
    }
}

// SetMonster is called twice on one cell, first with a monster and then with null. `sides` makes
// an extrabig monster also fill the cells to its left and right. `keepIfNear` lets a clearing call
// spare a monster standing close by in the same row.
TEST_F(MapTest, MonstersOnCellsAndTheirSides) {
    auto* giant = new c_MonsterList(4);
    giant->extrabig = true;
    game->m_Monsters.try_emplace(4, giant);
    auto* small = new c_MonsterList(5);
    game->m_Monsters.try_emplace(5, small);
    auto* giantSpawn = new c_SpawnMonster(41);
    giantSpawn->MonsterId = 4;
    game->m_MonsterSpawns[1].try_emplace(41, giantSpawn);
    auto* smallSpawn = new c_SpawnMonster(42);
    smallSpawn->MonsterId = 5;
    game->m_MonsterSpawns[2].try_emplace(42, smallSpawn);

    // Draws a row as text, one character per column, so that a stray neighbour shows up at once.
    auto occupied = [](c_Map* m, int row) {
        std::string s;
        for (int c = 0; c < m->sizeX; ++c) s += m->TileAt(c, row)->m_Monster ? 'M' : '.';
        return s;
    };
    struct Row {
        const char* what;
        bool giantType;
        // May differ from the cell being set. keepIfNear is judged by where the monster says it
        // stands, so the last rows move this position and leave the cell alone.
        int standColumn, standRow;  // where the monster stands (its m_PosX, m_PosY)
        int column;                 // the cell of row 1 set and then cleared
        // With keepIfNear a small monster one column off is kept, while one two columns off or in
        // another row is cleared. The small monster standing on the cell itself, with sides on, is
        // cleared as well; a giant in that position keeps all three cells.
        bool keepIfNear, sides;
        const char* afterSet;
        const char* afterClear;
    };
    const Row rows[] = {
        {"giant with sides", true, 2, 1, 2, false, true, ".MMM.", "....."},
        {"giant without sides", true, 2, 1, 2, false, false, "..M..", "....."},
        {"giant, keep the cells near it", true, 2, 1, 2, true, true, ".MMM.", ".MMM."},
        {"giant at the row's start stays on the row", true, 0, 1, 0, false, true, "MM...", "....."},
        {"giant at the row's end stays on the row", true, 4, 1, 4, false, true, "...MM", "....."},
        {"small monster with sides", false, 2, 1, 2, true, true, "..M..", "....."},
        {"keep a monster one column away", false, 3, 1, 2, true, false, "..M..", "..M.."},
        {"clear a monster two columns away", false, 4, 1, 2, true, false, "..M..", "....."},
        {"clear a monster of another row", false, 2, 2, 2, true, false, "..M..", "....."},
    };
    for (const Row& r : rows) {
        c_Map* m = build(grid(5, 3));
        auto* monster = new c_MapMonster(r.giantType ? giantSpawn : smallSpawn);
        monster->m_PosX = r.standColumn;
        monster->m_PosY = r.standRow;
        m->m_MonsterBuckets[0].push_back(monster);
        c_Tile* cell = m->TileAt(r.column, 1);
        cell->SetMonster(monster, false, r.sides);
        EXPECT_EQ(occupied(m, 1), r.afterSet) << r.what;
        // At column 0 or 4 one side cell falls off the row. It must be dropped and not end up on
        // the row above or below.
        EXPECT_EQ(occupied(m, 0) + occupied(m, 2), "..........") << r.what;
        cell->SetMonster(nullptr, r.keepIfNear, r.sides);
        EXPECT_EQ(occupied(m, 1), r.afterClear) << r.what;
    }
}

// The badge exists only for a level above zero, and it is visible only when the exit has no
// condition (-1) or the player has met it. Level 200 becomes 200 - 256 = -56 as a signed byte and
// so counts as no requirement.
TEST_F(MapTest, ExitsShowTheirSignsAndBadges) {
    struct Row {
        int level, condition;
        bool setCondition;
        bool badge, visible;
    };
    const Row rows[] = {
        {0, -1, false, false, false}, {5, -1, false, true, true},  {5, 30, true, true, true},
        {5, 30, false, true, false},  {5, 1200, false, true, false}, {-3, -1, false, false, false},
        {200, -1, false, false, false},  // 200 as a signed byte is negative
    };
    for (const Row& r : rows) {
        // The user outlives the row, so condition 30 is taken away first; otherwise the row that
        // leaves it unset would still find the badge visible.
        user->RemoveCondition(30, true);
        if (r.setCondition) user->SetCondition(30, true);
        c_Map* m = build(grid(2, 1));
        c_Tile* t = m->TileAt(1, 0);
        t->SetTransition("mainmap", 3, 4, r.condition, true, true, r.level, 6, "sign", 2);
        const c_Sprite* badge = t->m_SpecialInfo->m_RequirementBadge;
        EXPECT_EQ(badge != nullptr, r.badge) << r.level << " " << r.condition;
        // Rows without a badge have nothing further to check and no pointer to follow.
        if (badge) {
            EXPECT_EQ(badge->isVisible(), r.visible) << r.level << " " << r.condition;
            EXPECT_EQ(badge->m_ImageName, "Requirement_" + std::to_string(r.level));
        }
        EXPECT_TRUE(t->m_IsTransition);
        EXPECT_TRUE(t->TowardCave);
        EXPECT_EQ(t->m_TransitionTarget, "mainmap");
        EXPECT_EQ(t->m_SpecialInfo->leadToX, 3);
        ASSERT_TRUE(t->m_SpecialInfo->m_MapInfoSprite);
        // The last argument of SetTransition shifts the sign: 2 puts it at 28, and the 0 used
        // further down puts it at 16.
        EXPECT_EQ(t->m_SpecialInfo->m_MapInfoSprite->getPositionX(), 28);
        // A second exit on the cell replaces the first one's signs.
        t->SetTransition("other", 1, 1, -1, false, false, 7, 0, "sign2", 0);
        // Two children are the new sign and the new badge, as level 7 without a condition earns
        // one. Leftovers from the first exit would make it three or four.
        EXPECT_EQ(t->getChildrenCount(), 2u);
        EXPECT_EQ(t->m_TransitionTarget, "other");
        EXPECT_EQ(t->m_SpecialInfo->m_MapInfoSprite->m_ImageName, "sign2");
        EXPECT_EQ(t->m_SpecialInfo->m_MapInfoSprite->getPositionX(), 16);
    }
}

// The overlays treat a second call differently: the hand and the walked mark ignore it, the
// teleport image is replaced, and the damage overlay takes the new value on its existing sprite.
// Counting children against `before` catches a duplicate that the member pointers would hide.
TEST_F(MapTest, OverlaysAndMarksAreMadeOnce) {
    c_Map* m = build(grid(2, 2));
    c_Tile* t = m->TileAt(0, 0);
    const size_t before = t->getChildrenCount();
    t->ShowHand(1);
    t->ShowHand(2);
    t->AddWalked();
    t->AddWalked();
    EXPECT_EQ(t->getChildrenCount(), before + 2);
    // The first image stays, so changing the hand requires HideHand first.
    EXPECT_EQ(t->m_SpecialInfo->m_Hand->m_ImageName, "handarrow_1");
    t->HideHand();
    EXPECT_EQ(t->m_SpecialInfo->m_Hand, nullptr);
    EXPECT_EQ(t->getChildrenCount(), before + 1);

    t->CreateTeleportImage("8000", 0, -15, 0.29f);
    t->CreateTeleportImage("8001", 0, -15, 0.29f);
    // The walked mark plus one teleport image; the one made first must have left the cell.
    EXPECT_EQ(t->getChildrenCount(), before + 2);
    EXPECT_EQ(t->m_TeleportImage->m_ImageName, "8001");
    EXPECT_EQ(t->m_TeleportImage->getPositionX(), 16);
    t->DeleteTeleportImage();
    EXPECT_EQ(t->m_TeleportImage, nullptr);

    t->SetDoT(true, 5, "dot_1");
    t->SetDoT(true, 7, "dot_2");
    EXPECT_EQ(t->getChildrenCount(), before + 2);
    EXPECT_EQ(t->m_SpecialInfo->m_DotDamage, 7);
    // SetDoT only prepares the sprite. It stays hidden until ShowDotAnimation is called.
    EXPECT_FALSE(t->m_SpecialInfo->m_DotSprite->isVisible());
    t->ShowDotAnimation();
    EXPECT_TRUE(t->m_SpecialInfo->m_DotSprite->isVisible());
}

TEST_F(MapTest, TeleportImagesPulseOnTheBossMap) {
    c_Map* m = build(grid(2, 2, "", "<MapInfo id=\"144\"/>"));
    // Makes this the current map as well, so that the update finds the boss map whichever way it
    // looks it up.
    game->m_CurrentMap = m;
    c_Tile* t = m->TileAt(1, 1);
    t->CreateTeleportImage("8000", 0, 0, 0.29f);
    t->m_TeleportImage->setOpacity(253);
    t->update(0.016f);
    // Each update adds 2 to the opacity: 253 becomes 255.
    EXPECT_EQ(t->m_TeleportImage->getOpacity(), 255);
    t->update(0.016f);
    // 255 + 2 = 257, which in a byte is 1.
    EXPECT_EQ(t->m_TeleportImage->getOpacity(), 1);  // wraps
    // With this stage timer running, the pulse stops and the next update sets the image to full
    // opacity at once, from 1 to 255.
    m->m_BossStageTimers[2] = 1;
    t->update(0.016f);
    EXPECT_EQ(t->m_TeleportImage->getOpacity(), 255);
}

// Follows one bed from empty to growing to harvested. Each update reads the shared seed record and
// renews the bed's image, so the test changes the record and calls update to move on. The order
// matters, because each stage checks that the one before it was cleaned up.
TEST_F(MapTest, SeedBedsGrowAndGiveTheirPlant) {
    addObject(30, "carrot");
    auto* seed = new c_SeedList(2);
    game->m_Seeds.push_back(seed);
    c_Map* m = build(grid(3, 3, "", "", 100));
    game->m_CurrentMap = m;
    c_Tile* bed = m->TileAt(1, 1);
    bed->SetSeed(seed);
    c_Tile* top = m->TileAt(1, 0);
    // The same seed on the top row, to reach the case where the plant's upper part would need row
    // -1.
    top->SetSeed(seed);

    bed->update(0.016f);  // empty
    EXPECT_EQ(bed->m_ImageName, "2901");

    seed->m_Empty = false;
    seed->m_ObjectId = 30;
    seed->m_Total = 10;
    seed->m_NbSteps = 2;
    // 4 left of 10 in two steps must show step 1.
    seed->m_Remaining = 4;
    bed->update(0.016f);
    EXPECT_EQ(bed->m_ImageName, "seed_30_1");
    ASSERT_TRUE(m->GetTileLayer2(1, 0));
    // The upper part of the plant goes on layer 2 of the cell above, so a bed also changes a cell
    // that is not its own.
    EXPECT_EQ(m->GetTileLayer2(1, 0)->m_ImageName, "seed_30_1_oy");
    EXPECT_TRUE(m->m_ReloadTilesPending);
    top->update(0.016f);  // the first row has no row above for the upper part
    EXPECT_EQ(top->m_ImageName, "seed_30_1");

    // Nothing left means ripe: the bed goes back to its empty image, the upper part is removed
    // from the cell above, and the plant appears as an object on the bed.
    seed->m_Remaining = 0;
    bed->update(0.016f);
    EXPECT_EQ(bed->m_ImageName, "2901");
    EXPECT_EQ(m->GetTileLayer2(1, 0), nullptr);
    ASSERT_TRUE(bed->m_Object);
    EXPECT_EQ(bed->m_Object->m_ObjectType->id, 30);
    EXPECT_EQ(bed->m_Object->m_Amount, 1);

    // A planted id the catalogue does not know gives nothing.
    c_Tile* other = m->TileAt(2, 2);
    auto* foreign = new c_SeedList(3);
    game->m_Seeds.push_back(foreign);
    foreign->m_Empty = false;
    foreign->m_ObjectId = 999;
    other->SetSeed(foreign);
    other->update(0.016f);
    EXPECT_EQ(other->m_Object, nullptr);
    // The unknown id is not passed over silently; it leaves an entry in the statistics.
    EXPECT_FALSE(stats("BugSeedObject").empty());

    // Watering ends with its tutorial.
    bed->SetPourTimer(true);
    EXPECT_TRUE(bed->m_SpecialInfo->m_PourSprite->isVisible());
    // A negative scale mirrors the sprite horizontally.
    EXPECT_EQ(bed->m_SpecialInfo->m_PourSprite->getScaleX(), -1);
    // Drops what earlier steps recorded, so the list below holds only the tutorial call.
    calls.clear();
    bed->update(1.0f);
    EXPECT_TRUE(calls.empty());
    // 1.0 + 0.5 seconds have now passed. The timer ends between the two updates, and the tutorial
    // is reported once.
    bed->update(0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"tutorial 16 0 -"}));
    EXPECT_FALSE(bed->m_SpecialInfo->m_PourSprite->isVisible());
}

// Each row starts from an NPC with one ready quest and changes a single thing. Quest bubbles stand
// 26 to the side of the cell's x of 2 * 64 = 128, so at 154 or, mirrored, at 102. Shop and
// converter bubbles stay at 128 and need their own image.
TEST_F(MapTest, NpcBubblesFollowQuestsAndShops) {
    auto* quest = new c_Quest(20);
    game->m_Quests.try_emplace(20, quest);
    struct Row {
        const char* what;
        std::function<void(c_NPC*, c_Tile*)> setup;
        const char* image;  // "" none
        float x, y, scaleX;
    };
    // The NPC's cell is (2, 3); T 64, S 1.
    const Row rows[] = {
        {"quest 4 not done", [](c_NPC*, c_Tile*) { g_UserData->m_BigData.m_QuestCompleted[4] = 0; }, "", 0, 0, 0},
        {"a ready quest", [](c_NPC*, c_Tile*) {}, "dialog_bubble_small", 154, 136, 1},
        {"bubble on the left", [](c_NPC* n, c_Tile*) { n->Bubble = 0; }, "dialog_bubble_small", 102, 136, -1},
        {"a board", [](c_NPC* n, c_Tile*) { n->Board = true; }, "dialog_board_bubble_small", 154, 122, 1},
        {"NPC 55", [](c_NPC* n, c_Tile*) { n->id = 55; }, "dialog_bubble_small", 125, 136, 1},
        {"the cell shows no bubble", [](c_NPC*, c_Tile* t) { t->DontShowBubble = true; }, "", 0, 0, 0},
        {"the quest shows no bubble", [quest](c_NPC*, c_Tile*) { quest->DontShowBubble = true; }, "", 0, 0, 0},
        {"a repeated quest without reward",
         [quest](c_NPC*, c_Tile*) { quest->Repeat = true; }, "", 0, 0, 0},
        {"a repeated quest with a reward",
         [quest](c_NPC*, c_Tile*) {
             quest->Repeat = true;
             // A reward object is what makes a repeated quest worth a bubble; -1, the value set
             // before each row, means none.
             quest->m_RewardObject = 150;
         },
         "dialog_bubble_small", 154, 136, 1},
        {"the NPC hidden", [](c_NPC*, c_Tile* t) { t->m_SpecialInfo->m_NPCSprite->setVisible(false); }, "", 0, 0, 0},
        {"a shop", [](c_NPC* n, c_Tile*) { n->m_ShopKind = c_NPC::kShop; }, "shop_bubble_small", 128, 102, 1},
        {"a ruby shop",
         [](c_NPC* n, c_Tile*) {
             n->m_ShopKind = c_NPC::kShop;
             n->Currency = 175;
         },
         "ruby_bubble_small", 128, 102, 1},
        {"a converter", [](c_NPC* n, c_Tile*) { n->m_ShopKind = c_NPC::kConverter; }, "convert_bubble_small", 128, 109,
         1},
    };
    for (const Row& r : rows) {
        // The setups change the NPC's id, kind and flags, so each row gets a new one, and the test
        // deletes the old one itself.
        for (c_NPC* n : game->m_NPCs) delete n;
        game->m_NPCs.clear();
        addNPC("npc_q");
        c_NPC* npc = game->m_NPCs[0];
        npc->m_Quests = {20};
        // The quest is shared by all rows, because the setups captured its pointer, so its fields
        // are put back by hand.
        quest->Repeat = false;
        quest->DontShowBubble = false;
        quest->m_RewardObject = -1;
        user->m_BigData.m_QuestCompleted[4] = 1;
        c_Map* m = build(grid(4, 4, "<NPCs><NPC x=\"2\" y=\"3\" id=\"0\"/></NPCs>"));
        c_Tile* t = m->TileAt(2, 3);
        // Building the map may already have made a bubble from the unchanged NPC. As a quest
        // bubble is kept once made, it would hide the effect of the row's setup. It leaves its
        // parent before the delete so that the layer keeps no dangling child, and the pointer is
        // cleared so that a new bubble can be made.
        if (t->m_SpecialInfo->m_Bubble) {
            t->m_SpecialInfo->m_Bubble->removeFromParent();
            delete t->m_SpecialInfo->m_Bubble;
            t->m_SpecialInfo->m_Bubble = nullptr;
        }
        r.setup(npc, t);
        t->SetDialogBubble();
        const c_Sprite* b = t->m_SpecialInfo->m_Bubble;
        // An empty image name means no bubble is expected, so the checks that follow the pointer
        // are skipped.
        if (!*r.image) {
            EXPECT_EQ(b, nullptr) << r.what;
            continue;
        }
        ASSERT_NE(b, nullptr) << r.what;
        EXPECT_EQ(b->m_ImageName, r.image) << r.what;
        // The bubble hangs on the map's second layer and not on the tile, which is why its
        // position is in map coordinates.
        EXPECT_EQ(b->getParent(), m->m_SecondLayer) << r.what;
        EXPECT_EQ(b->getPositionX(), r.x) << r.what;
        EXPECT_EQ(b->getPositionY(), r.y) << r.what;
        EXPECT_EQ(b->getScaleX(), r.scaleX) << r.what;
        // A quest bubble is kept; a shop's is made anew each time.
        t->m_SpecialInfo->m_Bubble->setTag(99);
        t->SetDialogBubble();
        ASSERT_NE(t->m_SpecialInfo->m_Bubble, nullptr) << r.what;
        // The tag marks the old sprite: 99 still there means the same object was kept, any other
        // value means a new one was made.
        EXPECT_EQ(t->m_SpecialInfo->m_Bubble->getTag() != 99, npc->m_ShopKind != c_NPC::kNoShop) << r.what;
    }
}

TEST_F(MapTest, NightObjectsLeaveAtDaybreak) {
    c_ObjectList* mushroom = addObject(9, "mushroom");
    auto* spawn = new c_SpawnList(77);
    spawn->Init("testmap", mushroom, 1, 1, 100, false, true);
    // The spawn has to be filed in the bucket computed from its id.
    game->m_ObjectSpawns[c_SpawnList::BucketOf(77)].try_emplace(77, spawn);
    c_Map* m = build(grid(3, 3));
    c_MapObject* o = m->CreateNewObject(spawn, mushroom, 1, 1, 1);
    ASSERT_TRUE(o);
    // The object was put down by hand, so the spawn's saved count is set to match it.
    spawn->Saved().m_Placed = 1;
    game->m_TimeOfDay = 3000;  // night
    m->TileAt(1, 1)->update(0.016f);
    EXPECT_EQ(m->TileAt(1, 1)->m_Object, o);
    game->m_TimeOfDay = 14400;
    m->TileAt(1, 1)->update(0.016f);
    EXPECT_EQ(m->TileAt(1, 1)->m_Object, nullptr);
    // The object is not deleted at daybreak. It passes from the cell to the map's pick-ups and
    // onto the second layer, with its rise still at the first step.
    ASSERT_EQ(m->m_PickUps.size(), 1u);
    EXPECT_EQ(m->m_PickUps.front(), o);
    EXPECT_EQ(o->getParent(), m->m_SecondLayer);
    EXPECT_EQ(o->m_RiseStep, 0);
}

// The lists of shown tiles: each tile at most once and in one list, every tile met once by a walk
// that unlists as it goes, and a tile that is deleted leaves its list.
TEST(TileListTest, ListingUnlistingAndDeletedTiles) {
    c_TileList shown, other;
    std::vector<c_Tile*> made;
    for (int i = 0; i < 6; ++i) made.push_back(new c_Tile());
    for (c_Tile* t : made) EXPECT_TRUE(shown.insert(t));
    // A second insert of the same tile reports false and leaves the size at 6.
    EXPECT_FALSE(shown.insert(made[2]));
    EXPECT_EQ(shown.size(), 6u);

    EXPECT_TRUE(other.insert(made[0]));  // moves from one list to the other
    EXPECT_EQ(shown.count(made[0]), 0u);
    EXPECT_EQ(other.count(made[0]), 1u);
    // Erasing through a list the tile is not in does nothing; it must not pull the tile out of the
    // other list.
    EXPECT_EQ(shown.erase(made[0]), 0u);
    EXPECT_EQ(shown.size(), 5u);

    std::set<c_Tile*> met;
    for (auto it = shown.begin(); it != shown.end();) {
        met.insert(*it);
        // erase returns the next position, so the walk goes on from there. Stepping from an
        // iterator whose tile has just been unlisted would lose the way.
        it = (*it == made[1] || *it == made[4]) ? shown.erase(it) : std::next(it);
    }
    EXPECT_EQ(met, (std::set<c_Tile*>{made[1], made[2], made[3], made[4], made[5]}));
    EXPECT_EQ(shown.size(), 3u);
    for (c_Tile* t : shown) EXPECT_EQ(shown.count(t), 1u);

    // Drops the only reference, which deletes the tile. From here on made[3] dangles, so it is
    // left out of the later checks and of the final releases.
    made[3]->release();
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.count(made[2]) + shown.count(made[5]), 2u);
    shown.clear();
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(other.insert(made[2]));  // cleared tiles can be listed again
    for (c_Tile* t : {made[0], made[1], made[2], made[4], made[5]}) t->release();
    // The tiles in `other` were deleted and not erased, so an empty list shows that their
    // destruction unlisted them.
    EXPECT_TRUE(other.empty());
}
