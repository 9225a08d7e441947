// The full map "fullmap": the map the player is on as one picture under its fog, with the player,
// the pins, the quest givers and shops and the experience and gold places over it. One finger pans
// it, two fingers or the wheel zoom it, a tap on a pin edits the pin, "pin_button" adds one.
#pragma once

#include <vector>

#include "screens/map/c_MapPictureScreen.h"

class c_Map;
struct s_MapLocation;

class c_FullMap : public c_MapPictureScreen {
public:
    static c_Scene* create(const char* name, int value, int value2);
    explicit c_FullMap(const char* name) : c_MapPictureScreen(name) {}

    const char* typeName() const override { return "c_FullMap"; }

    bool init(int value, int value2) override;
    void update(float dt) override;
    void MenuItemClick(int item) override;

    // Builds the picture and everything over it again; the view returns to its opening state.
    void ReloadMap();
    // The zoom, held between the fit zoom and its maximum, around the pointers (one pointer: the
    // first); the markers follow. Without a picture the zoom stays.
    virtual void SetZoom(float zoom);
    void ShowLocations();
    // Opens the pin popup for the pin nearest to the tile, if one is near.
    void ClickedOnMap(int column, int row);
    // Opens the pin popup for a new pin at the player's tile, unless a pin is near.
    void AddPin();

    float MaxZoom() const;
    bool IsOutside() const { return m_MapId == 0; }

    int m_PixelsPerTile = 16;
    bool m_LowMemory = false;
    int m_MapId = -1;

private:
    void placeLegend();
    void addMarkers();
    // Once the game is complete, on any map: the secret places left to find.
    void addSecretMarkers(c_Map& map);
    void rescaleMarkers();
    float markerZoom() const;
};

// The experience (gold: coin) places shown for a player of that level: those within range and
// explored, else the explored one of the highest level below the player's. Indexes into `places`.
std::vector<size_t> ChooseMapLocations(const std::vector<s_MapLocation>& places, int level, bool coin,
                                       bool quest452Done, const std::function<bool(int, int)>& explored);
