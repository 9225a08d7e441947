// The map picture's geometry, fog, explored cells and tile images, the pins' encoding and look-ups,
// the places shown for a level and the waystones a tap reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "text/Utf8.h"
#include "save/c_UserData.h"
#include "screens/map/MapPicture.h"
#include "screens/map/MapPins.h"
#include "screens/map/c_FullMap.h"
#include "screens/map/c_SmallMaps.h"
#include "world/s_MapRecords.h"

namespace {

struct GeometryCase {
    const char* what;
    int sizeX, sizeY, left, right, bottom, top, P;
    int visW, visH, iface, marginX, marginY;
    int W, H, F, clipW, clipH;
};

// Three maps (the outside map with its crop, a small room, a map cropped unevenly) on a desktop
// window and on a small phone at interface scale 2; the teleport map's fit has no side margin.
const GeometryCase kGeometry[] = {
    {"outside, window", 180, 180, 2, 2, 2, 2, 16, 1280, 720, 1, 100, 100, 176, 176, 3, 528, 528},
    {"outside, phone x2", 180, 180, 2, 2, 2, 2, 16, 1600, 960, 2, 100, 100, 176, 176, 4, 352, 352},
    {"room, window", 20, 14, 0, 0, 0, 0, 32, 1280, 720, 1, 100, 100, 20, 14, 44, 880, 616},
    {"room, phone x2", 20, 14, 0, 0, 0, 0, 32, 1600, 960, 2, 100, 100, 20, 14, 54, 540, 378},
    {"uneven crop, window", 60, 50, 7, 1, 0, 4, 16, 1280, 720, 1, 100, 100, 52, 46, 13, 676, 598},
    {"uneven crop, phone x2", 60, 50, 7, 1, 0, 4, 16, 1600, 960, 2, 100, 100, 52, 46, 16, 416, 368},
    {"teleport map, window", 180, 180, 2, 2, 2, 2, 8, 1280, 720, 1, 0, 100, 176, 176, 3, 528, 528},
    {"teleport map, uneven crop", 180, 180, 10, 2, 0, 6, 8, 1280, 720, 1, 0, 100, 168, 174, 3, 504, 522},
};

TEST(MapPictureGeometry, CropFitAndClipArea) {
    for (const GeometryCase& c : kGeometry) {
        SCOPED_TRACE(c.what);
        const s_MapPictureGeometry g = MakeMapPictureGeometry(c.sizeX, c.sizeY, c.left, c.right, c.bottom, c.top, c.P,
                                                              c.visW, c.visH, c.iface, c.marginX, c.marginY);
        EXPECT_EQ(g.L, c.left);
        EXPECT_EQ(g.T, c.top);
        EXPECT_EQ(g.W, c.W);
        EXPECT_EQ(g.H, c.H);
        EXPECT_EQ(g.F, c.F);
        EXPECT_EQ(g.ClipWidth(), c.clipW);
        EXPECT_EQ(g.ClipHeight(), c.clipH);
        EXPECT_EQ(g.PictureWidth(), c.W * c.P);
        // At the fit zoom the picture (W x P pixels, scaled by the interface) covers F points a tile.
        EXPECT_FLOAT_EQ(g.FitZoom() * static_cast<float>(g.PictureWidth() * c.iface), static_cast<float>(c.F * c.W));
    }
}

// The picture's corners map back to the crop's corner tiles, row T at the top and column L at the
// left, at the fit zoom and zoomed in and moved; every tile's centre maps back to that tile.
TEST(MapPictureGeometry, TapsFindTheirTileForAnySizeAndCrop) {
    for (const GeometryCase& c : kGeometry) {
        SCOPED_TRACE(c.what);
        const s_MapPictureGeometry g = MakeMapPictureGeometry(c.sizeX, c.sizeY, c.left, c.right, c.bottom, c.top, c.P,
                                                              c.visW, c.visH, c.iface, c.marginX, c.marginY);
        const int left = c.visW / 2 - g.F * g.W / 2, top = c.visH / 2 + g.F * g.H / 2;
        int column = -1, row = -1;
        ASSERT_TRUE(g.TapToTile(left + 1, top - 1, g.FitZoom(), 0, 0, column, row));
        EXPECT_EQ(column, g.L);
        EXPECT_EQ(row, g.T);
        const int right = c.visW / 2 + g.F * g.W / 2, bottom = c.visH / 2 - g.F * g.H / 2;
        ASSERT_TRUE(g.TapToTile(right - 1, bottom + 1, g.FitZoom(), 0, 0, column, row));
        EXPECT_EQ(column, g.L + g.W - 1);
        EXPECT_EQ(row, g.T + g.H - 1);
        EXPECT_FALSE(g.TapToTile(left - 2, top - 1, g.FitZoom(), 0, 0, column, row));

        struct View {
            float zoom, offsetX, up;
        };
        for (const View v : {View{g.FitZoom(), 0, 0}, View{g.FitZoom() * 2, 30, -12}, View{g.FitZoom() * 5, -40, 25}}) {
            for (const auto& [tx, ty] : {std::pair{g.L, g.T}, std::pair{g.L + g.W / 2, g.T + g.H / 3},
                                         std::pair{g.L + g.W - 1, g.T + g.H - 1}}) {
                float x = 0, y = 0;
                g.TileCentre(tx, ty, v.zoom, v.offsetX, v.up, x, y);
                if (!g.InsideClip(static_cast<int>(x), static_cast<int>(y))) continue;
                ASSERT_TRUE(g.TapToTile(static_cast<int>(x), static_cast<int>(y), v.zoom, v.offsetX, v.up, column, row));
                EXPECT_EQ(column, tx) << "zoom " << v.zoom;
                EXPECT_EQ(row, ty) << "zoom " << v.zoom;
            }
        }
    }
}

// A map cropped to nothing, or a screen too small for its margins, has no picture: no fit of 0 to
// divide by, no tap that finds a tile.
TEST(MapPictureGeometry, NoPictureWithoutRoomForIt) {
    struct Case {
        const char* what;
        int sizeX, sizeY, left, right, visW, visH;
    };
    for (const Case& c : {Case{"cropped to nothing", 10, 10, 5, 5, 1280, 720},
                          Case{"cropped past the edge", 10, 10, 8, 8, 1280, 720},
                          Case{"screen under the margins", 180, 180, 2, 2, 90, 90},
                          Case{"under a point a tile", 180, 180, 2, 2, 200, 200}, Case{"empty map", 0, 0, 0, 0, 1280, 720}}) {
        SCOPED_TRACE(c.what);
        const s_MapPictureGeometry g = MakeMapPictureGeometry(c.sizeX, c.sizeY, c.left, c.right, 0, 0, 16, c.visW,
                                                              c.visH, 1, 100, 100);
        EXPECT_FALSE(g.Valid());
        EXPECT_EQ(g.F, 0);
        EXPECT_FLOAT_EQ(g.FitZoom(), 1);
        EXPECT_EQ(g.ClipWidth(), 0);
        EXPECT_EQ(g.PictureHeight(), 0);
        int column = 7, row = 7;
        EXPECT_FALSE(g.TapToTile(c.visW / 2, c.visH / 2, 1, 0, 0, column, row));
        EXPECT_EQ(column, 7);
        EXPECT_TRUE(FogPoints(g, 4, nullptr).empty());
    }
}

// Fog on a 10 x 6 map explored in its left half: one sprite every 2 tiles over unexplored cells,
// and the strips along the last column and row.
TEST(MapPictureFog, CoversUnexploredCellsAndTheLastColumnAndRow) {
    const s_MapPictureGeometry g = MakeMapPictureGeometry(10, 6, 0, 0, 0, 0, 32, 1280, 720, 1, 100, 100);
    auto leftHalf = [](int column, int) { return column < 5; };
    std::vector<std::pair<float, float>> got;
    for (const s_FogPoint& p : FogPoints(g, 2, leftHalf)) got.emplace_back(p.x, p.y);
    std::vector<std::pair<float, float>> want;
    for (int c : {6, 8})
        for (int r : {0, 2, 4}) want.emplace_back(c * 96.0f + 48, r * 96.0f + 96);
    for (int r : {0, 2, 4}) want.emplace_back(10 * 96.0f - 36, r * 96.0f + 108);
    for (int c : {6, 8}) want.emplace_back(c * 96.0f + 60, 6 * 96.0f + 12);
    EXPECT_EQ(got, want);

    auto all = [](int, int) { return true; };
    EXPECT_TRUE(FogPoints(g, 2, all).empty());
    // Step 4 on the outside map samples every fourth tile.
    EXPECT_EQ(FogPoints(g, 4, [](int, int) { return false; }).size(), 3u * 2u + 2u + 3u);
}

TEST(MapPictureFog, ExploredCellsOfTilesTheTablesCannotHold) {
    auto owned = std::make_unique<c_UserData>();
    c_UserData& user = *owned;
    std::memset(user.m_BigData.m_DiscoveredMainMap, 0, sizeof user.m_BigData.m_DiscoveredMainMap);
    std::memset(user.m_BigData.m_DiscoveredMaps, 0, sizeof user.m_BigData.m_DiscoveredMaps);
    *user.DiscoveredCell(0, 179, 179) = 1;
    *user.DiscoveredCell(5, 89, 0) = 1;
    struct Case {
        int map, column, row;
        bool explored;
    };
    for (const Case c : {Case{0, 179, 179, true}, Case{0, 178, 178, true}, Case{0, 180, 10, false},
                         Case{0, -1, 0, false}, Case{5, 88, 1, true}, Case{5, 90, 0, false}, Case{5, 95, 95, false},
                         Case{170, 0, 0, false}, Case{-1, 0, 0, false}}) {
        EXPECT_EQ(IsTileExplored(user, c.map, c.column, c.row), c.explored)
            << "map " << c.map << " tile " << c.column << "," << c.row;
    }
}

TEST(MapPictureTiles, BridgeAndPlankTilesShowTheGroundUnderThem) {
    struct Case {
        int tile;
        const char* image;
    };
    for (const Case c : {Case{14001, "1001"}, Case{14003, "1001"}, Case{14103, "1001"}, Case{14201, "1001"},
                         Case{14004, "1000"}, Case{14106, "1000"}, Case{14206, "1000"}, Case{14007, "1107"},
                         Case{14109, "1207"}, Case{14207, "1421"}, Case{14209, "1421"}, Case{14000, ""},
                         Case{14010, ""}, Case{14110, ""}, Case{14210, ""}, Case{100, ""}}) {
        EXPECT_EQ(PictureImageOfTile(c.tile), c.image) << c.tile;
    }
}

TEST(MapPins, EncodeAndDecodeTellNewPinsFromThePinAtTheOrigin) {
    struct Case {
        int column, row, value2;
        bool existing;
    };
    for (const Case c : {Case{0, 0, kPinExisting, true}, Case{0, 7, kPinExisting, true}, Case{12, 0, kPinExisting, true},
                         Case{179, 179, kPinExisting, true}, Case{45, 112, kPinNew, true}}) {
        int column = -1, row = -1;
        EXPECT_EQ(DecodePinPosition(EncodePinPosition(c.column, c.row), c.value2, column, row), c.existing);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
    }
    int column = -1, row = -1;
    EXPECT_FALSE(DecodePinPosition(0, kPinNew, column, row));
    EXPECT_FALSE(DecodePinPosition(-5, kPinExisting, column, row));
    EXPECT_EQ(EncodePinPosition(0, 0), 0);
    EXPECT_EQ(EncodePinPosition(31, 42), 310042);
}

TEST(MapPins, TheNearestPinWithinTenTilesOpens) {
    const std::vector<MiniMapPin> pins = {{50, 50, 0, ""}, {40, 50, 1, ""}, {54, 54, 2, ""}, {46, 46, 3, ""}};
    struct Case {
        int column, row;
        int pin;  // index, -1 none
    };
    // Exactly ten tiles away on either axis is too far.
    for (const Case c : {Case{50, 50, 0}, Case{52, 52, 0}, Case{53, 53, 2}, Case{30, 50, -1}, Case{31, 50, 1},
                         Case{50, 60, 2}, Case{50, 63, 2}, Case{50, 64, -1}, Case{47, 47, 3}}) {
        const MiniMapPin* p = NearestPin(pins, c.column, c.row);
        EXPECT_EQ(p ? static_cast<int>(p - pins.data()) : -1, c.pin) << c.column << "," << c.row;
    }
    // Equally near: the first in the list.
    const std::vector<MiniMapPin> twins = {{10, 12, 0, ""}, {10, 8, 1, ""}};
    EXPECT_EQ(NearestPin(twins, 10, 10), &twins[0]);
}

TEST(MapPins, ANewPinNeedsEightTilesOfRoom) {
    const std::vector<MiniMapPin> pins = {{50, 50, 0, ""}};
    EXPECT_TRUE(PinNearby(pins, 57, 57));
    EXPECT_TRUE(PinNearby(pins, 43, 50));
    EXPECT_FALSE(PinNearby(pins, 58, 50));
    EXPECT_FALSE(PinNearby(pins, 50, 42));
    EXPECT_FALSE(PinNearby({}, 50, 50));
}

TEST(MapPins, LongTextsAreCutBetweenCharacters) {
    std::string accents;
    for (int i = 0; i < 250; ++i) accents += "\xC3\xA9";  // é
    const std::string cut = PinText(accents);
    EXPECT_EQ(vx::utf8Length(cut), kPinTextMax);
    EXPECT_EQ(cut.size(), 2 * kPinTextMax);
    EXPECT_EQ(vx::encodeUtf8(vx::decodeUtf8(cut)), cut);
    EXPECT_EQ(PinText("<&\"> note"), "<&\"> note");
    const std::string exact(kPinTextMax, 'a');
    EXPECT_EQ(PinText(exact), exact);
    EXPECT_EQ(PinText(exact + "\xE2\x82\xAC"), exact);  // a 3-byte character past the cap
}

// Experience places from one level above the player to two below, gold places to four below; the
// explored ones only, gold of level 18 only after quest 452; else the best place below the player.
TEST(MapLocations, ThePlacesShownForALevel) {
    const std::vector<s_MapLocation> places = {{5, 10, 10, 1}, {8, 20, 20, 2}, {9, 30, 30, 3}, {12, 40, 40, 1},
                                               {8, 50, 50, 2}, {18, 60, 60, 1}, {3, 70, 70, 2}};
    auto all = [](int, int) { return true; };
    auto notAt20 = [](int column, int) { return column != 20; };
    struct Case {
        const char* what;
        int level;
        bool coin, quest452;
        std::function<bool(int, int)> explored;
        std::vector<size_t> shown;
    };
    const Case cases[] = {
        {"exp level 7", 7, false, false, all, {0, 1, 4}},
        {"exp level 10", 10, false, false, all, {1, 2, 4}},
        {"exp level 11", 11, false, false, all, {2, 3}},
        {"exp level 4: one above", 4, false, false, all, {0, 6}},
        {"exp level 7 unexplored place", 7, false, false, notAt20, {0, 4}},
        {"exp level 30: best below", 30, false, false, all, {5}},
        {"coin level 12", 12, true, false, all, {1, 2, 3, 4}},
        {"coin level 19 without quest 452", 19, true, false, all, {5}},
        {"coin level 19 with quest 452", 19, true, true, all, {5}},
        {"coin level 17 without quest 452: best below", 17, true, false, all, {3}},
        {"nothing explored", 9, false, false, [](int, int) { return false; }, {}},
        {"level 1: nothing below", 1, false, false, all, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseMapLocations(places, c.level, c.coin, c.quest452, c.explored), c.shown) << c.what;
}

// Only awake stones are reached; of several, the one of the highest column, then row.
TEST(TeleportStones, OnlyAwakeStonesNearTheTap) {
    auto only = [](std::vector<int> awake) {
        return [awake](int condition) { return std::find(awake.begin(), awake.end(), condition) != awake.end(); };
    };
    struct Case {
        const char* what;
        int column, row;
        std::vector<int> awake;
        int condition;  // -1 none
    };
    const Case cases[] = {
        {"on the stone", 29, 30, {590}, 590},
        {"ten tiles off", 39, 40, {590}, 590},
        {"eleven tiles off", 40, 30, {590}, -1},
        {"asleep", 29, 30, {591}, -1},
        {"none awake", 60, 56, {}, -1},
        {"the other one awake", 60, 56, {590, 591}, 591},
    };
    for (const Case& c : cases) {
        const s_TeleportStone* s = StoneNearTile(c.column, c.row, only(c.awake));
        EXPECT_EQ(s ? s->condition : -1, c.condition) << c.what;
    }
}

}  // namespace
