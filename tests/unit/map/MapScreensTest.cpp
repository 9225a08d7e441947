// The map screens on small maps built from text, with the shipped layouts: what a picture build
// leaves on the live map, a screen too small for a picture, the wheel's zoom anchor, the pin at the
// origin, and the teleport map's taps on an unevenly cropped outside map.
#include <filesystem>
#include <string>
#include <vector>

#include "core/c_Input.h"
#include "core/c_SceneManager.h"
#include "game/c_HelpList.h"
#include "game/c_Quest.h"
#include "game/c_SpawnList.h"
#include "screens/map/MapPins.h"
#include "screens/map/c_FullMap.h"
#include "screens/map/c_PopUpAddPin.h"
#include "screens/map/c_SmallMaps.h"
#include "unit/world/MapFixture.h"

namespace {

// Records the screens asked for instead of building them.
class RecordingManager : public c_SceneManager {
public:
    void PushMenu(const char* name, int32_t value, int32_t value2, bool keepUnder, const char*) override {
        pushes.push_back(std::string(name) + " " + std::to_string(value) + " " + std::to_string(value2) +
                         (keepUnder ? " kept" : ""));
    }
    void PopMenu(int32_t count) override { pops += count; }
    std::vector<std::string> pushes;
    int pops = 0;
};

class TeleportGame : public NotingGame {
public:
    using NotingGame::NotingGame;
    bool Teleport(int x, int y, const char* name, bool fromStone) override {
        teleports.push_back(std::to_string(x) + "," + std::to_string(y) + " " + name + (fromStone ? " free" : " paid"));
        return true;
    }
    std::vector<std::string> teleports;
};

class MapScreens : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        game->release();
        teleportGame = new TeleportGame(calls);
        game = teleportGame;
        g_Game = game;
        for (const char* layout : {"fullmap", "popupaddpin", "popupteleport", "questmap"})
            std::filesystem::copy_file(std::string(VANTOR_LAYOUT_DIR) + "/" + layout + ".data",
                                       m_dir + "/tolm_scenes/" + layout + ".data");
        manager = new RecordingManager();
        g_SceneManager = manager;
        g_Input = new c_Input();
        screen(1280, 720, 1);
    }
    void TearDown() override {
        screens.clear();
        delete g_Input;
        g_Input = nullptr;
        g_SceneManager = nullptr;
        delete manager;
        vx::AutoreleasePool::instance().drain();
        g_GlobalScalingInterface = 1;
        MapTest::TearDown();
    }
    static void screen(int w, int h, int iface) {
        vx::Director::getInstance()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
        g_GlobalScalingInterface = iface;
    }
    // A map whose MapInfo gives the id, the type and the crop.
    c_Map* map(int w, int h, int id, const char* type, int L = 0, int R = 0, int B = 0, int T = 0,
               const std::string& extra = "") {
        const std::string info = "<MapInfo id=\"" + std::to_string(id) + "\" Type=\"" + type +
                                 "\"><MinimapCrop T=\"" + std::to_string(T) + "\" R=\"" + std::to_string(R) +
                                 "\" B=\"" + std::to_string(B) + "\" L=\"" + std::to_string(L) + "\"/></MapInfo>";
        bool ok = false;
        c_Map* m = build(grid(w, h, extra, info), id == 0 ? "mainmap" : "testmap", &ok);
        EXPECT_TRUE(ok);
        game->m_CurrentMap = m;
        if (id == 0) game->m_MainMap = m;
        return m;
    }
    template <class Screen>
    Screen& open(const char* name, int value = 0, int value2 = 0) {
        auto* s = new Screen(name);
        screens.emplace_back(s);
        s->release();
        s->init(value, value2);
        s->SetActive(true);
        return *s;
    }

    TeleportGame* teleportGame = nullptr;
    RecordingManager* manager = nullptr;
    std::vector<vx::RefPtr<c_Scene>> screens;
};

struct TileState {
    std::string image;
    float x, y, sx, sy, z;
    vx::Vec2 anchor;
    bool visible;
    uint8_t opacity;
    bool attached;
    bool operator==(const TileState&) const = default;
};
TileState stateOf(c_Tile* t) {
    return {t->m_ImageName,      t->getPosition().x,  t->getPosition().y, t->getScaleX(),      t->getScaleY(),
            t->getGlobalZOrder(), t->getAnchorPoint(), t->isVisible(),     t->getOpacity(), t->getParent() != nullptr};
}

