// The map's frame update and the animations it owns, and the questions other parts put to it.
#include <cmath>

#include "MapRunFixture.h"
#include "core/c_FrameworkLinks.h"

namespace {

// Stands in for a device with a keyboard. The movement-origin test installs it through setCurrent
// as a local variable, so the pointer has to be cleared before that variable goes out of scope.
class KeyboardLinks : public c_FrameworkLinks {
public:
    bool HasKeyboard() override { return true; }
};

}  // namespace

// Helpers shared by the map tests below, FishTest and BalloonTest included: they register
// catalogue records, start floating animations and look for nodes on a layer. The maps come from
// currentMap, which also makes them active and current.
class MapUpdateTest : public MapRunTest {
protected:
    // The record comes from addObject and is then adjusted in place, so a test may go on changing
    // the returned pointer (Max, block, GiveItem) before the map uses it.
    c_ObjectList* object(int id, const char* resource, int type, bool special = false) {
        c_ObjectList* o = addObject(id, resource);
        o->Type = type;
        o->special = special;
        return o;
    }
    // A floating animation of `amount` of the object from (5, 5).
    c_MapObject* flying(c_Map* m, c_ObjectList* type, int amount, bool special, bool stay) {
        // The object is made first and then handed to the animation, which puts it in m_PickUps.
        // The returned pointer is good only while the object is still in that list, so callers
        // look at the list after an update before they touch it.
        c_MapObject* o = m->CreateNewObject(nullptr, type, amount);
        m->CreatePickUpAnimation(5, 5, o, amount, special, 0, 0, -1, stay);
        return o;
    }
    void dropObjects() {
        // The records are deleted before the map is cleared, so between the two lines the
        // catalogue holds dangling pointers and nothing may look into it. Call this when no
        // floating object is left that could still use its record.
        for (auto& [id, o] : game->m_Objects) delete o;
        game->m_Objects.clear();
    }
    // Compares addresses among the direct children and never dereferences the node; a node deeper
    // in the tree is not found.
    static bool onLayer(const c_Sprite* layer, const vx::Node* node) {
        const auto& kids = layer->getChildren();
        return std::find(kids.begin(), kids.end(), node) != kids.end();
    }
};

// ---- the camera --------------------------------------------------------------------------

// The root layer keeps the map's edge at the screen's edge and centres a map smaller than the
// screen; a map exactly as wide as the screen is clamped.
TEST_F(MapUpdateTest, TheCameraClampsAtTheMapEdges) {
    struct Row {
        const char* what;
        int cols, rows, column, row;
        float x, y;
    };
    // With 64-point tiles on 1280 x 720, an unclamped layer sits at 640 - 64 * column and 360 + 60
    // - 64 * row: cell (30, 20) gives -1280 and -860. The left and top clamp is half a tile, 32.
    // The right clamp is 1280 - 59 * 64 - 32 = -2528. A 10-column map is centred at (1280 - 640) /
    // 2 + 32 = 352. At 20 columns both clamps give 32, so the column makes no difference.
    const Row rowsTable[] = {
        {"wider, left and top", 60, 40, 0, 0, 32, 32},
        {"wider, centre", 60, 40, 30, 20, -1280, -860},
        {"wider, right and bottom", 60, 40, 59, 39, -2528, -1808},
        {"as wide, left", 20, 40, 0, 20, 32, -860},
        {"as wide, centre", 20, 40, 10, 20, 32, -860},
        {"as wide, right", 20, 40, 19, 20, 32, -860},
        {"smaller, left", 10, 5, 0, 0, 352, 232},
        {"smaller, centre", 10, 5, 5, 2, 352, 232},
        {"smaller, right", 10, 5, 9, 4, 352, 232},
    };
    for (const Row& r : rowsTable) {
        c_Map* m = currentMap(r.cols, r.rows, 150);
        at(r.column, r.row);
        m->update(1.0f / 60);
        EXPECT_EQ(m->m_RootLayer->getPositionX(), r.x) << r.what;
        EXPECT_EQ(m->m_RootLayer->getPositionY(), r.y) << r.what;
    }
}

// The same clamps on the three screens at both game scales: the edge tile's centre half a tile in
// from the screen's edge, the player a little below the middle (60 points a scale), a small map
// centred on either axis.
TEST_F(MapUpdateTest, TheCameraClampsOnEveryScreenAtBothScales) {
    struct Row {
        int w, h, scale;
        float topLeft;      // both axes
        float midX, midY;   // the player on (30, 20) of 60 x 40
        float endX, endY;   // on (59, 39)
        float smallX, smallY;  // anywhere on an 8 x 4 map
    };
    // At scale 2 a tile is 128 points and the player's offset below the middle is 120. On 1280 x
    // 720, cell (30, 20) gives 640 - 3840 = -3200 and 360 + 120 - 2560 = -2080; column 59 gives
    // 1280 - 7552 - 64 = -6336. The 8 x 4 map is then 1024 x 512, still smaller than the screen,
    // and is centred at 128 + 64 = 192 and 104 + 64 = 168.
    const Row rowsTable[] = {
        {1280, 720, 1, 32, -1280, -860, -2528, -1808, 416, 264},
        {1280, 720, 2, 64, -3200, -2080, -6336, -4336, 192, 168},
        {1920, 1080, 1, 32, -960, -680, -1888, -1448, 736, 444},
        {1920, 1080, 2, 64, -2880, -1900, -5696, -3976, 512, 348},
        {2560, 1440, 1, 32, -640, -500, -1248, -1088, 1056, 624},
        {2560, 1440, 2, 64, -2560, -1720, -5056, -3616, 832, 528},
    };
    for (const Row& r : rowsTable) {
        // The screen size and scale are globals, so they are set before the row's maps are built
        // and updated.
        screen(r.w, r.h, 64, r.scale);
        const std::string what = std::to_string(r.w) + "x" + std::to_string(r.h) + " at scale " + std::to_string(r.scale);
        struct Spot {
            int cols, rows, column, row;
            float x, y;
        };
        // The small map is tried from two opposite corners with the same expected position: once a
        // map is centred, the player's cell must not move it.
        for (const Spot& s : {Spot{60, 40, 0, 0, r.topLeft, r.topLeft}, Spot{60, 40, 30, 20, r.midX, r.midY},
                              Spot{60, 40, 59, 39, r.endX, r.endY}, Spot{8, 4, 0, 0, r.smallX, r.smallY},
                              Spot{8, 4, 7, 3, r.smallX, r.smallY}}) {
            c_Map* m = currentMap(s.cols, s.rows, 150);
            at(s.column, s.row);
            m->update(1.0f / 60);
            EXPECT_EQ(m->m_RootLayer->getPositionX(), s.x) << what << " on " << s.column << "," << s.row;
            EXPECT_EQ(m->m_RootLayer->getPositionY(), s.y) << what << " on " << s.column << "," << s.row;
        }
    }
}

