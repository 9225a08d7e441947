// The gameplay scene: its construction and init, its destructor, activation and pause, the cave
// darkness, the ambient music, the day and night flags and the cut-scene look.
#include "app/c_GameScene.h"

#include <algorithm>
#include <new>
#include <string>

#include "app/GameSceneRules.h"
#include "core/Scales.h"
#include "core/c_Localization.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_TutorialList.h"
#include "player/c_Player.h"
#include "screens/hud/c_MainInterface.h"
#include "text/Label.h"
#include "world/c_Map.h"
#include "world/c_MapFile.h"
#include "world/WorldNodes.h"
#include "world/c_Tile.h"

using world::Destroy;

namespace {

// Tile steps indexed by the player's direction: 0 is (0, -1), 1 is (1, 0), 2 is (0, 1) and 3 is
// (-1, 0). Check that the direction lies in 0 to 3 before indexing.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};
// Global drawing heights: the night tint lies under the cinema bars and the darkness, and the fade
// and the transit label lie over them.
constexpr float kOverlayZ = 2, kBarsZ = 3, kDarknessZ = 3, kFadeZ = 4;

float iscale() { return static_cast<float>(g_GlobalScalingInterface); }

}  // namespace

// The scene is handed to the autorelease pool, so the caller must not delete it. Null means the
// allocation failed, and the caller has to test for it.
c_GameScene* c_GameScene::create(const char* name) {
    auto* g = new (std::nothrow) c_GameScene(name);
    if (g) g->autorelease();
    return g;
}

c_GameScene::c_GameScene(const char* name) : c_Game(name) {}

c_GameScene::~c_GameScene() {
    // The children leave the tree first, so the nodes destroyed below no longer hang under this
    // scene.
    removeAllChildrenWithCleanup(true);
    // The current map, a map still waiting to be entered, and the main map unless it is one of
    // them: each once, whatever their ids say.
    if (m_NextMap == m_CurrentMap || m_NextMap == m_MainMap) m_NextMap = nullptr;
    if (m_MainMap == m_CurrentMap) m_MainMap = nullptr;
    Destroy(m_CurrentMap);
    Destroy(m_NextMap);
    Destroy(m_MainMap);
    Destroy(m_MainInterface);
    ReleaseCatalogues();
    // During a replacement g_Game already names the new scene and must survive the old one's end.
    if (g_Game == this) g_Game = nullptr;
    Destroy(m_TransitLabel);
    Destroy(m_NightSprite);
    Destroy(m_CinemaBarTop);
    Destroy(m_CinemaBarBottom);
    Destroy(m_DarknessSprite);
    Destroy(m_FadeSprite);
    // The player is a global but this scene owns it. Clearing the pointer keeps the null tests
    // elsewhere meaningful.
    delete g_Player;
    g_Player = nullptr;
}

// ---- init ----

bool c_GameScene::init() {
    // The catalogues, the clock and the game data file.
    if (!c_Game::init()) return false;
    // A save may wear pieces this catalogue no longer has.
    c_Player::DropUnknownEquipment();

    // The player has to exist before buildMaps, which reads the position through g_Player without
    // a null test, and the map builds place the player.
    g_Player = new c_Player();
    g_Player->Init();

    buildMaps();
    SpawnObjects();
    SpawnMonsters();
    makeOverlays();
    makeHud();
    makeTransitLabel();

    // Needs the current map and the darkness sprite, so it comes after buildMaps and makeOverlays;
    // earlier it would return without effect.
    SetCandle();
    if (m_MainInterface) {
        m_MainInterface->UpdateHeart(true);
        m_MainInterface->SetMapButton();
    }
    g_Player->SetBeep();
    g_Player->UpdateFog();
    if (m_MainInterface && m_CurrentMap && !m_CurrentMap->Icon.empty())
        m_MainInterface->SetMiniMapIcon(m_CurrentMap->Icon.c_str());

    // Once per save: the bonus of 60 maximum HP.
    if (g_UserData && !g_UserData->FaceBookLiked) {
        g_UserData->FaceBookLiked = true;
        // The maximum rises first, so the refill on the next line includes the bonus: a maximum of
        // 100 becomes 160 and the player starts at 160. The flag is already set, so the save below
        // stores it together with the HP.
        g_UserData->SetMaxHP(g_UserData->MaxHP + 60);
        g_UserData->SetHp(g_UserData->MaxHP);
        g_UserData->SaveUserData();
    }
    return true;
}

