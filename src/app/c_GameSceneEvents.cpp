// The story's fixed events: on arriving on a map, in the opening of a new game, when the scene
// becomes active, on the way back from the chapter card of "empty2", and the exits the player is
// walked onto before he leaves. Each event keeps no state of its own: the world conditions, quests
// and owned objects it tests decide whether it runs again.
#include <string>

#include "app/GameSceneRules.h"
#include "app/c_GameScene.h"
#include "core/Scales.h"
#include "core/c_Input.h"
#include "core/c_Sprite.h"
#include "game/c_NPC.h"
#include "player/c_Player.h"
#include "screens/hud/c_MainInterface.h"
#include "text/Label.h"
#include "world/c_Map.h"

using namespace scene;

namespace {

// -1 when there is no scene or no current map, so the comparisons with a map id in the events
// below all fail instead of reading a null map.
int mapId() { return g_Game && g_Game->m_CurrentMap ? g_Game->m_CurrentMap->id : -1; }
bool onTile(int x, int y) { return g_Player && g_Player->m_PlayerPosX == x && g_Player->m_PlayerPosY == y; }
void talk(int x, int y) {
    if (g_Player) g_Player->TalkToNPC(x, y);
}
void clearQuests(std::initializer_list<int> quests) {
    for (int q : quests) clearQuest(q);
}
// Both ends are included: (0, 4) clears five quests.
void clearQuestRange(int first, int last) {
    for (int q = first; q <= last; ++q) clearQuest(q);
}

}  // namespace

// The NPCs of the story's four waiting places move to one spot of the main map. The NPC list comes
// from a data file: an id it lacks is skipped.
static void gatherNPCs(c_Game& game) {
    for (int id : {19, 37, 47, 57}) {
        if (id >= static_cast<int>(game.m_NPCs.size()) || !game.m_NPCs[static_cast<size_t>(id)]) continue;
        game.m_NPCs[static_cast<size_t>(id)]->MainMapLocationX = 100;
        game.m_NPCs[static_cast<size_t>(id)]->MainMapLocationY = 100;
    }
}

// The minotaur's room, entered before its story has begun: the player walks in from its door.
static void enterMinotaurRoom(c_GameScene& game) {
    clearQuests({554, 555, 556, 561, 562, 564, 566, 568, 754});
    // The player starts fifteen rows from the goal of his walk, in the same column. The tiles are
    // reloaded last because those loaded on arrival lie around the tile he had before this
    // placement.
    game.PlacePlayer(45, 60);
    game.SetCutscene();
    if (g_Player) g_Player->ForceMovePlayer(45, 45, false);
    if (game.m_CurrentMap && g_Player) game.m_CurrentMap->ReloadTiles(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY, true);
}

// SwitchMap calls this after settleOnMap, so the player already stands on his arrival tile, and
// before its SaveUserData, so conditions set here go into that save.
void c_GameScene::RunMapEntryEvents() {
    if (!m_CurrentMap) return;
    const int id = mapId();
    const bool mainMap = m_CurrentMap == m_MainMap;
    // The minotaur is present only while 739 is set and 757 is not. Both outcomes are applied on
    // arrival, so his presence follows the conditions and not what an earlier visit left.
    if (id == 140) {
        if (condition(739) && !condition(757))
            m_CurrentMap->CreateMinotaurNPC();
        else
            m_CurrentMap->RemoveMinotaurNPC();
    }
    if (id == 140 && condition(757) && !condition(758) && !questDone(580)) dialog(580);
    // SwitchMap has just given the new player a standing image; this one must come later to
    // replace it.
    if (!introCompleted() && mainMap) {
        if (g_Player) g_Player->SetAllImage("Coucher_Devant", true);
        popMenu();
    }
    if (g_UserData && g_UserData->FirstLaunch == 0 && id == 1) g_UserData->SetFirstLaunch(1);
    if (id == 62 && owned(729) != -1 && !questDone(493)) talk(49, 22);
    if (id == 61 && condition(637) && !questDone(512)) talk(14, 14);
    if (id == 140 && condition(736) && !questDone(573) && g_Player && g_Player->m_PlayerPosX == 51) dialog(573);
    if (id == 140 && condition(737) && !questDone(574) && g_Player && g_Player->m_PlayerPosY == 47) dialog(574);
    if (id == 140 && condition(738) && !questDone(575) && g_Player && g_Player->m_PlayerPosY == 54) dialog(575);
    // The gate is quest 769, not the dialogue's own number, so 584 is asked for again on each
    // arrival until 769 is done.
    if (id == 144 && condition(763) && !questDone(769)) dialog(584);
    // The count must be exactly 8. The main map's tiles are changed even when the player arrives
    // elsewhere, since that map stays resident. Condition 400 lets RunActivationEvents move the
    // NPCs again in a later scene.
    if (!questDone(718) && owned(735) == 8) {
        dialog(718);
        setCondition(400);
        if (m_MainMap) m_MainMap->SetConditionsTiles(400, -1, false);
        gatherNPCs(*this);
    }
    if (onTile(30, 23) && !questDone(704)) dialog(704);
    if (id == 57 && !condition(223)) dialog(712);
    if (id == 59 && !condition(223)) {
        CleanItemsPlayer();
        talk(15, 32);
    }
    if (id == 139) {
        SetCutscene();
        m_Dialog736Timer = 3;
    }
    if (m_CurrentMap->getName() == "empty2") push("chapter", 8);
    if (id == 88 || id == 89) dialog(724);
    if (id == 92 || id == 93) dialog(725);
    if (id == 86 || id == 87) dialog(726);
    if ((id == 90 || id == 91) && !questDone(727)) dialog(727);
    if (id == 9) setCondition(12);
    if (id == 107) setCondition(275);
    if (id == 101) setCondition(279);
    if (id == 42) setCondition(146);
    // Kept after the tests of the player's row and column above: it moves him to (45, 60), and
    // they are meant for the tile he arrived on.
    if (id == 140 && !condition(717)) enterMinotaurRoom(*this);
}

