// Condition tiles swapped into the grid, the queries about them, and the grid edits.
#include <algorithm>

#include "MapFixture.h"

namespace {

// Joins a tile's condition ids with commas in stored order, so a comparison such as "5,3" checks
// the order as well as the content. A tile without condition data gives an empty string.
std::string conditions(const c_Tile* t) {
    std::string s;
    if (!t->m_ConditionData) return s;
    for (int16_t c : t->m_ConditionData->m_Conditions) s += (s.empty() ? "" : ",") + std::to_string(c);
    return s;
}

}  // namespace

// Which condition tiles a call applies: the base cell (1, 0) shows the image of the tile applied.
TEST_F(MapTest, ConditionTilesMatchByConditionObjectAndButton) {
    // One condition tile per cell, so each position in a row's result string answers for exactly
    // one tile. Repeating the condition attribute makes a tile depend on several ids: tile_204
    // needs both 13 and 14.
    const std::string conds =
        "<conditions>"
        "<tile name=\"tile_201\" posX=\"0\" posY=\"0\" condition=\"10\"/>"
        "<tile name=\"tile_202\" posX=\"1\" posY=\"0\" condition=\"11\" object=\"7\"/>"
        "<tile name=\"tile_203\" posX=\"2\" posY=\"0\" condition=\"12\" object=\"7\" Button=\"\"/>"
        "<tile name=\"tile_204\" posX=\"3\" posY=\"0\" condition=\"13\" condition=\"14\"/>"
        "<tile name=\"tile_205\" posX=\"4\" posY=\"0\" condition=\"1200\"/>"
        "<tile name=\"tile_206\" posX=\"5\" posY=\"0\" condition=\"15\" condition=\"1300\"/>"
        "</conditions>";
    struct Row {
        const char* what;
        // Ids set on the user before the call.
        std::vector<int> set;
        // Arguments of the call. -1 as condition means every set condition, and -1 as object means
        // no filter by object.
        int condition, object;
        const char* cells;  // per cell 0..5: '1' applied, '.' not
    };
    // An id named in the call counts as met even while its flag is clear, but a tile of several
    // conditions needs all its flags set. Asking for 10 with 13 and 14 set therefore gives
    // "1..1..": tile_201 is asked for by name, and tile_204 comes along because it is complete.
    // With only 13 set, asking for 13 changes nothing, since 14 is still clear.
    const Row rows[] = {
        {"nothing set, every condition", {}, -1, -1, "......"},
        {"a clear condition asked for", {}, 10, -1, "1....."},
        {"a set condition, every one", {10}, -1, -1, "1....."},
        {"any object", {11}, 11, -1, ".1...."},
        {"the tile's object", {}, 11, 7, ".1...."},
        {"another object", {}, 11, 8, "......"},
        {"a button takes any object", {}, 12, 8, "..1..."},
        {"several, one clear", {13}, 13, -1, "......"},
        {"several, all set, asked by one", {13, 14}, 14, -1, "...1.."},
        {"several, all set, asked by another", {13, 14}, 10, -1, "1..1.."},
        {"several, all set, every one", {13, 14}, -1, -1, "...1.."},
        {"an id of 1000 or more asked for", {}, 1200, -1, "....1."},
        {"an id of 1000 or more counts as never set", {15}, -1, -1, "......"},
    };
    for (const Row& r : rows) {
        // The user outlives the rows, so flags set by an earlier row must be wiped or they would
        // apply tiles in this one.
        for (int c = 0; c < 1000; ++c) user->m_BigData.m_Conditions[c] = 0;
        c_Map* m = build(grid(6, 1, conds));
        // Set after the build on purpose: building a map applies the conditions that are already
        // set, and here the explicit call below has to be what changes the cells.
        for (int c : r.set) user->SetCondition(c, true);
        const bool applied = m->SetConditionsTiles(r.condition, r.object, true);
        std::string cells;
        // The base cells carry image number 100 and the condition tiles 201 to 206, so any other
        // number than 100 means a tile was applied.
        for (int c = 0; c < 6; ++c) cells += m->TileAt(c, 0)->m_TileNumber == 100 ? '.' : '1';
        EXPECT_EQ(cells, r.cells) << r.what;
        // The return value tells whether at least one tile was applied.
        EXPECT_EQ(applied, std::string(r.cells) != "......") << r.what;
    }
}

