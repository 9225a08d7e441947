// The two small pictures of the outside map, at a fixed scale without panning or zooming: the quest
// map "questmap" (where a quest's giver and places, a hint's places or a treasure map's spot are)
// and the teleport map "popupteleport" (the awake waystones; a tap near one travels there).
#pragma once

#include <functional>

#include "screens/map/c_MapPictureScreen.h"

class c_Map;

// The outside-map picture both screens show; a tap that did not drag closes it.
class c_SmallMap : public c_MapPictureScreen {
public:
    static constexpr int kPixelsPerTile = 8;

    explicit c_SmallMap(const char* name) : c_MapPictureScreen(name) {}
    const char* typeName() const override { return "c_SmallMap"; }

    void update(float dt) override;
    // A tap that did not drag closes the screen.
    void MenuItemClick(int item) override;
};

class c_QuestMap : public c_SmallMap {
public:
    enum e_Mode { kQuest = 0, kHint = 1, kItem = 2 };

    static c_Scene* create(const char* name, int value, int value2);
    explicit c_QuestMap(const char* name) : c_SmallMap(name) {}
    const char* typeName() const override { return "c_QuestMap"; }

    bool init(int value, int value2) override;
    void ReloadMap();

    int m_Id = 0;
    int m_Mode = kQuest;
};

// A waystone of the outside map: awake while its condition is set.
struct s_TeleportStone {
    int condition;
    int column;
    int row;
};
extern const s_TeleportStone kTeleportStones[11];

// The awake stone a tap on (column, row) reaches: of those less than 11 tiles away on both axes, the
// one of the highest column, then row; null when none is.
const s_TeleportStone* StoneNearTile(int column, int row, const std::function<bool(int condition)>& awake);

class c_MenuTeleport : public c_SmallMap {
public:
    static c_Scene* create(const char* name, int value, int value2);
    explicit c_MenuTeleport(const char* name) : c_SmallMap(name) {}
    const char* typeName() const override { return "c_MenuTeleport"; }

    bool init(int value, int value2) override;
    void update(float dt) override;
    void ReloadMap();
    // A released tap at (x, y), screen points with y up.
    void Teleport(int x, int y);
};