// Drawing the picture leaves every tile of the live map as it was, a bridge tile drawn as the
// ground under it included.
TEST_F(MapScreens, ThePictureLeavesTheLiveMapAsItWas) {
    c_Map* m = map(12, 9, 3, "Inside");
    m->tiles[2 + 2 * 12]->SetImage("14004");
    m->tiles[2 + 2 * 12]->m_TileNumber = 14004;
    std::vector<TileState> before;
    for (c_Tile* t : m->tiles) before.push_back(stateOf(t));
    const size_t attached = m->m_TileLayer->getChildrenCount();

    c_FullMap& full = open<c_FullMap>("fullmap");
    ASSERT_TRUE(full.HasPicture());
    EXPECT_EQ(full.m_Geometry.P, 32);
    std::vector<TileState> after;
    for (c_Tile* t : m->tiles) after.push_back(stateOf(t));
    EXPECT_EQ(after, before);
    EXPECT_EQ(m->tiles[2 + 2 * 12]->m_ImageName, "14004");
    EXPECT_EQ(m->m_TileLayer->getChildrenCount(), attached);
}

// A screen too small for one point a tile: no picture, no tap mapping, and the zoom stays.
TEST_F(MapScreens, NoPictureOnATinyScreenAndTheZoomStays) {
    screen(150, 150, 1);
    map(180, 180, 0, "Outside", 2, 2, 2, 2);
    g_Input->m_CurrentX[0] = 75;
    g_Input->m_CurrentY[0] = 75;
    c_FullMap& full = open<c_FullMap>("fullmap");
    EXPECT_FALSE(full.HasPicture());
    const float zoom = full.m_Zoom;
    full.SetZoom(zoom + 0.1f);
    full.SetZoom(50);
    EXPECT_EQ(full.m_Zoom, zoom);
    full.update(1.0f / 60);
    // Without a picture a tap cannot find a tile: it closes the map.
    full.MenuItemClick(0);
    EXPECT_EQ(manager->pops, 1);
    EXPECT_TRUE(manager->pushes.empty());
}

// The wheel zooms around the first pointer: the second one's last position is long gone.
TEST_F(MapScreens, TheWheelZoomsAroundTheFirstPointer) {
    map(20, 14, 3, "Inside");
    c_FullMap& full = open<c_FullMap>("fullmap");
    ASSERT_TRUE(full.HasPicture());
    g_Input->m_CurrentX[1] = 0;
    g_Input->m_CurrentY[1] = 0;
    g_Input->m_CurrentX[0] = 640;
    g_Input->m_CurrentY[0] = 360;
    full.SetZoom(full.m_FitZoom * 2);
    EXPECT_FLOAT_EQ(full.m_Zoom, full.m_FitZoom * 2);
    EXPECT_FLOAT_EQ(full.m_OffsetX, 0);
    EXPECT_FLOAT_EQ(full.Up(), 0);
    // The picture point under the pointer stays under it.
    g_Input->m_CurrentX[0] = 740;
    g_Input->m_CurrentY[0] = 300;
    int column = 0, row = 0;
    ASSERT_TRUE(full.m_Geometry.TapToTile(740, 300, full.m_Zoom, full.m_OffsetX, full.Up(), column, row));
    full.SetZoom(full.m_Zoom * 1.5f);
    EXPECT_FLOAT_EQ(full.m_OffsetX, -50);
    EXPECT_FLOAT_EQ(full.Up(), 30);
    int after = 0, afterRow = 0;
    ASSERT_TRUE(full.m_Geometry.TapToTile(740, 300, full.m_Zoom, full.m_OffsetX, full.Up(), after, afterRow));
    EXPECT_EQ(after, column);
    EXPECT_EQ(afterRow, row);
    // Held between the fit zoom and three times it on an inner map.
    full.SetZoom(100);
    EXPECT_FLOAT_EQ(full.m_Zoom, full.m_FitZoom * 3);
    full.SetZoom(0);
    EXPECT_FLOAT_EQ(full.m_Zoom, full.m_FitZoom);
}