// What a base cell takes from the condition tile applied to it.
TEST_F(MapTest, AppliedConditionTileCopiesItsCellState) {
    // The transition in the map below leads to this map, so it is written first.
    writeMap("mainmap", grid(1, 1));
    // Tile 78 carries nearly all the attributes and shares its cell with a transition, so the test
    // can tell what is copied from what the cell had. The other three tiles each isolate one case:
    // a door, a tile with damage alone, and a layer-2 tile.
    const std::string text = grid(
        4, 2,
        "<conditions>"
        "<tile name=\"tile_78\" posX=\"1\" posY=\"0\" condition=\"20\" object=\"115\" removecondition=\"21\" "
        "GiveItem=\"150\" Amount=\"5\" Explosion=\"\" ExplosionType=\"2\" spell=\"4\" Button=\"\" StepOver=\"\" "
        "block=\"5\" Sleep=\"\" nomonster=\"1\" AcceptCondition=\"22\" WorkbenchTool=\"1\" bbL=\"8\" "
        "nocrossnorth=\"\" fulltop=\"\" DoT=\"6\" DoTAnimation=\"3\"/>"
        "<tile name=\"tile_1460\" posX=\"2\" posY=\"0\" condition=\"23\" MustKeepVisible=\"\"/>"
        "<tile name=\"tile_81\" posX=\"3\" posY=\"0\" condition=\"24\" DoT=\"9\"/>"
        "<tile name=\"tile_90\" posX=\"0\" posY=\"1\" condition=\"25\" layer2=\"\" object=\"3\" AcceptCondition=\"26\"/>"
        "</conditions>"
        "<transitions><transition x=\"1\" y=\"0\" name=\"mainmap\" RequirementLevel=\"4\" condition=\"27\"/></transitions>",
        "", 100);
    c_Map* m = build(text);
    c_Tile* b = m->TileAt(1, 0);
    ASSERT_TRUE(b->m_SpecialInfo && b->m_SpecialInfo->m_RequirementBadge);
    EXPECT_FALSE(b->m_SpecialInfo->m_RequirementBadge->isVisible());  // its condition is clear
    // These are the ids of the four condition tiles. 21, 22, 26 and 27 stay clear, as they appear
    // only as removed, accepted or transition conditions.
    for (int c : {20, 23, 24, 25}) user->SetCondition(c, true);
    ASSERT_TRUE(m->SetConditionsTiles(-1, -1, true));

    EXPECT_EQ(b->m_TileNumber, 78);
    EXPECT_EQ(b->m_ImageName, "78");
    EXPECT_EQ(b->getName(), "tile_78");
    EXPECT_EQ(b->block, 5);
    // Both values must change together: the NPC tests expect block to equal m_FileBlock once an
    // NPC is hidden, so a stale m_FileBlock would bring back the old blocking.
    EXPECT_EQ(b->m_FileBlock, 5);
    EXPECT_TRUE(b->Sleep);
    EXPECT_TRUE(b->nomonster);
    EXPECT_FALSE(b->nocrossnorth);  // walls are not a condition tile's attribute
    EXPECT_EQ(b->getGlobalZOrder(), 1.0f);
    EXPECT_EQ(b->m_AnimDuration, 2.0f);
    // The badge shows now although condition 27 is still clear; applying the tile is what made it
    // visible.
    EXPECT_TRUE(b->m_SpecialInfo->m_RequirementBadge->isVisible());
    const s_ConditionData* d = b->m_ConditionData;
    ASSERT_TRUE(d);
    // The list holds the tile's own condition. The removed id 21 and the accepted id 22 are kept
    // in fields of their own.
    EXPECT_EQ(conditions(b), "20");
    EXPECT_EQ(d->object, 115);
    EXPECT_EQ(d->removecondition, 21);
    EXPECT_EQ(d->GiveItem, 150);
    EXPECT_EQ(d->Amount, 5);
    EXPECT_EQ(d->spell, 4);
    EXPECT_TRUE(d->Button);
    EXPECT_TRUE(d->StepOver);
    // The accepted condition and the bench live in the special info, not in the condition data.
    EXPECT_EQ(b->m_SpecialInfo->AcceptCondition, 22);
    EXPECT_EQ(b->m_SpecialInfo->WorkbenchTool, 1);
    EXPECT_TRUE(b->DoT);
    EXPECT_EQ(b->m_SpecialInfo->m_DotDamage, 6);
    ASSERT_TRUE(b->m_SpecialInfo->m_DotSprite);
    EXPECT_EQ(b->m_SpecialInfo->m_DotSprite->m_ImageName, "dot_3");
    EXPECT_TRUE(b->m_HasCustomBox);
    // Only bbL is given, so one inset is 8 and the other three are 0. The expected box comes from
    // the same helper, so this checks which insets arrive, not the arithmetic.
    EXPECT_EQ(b->m_BoundingBox, c_ObjectList::ShrunkBox(64, 1, 8, 0, 0, 0));

    // A door image plays once, slower; a MustKeepVisible tile is attached at once.
    c_Tile* door = m->TileAt(2, 0);
    EXPECT_FALSE(door->m_AnimLoop);
    EXPECT_EQ(door->m_AnimDuration, 1.5f);
    EXPECT_TRUE(door->MustKeepVisible);
    EXPECT_EQ(door->getParent(), m->m_TileLayer);
    // Being attached and being listed go together; a tile that has one without the other would
    // break the culling.
    EXPECT_EQ(m->m_DisplayedTiles.count(door), 1u);
    // The condition tile has no special info of its own beyond its damage: the cell loses its
    // accepted condition and bench.
    c_Tile* plain = m->TileAt(3, 0);
    EXPECT_TRUE(plain->DoT);
    EXPECT_EQ(plain->m_SpecialInfo->m_DotDamage, 9);
    EXPECT_EQ(plain->m_SpecialInfo->AcceptCondition, -1);
    EXPECT_EQ(plain->m_SpecialInfo->WorkbenchTool, -1);

    // The layer-2 variant makes the cell's layer-2 tile.
    c_Tile* upper = m->GetTileLayer2(0, 1);
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->m_ImageName, "90");
    EXPECT_EQ(upper->m_TileNumber, 90);
    EXPECT_EQ(upper->getGlobalZOrder(), 0.4f);
    EXPECT_EQ(upper->m_PosX, 0);
    EXPECT_EQ(upper->m_PosY, 1);
    EXPECT_EQ(conditions(upper), "25");
    EXPECT_EQ(upper->m_ConditionData->object, 3);
    EXPECT_EQ(upper->m_SpecialInfo->AcceptCondition, 26);
    // The base tile under the layer-2 variant keeps its image.
    EXPECT_EQ(m->TileAt(0, 1)->m_TileNumber, 100);
}