void c_GameScene::fallBackToMainMap(const char* why) {
    if (!g_UserData) return;
    // The report goes out before SetMap overwrites the bad name. The name comes from the save and
    // may have any length, so at most 60 characters are quoted.
    scene::report("BadSavedMap", std::string(why) + " \"" + g_UserData->CurrentMap.substr(0, 60) + "\"");
    g_UserData->SetMap("mainmap");
    // The saved tile belonged to the map that was dropped, so the player returns to the last place
    // outside.
    g_UserData->SetPos(g_UserData->OutsideMapPosX, g_UserData->OutsideMapPosY);
}

bool c_GameScene::buildMaps() {
    // The main map is constructed in every case, even when the player is inside another map, but
    // its init waits for the branches below.
    m_MainMap = new c_Map("mainmap");
    std::string saved = g_UserData ? g_UserData->CurrentMap : std::string("mainmap");
    // The saved map's name becomes a file path, and saves and cloud backups are outside input.
    if (saved != "mainmap" && !c_MapFile::IsShippedMap(saved.c_str())) {
        fallBackToMainMap("the saved map names no shipped map:");
        saved = "mainmap";
    }
    // Read before any map is built, because a build places the player. Only the inner map branch
    // uses these; the main map branch reads g_UserData again, since fallBackToMainMap may have
    // changed the position by then.
    const int savedX = g_UserData ? g_UserData->PlayerPosX : 0, savedY = g_UserData ? g_UserData->PlayerPosY : 0;
    c_Map* inner = nullptr;
    if (saved != "mainmap") {
        inner = new c_Map(saved.c_str());
        m_CurrentMap = inner;
        if (!inner->init()) {
            // Cleared before the delete so that m_CurrentMap never names a freed map. Setting
            // inner to null then sends control into the main map branch.
            m_CurrentMap = nullptr;
            delete inner;
            inner = nullptr;
            fallBackToMainMap("the saved map cannot be built:");
        }
    }
    if (!inner) {
        m_CurrentMap = m_MainMap;
        if (!m_MainMap->init()) scene::report("BadMainMap", "the main map cannot be built: nothing to play on");
        // The player was placed by the map's build, kept inside the grid; the save follows.
        if (g_UserData && (g_Player->m_PlayerPosX != g_UserData->PlayerPosX || g_Player->m_PlayerPosY != g_UserData->PlayerPosY))
            PlacePlayer(g_UserData->PlayerPosX, g_UserData->PlayerPosY);
        if (g_UserData) g_UserData->SetPos(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY);
        m_MainMap->ReloadTiles(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY, true);
    } else {
        // The build may have put the player on another tile than the saved one, so the player is
        // placed again. The save then takes the position the player really ended up with.
        if (g_Player->m_PlayerPosX != savedX || g_Player->m_PlayerPosY != savedY) PlacePlayer(savedX, savedY);
        if (g_UserData) g_UserData->SetPos(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY);
        const int x = g_Player->m_PlayerPosX, y = g_Player->m_PlayerPosY;
        inner->ReloadTiles(x, y, true);
        // The main map behind it, shown around the saved place outside; its build places the
        // player too, who stays on the inner map's tile.
        if (!m_MainMap->init()) scene::report("BadMainMap", "the main map cannot be built: nothing to play on");
        g_Player->SetPlayerPosX(x);
        g_Player->SetPlayerPosY(y);
        if (g_UserData) m_MainMap->ReloadTiles(g_UserData->OutsideMapPosX, g_UserData->OutsideMapPosY, true);
    }

    addChild(m_CurrentMap);
    // On the main map both pointers name one object, which must be added only once.
    if (m_MainMap != m_CurrentMap) {
        addChild(m_MainMap);
        // attachPlayer below adds the second layer for the current map only, so a main map in the
        // background gets its own here.
        m_MainMap->AddSecondLayer();
        m_MainMap->setVisible(false);
        m_MainMap->SetActive(false, true);
    }
    m_CurrentMap->SetActive(true, true);
    m_CurrentMap->setVisible(true);
    attachPlayer(m_CurrentMap, true);
    // True when there is a map to play on: a built inner map is enough, even if the main map
    // behind it failed.
    return inner != nullptr || m_MainMap->IsBuilt();
}

