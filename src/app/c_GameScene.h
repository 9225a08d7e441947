// The gameplay scene with its rules of play: it builds the maps, the player, the HUD and the
// overlays around the state and catalogues of c_Game, runs the clock, the spawn points and the
// death checks every frame, moves the player between maps through a fade to black, and runs the
// story's fixed events on arriving on a map and on becoming active.
//
// Ownership: the scene holds one reference of each map, of the HUD, of the overlays and of the
// transit label (made with plain new), and g_Player; the node tree holds a second reference while
// one is attached. The resident main map is never deleted before the scene; an inner map is deleted
// when the player leaves it. One transit runs at a time.
#pragma once

#include <string>
#include <vector>

#include "game/c_Game.h"

class c_Map;

class c_GameScene : public c_Game {
public:
    // Autoreleased, init not yet run (the boot scene sets g_Game first); null when it cannot be
    // allocated.
    static c_GameScene* create(const char* name);

    explicit c_GameScene(const char* name);
    ~c_GameScene() override;

    // Reads the catalogues and builds the player, the maps (the saved map, and the main map behind
    // an inner one), the overlays and the HUD. True when the scene is built.
    bool init() override;
    // One frame of rules (nothing while inactive).
    void update(float dt) override;
    // Ends a cut-scene: the bars go, the HUD and the cave darkness come back.
    void Ready() override;
    void SetActive(bool active) override;
    void SetGamePaused(bool paused) override;

    void SetAmbient() override;
    // Refused while another transit is fading to black (its map would be lost).
    void SetTransit(const char* map, int x, int y, float fadeStep) override;
    void SetCutscene() override;
    bool CheckForTutorial(int trigger, int value, int value2, const char* name) override;
    void SetCandle() override;
    // Takes the place of a transit fading to black (the map it built is freed).
    void PlayerDied(bool inDarkness) override;
    // False when refused (no save data, another transit fading to black).
    bool Teleport(int x, int y, const char* name, bool fromStone) override;
    void AppearOrdisappearTilesFromTime() override;
    void GiveBackItemsPlayer() override;

    // ---- Parts of the frame, reachable for the tests ----
    // The exit tile under the player: its condition and level gates, the forced walks, the transit.
    void CheckExitTiles();
    // The map switch at full black (the transit's next map must be set).
    void SwitchMap();
    // The story's fixed events at a map switch, then the opening's steps.
    void RunMapEntryEvents();
    void RunOpeningSteps();
    // The story's fixed events when the scene becomes active.
    void RunActivationEvents();
    // Back on the main map after the chapter card of the map "empty2".
    void ReturnFromEmpty2();
    // The exits the player is walked onto exactly before leaving: true (nothing else this frame)
    // while the walk to the tile's exact place runs.
    bool ForcedWalkToExit(int column, int row);
    // Puts the player on (x, y) of the current map, kept inside its grid (reported when it was
    // not); true when the tile had to be moved.
    bool PlacePlayer(int x, int y);

    // The night overlay's opacity at that time of day on a map of that Type.
    static float NightOpacity(float timeOfDay, int mapType);
    // Seconds of game time one real second adds on that day (sleeping after the opening adds more).
    static float ClockRate(int day, bool sleeping);

private:
    // The frame's parts.
    void advanceTimers(float dt);
    void advanceClock(float dt);
    void advanceSpawns(float dt);
    void fadeTransit(float dt);
    void hourChanged(int hour);
    void storyTimers(float dt);
    void wakeUpIcon(float t);

    // A transit target: a name that names no shipped map is reported and replaced by the main map
    // at the saved place outside.
    void checkTarget(std::string& name, int& x, int& y, const char* source) const;
    // One transit at a time: true while one fades to black toward a map already chosen.
    bool transitPending() const { return m_InTransit && m_NextMap != nullptr; }
    // The cave's light respawn point (when light and the current map has one), else the save's
    // revival place.
    void respawnTarget(bool light, std::string& target, int& x, int& y) const;
    // On a map just entered: the spawn points placed again, the view and the monsters around the
    // player, the player's sounds and explored cells.
    void settleOnMap(c_Map* map);
    // The map of that name for a transit: the resident main map, or a new one (built at the switch).
    c_Map* mapFor(const std::string& name);
    // Frees the transit's next map unless it is the main map.
    void dropNextMap();
    void startFade(float step);
    // The death label's font for the player's language.
    void chooseLabelFont();
    // Builds and checks the map being entered before anything of the old one is torn down; false
    // (the save and the old map as they were) when it cannot be played.
    bool prepareNextMap();
    // The switch cannot be made: the player fades back in where he was.
    void abortSwitch();
    void attachPlayer(c_Map* map, bool withSecondLayer);
    void detachPlayer(c_Map* map);
    void detachOverlays();
    void attachOverlays();
    // The save's record of the outside map, from the main map and that tile.
    void setOutsideRecord(int x, int y);
    void makeOverlays();
    void makeHud();
    void makeTransitLabel();
    // The main map at the saved place outside, for a saved map that cannot be played.
    void fallBackToMainMap(const char* why);
    bool buildMaps();

    // The exit whose map could not be built, while the player still stands on it.
    int m_RefusedExitX = -1;
    int m_RefusedExitY = -1;
    // Hours the clock passed this frame, in order (the hour after the previous one first).
    std::vector<int> m_HoursPassed;
};