TEST_F(MapTest, RepeatedPassesNeitherGrowListsNorChangeTheResult) {
    const std::string conds =
        "<conditions>"
        "<tile name=\"tile_301\" posX=\"0\" posY=\"0\" condition=\"3\" condition=\"7\"/>"
        "<tile name=\"tile_302\" posX=\"0\" posY=\"0\" condition=\"5\"/>"
        "<tile name=\"tile_303\" posX=\"1\" posY=\"0\" condition=\"9\"/>"
        "<tile name=\"tile_304\" posX=\"1\" posY=\"0\" condition=\"3\" condition=\"5\"/>"
        "<tile name=\"tile_305\" posX=\"2\" posY=\"0\" condition=\"4\" condition=\"5\" layer2=\"\"/>"
        "</conditions>";
    // Set before the build, so the build itself makes the first pass. The order of these calls
    // does not matter, since tiles are applied by id.
    for (int c : {3, 5, 7, 9, 4}) user->SetCondition(c, true);
    c_Map* m = build(grid(3, 1, conds));
    // Applied in id order, a tile of several conditions last at the last set id: cell 0 ends with
    // the tile of 3 and 7 (after 5's), cell 1 with the one of 3 and 5 (listed after 9's).
    EXPECT_EQ(m->TileAt(0, 0)->m_TileNumber, 301);
    EXPECT_EQ(m->TileAt(1, 0)->m_TileNumber, 304);
    const std::string lists[] = {conditions(m->TileAt(0, 0)), conditions(m->TileAt(1, 0)),
                                 conditions(m->GetTileLayer2(2, 0))};
    // Ids gather from every tile applied to the cell, the last one applied at the end. A tile of
    // several conditions adds just its first id: tile_301 has 3 and 7, yet 7 is absent. In the
    // same way tile_304 adds 3 without 5, and tile_305 adds 4 without 5.
    EXPECT_EQ(lists[0], "5,3");
    EXPECT_EQ(lists[1], "9,3");
    EXPECT_EQ(lists[2], "4");
    // The call still returns true when the cells already show the right tiles: it reports a tile
    // applied, not a change.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(m->SetConditionsTiles(-1, -1, false));
    EXPECT_EQ(conditions(m->TileAt(0, 0)), lists[0]);
    EXPECT_EQ(conditions(m->TileAt(1, 0)), lists[1]);
    EXPECT_EQ(conditions(m->GetTileLayer2(2, 0)), lists[2]);
    EXPECT_EQ(m->TileAt(0, 0)->m_TileNumber, 301);
    EXPECT_EQ(m->TileAt(1, 0)->m_TileNumber, 304);
}