void c_GameScene::attachPlayer(c_Map* map, bool withSecondLayer) {
    if (!map || !map->m_RootLayer || !g_Player) return;
    c_Sprite* root = map->m_RootLayer;
    // Sprites that already have a parent are skipped, so moving the player to another map needs
    // detachPlayer on the old one first. A sprite left behind would stay on the old layer.
    for (c_Sprite* s : {g_Player->m_Vehicle, g_Player->m_Wave, g_Player->m_BalloonShadow, g_Player->m_BackNode,
                        g_Player->m_FishingFloat})
        if (s && !s->getParent()) root->addChild(s);
    // The front half is drawn above the second layer.
    if (withSecondLayer) map->AddSecondLayer();
    if (g_Player->m_FrontNode && !g_Player->m_FrontNode->getParent()) root->addChild(g_Player->m_FrontNode);
}

void c_GameScene::detachPlayer(c_Map* map) {
    if (!map || !g_Player) return;
    // Only sprites on this map's root layer are removed; those on another map stay. The parent is
    // tested for null first, so a loose sprite cannot match a map without a root layer.
    for (c_Sprite* s : {g_Player->m_Vehicle, g_Player->m_Wave, g_Player->m_BalloonShadow, g_Player->m_BackNode,
                        g_Player->m_FishingFloat, g_Player->m_FrontNode})
        if (s && s->getParent() == map->m_RootLayer) s->removeFromParentAndCleanup(true);
}

void c_GameScene::makeOverlays() {
    const int w = GetVisibleWidth(), h = GetVisibleHeight();
    const float W = static_cast<float>(w), H = static_cast<float>(h), s = iscale();
    // Half the view plus one: an 800 wide view gives a scale of 401, which makes a two-unit image
    // 802 wide, just over the full width.
    const auto full = [&](c_Sprite* sprite) { sprite->setScale(W * 0.5f + 1, H * 0.5f + 1); };

    m_NightSprite = new c_Sprite();
    m_NightSprite->setGlobalZOrder(kOverlayZ);
    m_NightSprite->SetOpacity(0);
    m_NightSprite->setAnchorPoint({0.5f, 0.5f});
    full(m_NightSprite);
    m_NightSprite->setPosition(static_cast<float>(w / 2), static_cast<float>(h / 2));
    m_NightSprite->SetImage("night");
    addChild(m_NightSprite);

    m_CinemaBarTop = new c_Sprite();
    m_CinemaBarTop->setGlobalZOrder(kBarsZ);
    m_CinemaBarTop->setAnchorPoint({0.5f, m_CinemaBarTop->getAnchorPoint().y});
    m_CinemaBarTop->setScale(W * 0.5f + 1, 40 * s);
    m_CinemaBarTop->setPosition(static_cast<float>(w / 2), 0);
    m_CinemaBarTop->SetImage("black");
    m_CinemaBarTop->setVisible(false);
    addChild(m_CinemaBarTop);

    m_CinemaBarBottom = new c_Sprite();
    m_CinemaBarBottom->setGlobalZOrder(kBarsZ);
    // Takes the vertical anchor from the top bar, so the top bar must be made first.
    m_CinemaBarBottom->setAnchorPoint({0.5f, m_CinemaBarTop->getAnchorPoint().y});
    m_CinemaBarBottom->setScale(W * 0.5f + 1, 40 * s);
    // A two-unit image scaled by 40 * s is 80 * s tall, which is the distance kept from the far
    // edge here. Change the scale and this offset together.
    m_CinemaBarBottom->setPosition(static_cast<float>(w / 2), H - 80 * s);
    m_CinemaBarBottom->SetImage("black");
    m_CinemaBarBottom->setVisible(false);
    addChild(m_CinemaBarBottom);

    m_DarknessSprite = new c_Sprite();
    m_DarknessSprite->setGlobalZOrder(kDarknessZ);
    m_DarknessSprite->setAnchorPoint({0.5f, 0.5f});
    // Starting values only: SetCandle sets the image, scale and height again each time it shows
    // this sprite.
    m_DarknessSprite->setScale(W / 116, H / 116);
    m_DarknessSprite->setPosition(static_cast<float>(w / 2), static_cast<float>(h / 2) + 20 * s);
    m_DarknessSprite->SetImage("black_big");
    m_DarknessSprite->setVisible(false);
    addChild(m_DarknessSprite);
}