void c_GameScene::RunOpeningSteps() {
    if (!m_CurrentMap) return;
    const bool mainMap = m_CurrentMap == m_MainMap;
    if (introCompleted()) {
        if (mainMap) m_CurrentMap->RemoveBeginningNPC();
        return;
    }
    if (mapId() == 1) {
        m_WakeUpTimer = 8;
        popMenu();
        if (g_UserData) g_UserData->SetPos(9, 11);
        // The clock counts seconds, so 36000 is 10:00 (36000 / 3600).
        m_TimeOfDay = 36000;
        if (g_Player) g_Player->Sleep();
    }
    if (mainMap) m_CurrentMap->CreateBeginningNPC();
}

void c_GameScene::RunActivationEvents() {
    const int id = mapId();
    const std::string saved = g_UserData ? g_UserData->CurrentMap : std::string();
    // The NPC records are read anew with every scene, so this is applied at every activation.
    if (condition(400)) gatherNPCs(*this);
    // An unfinished opening starts over at each activation: its quests are cleared, the save's
    // position is reset and the clock goes back to 5000 seconds, about 01:23.
    if (!introCompleted()) {
        push("intro", 0);
        if (g_Player) g_Player->SetAllImage("Coucher_Devant", true);
        m_IntroTimer = 8;
        if (g_UserData) g_UserData->SetPos(32, 33);
        m_TimeOfDay = 5000;
        clearQuestRange(0, 4);
        clearQuestRange(700, 704);
        SetCutscene();
    }
    // These maps begin from a fixed tile, whatever position the save holds.
    if (saved == "mini_arrow") PlacePlayer(20, 26);
    if (saved == "mini_chest") PlacePlayer(18, 21);
    if (saved == "mini_shovel") PlacePlayer(16, 26);
    if (id == 62 && owned(729) != -1 && !questDone(493)) talk(49, 22);
    if (id == 57 && !condition(223)) dialog(712);
    if (id == 59 && !condition(223)) {
        CleanItemsPlayer();
        clearQuests({310, 311});
        talk(15, 32);
    }
    // With 223 already set, only the conversation is repeated; the items are not cleaned a second
    // time. The opposite tests of 223 keep this block and the one above apart.
    if (id == 59 && condition(223) && !questDone(310)) talk(15, 32);
    // The test is on the last quest of the chain and the whole chain is cleared. If 512 to 515
    // were done when the game was left, 527 is not, so the talk starts again from 512.
    // RunMapEntryEvents tests 512 instead and clears nothing.
    if (id == 61 && condition(637) && !questDone(527)) {
        clearQuestRange(512, 527);
        talk(14, 14);
    }
    if (id == 67 && condition(642) && !questDone(538)) {
        clearQuestRange(530, 538);
        talk(15, 13);
    }
    if (id == 140 && !condition(717)) enterMinotaurRoom(*this);
    // 739 must be unset here and set in the next block, so one state of the conditions matches
    // only one of them.
    if (!condition(739) && condition(736) && condition(737) && condition(738)) {
        SetCutscene();
        dialog(575);
    }
    if (condition(739) && !condition(757)) {
        SetCutscene();
        dialog(576);
    }
    if (condition(757) && !questDone(779)) {
        SetCutscene();
        clearQuests({580, 581, 582, 777, 778, 779});
        dialog(580);
    }
    if (id == 144 && condition(763) && !questDone(769)) {
        SetCutscene();
        clearQuests({584, 586, 587, 588, 768, 769});
        dialog(584);
        // SwitchMap tests this same tile, with the cinema bar visible, when it chooses the speed
        // of the fade back in.
        PlacePlayer(18, 12);
        if (m_CurrentMap && g_Player) m_CurrentMap->ReloadTiles(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY, true);
    }
}

