// One cell of a map grid and the sprite that draws it. The base grid and the layer-2 grid of c_Map
// hold tiles, condition tiles are tiles, and an NPC's upper half is drawn by an unnamed tile. A tile
// carries what the player, the monsters and the HUD ask of a cell: its block kind and walls, the
// object lying on it, the monster standing on it, its exit and its damage over time; the rarer
// things live in a c_TileSpecialInfo made on first use.
//
// Child sprite positions are in the tile image's own units: 32 x 32, x from the left edge, y down
// from the top edge.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Math.h"
#include "core/c_Sprite.h"

class c_Map;
class c_MapMonster;
class c_MapObject;
class c_NPC;
class c_SeedList;
class c_Tile;
class c_TileList;

// The condition record of a condition tile (and of a base tile that received one).
struct s_ConditionData {
    std::string Sound;                 // empty: none
    std::vector<int16_t> m_Conditions;  // in the order added
    int16_t removecondition = -1;      // cleared when the asked object is placed
    int16_t object = -1;               // object the tile asks for
    int16_t GiveItem = -1;             // object the tile gives
    int16_t Amount = 0;
    uint8_t ExplosionType = 0;         // effect played by the tile
    int8_t spell = -1;                 // spell the tile asks for
    bool Button = false;
    bool StepOver = false;

    void AddCondition(int id) { m_Conditions.push_back(static_cast<int16_t>(id)); }
    // Appends the id unless the list holds it: a cell that takes the same condition tile again
    // keeps one entry for it.
    void AddConditionOnce(int id);
};

// The rarer state of a cell, made on first use. It owns its sprites.
class c_TileSpecialInfo {
public:
    c_TileSpecialInfo() = default;
    ~c_TileSpecialInfo();
    c_TileSpecialInfo(const c_TileSpecialInfo&) = delete;
    c_TileSpecialInfo& operator=(const c_TileSpecialInfo&) = delete;

    void SetDotAnimationName(const char* name) { m_DotAnimationName = name ? name : ""; }

    float m_PourTimer = 0;               // seconds left of the watering animation
    c_SeedList* m_Seed = nullptr;        // seed slot shown on this cell
    c_Sprite* m_PourSprite = nullptr;    // the watering animation "pour"
    c_NPC* m_NPC = nullptr;              // NPC standing on this cell
    c_Sprite* m_Bubble = nullptr;        // the NPC's speech bubble, a child of the map's second layer
    c_Sprite* m_DotSprite = nullptr;     // damage-over-time animation
    c_Sprite* m_RequirementBadge = nullptr;  // level badge of an exit
    c_Sprite* m_NPCSprite = nullptr;     // NPC lower half
    c_Tile* m_NPCSpriteTop = nullptr;    // NPC upper half
    c_Sprite* m_MapInfoSprite = nullptr;  // information sign of an exit
    c_Sprite* m_WalkedSprite = nullptr;  // the "walked_path" mark
    c_Sprite* m_Hand = nullptr;          // tutorial hint hand
    std::string m_DotAnimationName;      // empty: none
    int16_t condition = 0;               // condition an exit needs (-1 none)
    int16_t AcceptCondition = -1;        // condition tile fed by an object placed here
    int16_t m_DotDamage = 0;
    int16_t m_NPCRequireCondition = -1;     // must be set for the NPC to show
    int16_t m_NPCMustNotHaveCondition = -1;  // hides the NPC when set
    uint8_t leadToX = 0;                 // arrival cell of an exit
    uint8_t leadToY = 0;
    int8_t RequirementLevel = -1;        // level an exit needs
    uint8_t Height = 0;                  // vertical offset of an exit's signs
    int8_t WorkbenchTool = -1;           // -1 none, 0 fire, 1 rockcrusher, 2 leatherworker, 3 furnace
};

class c_Tile final : public c_Sprite {
public:
    // An unnamed tile of the map (tile number 0).
    explicit c_Tile(c_Map* map = nullptr);
    // A tile whose node name is `name` and whose tile number is the number after its first five
    // characters.
    c_Tile(const char* name, c_Map* map);
    // A tile of that node name and tile number, as the map reader splits a cell's name.
    c_Tile(c_Map* map, std::string_view name, int number);
    ~c_Tile() override;

    const char* typeName() const override { return "c_Tile"; }

    // The special info, made when missing.
    c_TileSpecialInfo& Info();

    // ---- Setters that store a value (each makes the special info first) ----
    void SetAcceptCondition(int value) { Info().AcceptCondition = static_cast<int16_t>(value); }
    void SetNPCRequireCondition(int value) { Info().m_NPCRequireCondition = static_cast<int16_t>(value); }
    void SetNPCMustNotHaveCondition(int value) { Info().m_NPCMustNotHaveCondition = static_cast<int16_t>(value); }
    void SetNPCSprite(c_Sprite* sprite) { Info().m_NPCSprite = sprite; }
    void SetNPCSpriteTop(c_Tile* sprite) { Info().m_NPCSpriteTop = sprite; }
    void SetNPC(c_NPC* npc);
    void SetWorkbenchTool(int value) { Info().WorkbenchTool = static_cast<int8_t>(value); }
    void SetDotDamage(int value) { Info().m_DotDamage = static_cast<int16_t>(value); }
    // Condition data, made when missing.
    s_ConditionData& Conditions();
    void SetCondition(int id) { Conditions().AddCondition(id); }
    void SetRemoveCondition(int id) { Conditions().removecondition = static_cast<int16_t>(id); }