void c_GameScene::makeHud() {
    auto* hud = new (std::nothrow) c_MainInterface("interface");
    // Leaving here also skips the fade sprite, so code that uses either one has to test for null.
    if (!hud) return;
    hud->init(0, 0);
    addChild(hud);
    hud->SetActive(true);
    hud->setVisible(true);
    if (c_Sprite* e = hud->FindButton("Exclamation")) {
        e->setAnchorPoint({0.5f, 0.5f});
        e->setScale(2 * iscale());
        e->setVisible(false);
    }
    // Stored only after its init, so code reached from that init does not yet find the HUD through
    // the scene.
    m_MainInterface = hud;

    const int w = GetVisibleWidth(), h = GetVisibleHeight();
    m_FadeSprite = new c_Sprite("black", 0, false);
    m_FadeSprite->setGlobalZOrder(kFadeZ);
    m_FadeSprite->SetOpacity(0);
    m_FadeSprite->setAnchorPoint({0.5f, 0.5f});
    m_FadeSprite->setScale(static_cast<float>(w) * 0.5f + 1, static_cast<float>(h) * 0.5f + 1);
    m_FadeSprite->setPosition(static_cast<float>(w / 2), static_cast<float>(h / 2));
    addChild(m_FadeSprite);
    m_FadeSprite->setVisible(false);
}

void c_GameScene::chooseLabelFont() {
    if (!m_TransitLabel) return;
    // Without user data the language is -1, and UsesSystemFont decides what that means.
    const int language = g_UserData ? g_UserData->Language : -1;
    if (c_InterfaceLabel::UsesSystemFont(language)) {
        m_TransitLabel->setSystemFontSize(45);
        m_TransitLabel->setSystemFontName(c_InterfaceLabel::kSystemFont);
    } else if (m_TransitLabel->setBMFontFilePath("tolm_fonts/font_medium.fnt")) {
        // Reached only when the bitmap font loaded, since the setting applies to that font's
        // texture.
        m_TransitLabel->setAliasTexParameters();
    }
}

void c_GameScene::makeTransitLabel() {
    m_TransitLabel = new vx::Label();
    m_TransitLabel->setAlignment(vx::TextHAlignment::Left, vx::TextVAlignment::Top);
    m_TransitLabel->setName("Died");
    // The font is chosen before the label's height is read below, because the height depends on
    // it.
    chooseLabelFont();
    const int w = GetVisibleWidth(), h = GetVisibleHeight();
    m_TransitLabel->setScale(2 * iscale());
    m_TransitLabel->setGlobalZOrder(kFadeZ);
    // The width limit is in label units. With the scale of 2 * iscale(), 550 units cover 1100 *
    // iscale() on screen before the text wraps.
    m_TransitLabel->setDimensions(550, m_TransitLabel->getHeight());
    m_TransitLabel->setAnchorPoint({0.5f, 0.5f});
    m_TransitLabel->setPosition(static_cast<float>(w / 2), static_cast<float>(h / 2));
    m_TransitLabel->setString(g_Localization ? g_Localization->GetString("Died") : " ");
    m_TransitLabel->setColor(vx::Color3B(200, 0, 0));
    m_TransitLabel->setOpacity(255);
    m_TransitLabel->setHorizontalAlignment(vx::TextHAlignment::Center);
    m_TransitLabel->setVisible(false);
    addChild(m_TransitLabel);
}

void c_GameScene::detachOverlays() {
    // Removed without cleanup and not destroyed: the members still own these nodes, and
    // attachOverlays can put them back as they were.
    for (vx::Node* n : {static_cast<vx::Node*>(m_TransitLabel), static_cast<vx::Node*>(m_FadeSprite),
                        static_cast<vx::Node*>(m_NightSprite), static_cast<vx::Node*>(m_DarknessSprite),
                        static_cast<vx::Node*>(m_CinemaBarTop), static_cast<vx::Node*>(m_CinemaBarBottom),
                        static_cast<vx::Node*>(m_MainInterface)})
        if (n && n->getParent() == this) removeChild(n, false);
}