// On a device with a keyboard the movement origin follows the player's place on the screen, taken
// before the camera is clamped.
TEST_F(MapUpdateTest, TheMovementOriginFollowsThePlayerOnKeyboardDevices) {
    // The fixture's TearDown deletes this interface, so the test leaves it in place.
    game->m_MainInterface = new c_MainInterface("interface");
    c_Map* m = currentMap(60, 40, 150);
    at(0, 20);
    m->update(1.0f / 60);
    // Without a keyboard the update leaves the origin at 0. This is checked before the keyboard
    // links are installed, since the later updates write it.
    EXPECT_EQ(game->m_MainInterface->m_MoveOriginX, 0);
    KeyboardLinks keys;
    c_FrameworkLinks::setCurrent(&keys);
    // The cells at the left edge, in the middle and at the bottom right corner must all give 640
    // and 330. An origin taken after the clamp would differ at the edges, where the layer no
    // longer keeps the player in the middle of the screen.
    for (std::pair<int, int> cell : {std::pair{0, 20}, {30, 20}, {59, 39}}) {
        at(cell.first, cell.second);
        m->update(1.0f / 60);
        EXPECT_EQ(game->m_MainInterface->m_MoveOriginX, 640) << cell.first;
        EXPECT_EQ(game->m_MainInterface->m_MoveOriginY, 360 + 60 - 90) << cell.first;
    }
    c_FrameworkLinks::setCurrent(nullptr);
}

// ---- floating objects ----------------------------------------------------------------------

// At 60 frames a second: an ordinary pick-up rises a point a frame, fades over its last second with
// its label, and is gone with its life, from the list and from the layer.
TEST_F(MapUpdateTest, AnOrdinaryPickUpRisesFadesAndEnds) {
    c_Map* m = currentMap(20, 20, 150);
    at(10, 10);
    // Cell (5, 5) puts the object at x = 5 * 64 = 320 and y = 5 * 64 - 32 = 288. It starts hidden
    // and is first shown by an update, which is why visibility is checked both here and in the
    // loop.
    c_MapObject* o = flying(m, object(10, "gem", 4), 3, false, false);
    ASSERT_EQ(m->m_PickUps.size(), 1u);
    EXPECT_TRUE(onLayer(m->m_SecondLayer, o));
    EXPECT_FALSE(o->isVisible());
    EXPECT_EQ(o->m_Life, 1.2f);
    EXPECT_EQ(o->getPositionX(), 320);
    EXPECT_EQ(o->getPositionY(), 288);
    EXPECT_EQ(o->getGlobalZOrder(), 1.01f);
    ASSERT_NE(o->m_Label, nullptr);
    EXPECT_EQ(o->m_Label->getString(), "X 3");

    float y = o->getPositionY(), opacity = o->GetOpacity();
    int frame = 0;
    while (!m->m_PickUps.empty() && frame < 200) {
        m->update(1.0f / 60);
        ++frame;
        // The update that ends the life also takes the object off the list and the layer, so the
        // loop leaves before reading it again.
        if (m->m_PickUps.empty()) break;
        EXPECT_TRUE(o->isVisible());
        EXPECT_EQ(o->getPositionY(), y - 1) << frame;
        y = o->getPositionY();
        // A life of 1.2 s leaves about 12 frames at full opacity before the last second begins.
        // From there the opacity must fall in every frame, and the label must match it.
        if (o->m_Life > 1.0f) {
            EXPECT_EQ(o->GetOpacity(), 1) << frame;
        }
        if (o->m_Life <= 1.0f) {
            EXPECT_LT(o->GetOpacity(), opacity) << frame;
        }
        EXPECT_EQ(o->m_Label->getOpacity(), o->getOpacity()) << frame;
        opacity = o->GetOpacity();
    }
    // 1.2 s at 60 frames a second is 72 frames; one frame either way allows for rounding in the
    // summed float steps.
    EXPECT_GE(frame, 71);
    EXPECT_LE(frame, 73);
    EXPECT_TRUE(m->m_PickUps.empty());
    for (vx::Node* n : m->m_SecondLayer->getChildren()) EXPECT_EQ(dynamic_cast<c_MapObject*>(n), nullptr);
}

// Which floating animations carry the amount label.
TEST_F(MapUpdateTest, TheAmountLabelRules) {
    struct Row {
        int id, type, amount;
        bool label;
    };
    // Object 25 shows its amount even for a single item, with type 4 as well as 21. The other rows
    // show it for more than one item of types 4 and 0, while types 21 and 6 stay without a label
    // even for five.
    const Row rows[] = {{25, 4, 1, true}, {25, 21, 1, true}, {10, 4, 2, true}, {10, 4, 1, false},
                        {11, 21, 5, false}, {12, 6, 5, false}, {13, 0, 40, true}};
    c_Map* m = currentMap(20, 20, 150);
    at(10, 10);
    for (const Row& r : rows) {
        // Ids 25 and 10 come up twice, so an existing record is used again and its type
        // overwritten instead of registering the id a second time.
        c_ObjectList* type = game->m_Objects.count(r.id) ? game->m_Objects.find(r.id)->second : object(r.id, "x", r.type);
        type->Type = r.type;
        c_MapObject* o = flying(m, type, r.amount, false, false);
        EXPECT_EQ(o->m_Label != nullptr, r.label) << r.id << " type " << r.type << " x" << r.amount;
    }
}