TEST_F(MapTest, ReplaceTileReappliesTheSetConditions) {
    c_Map* m = build(grid(3, 1, "<conditions><tile name=\"tile_55\" posX=\"1\" posY=\"0\" condition=\"40\"/>"
                                "</conditions>"));
    // This cell has no condition tile, so the new image stays. The tile number and the node name
    // are both derived from the image name.
    m->ReplaceTile(2, 0, "777", 0.5f);
    EXPECT_EQ(m->TileAt(2, 0)->m_TileNumber, 777);
    EXPECT_EQ(m->TileAt(2, 0)->getName(), "tile_777");
    EXPECT_EQ(m->TileAt(2, 0)->m_AnimDuration, 0.5f);
    user->SetCondition(40, true);
    m->ReplaceTile(1, 0, "778", 1);
    EXPECT_EQ(m->TileAt(1, 0)->m_TileNumber, 55);  // the condition tile wins
    // Cells outside the grid are left alone.
    m->ReplaceTile(3, 0, "1", 1);
    // The grid is 3 by 1, so these are the nearest cells beyond its edges. There is nothing to
    // compare; the calls just have to return.
    m->ReplaceTile(-1, 0, "1", 1);
    m->ReplaceTile(0, 1, "1", 1);
}

TEST_F(MapTest, ConditionQueriesOfTheFacedCell) {
    const std::string conds =
        "<conditions>"
        "<tile name=\"tile_1\" posX=\"2\" posY=\"1\" condition=\"60\" object=\"115\"/>"
        "<tile name=\"tile_2\" posX=\"1\" posY=\"2\" condition=\"61\" spell=\"4\"/>"
        "<tile name=\"tile_3\" posX=\"1\" posY=\"0\" condition=\"1500\" object=\"9\"/>"
        "<tile name=\"tile_4\" posX=\"0\" posY=\"0\" condition=\"62\"/>"
        "<tile name=\"tile_5\" posX=\"0\" posY=\"0\" condition=\"63\" condition=\"62\"/>"
        "</conditions>";
    c_Map* m = build(grid(3, 3, conds));
    // The player stands in the middle of the 3 by 3 grid, so each direction faces a cell inside
    // it.
    player->m_PlayerPosX = 1;
    player->m_PlayerPosY = 1;
    struct Row {
        int direction, object, spell;
    };
    // Direction 1 faces (2, 1), 2 faces (1, 2) and 0 faces (1, 0). Direction 3 meets a cell
    // without a condition tile, and 7 is no direction at all; both give -1. The tile with id 1500
    // still answers, because an id that high does not count as set.
    const Row rows[] = {{1, 115, -1}, {2, -1, 4}, {0, 9, -1}, {3, -1, -1}, {7, -1, -1}};
    for (const Row& r : rows) {
        player->m_Direction = r.direction;
        EXPECT_EQ(m->GetConditionObject(), r.object) << r.direction;
        EXPECT_EQ(m->GetConditionSpell(), r.spell) << r.direction;
    }
    user->SetCondition(60, true);
    player->m_Direction = 1;
    // Once its condition is set, the tile no longer asks for its object.
    EXPECT_EQ(m->GetConditionObject(), -1);

    // The tile fed by an accepted condition, and the combined tile once all are set.
    c_Tile probe(m);
    EXPECT_EQ(m->GetConditionTile(&probe), nullptr);
    probe.SetAcceptCondition(62);
    // Tiles keep the order of the map text, so index 3 is tile_4. tile_5 lists 62 too, but the
    // earlier one is returned, even with 62 clear.
    EXPECT_EQ(m->GetConditionTile(&probe), m->m_ConditionTiles[3]);
    EXPECT_EQ(m->GetConditionTileWithAllCompleted(62), nullptr);
    user->SetCondition(62, true);
    user->SetCondition(63, true);
    // tile_4 also has 62 set, yet the result is tile_5, the one that combines 62 with 63.
    EXPECT_EQ(m->GetConditionTileWithAllCompleted(62), m->m_ConditionTiles[4]);
    EXPECT_EQ(m->GetConditionTileWithAllCompleted(61), nullptr);
}