void c_GameScene::attachOverlays() {
    // Listed from back to front. The bars share one global height with the darkness, and the fade
    // shares one with the label, so the order of adding settles which of them is drawn later.
    // Nodes that still have a parent are skipped, which makes a second call harmless.
    for (vx::Node* n : {static_cast<vx::Node*>(m_NightSprite), static_cast<vx::Node*>(m_CinemaBarBottom),
                        static_cast<vx::Node*>(m_CinemaBarTop), static_cast<vx::Node*>(m_DarknessSprite),
                        static_cast<vx::Node*>(m_MainInterface), static_cast<vx::Node*>(m_FadeSprite),
                        static_cast<vx::Node*>(m_TransitLabel)})
        if (n && !n->getParent()) addChild(n);
}

// ---- Cut-scenes, tutorials, darkness ----

void c_GameScene::Ready() {
    if (m_CinemaBarTop) m_CinemaBarTop->setVisible(false);
    if (m_CinemaBarBottom) m_CinemaBarBottom->setVisible(false);
    if (m_MainInterface) m_MainInterface->ShowInterface();
    // SetCutscene hid the darkness. It is worked out afresh rather than just shown again, since
    // the map or the light may have changed meanwhile.
    SetCandle();
}

void c_GameScene::SetCutscene() {
    if (m_MainInterface) m_MainInterface->HideInterface();
    if (m_CinemaBarBottom) m_CinemaBarBottom->setVisible(true);
    if (m_CinemaBarTop) m_CinemaBarTop->setVisible(true);
    // A cave is shown without its darkness during the scene, until Ready calls SetCandle.
    if (m_DarknessSprite) m_DarknessSprite->setVisible(false);
}

bool c_GameScene::CheckForTutorial(int trigger, int value, int value2, const char* name) {
    // A page is marked seen by the screen that shows it: without that screen a ready page would stop
    // the player every frame and never open.
    if (!c_ScreenFactory::IsKnown("tutorial")) return false;
    // The first ready page in list order wins, and at most one is pushed per call. True tells the
    // caller that the player was stopped and a page is opening.
    for (c_TutorialList* t : m_Tutorials) {
        if (!t || !t->IsReady(trigger, value, value2, name)) continue;
        if (g_Player) g_Player->StopMoving();
        scene::push("tutorial", t->m_Id, value, true);
        return true;
    }
    return false;
}

void c_GameScene::SetCandle() {
    // Nothing here watches the inputs, so this must be called again whenever the map, the candle
    // or lantern counts, the light spell or the candle's remaining time changes.
    if (!m_DarknessSprite || !m_CurrentMap || !g_UserData) return;
    const float w = static_cast<float>(GetVisibleWidth()), h = static_cast<float>(GetVisibleHeight());
    const float lifted = static_cast<float>(GetVisibleHeight() / 2) + 20 * iscale();
    const bool cave = m_CurrentMap->Type == c_Map::kCave;
    const int candles = scene::count(603), lanterns = scene::count(619);
    const bool lightSpell = g_UserData->LightTimeLeft != 0;
    if (cave && candles <= 0 && lanterns <= 0 && !lightSpell) {
        m_DarknessSprite->setPositionY(static_cast<float>(GetVisibleHeight() / 2));
        m_DarknessSprite->setScale(w / 64, h / 64);
        m_DarknessSprite->SetImage("black_big");
        m_DarknessSprite->setVisible(true);
    } else if (cave && lanterns <= 0 && candles == 1 && !lightSpell && g_UserData->CandleTimeLeft <= 90) {
        // One candle burning down: the light circle shrinks with it.
        const float f = static_cast<float>((g_UserData->CandleTimeLeft / -90.0 + 2) * 58.0);
        // With 90 left, f is (-1 + 2) * 58 = 58, with 45 left it is 87, and with 0 left it is 116.
        // A larger divisor means a smaller sprite, so the circle ends at half its full size.
        m_DarknessSprite->setPositionY(lifted);
        m_DarknessSprite->SetImage("candleeffect");
        m_DarknessSprite->setVisible(true);
        m_DarknessSprite->setScale(w / f, h / f);
    } else if (!cave) {
        m_DarknessSprite->setVisible(false);
    } else {
        // A lantern, the light spell, a second candle or more than 90 left on a single one gives
        // the full circle. The divisor 58 equals the one at which the shrinking begins, so the
        // size does not jump at 90.
        m_DarknessSprite->setPositionY(lifted);
        m_DarknessSprite->setScale(w / 58, h / 58);
        m_DarknessSprite->SetImage("candleeffect");
        m_DarknessSprite->setVisible(true);
    }
}