// A special find hovers above the player at full opacity for 1.8 s, then gives what it stands for.
TEST_F(MapUpdateTest, ASpecialFindHoversAboveThePlayerThenEnds) {
    c_Map* m = currentMap(20, 20, 150);
    at(10, 10);
    c_ObjectList* find = object(40, "idol", 4);
    // The cell (5, 5) passed by flying has no effect on a special find: it is placed from the
    // player at (10, 10), whose pixel position is (640, 640), giving 605 and 546.
    c_MapObject* o = flying(m, find, 2, true, false);
    EXPECT_EQ(o->m_Life, 1.8f);
    EXPECT_EQ(o->getPositionX(), 640 - 35);
    EXPECT_EQ(o->getPositionY(), 640 - 64 - 30);
    EXPECT_EQ(o->getScale(), 2.0f);
    EXPECT_EQ(player->m_CurrentAnimation, "Obtient_Devant");
    const float y = o->getPositionY();
    // 1.8 s is 108 frames. The first 100 must leave height and opacity untouched, and the next 10
    // carry it past its end.
    for (int i = 0; i < 100; ++i) {
        m->update(1.0f / 60);
        EXPECT_EQ(o->getPositionY(), y);
        EXPECT_EQ(o->GetOpacity(), 1);
    }
    frames(m, 10, 1.0f / 60);
    EXPECT_TRUE(m->m_PickUps.empty());
    EXPECT_EQ(player->m_CurrentAnimation, "Arret_Devant");
    const auto tutorial31 = std::find(calls.begin(), calls.end(), "tutorial 31 40 -");
    const auto tutorial30 = std::find(calls.begin(), calls.end(), "tutorial 30 40 -");
    EXPECT_NE(tutorial31, calls.end());
    EXPECT_LT(tutorial31, tutorial30);
}

// What the end of a special find does, by the record of what it gives.
TEST_F(MapUpdateTest, TheSpecialFindEndingTable) {
    struct Row {
        const char* what;
        int giveItem, type, damage, damRed, map;
        bool stay;
        const char* menu;  // pending screen "<name> <value> <value2>", or ""
        int extraDamage, extraDefense, recipe;
        const char* transit;
    };
    // A giveItem of -1 makes the find its own record; otherwise the record with that id decides
    // the ending. Several screens may be requested, but one request is held: damage 2 with damRed
    // 4 adds both bonuses and leaves "levelup 2 4", and object 298 replaces its bonus screen with
    // "levelup 4 0". On maps 88 and 90 a plain find sends the player to that map's entry in
    // m_MapEntrances.
    const Row rows[] = {
        {"attack bonus", -1, 24, 5, 0, 150, false, "levelup 1 5", 5, 0, -1, ""},
        {"defence bonus", -1, 24, 0, 3, 150, false, "levelup 2 3", 0, 3, -1, ""},
        {"both bonuses: the last push is the one shown", -1, 24, 2, 4, 150, false, "levelup 2 4", 2, 4, -1, ""},
        {"object 298 after its bonus", 298, 24, 6, 0, 150, false, "levelup 4 0", 6, 0, 72, ""},
        {"object 197", 197, 24, 0, 0, 150, false, "levelup 3 0", 0, 0, 65, ""},
        {"a plain find in a special room goes home", -1, 4, 0, 0, 88, false, "", 0, 0, -1, "transit mainmap 40 50 0.010"},
        {"a plain find elsewhere", -1, 4, 0, 0, 150, false, "", 0, 0, -1, ""},
        {"a missing given record counts as plain", 555, 24, 5, 0, 90, false, "", 0, 0, -1, "transit mainmap 41 51 0.010"},
        {"a find that stays has no ending", -1, 24, 5, 0, 150, true, "", 0, 0, -1, ""},
    };
    game->m_MapEntrances[88].PosX = 40;
    game->m_MapEntrances[88].PosY = 50;
    game->m_MapEntrances[90].PosX = 41;
    game->m_MapEntrances[90].PosY = 51;
    for (const Row& r : rows) {
        user->ExtraDamage = user->ExtraDefense = 0;
        user->m_BigData.m_RecipeLearned[72] = user->m_BigData.m_RecipeLearned[65] = 0;
        scenes->m_MenuRequested = false;
        calls.clear();
        clearSounds();
        c_Map* m = currentMap(20, 20, r.map);
        at(10, 10);
        // Every row registers object 60 again, so the catalogue is emptied first.
        dropObjects();
        c_ObjectList* find = object(60, "relic", r.giveItem == -1 ? r.type : 4);
        find->GiveItem = r.giveItem;
        // For 555 no record is registered, so the row's damage of 5 never reaches the game. The
        // find must then behave as a plain one and lead home from map 90 without a bonus.
        c_ObjectList* given = r.giveItem == -1 ? find : r.giveItem == 555 ? nullptr : object(r.giveItem, "gift", r.type);
        if (given) {
            given->Type = r.type;
            given->Damage = r.damage;
            given->DamRed = r.damRed;
        }
        c_MapObject* o = m->CreateNewObject(nullptr, find, 1);
        m->CreatePickUpAnimation(5, 5, o, 1, true, 0, 0, -1, r.stay);
        // 120 frames are 2 s, longer than the 1.8 s life of a special find. The assertion that
        // follows also ensures that no floating object is left when the records are deleted at the
        // end of the row.
        frames(m, 120, 1.0f / 60);
        ASSERT_TRUE(m->m_PickUps.empty()) << r.what;
        const std::string menu = scenes->m_MenuRequested ? scenes->m_MenuName + " " + std::to_string(scenes->m_MenuValue) +
                                                              " " + std::to_string(scenes->m_MenuValue2)
                                                        : "";
        EXPECT_EQ(menu, r.menu) << r.what;
        EXPECT_EQ(user->ExtraDamage, r.extraDamage) << r.what;
        EXPECT_EQ(user->ExtraDefense, r.extraDefense) << r.what;
        // The expected value is 1 for the row's own recipe and 0 for the other; -1 matches
        // neither, so both must stay 0.
        for (int recipe : {65, 72}) EXPECT_EQ(user->m_BigData.m_RecipeLearned[recipe], recipe == r.recipe) << r.what;
        EXPECT_EQ(game->m_NewRecipe, r.recipe != -1) << r.what;
        // Cleared by hand, because the flag would otherwise carry over into the next row's check.
        game->m_NewRecipe = false;
        const std::vector<std::string> expected = *r.transit ? std::vector<std::string>{r.transit} : std::vector<std::string>{};
        EXPECT_EQ(transits(), expected) << r.what;
        EXPECT_EQ(!sounds().empty(), *r.transit != 0) << r.what;
        dropObjects();
    }
}