TEST_F(MapTest, GridEditsCheckTheirCells) {
    c_ObjectList* stone = addObject(5, "stone");
    // The last two arguments place the upper part relative to the object: one row up here, one
    // column to the right for the next object.
    c_ObjectList* tree = addObject(6, "tree", 0, -1);
    c_ObjectList* wide = addObject(7, "wide", 1, 0);
    c_Map* m = build(grid(3, 3));
    for (auto [c, r] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 3}, {200, 200}}) {
        EXPECT_EQ(m->CreateTileLayer2(c, r, "9"), nullptr);
        EXPECT_EQ(m->GetTileLayer2(c, r), nullptr);
        m->RemoveTile2(c, r);
        EXPECT_EQ(m->CreateNewObject(nullptr, stone, c, r, 1), nullptr);
    }

    // An object fades in on its cell.
    c_MapObject* o = m->CreateNewObject(nullptr, stone, 1, 1, 3);
    ASSERT_TRUE(o);
    EXPECT_EQ(m->TileAt(1, 1)->m_Object, o);
    EXPECT_EQ(o->getParent(), m->TileAt(1, 1));
    EXPECT_EQ(o->GetOpacity(), 0);
    EXPECT_EQ(o->m_ImageName, "stone");  // no heap image for 3 exists
    o->update(0.2f);
    EXPECT_GT(o->GetOpacity(), 0.4f);
    // After 1.2 seconds in total the opacity rests at exactly 1 and does not run past it.
    o->update(1);
    EXPECT_EQ(o->GetOpacity(), 1);
    // A cell holds one object.
    EXPECT_EQ(m->CreateNewObject(nullptr, stone, 1, 1, 1), nullptr);
    EXPECT_EQ(m->TileAt(1, 1)->m_Object, o);

    // An upper part one row up, attached at once; none above the first row.
    c_MapObject* t = m->CreateNewObject(nullptr, tree, 2, 1, 1);
    ASSERT_TRUE(t);
    c_Tile* upper = m->GetTileLayer2(2, 0);
    ASSERT_TRUE(upper);
    // The upper part needs a layer-2 tile to hang on, so a transparent one is made; its object is
    // drawn at 0.45, just above the 0.4 of layer-2 tiles.
    EXPECT_EQ(upper->m_ImageName, "item_transparent");
    EXPECT_EQ(upper->getParent(), m->m_SecondLayer);
    EXPECT_EQ(m->m_DisplayedLayer2.count(upper), 1u);
    ASSERT_TRUE(upper->m_Object);
    EXPECT_EQ(upper->m_Object->m_ImageName, "tree_oy");
    EXPECT_EQ(upper->m_Object->getGlobalZOrder(), 0.45f);
    // The object itself is still created when its upper part would fall outside the grid; only
    // that part is left out.
    EXPECT_TRUE(m->CreateNewObject(nullptr, tree, 0, 0, 1));
    EXPECT_EQ(m->GetTileLayer2(0, -1), nullptr);
    EXPECT_TRUE(m->CreateNewObject(nullptr, wide, 2, 2, 1));  // the upper part would lie at column 3
    EXPECT_EQ(m->GetTileLayer2(2, 2), nullptr);

    // Removing a layer-2 tile takes its object with it.
    m->RemoveTile2(2, 0);
    EXPECT_EQ(m->GetTileLayer2(2, 0), nullptr);
    // The tile is gone: the list no longer holds it (asked by address, as the tile is not there).
    EXPECT_EQ(std::find(m->m_DisplayedLayer2.begin(), m->m_DisplayedLayer2.end(), upper), m->m_DisplayedLayer2.end());

    // A new layer-2 tile replaces the old, unattached.
    c_Tile* a = m->CreateTileLayer2(0, 2, "41");
    c_Tile* b = m->CreateTileLayer2(0, 2, "42");
    // Only the pointer is compared, since the second call has already replaced the tile it names.
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(m->GetTileLayer2(0, 2), b);
    EXPECT_EQ(b->m_ImageName, "42");
    // Unlike the tile made for an upper part, this one waits for ReloadTiles to attach it when it
    // comes into view.
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(b->getGlobalZOrder(), 0.4f);
}