// ---- Music and the day ----

void c_GameScene::SetAmbient() {
    // An inactive scene leaves the music alone, so SetGamePaused can call this without checking.
    if (!g_Player || !g_Sound || !m_CurrentMap || !m_Active) return;
    if (g_SceneManager && (g_SceneManager->Find("credits") || g_SceneManager->Find("popupcontinuegame"))) return;
    if (m_IntroTimer != 0 && !scene::introCompleted()) return;
    // The balloon comes before the boss check and the time of day, so its music plays over either
    // of them.
    if (g_UserData && g_UserData->IsInBalloon) {
        g_Sound->SetAmbient("music_8", 45);
        return;
    }
    // With a boss around the current music is left as it is.
    if (g_Player->CheckForBossAround()) return;
    const c_Map& map = *m_CurrentMap;
    const float t = m_TimeOfDay;
    // The clock counts seconds, so this is 22:00 to 04:00. The span crosses midnight, hence the
    // or: 23:00 is 82800 and passes the first test, 03:00 is 10800 and passes the second.
    if (t >= 79200 || t < 14400) {
        if (map.id == 143) return;
        // A map without a night volume falls back to its day music, and without either it goes
        // silent.
        if (map.VolumeNight > 0)
            g_Sound->SetAmbient(map.MusicNight.c_str(), map.VolumeNight);
        else if (map.VolumeDay > 0)
            g_Sound->SetAmbient(map.MusicDay.c_str(), map.VolumeDay);
        else
            g_Sound->SetAmbient(nullptr, 100);
        return;
    }
    // There is no such fallback by day: a map with only night music is silent.
    if (map.VolumeDay <= 0) {
        g_Sound->SetAmbient(nullptr, 100);
        return;
    }
    // Zones count only by day; at night the whole main map shares its night music.
    if (m_CurrentMap == m_MainMap) {
        const s_MainMapMusic* zone = m_CurrentMap->GetMainMapAmbientMusic(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY);
        // Outside any zone the previous music keeps playing.
        if (!zone) return;
        // A zone volume of 0 means the map's own: zone 0 on a map with 60 plays at 60.
        g_Sound->SetAmbient(zone->name.c_str(), zone->Volume != 0 ? zone->Volume : map.VolumeDay);
        return;
    }
    // Tested after the silence check here but before it at night, so by day this map can still be
    // silenced by its volume.
    if (map.id == 143) return;
    g_Sound->SetAmbient(map.MusicDay.c_str(), map.VolumeDay);
}

void c_GameScene::AppearOrdisappearTilesFromTime() {
    if (!g_UserData) return;
    // Whole hours, cut down: 20:59 gives 20 and is day, 21:00 is night, 04:59 gives 4 and is still
    // night. These limits differ from the ones SetAmbient uses for the music.
    const int h = static_cast<int>(m_TimeOfDay / 3600);
    const bool night = h < 5 || h > 20;
    // Condition 0 stands for night and 1 for day. The branches below keep exactly one of them set,
    // and the main map's tiles are then updated for that one.
    const int shown = night ? 0 : 1;
    // The night flag is written without a save, the day flag with one, either way round.
    if (night) {
        g_UserData->SetCondition(0, true);
        g_UserData->RemoveCondition(1, false);
    } else {
        g_UserData->RemoveCondition(0, true);
        g_UserData->SetCondition(1, false);
    }
    if (m_MainMap) m_MainMap->SetConditionsTiles(shown, -1, false);
}