// A heap's image by the number of items it stands for, the plain image when that picture is
// missing.
TEST_F(MapUpdateTest, AMapObjectsImageByItsAmount) {
    // No "ore_3" is registered, and an amount of 3 shows the plain image. The bands do not simply
    // climb: 11 and 15 use ore_15, 17 and 20 use ore_20, 22 and 25 go back to ore_15, and 26 and
    // above use ore_30.
    images({"ore", "ore_7", "ore_15", "ore_20", "ore_30"});
    c_ObjectList* ore = object(70, "ore", 4);
    const std::pair<int, const char*> rows[] = {{1, "ore"},     {7, "ore_7"},   {3, "ore"},     {0, "ore"},
                                                {11, "ore_15"}, {15, "ore_15"}, {17, "ore_20"}, {20, "ore_20"},
                                                {22, "ore_15"}, {25, "ore_15"}, {26, "ore_30"}, {40, "ore_30"}};
    for (const auto& [amount, image] : rows) {
        c_MapObject o(nullptr, ore, amount, nullptr);
        EXPECT_EQ(o.m_ImageName, image) << amount;
    }
    // A name given by the caller wins over the amount; 22 would otherwise give "ore_15".
    c_MapObject named(nullptr, ore, 22, "ore_oy");
    EXPECT_EQ(named.m_ImageName, "ore_oy");
}

// ---- damage numbers ----------------------------------------------------------------------------

// Whatever the frame rate, a number's opacity stops at 0 and its scale at 0; it lives one second.
TEST_F(MapUpdateTest, ADamageNumberAt30And60And144FramesASecond) {
    c_Map* m = currentMap(20, 20, 150);
    at(10, 10);
    for (int fps : {30, 60, 144}) {
        m->CreateDamageAnimation(100, 200, -12, false);
        ASSERT_EQ(m->m_DamageLabels.size(), 1u);
        c_DamageLabel* l = m->m_DamageLabels.front();
        EXPECT_EQ(l->getString(), "-12");
        EXPECT_EQ(l->getPosition().x, 100);
        // The height passed in is negated and 60 is added, so 200 becomes -140. From there the
        // number climbs by 3 a frame at every frame rate, because the movement counts frames and
        // not seconds.
        EXPECT_EQ(l->getPosition().y, 60 - 200);
        EXPECT_EQ(l->getColor(), vx::Color3B(250, 60, 60));
        EXPECT_EQ(l->getGlobalZOrder(), 1.01f);
        EXPECT_TRUE(l->isShadowEnabled());
        EXPECT_TRUE(onLayer(m->m_SecondLayer, l));
        const float dt = 1.0f / static_cast<float>(fps);
        int opacity = 255, frame = 0;
        float y = l->getPosition().y;
        bool reachedZero = false;
        while (!m->m_DamageLabels.empty() && frame < 400) {
            m->update(dt);
            ++frame;
            if (m->m_DamageLabels.empty()) break;
            // Opacity may never rise from one frame to the next. A fade that ran below 0 and
            // wrapped round would show up here as a jump upwards.
            EXPECT_LE(l->getOpacity(), opacity) << fps << " fps, frame " << frame;
            EXPECT_GE(l->getScale(), 0) << fps << " fps, frame " << frame;
            EXPECT_EQ(l->getPosition().y, y + 3) << fps;
            if (reachedZero) {
                EXPECT_EQ(l->getOpacity(), 0) << fps;
            }
            reachedZero = l->getOpacity() == 0;
            opacity = l->getOpacity();
            y = l->getPosition().y;
        }
        EXPECT_GE(frame, fps - 1) << fps;
        EXPECT_LE(frame, fps + 1) << fps;
        // The fade also goes by frames while the life goes by seconds. The 144 frames at the
        // highest rate are enough to reach 0 before the number is removed; 30 or 60 frames are
        // not.
        EXPECT_EQ(reachedZero, fps == 144) << fps;
    }
}

TEST_F(MapUpdateTest, ABigHitPopsBeforeItRises) {
    c_Map* m = currentMap(20, 20, 150);
    at(10, 10);
    m->CreateDamageAnimation(0, 0, 99, true);
    c_DamageLabel* l = m->m_DamageLabels.front();
    float peak = 0, y0 = l->getPosition().y;
    // For the first five frames the number climbs 1 point a frame instead of the usual 3 while it
    // swells. By frame 12, 0.2 s in, the scale must have passed 1.9 and come back to 1.2 or less.
    for (int frame = 1; frame <= 12; ++frame) {
        m->update(1.0f / 60);
        peak = std::max(peak, l->getScale());
        if (frame <= 5) {
            EXPECT_EQ(l->getPosition().y, y0 + static_cast<float>(frame)) << frame;
        }
    }
    EXPECT_GE(peak, 1.9f);
    EXPECT_LE(l->getScale(), 1.2f);
}

// ---- projectiles, killed monsters, the effect sprite ------------------------------------------

TEST_F(MapUpdateTest, ProjectilesFadeByTheirAge) {
    c_Map* m = currentMap(20, 20, 150);
    at(10, 10);
    struct Row {
        float age;
        bool spell;
        float opacity;  // -1: removed
    };
    // An ordinary projectile is opaque up to age 1.5, down to a quarter at 1.75 and removed at
    // exactly 2.0. A spell does not fade: it is still opaque at 2.0 and removed just past it.
    const Row rows[] = {{1.0f, false, 1}, {1.5f, false, 1}, {1.75f, false, 0.25f}, {2.0f, false, -1},
                        {2.5f, false, -1}, {1.9f, true, 1},  {2.0f, true, 1},       {2.01f, true, -1}};
    std::vector<c_MapArrow*> arrows;
    for (const Row& r : rows) {
        auto* a = new c_MapArrow(nullptr, 1, false);
        a->m_Age = r.age;
        a->m_Spell = r.spell;
        m->AddArrow(a);
        arrows.push_back(a);
    }
    m->update(1.0f / 60);
    for (size_t i = 0; i < std::size(rows); ++i) {
        // Removed arrows are looked up by address alone; opacity is read just for those still in
        // the list, as the pointers to the others may no longer be valid.
        const bool kept = std::find(m->m_Arrows.begin(), m->m_Arrows.end(), arrows[i]) != m->m_Arrows.end();
        EXPECT_EQ(kept, rows[i].opacity >= 0) << rows[i].age << (rows[i].spell ? " spell" : "");
        if (kept) {
            EXPECT_NEAR(arrows[i]->GetOpacity(), rows[i].opacity, 0.01f) << rows[i].age;
        }
    }
}