    // ---- Exits, damage over time, NPCs ----
    // Shows the exit's level badge when there is one.
    void SetVisibleLevelRequirement();
    // Damage over time on or off; with an image, a hidden play-once animation of it.
    void SetDoT(bool on, int damage, const char* image);
    // Restarts and shows the damage-over-time animation.
    void ShowDotAnimation();
    void HideNPC();
    void UnHideNPC();
    // Places, keeps or removes the NPC's speech bubble.
    void SetDialogBubble();
    // Makes the tile an exit to the map `name`. A tile that is an exit already takes the new one.
    void SetTransition(const char* name, int leadToX, int leadToY, int condition, bool towardCave, bool upperLevel,
                       int requirementLevel, int height, const char* mapInfo, int amountInfo);

    // ---- Marks and overlays ----
    // The hint hand "handarrow_<n>" (one at most).
    void ShowHand(int n);
    void HideHand();
    // The "walked_path" mark (one at most).
    void AddWalked();
    // Shows the seed slot here, with a fresh hidden watering animation.
    void SetSeed(c_SeedList* seed);
    // Starts the watering animation, mirrored or not.
    void SetPourTimer(bool mirrored);
    // An animated overlay over the tile; one at most, a second replaces the first.
    void CreateTeleportImage(const char* image, int x, int y, float z);
    void DeleteTeleportImage();

    // ---- Objects, monsters, collisions ----
    // Detaches the object's sprite from the tile; m_Object is the caller's to clear.
    void RemoveObject();
    // The box the player collides with, relative to the tile's centre: -1 the tile's own box, 0..3
    // the box met when leaving in that direction (walls included).
    vx::Rect GetBoundingBox(int direction) const;
    // Sets or clears the monster of the cell (and, for an extra-big monster with sides, of the
    // cells beside it on the same row).
    void SetMonster(c_MapMonster* monster, bool keepIfNear, bool sides);

    // Shows the image another tile was given with its animation left stopped (the same name, frame
    // and animation), as SetImage with that name would, without looking it up again: a map's cells
    // share a few dozen images.
    void TakeImageOf(const c_Sprite& prototype);

    // The per-frame work of an attached tile: night objects, seeds, watering, teleport images.
    void update(float dt) override;

    // First, beside the sprite's animation state: the culling reads these of every cell in view.
    c_TileSpecialInfo* m_SpecialInfo = nullptr;  // owned, made on first use
    // Attached by the map reader or the condition swap and never culled.
    bool MustKeepVisible = false;
    // The map's list of shown tiles that holds this one, and its place there (c_TileList).
    c_TileList* m_ListedIn = nullptr;
    uint32_t m_ListedAt = 0;
    vx::Rect m_BoundingBox;                 // relative to the centre, in map units
    s_ConditionData* m_ConditionData = nullptr;  // owned, made on first use
    int m_TileNumber = 0;                   // the number of the tile's name ("tile_<n>"); 0 unnamed
    std::string m_TransitionTarget;         // map an exit leads to; empty when no exit
    c_MapObject* m_Object = nullptr;        // the object lying on the tile (owned)
    c_MapMonster* m_Monster = nullptr;      // the monster standing on it (owned by the map)
    c_Sprite* m_TeleportImage = nullptr;    // owned overlay
    c_Map* m_Map = nullptr;                 // the map that owns the tile
    uint8_t m_PosX = 0;                     // column and row of the cell
    uint8_t m_PosY = 0;
    signed char block = 0;   // 0 walk, 1 and 5 blocked, 2..4 water kinds, 6 and 7 impassable
    int8_t m_FileBlock = 0;  // block kind as the map file gives it
    bool DoT = false;
    bool Sleep = false;
    bool m_IsTransition = false;     // an exit
    bool nomonster = false;
    bool nocrossnorth = false;       // walls by direction
    bool nocrosseast = false;
    bool nocrosssouth = false;
    bool nocrosswest = false;
    bool m_OnLayer2 = false;         // condition tiles: swapped into the layer-2 grid
    bool TowardCave = false;
    bool m_HasCustomBox = false;
    bool DontShowBubble = false;
    bool NightOnly = false;
    bool DayOnly = false;

    // The wall on side d (0 north, 1 east, 2 south, 3 west).
    bool Wall(int d) const;
    void SetWall(int d, bool on);

private:
    // The neighbour one step in direction d on the same map, or null at the grid's edge.
    c_Tile* neighbour(int d) const;
};