// Makes the change SwitchMap would make, but at once and without a fade: the target is the
// resident main map, so nothing has to be built. The order matters: detach everything from the old
// map, delete it, make the new player, attach, settle, then save.
void c_GameScene::ReturnFromEmpty2() {
    c_Map* empty = m_CurrentMap;
    if (!empty || empty == m_MainMap || !m_MainMap) return;
    if (g_Input) {
        g_Input->Reset(0);
        g_Input->Reset(1);
    }
    detachOverlays();
    removeChild(empty, true);
    detachPlayer(empty);
    empty->RemoveSecondLayer();
    if (g_UserData) {
        g_UserData->SetPos(100, 102);
        g_UserData->SetMap("mainmap");
    }
    // m_CurrentMap still points to the map being left, which dropNextMap spares, so the map is
    // freed once, by the delete below.
    if (m_NextMap == empty) m_NextMap = nullptr;
    dropNextMap();
    delete empty;
    m_CurrentMap = m_MainMap;
    if (m_MainInterface) m_MainInterface->SetMapButton();

    delete g_Player;
    g_Player = new c_Player();
    g_Player->Init();
    // PlacePlayer clamps to the grid of m_CurrentMap, which must therefore be the main map by now.
    // On a map 90 tiles wide, x = 100 would become 89, and the save is then corrected to match.
    if (PlacePlayer(100, 102) && g_UserData) g_UserData->SetPos(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY);
    g_Player->SetAllImage("Arret_Devant", false);
    // Direction 2 goes with "Arret_Devant", as in the kIdle table SwitchMap uses; image and
    // direction must agree.
    g_Player->m_Direction = 2;

    m_MainMap->SetActive(true, true);
    m_MainMap->setVisible(true);
    attachPlayer(m_MainMap, false);
    attachOverlays();
    if (m_MainInterface && !m_MainMap->Icon.empty()) m_MainInterface->SetMiniMapIcon(m_MainMap->Icon.c_str());

    settleOnMap(m_MainMap);

    // Taken from the player's tile after clamping, and before the save so that it is stored with
    // it.
    setOutsideRecord(g_Player->m_PlayerPosX, g_Player->m_PlayerPosY);
    if (g_UserData) g_UserData->SaveUserData();

    // Comes after settleOnMap, which sets the label's opacity for a fade; none runs here, so label
    // and sprite are hidden directly.
    if (m_TransitLabel) m_TransitLabel->setVisible(false);
    if (m_FadeSprite) {
        m_FadeSprite->SetOpacity(0);
        m_FadeSprite->setVisible(false);
    }
    m_InTransit = false;
    m_TransitReason = 0;
}

namespace {

// The exit applies while condition set holds and condition clear does not; -1 in set means no
// condition is tested. Exit (62, 15) needs 410 set and 411 unset.
struct s_ForcedExit {
    int column, row;
    int maps;  // 0 the main map, else a code below
    int set, clear;
};
enum { kMain = 0, k92or93 = 1, k90or91 = 2, k86to89 = 3 };
constexpr s_ForcedExit kForcedExits[] = {
    {62, 15, kMain, 410, 411},   {165, 16, kMain, 412, 413}, {43, 33, kMain, 414, 415},
    {122, 76, kMain, 416, 417},  {22, 118, kMain, 418, 419}, {60, 172, kMain, 420, 421},
    {126, 163, kMain, 422, 423}, {176, 147, kMain, 424, 425}, {16, 22, k92or93, -1, -1},
    {23, 39, k90or91, -1, -1},   {24, 38, k86to89, -1, -1},
};

}  // namespace

bool c_GameScene::ForcedWalkToExit(int column, int row) {
    if (!g_Player || !m_CurrentMap) return false;
    const int id = m_CurrentMap->id;
    const float t = static_cast<float>(g_TileSize * g_GlobalScalingGame);
    for (const s_ForcedExit& e : kForcedExits) {
        if (e.column != column || e.row != row) continue;
        const bool onMap = e.maps == kMain     ? m_CurrentMap == m_MainMap
                           : e.maps == k92or93 ? (id == 92 || id == 93)
                           : e.maps == k90or91 ? (id == 90 || id == 91)
                                               : (id >= 86 && id <= 89);
        if (!onMap) continue;
        if (e.set != -1 && (!condition(e.set) || condition(e.clear))) continue;
        // The exact comparison works because both sides are whole pixel counts: with t = 48, exit
        // (62, 15) lies at (2976, 720). Until both coordinates match, the walk is ordered again
        // and true holds back the transit; on the spot, false lets it start.
        if (g_Player->m_PixelPosX == static_cast<float>(column) * t && g_Player->m_PixelPosY == static_cast<float>(row) * t)
            return false;
        g_Player->ForceMovePlayer(column, row, true);
        return true;
    }
    return false;
}