// At 30 frames a second a killed monster fades by 0.03 (a boss by 0.01) a frame and is deleted when
// its fade time runs out, before it reaches 0; the cells that still recorded it forget it.
TEST_F(MapUpdateTest, AKilledMonsterFadesThenLeavesItsCells) {
    addMonsterType(3, false);
    addMonsterType(112, true);
    for (bool boss : {false, true}) {
        c_Map* m = currentMap(20, 20, 150);
        at(2, 2);
        c_MapMonster* mm = monsterOn(m, 10, 10, spawnOf(boss ? 101 : 100, boss ? 112 : 3));
        // The monster is recorded on two cells, its own and the one it was walking to. Both must
        // be cleared when it is deleted, or a tile would keep a pointer to a dead monster.
        mm->m_TargetX = 11;
        m->TileAt(11, 10)->m_Monster = mm;  // it was walking there when it died
        m->CreateDeadAnimation(0, 0, mm);
        EXPECT_EQ(mm->m_DeathFade, boss ? 1.1f : 0.8f);
        // At 30 frames a second, 0.8 s is 24 frames and 1.1 s is 33. The loop stops one short,
        // where the opacity is about 1 - 23 * 0.03 = 0.31, or 1 - 32 * 0.01 = 0.68 for the boss.
        // Two more frames then end the fade whatever the rounding.
        const int last = boss ? 33 : 24;
        float opacity = 1;
        for (int frame = 1; frame < last; ++frame) {
            m->update(1.0f / 30);
            ASSERT_EQ(m->m_MonsterBuckets[0].size(), 1u) << frame;
            EXPECT_LT(mm->GetOpacity(), opacity);
            EXPECT_NEAR(opacity - mm->GetOpacity(), boss ? 0.01f : 0.03f, 0.005f);
            opacity = mm->GetOpacity();
        }
        EXPECT_GT(opacity, 0.2f);
        frames(m, 2, 1.0f / 30);
        EXPECT_TRUE(m->m_MonsterBuckets[0].empty());
        EXPECT_EQ(m->TileAt(10, 10)->m_Monster, nullptr);
        EXPECT_EQ(m->TileAt(11, 10)->m_Monster, nullptr);
    }
}

// The effect sprite in front of the player by his facing, one at a time, for 1.1 s.
TEST_F(MapUpdateTest, TheEffectSpriteByFacingAndType) {
    c_Map* m = currentMap(20, 20, 150);
    at(10, 10);
    struct Facing {
        int direction;
        float x, y, z;
    };
    // The sprite sits one tile ahead of the point (640, 628), which is 12 above the player's
    // position: facing up gives 628 - 64 = 564, facing right 640 + 64 = 704. Facing up also gives
    // the low drawing order 0.1, where the other three directions give 1.9.
    const Facing facings[] = {{0, 640, 564, 0.1f}, {1, 704, 628, 1.9f}, {2, 640, 692, 1.9f}, {3, 576, 628, 1.9f}};
    for (const Facing& f : facings) {
        player->m_Direction = f.direction;
        m->CreateExplosion(1);
        ASSERT_NE(m->m_Explosion, nullptr);
        EXPECT_EQ(m->m_Explosion->getPositionX(), f.x) << f.direction;
        EXPECT_EQ(m->m_Explosion->getPositionY(), f.y) << f.direction;
        EXPECT_EQ(m->m_Explosion->getGlobalZOrder(), f.z) << f.direction;
    }
    // The scale fits the image to a 64-point tile: 64 / 96 as a rule and 64 / 192 for type 3. Type
    // 4 is enlarged by 1.725, which gives 1.15.
    const std::tuple<int, const char*, float> types[] = {
        {1, "boom", 64.0f / 96}, {2, "show_entrance", 64.0f / 96}, {3, "show_entrance", 64.0f / 192},
        {4, "heat_animation", 1.725f * 64 / 96}, {9, "", 64.0f / 96}};
    for (const auto& [type, image, scale] : types) {
        m->CreateExplosion(type);
        EXPECT_EQ(m->m_Explosion->m_ImageName, image) << type;
        EXPECT_FLOAT_EQ(m->m_Explosion->getScale(), scale) << type;
        EXPECT_FALSE(m->m_Explosion->m_AnimLoop);
        EXPECT_EQ(m->m_ExplosionTimer, 1.1f);
    }
    // Every earlier effect has gone: the tile layer holds the last one only.
    size_t effects = 0;
    // Nodes on the tile layer that are not tiles are counted as effects. Nine were made in a row
    // above, so a count of one shows that making a new one takes the previous one off the layer.
    for (vx::Node* n : m->m_TileLayer->getChildren()) effects += dynamic_cast<c_Tile*>(n) == nullptr;
    EXPECT_EQ(effects, 1u);
    // Ten frames make 1.0 s, just short of the 1.1 s life; two more pass it. Afterwards the tile
    // layer must hold the displayed tiles and nothing else.
    frames(m, 10, 0.1f);
    EXPECT_NE(m->m_Explosion, nullptr);
    frames(m, 2, 0.1f);
    EXPECT_EQ(m->m_Explosion, nullptr);
    EXPECT_EQ(m->m_ExplosionTimer, 0);
    EXPECT_EQ(m->m_TileLayer->getChildrenCount(), m->m_DisplayedTiles.size());
}

// ---- the finale's spin and the walking NPCs' frame time -----------------------------------------