TEST_F(MapTest, DisappearingObjectsFloatOnTheSecondLayer) {
    c_ObjectList* berry = addObject(8, "berry");
    berry->ResourceIcon = "berry_icon";
    c_Map* m = build(grid(2, 2));
    // Created without a cell, so no tile holds it; the animation puts it on the second layer.
    c_MapObject* o = m->CreateNewObject(nullptr, berry, 1);
    m->CreateDisapearAnimation(1, 1, o);
    ASSERT_EQ(m->m_PickUps.size(), 1u);
    EXPECT_EQ(o->getParent(), m->m_SecondLayer);
    EXPECT_EQ(o->m_ImageName, "berry_icon");
    EXPECT_EQ(o->m_Life, 1.0f);
    EXPECT_FALSE(o->isVisible());
    EXPECT_EQ(o->getGlobalZOrder(), 1.01f);
    // An object of no catalogued type ends at once.
    c_ObjectList stray(999);
    m->CreateDisapearAnimation(0, 0, m->CreateNewObject(nullptr, &stray, 1));
    // The count stays at the berry's one entry.
    EXPECT_EQ(m->m_PickUps.size(), 1u);
    m->SetActive(true, false);
    // 1.5 seconds exceed the berry's life of 1.0, so a single update ends it and empties the list.
    m->update(1.5f);
    EXPECT_TRUE(m->m_PickUps.empty());
}
