// One object type of the object catalogue "tolm_scenes/objects.data": its images, label, limits,
// kind, work bench, combat values and amulet bonuses. A plain record, built once when the gameplay
// scene is built and owned by c_Game::m_Objects.
#pragma once

#include <cstdint>
#include <string>

#include "base/Math.h"

class c_ObjectList {
public:
    // The defaults of a record before the file's values are set (container -1, help position -1,
    // animation 8 s, one-tile pick-up box at the current tile size and game scale).
    explicit c_ObjectList(int id = 0);

    // Copies the texts (null ResourceIcon and description become empty), sets the given values and
    // the defaults of the rarer values (no spell, treasure map, plant or gift; GiveAmount 1).
    void Init(const char* Resource, const char* ResourceIcon, const char* Label, int Max, int Type,
              bool autopickup, int WorkbenchTool, int tool, bool block, bool hidden, bool special,
              const char* description, int Rank);

    // How many of the nine amulet bonuses are not 0.
    int GetAmountOfBonus() const;

    // The pick-up box of one tile centred on the object, at tile size T and game scale S.
    static vx::Rect DefaultBox(int T, int S);
    // The box shrunk by bbL, bbR, bbT, bbB (in 32nds of a tile) at tile size T and game scale S.
    static vx::Rect ShrunkBox(int T, int S, int bbL, int bbR, int bbT, int bbB);

    std::string Resource;      // image name on the map (at most 49 characters)
    std::string ResourceIcon;  // icon image name; empty: Resource is the icon
    std::string Label;         // text key of the name
    std::string description;   // text key of the description; may be empty
    int id = 0;                // object id 0..999: catalogue key, inventory index, image key
    int Max = 0;               // most units that can be gathered or created; -1 unlimited
    int tool = -1;             // object the player must own to gather this one; -1 none
    int Chapter = 0;           // chapter shown with the object
    // The object kind. 0 item, 1 tool, 2 food, 3 listed with the tools, 4 placed on condition tiles,
    // 5 treasure map, 6 +60 max HP, 8 seed, 9 weapon, 10 armour, 11..17 other equipment, 18 listed
    // with the food, 19 arrow, 20 bow, 21 +30 max HP, 22 amulet, 23 spell scroll, 24 reward that is
    // only counted, 25 listed beside the food (the mana potion).
    int Type = 0;
    bool autopickup = false;   // picked up by walking over it
    bool block = false;        // blocks its tile
    bool hidden = false;       // invisible on the map
    int offsetX = 0;           // tile offset of the upper image
    int offsetY = 0;
    int HelpPositionX = -1;    // -1 none
    int HelpPositionY = -1;
    bool special = false;      // a special find
    int Progress = 0;          // progress points per unit
    int container = -1;        // object given back when used up as an ingredient; -1 none
    int ProgressType = 0;      // 1 craft, 2 ground, 3 discover, 4 gather, else 0
    int heal = 0;              // HP restored when eaten
    int TreasureMap = -1;      // -1 none
    vx::Rect m_PickUpRect;     // in points, around the object's centre
    int Plant = -1;            // seed: the object that grows from it; -1 none
    int NbSteps = 0;           // seed: growth stages
    int Timer = 0;             // seed: growth seconds, 0..100 (the saved remaining time is a byte)
    int Damage = 0;            // weapon damage
    int DamRed = 0;            // armour damage reduction
    int Spell = 0;             // spell taught by a scroll
    int SpeedIncrease = 0;     // walking speed bonus, percent
    int AttackSpeedIncrease = 0;
    bool CannotDelete = false;
    int WorkbenchTool = -1;    // bench to craft it: -1 none, 0 fire, 1 rockcrusher, 2 leatherworker, 3 furnace
    int Rank = 0;              // sort key in lists
    int GiveItem = -1;         // object granted in its place when obtained; -1 none
    int GiveAmount = 1;        // amount granted
    bool DontShowIfEmpty = false;
    bool RandomAnim = false;   // the map animation starts at a random frame
    bool autoloot = false;     // monster loot of it goes straight to the inventory
    float AnimDuration = 8;    // seconds of one pass of the map animation
    int16_t AmuletDam = 0;
    int16_t AmuletDef = 0;
    int16_t AmuletCrit = 0;
    int16_t AmuletSpeed = 0;
    int16_t AmuletCritDam = 0;
    int16_t AmuletAttSpeed = 0;
    int16_t AmuletInv = 0;
    int16_t AmuletHeal = 0;
    int16_t AmuletMana = 0;
};