TEST_F(MapUpdateTest, TheFinaleSpinTurnsShrinksAndStartsTheFinale) {
    c_Map* m = currentMap(60, 40, 150);
    at(30, 20);
    EXPECT_EQ(m->m_FinaleTimer, 4);
    game->m_Item764Event = true;
    m->update(1);
    // One second brings the timer from 4 to 3. The rotation is 720 degrees for each second left,
    // 2160 here, and the scale is the fraction left, 3 / 4.
    EXPECT_EQ(m->getRotation(), 3 * 720);
    EXPECT_EQ(m->getScale(), 0.75f);
    EXPECT_EQ(m->getPosition().x, 640);
    EXPECT_EQ(m->getPosition().y, 360);
    // The map node itself now stands at the screen's centre, so that it turns about that point.
    // The root layer is moved back by the same 640: the usual -1280 becomes -1920.
    EXPECT_EQ(m->m_RootLayer->getPositionX(), 640 - 1920 - 640);
    game->m_InTransit = true;
    // While another transit runs, the timer goes on from 3 to -1 and the finale is not asked for.
    // The first update after the transit ends asks for it, sets the timer to 0 and clears the
    // event, so a finished timer has to wait without being lost.
    frames(m, 4, 1);
    EXPECT_EQ(m->m_FinaleTimer, -1);
    EXPECT_TRUE(transits().empty());
    game->m_InTransit = false;
    m->update(1);
    EXPECT_EQ(m->m_FinaleTimer, 0);
    EXPECT_FALSE(game->m_Item764Event);
    EXPECT_EQ(transits(), std::vector<std::string>{"transit finale 18 15 0.004"});
}

// While the opening's old man walks, the rest of the frame runs on at most 0.1 s.
TEST_F(MapUpdateTest, AWalkingNPCCapsTheFrameTime) {
    for (bool walking : {false, true}) {
        c_Map* m = currentMap(60, 40, 0);
        at(30, 20);
        if (walking) m->CreateBeginningNPC();
        m->CreateExplosion(1);
        m->update(0.5f);
        // A step of 0.5 s takes 0.5 from the effect's 1.1 s without the old man, but just 0.1 with
        // him. His own step is capped too: 1.125 tiles a second is 72 points, so he moves 7.2 and
        // not 36.
        EXPECT_FLOAT_EQ(m->m_ExplosionTimer, walking ? 1.0f : 0.6f);
        if (walking) {
            EXPECT_FLOAT_EQ(m->m_WalkingNPC->getPositionY(), 23 * 64 + 72 * 0.1f);
        }
    }
}

// ---- ambient sounds and music zones -------------------------------------------------------------

// A zone plays while the player's cell lies in its half-open rectangle, then waits timer / 2 plus up
// to a timer; on the main map only over its own kind of ground.
TEST_F(MapUpdateTest, TheAmbientSoundZone) {
    struct Row {
        const char* what;
        int map, column, row, block, zoneGround;
        bool plays;
    };
    // The zone covers columns and rows 10 to 14, so 15 is already outside. On map 0 a ground zone
    // needs block 0 and the water zone accepts block 4, while a cell with block 1 is not water. On
    // map 150 the block value is ignored.
    const Row rows[] = {
        {"inside", 150, 12, 12, 0, 0, true},
        {"the low corner is inside", 150, 10, 10, 0, 0, true},
        {"the high edge is outside", 150, 15, 12, 0, 0, false},
        {"the high row is outside", 150, 12, 15, 0, 0, false},
        {"an inner map ignores the ground", 150, 12, 12, 3, 0, true},
        {"main map, ground zone on ground", 0, 12, 12, 0, 0, true},
        {"main map, ground zone on water", 0, 12, 12, 2, 0, false},
        {"main map, water zone on water", 0, 12, 12, 4, 1, true},
        {"main map, water zone on a blocked cell", 0, 12, 12, 1, 1, false},
    };
    for (const Row& r : rows) {
        c_Map* m = currentMap(30, 30, r.map);
        at(r.column, r.row);
        m->TileAt(r.column, r.row)->block = static_cast<signed char>(r.block);
        s_RandomSound zone;
        zone.name = "wind";
        // Shorter than the 0.1 s step, so the zone comes due in the first update.
        zone.countdown = 0.05f;
        zone.timer = 4;
        zone.x = zone.y = 10;
        zone.width = zone.height = 5;
        zone.Volume = 70;
        zone.groundType = static_cast<uint8_t>(r.zoneGround);
        m->m_RandomSounds.push_back(zone);
        clearSounds();
        m->update(0.1f);
        EXPECT_EQ(sounds(), r.plays ? std::vector<std::string>{"wind 70"} : std::vector<std::string>{}) << r.what;
        const float next = m->m_RandomSounds[0].countdown;
        // With a timer of 4 the next wait lies from 2 up to 6 seconds. It is drawn again even when
        // the zone was due but stayed silent, so the second update of 1 s must play nothing in any
        // row.
        EXPECT_GE(next, 2) << r.what;
        EXPECT_LT(next, 6) << r.what;
        clearSounds();
        m->update(1.0f);
        EXPECT_TRUE(sounds().empty()) << r.what;
    }
}

TEST_F(MapUpdateTest, AZoneWithoutATimerWaitsTheRandomNumber) {
    c_Map* m = currentMap(30, 30, 150);
    at(12, 12);
    s_RandomSound zone;
    zone.name = "wind";
    zone.countdown = -1;
    zone.timer = 0;
    zone.width = zone.height = 30;
    m->m_RandomSounds.push_back(zone);
    // Seeding twice with the same number lets the test read the roll in advance. This works as
    // long as the zone's wait is the first random number drawn in the update.
    std::srand(3);
    const int roll = std::rand();
    std::srand(3);
    m->update(0.1f);
    EXPECT_EQ(m->m_RandomSounds[0].countdown, static_cast<float>(roll));
}