float c_GameScene::NightOpacity(float t, int mapType) {
    // Other map types get no tint at any hour.
    if (mapType != c_Map::kOutside && mapType != c_Map::kOutsideNoMap) return 0;
    // Dusk rises from 0 at 20:00 to 0.6 at 22:00, so 21:00 (75600) gives 0.3. Dawn mirrors it from
    // 04:00 to 06:00, with 05:00 at 0.3 again. The ramps meet the constant night value at both
    // ends, so the tint does not jump.
    if (t >= 72000 && t <= 79200) return 0.6f * (t - 72000) / 7200;
    if (t > 79200 || t < 14400) return 0.6f;
    if (t >= 14400 && t <= 21600) return 0.6f * (7200 - (t - 14400)) / 7200;
    return 0;
}

// The first day runs at half speed. Sleeping adds a fixed amount rather than a factor: 1670 on day
// 1 and 1740 later.
float c_GameScene::ClockRate(int day, bool sleeping) { return (day == 1 ? 70.0f : 140.0f) + (sleeping ? 1600.0f : 0.0f); }

// ---- Activation and pause ----

void c_GameScene::SetActive(bool active) {
    // Comes first because SetGamePaused below ends in SetAmbient, which does nothing unless
    // m_Active is set.
    c_Scene::SetActive(active);
    if (!active) return;
    AppearOrdisappearTilesFromTime();
    if (m_CinemaBarTop) m_CinemaBarTop->setVisible(false);
    if (m_CinemaBarBottom) m_CinemaBarBottom->setVisible(false);
    if (m_MainInterface) m_MainInterface->ShowInterface();
    // Runs after the bars are hidden and the HUD is shown, so those steps cannot undo what an
    // event changes.
    RunActivationEvents();
    if (g_UserData) {
        // Removed only after the activation events, which can still find these conditions set.
        g_UserData->RemoveCondition(764, false);
        g_UserData->RemoveCondition(768, false);
    }
    SetGamePaused(false);
    if (g_Player) {
        // Fishing does not carry over an interruption: the timer and the bite are both dropped.
        g_Player->m_FishingTimer = 0;
        g_Player->m_FishBite = false;
        g_Player->SetAllImage("Arret_Devant", true);
        g_Player->SetBeep();
        g_Player->SetFallSound();
        const c_Tile* here = m_CurrentMap ? m_CurrentMap->TileAt(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY) : nullptr;
        // Follows the standing pose set above, so a player on a sleeping tile lies down again
        // instead of being left standing. The tile is null when the position is off the grid.
        if (here && here->Sleep) g_Player->Sleep();
    }
    if (m_CurrentMap && m_CurrentMap->getName() == "empty2") ReturnFromEmpty2();
}

void c_GameScene::SetGamePaused(bool paused) {
    if (paused) {
        if (m_CurrentMap) m_CurrentMap->SetActive(false, true);
        // A map waiting to be entered is stopped and resumed together with the current one.
        if (m_NextMap) m_NextMap->SetActive(false, true);
        m_GamePaused = true;
        if (m_CurrentMap) m_CurrentMap->PauseMonsters();
    } else {
        // Resuming goes the other way round: the monsters resume while m_GamePaused is still true,
        // and the flag is cleared once both maps are active.
        if (m_CurrentMap) m_CurrentMap->ResumeMonsters();
        if (m_CurrentMap) m_CurrentMap->SetActive(true, false);
        if (m_NextMap) m_NextMap->SetActive(true, false);
        m_GamePaused = false;
        if (g_Player && m_CurrentMap) {
            const int d = g_Player->m_Direction;
            // Guards the step tables, which have four entries. At the map's edge the faced tile
            // can be null, and then no bubble is set.
            if (d >= 0 && d <= 3)
                if (c_Tile* faced = m_CurrentMap->TileAt(g_Player->m_PlayerPosX + kDx[d], g_Player->m_PlayerPosY + kDy[d]))
                    faced->SetDialogBubble();
            // Reloads around the player, so changes made to the tiles during the pause show up at
            // once.
            m_CurrentMap->ReloadTiles(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY, true);
        }
    }
    // Runs for pausing and resuming alike, so the beep and the music are chosen again both ways.
    if (g_Player) g_Player->SetBeep();
    SetAmbient();
}

// ---- The ship sequence's end ----

void c_GameScene::GiveBackItemsPlayer() {
    // When nothing was restored, the pose and the food display stay as they are.
    if (!RestoreItemsPlayer()) return;
    if (g_Player) g_Player->SetAllImage("Arret_Arriere", false);
    if (m_MainInterface) m_MainInterface->SetFood(false);
}