// A pin at (0, 0) opens as that pin, and confirming it changes it instead of adding one.
TEST_F(MapScreens, ThePinAtTheOriginOpensAsItself) {
    map(40, 40, 0, "Outside");
    g_UserData->MiniMapPins = {{0, 0, 3, "well"}};
    player->m_PlayerPosX = 20;
    player->m_PlayerPosY = 20;
    c_FullMap& full = open<c_FullMap>("fullmap");
    full.ClickedOnMap(2, 1);
    ASSERT_EQ(manager->pushes, std::vector<std::string>{"popupaddpin 0 " + std::to_string(kPinExisting) + " kept"});

    c_PopUpAddPin& popup = open<c_PopUpAddPin>("popupaddpin", 0, kPinExisting);
    EXPECT_TRUE(popup.m_Existing);
    EXPECT_EQ(popup.m_PosX, 0);
    EXPECT_EQ(popup.m_PosY, 0);
    EXPECT_EQ(popup.m_Color, 3);
    popup.SetPinSelected(1);
    popup.MenuItemClick(0);
    ASSERT_EQ(g_UserData->MiniMapPins.size(), 1u);
    EXPECT_EQ(g_UserData->MiniMapPins[0].PosX, 0);
    EXPECT_EQ(g_UserData->MiniMapPins[0].Color, 1);
    EXPECT_EQ(g_UserData->MiniMapPins[0].Text, "well");

    // A new pin goes to the player's tile; deleting one that is not there removes nothing.
    c_PopUpAddPin& fresh = open<c_PopUpAddPin>("popupaddpin", 0, kPinNew);
    EXPECT_FALSE(fresh.m_Existing);
    EXPECT_EQ(fresh.m_PosX, 20);
    fresh.MenuItemInfo(0);
    EXPECT_EQ(g_UserData->MiniMapPins.size(), 1u);
    fresh.MenuItemClick(0);
    ASSERT_EQ(g_UserData->MiniMapPins.size(), 2u);
    EXPECT_EQ(g_UserData->MiniMapPins[1].PosX, 20);
    EXPECT_EQ(g_UserData->MiniMapPins[1].Text, "");
}

// The secret places are marked once the game is complete, on the outside map as on an inner one,
// at the centre of their cell and at the size their map gives them.
TEST_F(MapScreens, SecretPlacesAreMarkedOnceTheGameIsComplete) {
    for (int c : {24, 25, 26}) user->SetCondition(c, true);
    addObject(212, "relic");
    auto* spawn = new c_SpawnList(207);
    spawn->map = "mainmap";
    spawn->ObjectId = 212;
    game->m_ObjectSpawns[c_SpawnList::BucketOf(207)].try_emplace(207, spawn);
    user->m_BigData.m_SpawnObjects[207] = {10, 12, 1, 0, 0};
    game->m_SecretChests = {{300, 3, 4, 5}};
    auto secrets = [](const c_FullMap& m) {
        std::vector<const c_Sprite*> out;
        for (const c_Sprite* s : m.m_Markers)
            if (s->m_ImageName == "secret_location") out.push_back(s);
        return out;
    };
    struct Case {
        int id;
        bool complete;
        int column, row;  // the one marker's cell; -1: none
        float per;        // its scale times the square root of the zoom, over P
    };
    const Case cases[] = {{0, false, -1, -1, 0}, {0, true, 10, 12, 0.1f}, {3, false, -1, -1, 0}, {3, true, 4, 5, 0.05f}};
    for (const Case& c : cases) {
        map(40, 40, c.id, c.id == 0 ? "Outside" : "Inside", 2, 0, 0, 1);
        user->GameIsComplete = c.complete;
        c_FullMap& full = open<c_FullMap>("fullmap");
        const std::vector<const c_Sprite*> found = secrets(full);
        const s_MapPictureGeometry& g = full.m_Geometry;
        if (c.column < 0) {
            EXPECT_TRUE(found.empty()) << "map " << c.id;
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << "map " << c.id;
        EXPECT_FLOAT_EQ(found[0]->getPositionX(), static_cast<float>((c.column - g.L) * g.P + g.P / 2));
        EXPECT_FLOAT_EQ(found[0]->getPositionY(), static_cast<float>((c.row - g.T) * g.P + g.P / 2));
        EXPECT_NEAR(found[0]->getScale() * std::sqrt(full.m_Zoom), c.per * static_cast<float>(g.P), 1e-4f);
        EXPECT_NEAR(found[0]->GetOpacity(), 0.8f, 0.01f);
    }
}

// On an outside map cropped unevenly, a tap finds the tile under it, and only an awake stone near
// it is travelled to.
TEST_F(MapScreens, TheTeleportMapTravelsOnlyToAwakeStonesUnderTheTap) {
    map(180, 180, 0, "Outside", 10, 2, 0, 6);
    g_UserData->SetCondition(590, true);
    g_UserData->MP = 50;
    c_MenuTeleport& tele = open<c_MenuTeleport>("popupteleport");
    ASSERT_TRUE(tele.HasPicture());
    EXPECT_EQ(tele.m_Geometry.L, 10);
    EXPECT_EQ(tele.m_Geometry.T, 6);
    auto tap = [&](int column, int row) {
        float x = 0, y = 0;
        tele.m_Geometry.TileCentre(column, row, tele.m_Zoom, tele.m_OffsetX, tele.Up(), x, y);
        tele.Teleport(static_cast<int>(x), static_cast<int>(y));
    };
    tap(60, 56);  // stone 591, asleep
    EXPECT_TRUE(teleportGame->teleports.empty());
    EXPECT_EQ(manager->pops, 0);
    tap(150, 150);  // no stone near
    EXPECT_TRUE(teleportGame->teleports.empty());
    tap(33, 26);  // four tiles from stone 590
    EXPECT_EQ(teleportGame->teleports, std::vector<std::string>{"29,30 mainmap paid"});
    EXPECT_EQ(manager->pops, 1);
}

}  // namespace