TEST_F(MapUpdateTest, TheMusicZoneOfACell) {
    c_Map* m = currentMap(30, 30, 0);
    EXPECT_EQ(m->GetMainMapAmbientMusic(3, 3), nullptr);
    s_MainMapMusic ground, water, later;
    ground.name = "music_field";
    ground.width = ground.height = 10;
    water.name = "music_sea";
    water.groundType = 1;
    water.x = water.y = 5;
    water.width = water.height = 10;
    later.name = "music_later";
    later.width = later.height = 29;
    // The first zone in the list that fits wins, so (0, 0) gets the field music though the later
    // zone covers it too. Unlike the sound zones, these rectangles include their far edge: (10,
    // 10) is still in the field zone. The ground must match as well: (15, 15) lies in the sea zone
    // but is not water, and (20, 20) is water that no sea zone reaches. A cell outside the map
    // gives null.
    m->m_MainMapMusic = {ground, water, later};
    m->TileAt(6, 6)->block = 2;
    m->TileAt(20, 20)->block = 3;
    const std::tuple<int, int, const char*> rows[] = {{0, 0, "music_field"},  {10, 10, "music_field"},
                                                      {11, 5, "music_later"}, {6, 6, "music_sea"},
                                                      {15, 15, "music_later"}, {20, 20, nullptr},
                                                      {29, 29, "music_later"}, {30, 3, nullptr}};
    for (const auto& [c, r, name] : rows) {
        const s_MainMapMusic* zone = m->GetMainMapAmbientMusic(c, r);
        EXPECT_EQ(zone ? zone->name : std::string("none"), name ? name : "none") << c << "," << r;
    }
}

// ---- fishing ---------------------------------------------------------------------------------

class FishTest : public MapUpdateTest {
protected:
    void SetUp() override {
        MapUpdateTest::SetUp();
        m = currentMap(20, 20, 150);
        at(10, 10);
        // A Max of -1 means no cap, so these fish can be caught whatever has been gathered.
        for (int id : {501, 502, 503, 509}) object(id, "fish", 2)->Max = -1;
    }
    void fish(int id, int chance, int water) {
        // The three lists are parallel: one entry is the same index in each, so they must grow and
        // be cleared together.
        m->m_FishIds.push_back(id);
        m->m_FishChances.push_back(chance);
        m->m_FishWaterTypes.push_back(water);
    }
    c_Map* m = nullptr;
};

// Which water the player fishes in: the faced cell, the bridge tile, then the cells beside him in
// the order right, left, below, above; with none, only the fish of any water.
TEST_F(FishTest, TheWaterIsFoundInOrder) {
    // With a chance of 100 the fish caught tells which water was found: 501 for kind 1, 502 for
    // kind 2, 503 for kind 3. Fish 509 bites in any water and is therefore listed last, so it is
    // caught when no other entry fits. Blocks 2, 3 and 4 stand for kinds 1, 2 and 3.
    fish(501, 100, 1);
    fish(502, 100, 2);
    fish(503, 100, 3);
    fish(509, 100, -1);
    struct Row {
        const char* what;
        int column, row, facing;
        std::vector<std::tuple<int, int, int>> water;  // column, row, block
        bool bridge;                                   // the faced cell is the bridge tile
        int fish;
    };
    const Row rows[] = {
        {"faced raft water", 10, 10, 0, {{10, 9, 2}, {11, 10, 4}}, false, 501},
        {"faced ship water", 10, 10, 1, {{11, 10, 4}}, false, 503},
        {"the bridge tile", 10, 10, 2, {{9, 10, 4}}, true, 501},
        {"right before left", 10, 10, 0, {{11, 10, 3}, {9, 10, 4}}, false, 502},
        {"left before below", 10, 10, 0, {{9, 10, 4}, {10, 11, 2}}, false, 503},
        {"below before above", 10, 10, 1, {{10, 11, 2}, {10, 9, 3}}, false, 501},
        {"above last", 10, 10, 1, {{10, 9, 3}}, false, 502},
        {"no water: only fish of any water", 10, 10, 0, {}, false, 509},
        {"facing out of the map at the left edge", 0, 10, 3, {{1, 10, 3}}, false, 502},
        {"facing out of the map at the top edge", 5, 0, 0, {{5, 1, 4}}, false, 503},
        {"facing out of the map at the bottom-right corner", 19, 19, 2, {}, false, 509},
    };
    for (const Row& r : rows) {
        // All rows share one map, so blocks and tile names are put back first; otherwise an
        // earlier row's water or bridge tile would be found again.
        for (c_Tile* t : m->tiles) {
            t->block = 0;
            t->setName("tile_100");
        }
        for (const auto& [c, rr, block] : r.water) m->TileAt(c, rr)->block = static_cast<signed char>(block);
        at(r.column, r.row);
        player->m_Direction = r.facing;
        // The bridge tile goes on the cell below the player, which is the faced cell because this
        // row's direction is 2. It counts as kind 1 and is found before the kind 3 water on his
        // left.
        if (r.bridge) m->TileAt(r.column, r.row + 1)->setName("tile_11531");
        EXPECT_EQ(m->FindFish(), r.fish) << r.what;
    }
}

// Each entry of the water rolls once, in file order; the first fish under its chance and its cap is
// caught; an entry whose object is not catalogued is never caught.
TEST_F(FishTest, EntriesRollOnceInOrderAndRespectTheCap) {
    m->TileAt(10, 9)->block = 2;  // raft water ahead: water kind 1
    player->m_Direction = 0;
    object(504, "rare", 2)->Max = 2;
    fish(777, 100, 1);  // not in the catalogue
    fish(503, 100, 3);  // another water: no roll
    fish(504, 100, 1);
    fish(509, 100, -1);
    // The cap of 2 still allows a catch with one gathered. With two gathered the entry is passed
    // over and the search goes on to 509.
    user->m_BigData.m_NbGathered[504] = 1;
    EXPECT_EQ(m->FindFish(), 504);
    user->m_BigData.m_NbGathered[504] = 2;
    EXPECT_EQ(m->FindFish(), 509);

    m->m_FishIds.clear();
    m->m_FishChances.clear();
    m->m_FishWaterTypes.clear();
    fish(501, 50, 1);
    fish(503, 100, 3);
    fish(509, 30, -1);
    for (unsigned seed : {1u, 7u, 42u, 1234u}) {
        std::srand(seed);
        // The expected result is worked out from the same random sequence: one roll for 501, one
        // for 509, and none for 503, whose water does not match. The third number is kept to show
        // how many rolls were used.
        const int first = std::rand() % 100, second = std::rand() % 100, after = std::rand();
        const int expected = first < 50 ? 501 : second < 30 ? 509 : -1;
        std::srand(seed);
        EXPECT_EQ(m->FindFish(), expected) << seed;
        // Checked when 501 was missed, since that is when the entry for 509 is rolled as well. If
        // the next number is the third of the sequence, the entry of the other water took no roll.
        if (expected != 501) {
            EXPECT_EQ(std::rand(), after) << "two rolls, seed " << seed;
        }
    }
}

// ---- the balloon -------------------------------------------------------------------------------

class BalloonTest : public MapUpdateTest {
protected:
    void SetUp() override {
        MapUpdateTest::SetUp();
        m = currentMap(20, 20, 0);
        // The two objects differ in their block flag, so the landing rows can tell an object that
        // bars the way from one that does not.
        object(80, "rock", 4)->block = true;
        object(81, "flower", 4);
    }
    c_Map* m = nullptr;
};

TEST_F(BalloonTest, TakingOff) {
    struct Row {
        const char* what;
        int map, column, row;
        bool moving;
        std::function<void(c_Map*)> setUp;
        bool ok;
    };
    auto none = [](c_Map*) {};
    // Row 5 is the first one high enough on the map to allow a start. A monster at (11, 11) shows
    // that diagonal neighbours count, while one two columns away does not matter. At the corner
    // (0, 19) some neighbours lie outside the grid and must not prevent the start.
    const Row rows[] = {
        {"open ground", 0, 10, 10, false, none, true},
        {"row 4 is too high", 0, 10, 4, false, none, false},
        {"row 5", 0, 10, 5, false, none, true},
        {"not on an inner map", 150, 10, 10, false, none, false},
        {"not while walking", 0, 10, 10, true, none, false},
        {"not under a roof", 0, 10, 10, false, [](c_Map* mm) { mm->CreateTileLayer2(10, 10, "roof"); }, false},
        {"a roof beside is fine", 0, 10, 10, false, [](c_Map* mm) { mm->CreateTileLayer2(11, 10, "roof"); }, true},
        {"a monster next to him", 0, 10, 10, false, [this](c_Map* mm) { monsterOn(mm, 11, 11); }, false},
        {"a monster two cells away", 0, 10, 10, false, [this](c_Map* mm) { monsterOn(mm, 12, 10); }, true},
        {"at the map's corner", 0, 0, 19, false, none, true},
    };
    for (const Row& r : rows) {
        c_Map* mm = currentMap(20, 20, r.map);
        // CanUseBalloon answers for taking off or for landing according to this flag, so it is set
        // for every row here and in the landing test.
        user->IsInBalloon = false;
        at(r.column, r.row);
        player->m_Moving = r.moving;
        r.setUp(mm);
        EXPECT_EQ(mm->CanUseBalloon(), r.ok) << r.what;
    }
}

// Landing two rows below the player, on a cell that is free and has free cells around it.
TEST_F(BalloonTest, Landing) {
    struct Row {
        const char* what;
        int column, row;
        std::function<void(c_Map*)> setUp;
        bool ok;
    };
    auto none = [](c_Map*) {};
    auto lay = [this](int object, int c, int r) {
        // The returned function runs later, once the row's map exists, so it holds copies of the
        // id and the cell. The catalogue is searched at that time and must already hold the object
        // from SetUp.
        return [this, object, c, r](c_Map* mm) { mm->CreateNewObject(nullptr, game->m_Objects.find(object)->second, c, r, 1); };
    };
    auto block = [](int c, int r, int b) {
        return [c, r, b](c_Map* mm) { mm->TileAt(c, r)->block = static_cast<signed char>(b); };
    };
    // From (10, 10) the landing cell is (10, 12); (10, 11), (10, 13), (9, 12) and (11, 12) must be
    // free as well. Row 17 lands on row 19, the last of 20, and the missing row below it does no
    // harm; from row 18 the landing cell itself is missing and the answer is no. At column 0 the
    // blocked cell (19, 12), at the far end of the same row, must not be taken for the western
    // neighbour.
    const Row rows[] = {
        {"free ground", 10, 10, none, true},
        {"the landing cell is blocked", 10, 10, block(10, 12, 1), false},
        {"the landing cell is a wall", 10, 10, block(10, 12, 5), false},
        {"the landing cell is water", 10, 10, block(10, 12, 2), true},
        {"the landing cell is an exit", 10, 10, [](c_Map* mm) { mm->TileAt(10, 12)->m_IsTransition = true; }, false},
        {"the cell between is an exit", 10, 10, [](c_Map* mm) { mm->TileAt(10, 11)->m_IsTransition = true; }, false},
        {"a monster on the landing cell", 10, 10, [this](c_Map* mm) { monsterOn(mm, 10, 12); }, false},
        {"a roof over the landing cell", 10, 10, [](c_Map* mm) { mm->CreateTileLayer2(10, 12, "roof"); }, false},
        {"a rock on the landing cell", 10, 10, lay(80, 10, 12), false},
        {"a flower on the landing cell", 10, 10, lay(81, 10, 12), true},
        {"a rock on the cell between", 10, 10, lay(80, 10, 11), false},
        {"a rock below the landing cell", 10, 10, lay(80, 10, 13), false},
        {"a rock east of it", 10, 10, lay(80, 11, 12), false},
        {"a rock west of it", 10, 10, lay(80, 9, 12), false},
        {"a wall west of it", 10, 10, block(9, 12, 5), false},
        {"a blocked cell between", 10, 10, block(10, 11, 1), false},
        {"a blocked cell below", 10, 10, block(10, 13, 1), false},
        {"landing on the last row", 10, 17, none, true},
        {"the landing cell beyond the last row", 10, 18, none, false},
        {"the landing cell far beyond it", 10, 19, none, false},
        {"at the left edge", 0, 10, block(19, 12, 1), true},
        {"at the right edge", 19, 10, none, true},
    };
    for (const Row& r : rows) {
        c_Map* mm = currentMap(20, 20, 0);
        user->IsInBalloon = true;
        at(r.column, r.row);
        player->m_Moving = false;
        r.setUp(mm);
        EXPECT_EQ(mm->CanUseBalloon(), r.ok) << r.what;
        // Asked twice on the same map: standing still gives the row's answer, and walking must
        // give no even where landing was allowed a moment before.
        player->m_Moving = true;
        EXPECT_FALSE(mm->CanUseBalloon()) << r.what << " (walking)";
    }
}