namespace {

// The quest map's marks: a quest's giver and places, a hint's places, a treasure map's spot. A quest
// no NPC lists (or one naming an NPC the list lacks) shows its places and no giver.
TEST_F(MapScreens, TheQuestMapMarksTheGiverAndThePlaces) {
    map(60, 60, 0, "Outside");
    addNPC("npc_ilse");
    game->m_NPCs[0]->MainMapLocationX = 30;
    game->m_NPCs[0]->MainMapLocationY = 22;
    auto quest = [&](int id, int npc) {
        auto* q = new c_Quest(id);
        q->m_NPCId = npc;
        q->AddQuestLocation(29, 30, 2);
        q->AddQuestLocation(50, 40, 3);
        game->m_Quests.emplace(id, q);
    };
    quest(829, 0);
    quest(830, -1);
    quest(831, 7);
    auto* hint = new c_HelpList();
    hint->AddHelpLocation(12, 14, 1);
    game->m_Helps[3] = hint;
    addObject(100, "item_100")->HelpPositionX = 44;
    game->FindObject(100)->HelpPositionY = 9;
    addObject(120, "item_120")->HelpPositionX = -1;

    auto images = [](c_QuestMap& m) {
        std::vector<std::string> out;
        for (c_Sprite* s : m.m_Markers) out.push_back(s->m_ImageName);
        return out;
    };
    struct Case {
        int id, mode;
        std::vector<std::string> marks;
    };
    const Case cases[] = {
        {829, c_QuestMap::kQuest, {"npc_background", "npc_ilse_face", "MapLocation_2", "MapLocation_3"}},
        {830, c_QuestMap::kQuest, {"MapLocation_2", "MapLocation_3"}},
        {831, c_QuestMap::kQuest, {"MapLocation_2", "MapLocation_3"}},
        {999, c_QuestMap::kQuest, {}},
        {3, c_QuestMap::kHint, {"MapLocation_1"}},
        {4, c_QuestMap::kHint, {}},
        {100, c_QuestMap::kItem, {"TreasureMapHelp"}},
        {100, 7, {"TreasureMapHelp"}},
        {120, c_QuestMap::kItem, {}},
    };
    for (const Case& c : cases) {
        c_QuestMap& m = open<c_QuestMap>("questmap", c.id, c.mode);
        EXPECT_EQ(images(m), c.marks) << c.id << " mode " << c.mode;
        EXPECT_NE(m.m_PlayerMarker, nullptr);
    }
}

}  // namespace

namespace {

// One finger pans the picture up to its edges; at the fit zoom it cannot move; under the pin popup
// (the map not active) a drag is not for it.
TEST_F(MapScreens, APanStopsAtThePicturesEdges) {
    map(20, 14, 3, "Inside");
    c_FullMap& full = open<c_FullMap>("fullmap");
    ASSERT_TRUE(full.HasPicture());
    auto drag = [&](int dx, int dy) {
        g_Input->m_Dragged[0] = true;
        g_Input->m_DeltaX[0] = dx;
        g_Input->m_DeltaY[0] = dy;
        full.update(1.0f / 60);
        g_Input->m_Dragged[0] = false;
        g_Input->m_DeltaX[0] = g_Input->m_DeltaY[0] = 0;
    };
    drag(300, 200);
    EXPECT_FLOAT_EQ(full.m_OffsetX, 0);
    EXPECT_FLOAT_EQ(full.m_OffsetY, 0);

    g_Input->m_CurrentX[0] = 640;
    g_Input->m_CurrentY[0] = 360;
    full.SetZoom(full.m_FitZoom * 2);
    // 20 x 14 tiles at 32 pixels, zoomed to 2 x 44 / 32: 880 by 616 points beyond a clip area of
    // 880 by 616, so half of that each way.
    drag(100, 40);
    EXPECT_FLOAT_EQ(full.m_OffsetX, 100);
    EXPECT_FLOAT_EQ(full.m_OffsetY, 40);
    drag(1000, -1000);
    EXPECT_FLOAT_EQ(full.m_OffsetX, 440);
    EXPECT_FLOAT_EQ(full.m_OffsetY, -308);

    full.SetActive(false);
    drag(-200, 0);
    EXPECT_FLOAT_EQ(full.m_OffsetX, 440);
}

}  // namespace
