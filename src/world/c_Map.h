// The scene of one map: the outside map "mainmap" or an inner map (a house, a cave, a mini-game
// room), named after it. It owns the grid of tiles read from its map file, the layer-2 grid drawn
// above the actors, the condition tiles that replace cells when world conditions are set, the NPC
// placements, the ambient sound and music zones, the fish table, the map-screen crop and the node
// tree everything is drawn in.
//
// A cell (column, row) is slot column + row * sizeX of both grids; its map position is
// (column * T * S, row * T * S) with T = g_TileSize and S = g_GlobalScalingGame.
//
// The gameplay scene constructs a map by name and calls init once; init reads and checks the file
// (c_MapFile) and says whether the map could be built. Only then are the grids valid: every base
// cell holds a tile, and every cell position the file gave lies inside the grid.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/c_Scene.h"
#include "world/TileList.h"
#include "world/s_MapRecords.h"

class c_DamageLabel;
class c_MapArrow;
class c_MapFile;
struct s_MapFileTile;
class c_MapMonster;
class c_MapObject;
class c_ObjectList;
class c_Player;
class c_SpawnList;
class c_SpawnMonster;
class c_Sprite;
class c_Tile;
namespace vx {
class LayerColor;
class ShaderProgram;
}

class c_Map : public c_Scene {
public:
    enum e_Type { kOutside = 0, kCave = 1, kInside = 2, kOutsideNoMap = 3 };
    static constexpr int kMonsterBuckets = 30;

    // Nothing is read yet; m_Player is the player of the moment.
    explicit c_Map(const char* name);
    ~c_Map() override;

    const char* typeName() const override { return "c_Map"; }

    // Reads the map file and builds the map. False when the map cannot be played: its name is
    // not that of a shipped map, or its file is missing, malformed or has no usable grid (the
    // statistic "BadMapFile" says which); such a map has no cells and ran none of its set-ups, and
    // the caller must not enter it.
    bool init();
    // The same from a map file's text instead of the file (the map's name still keys its rules).
    bool InitWithText(std::string text);
    // Whether init built the map.
    bool IsBuilt() const { return m_Built; }

    // ---- Grid access ----
    // The base tile of (column, row), or null outside the grid.
    c_Tile* TileAt(int column, int row) const {
        if (column < 0 || row < 0 || column >= sizeX || row >= sizeY) return nullptr;
        const size_t slot = static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(sizeX);
        return slot < tiles.size() ? tiles[slot] : nullptr;
    }
    bool InGrid(int column, int row) const { return column >= 0 && row >= 0 && column < sizeX && row < sizeY; }

    // ---- Condition tiles and grid edits ----
    // Swaps into the grid the condition tiles of `condition` (-1: of every set condition) whose
    // object matches (`object` -1: any); true when one was applied. Reloads the view unless
    // noReload.
    bool SetConditionsTiles(int condition, int object, bool noReload);
    // The single-condition tile fed by the tile's AcceptCondition, or null.
    c_Tile* GetConditionTile(c_Tile* tile) const;
    // The first multi-condition tile that lists `condition` and whose conditions are all set.
    c_Tile* GetConditionTileWithAllCompleted(int condition) const;
    // The object (the spell) the unmet condition tile on the cell the player faces asks for; -1.
    int GetConditionObject() const;
    int GetConditionSpell() const;
    // Changes a base tile's image, then re-applies every set condition. Cells outside the grid
    // are ignored, as by every edit below.
    void ReplaceTile(int column, int row, const char* image, float duration);
    c_Tile* GetTileLayer2(int column, int row) const;
    // A new layer-2 tile in place of the cell's one, not attached; null outside the grid.
    c_Tile* CreateTileLayer2(int column, int row, const char* image);
    // Removes the cell's layer-2 tile and its object.
    void RemoveTile2(int column, int row);
    // A new map object, not attached anywhere (a display object for a floating animation).
    c_MapObject* CreateNewObject(c_SpawnList* spawn, c_ObjectList* type, int amount);
    // Lays a new object on the cell, with its upper part on the layer-2 cell of the type's offset;
    // null when the cell lies outside the grid or holds an object already.
    c_MapObject* CreateNewObject(c_SpawnList* spawn, c_ObjectList* type, int column, int row, int amount);
    // Turns a detached object into its disappear animation; the map owns it from then on.
    void CreateDisapearAnimation(int column, int row, c_MapObject* object);

    // ---- Readers of the map file's MapInfo children ----
    void InitFishDrops(const c_MapFile& file);
    void InitMapsLocations(const c_MapFile& file);
    void InitRandomSounds(const c_MapFile& file);
    void InitMainMapMusic(const c_MapFile& file);
    // Rebuilds the flash shader from "tolm_res/flash.fsh".
    void ResetShader();

    // ---- View culling and activation ----
    // Attaches the view window around the cell and detaches the one-cell ring around it (the bool
    // has no effect). Near an edge the windows slide inward and keep their size. Nothing while
    // there is no player.
    void ReloadTiles(int column, int row, bool unused);
    // Attaches the monsters inside the monster window around the player and detaches the others:
    // with full every monster (re-imaged first), without one bucket, the next in turn.
    void ReloadMonsters(bool full);
    // Shows or hides the NPCs out of view (all of them with all) by their day, night and condition
    // rules.
    void HideUnhideNPCs(bool all);
    // Activation of the map, apart from the scene's own flag setter (which stays as it is).
    using c_Scene::SetActive;
    void SetActive(bool active, bool refreshNPCs);
    // Pauses (resumes) the actions and schedules of every monster and of its two halves.
    void PauseMonsters();
    void ResumeMonsters();
    // Attaches the second layer, then the overlay layer, to the root layer (detaches both).
    void AddSecondLayer();
    void RemoveSecondLayer();
    // Re-images the NPCs whose image depends on a condition now set.
    void RedrawNPCs();
    // Ends the running effect sprite, if any.
    void StopExplosion();

    // ---- The frame update and the animations the map owns ----
    void update(float dt) override;
    // Starts the floating animation of the object, which the map owns from then on (life -1: the
    // default life).
    void CreatePickUpAnimation(int column, int row, c_MapObject* object, int amount, bool special, int dx, int dy,
                               float life, bool stay);
    // Starts the death fade of a killed monster (the cell is not used).
    void CreateDeadAnimation(int column, int row, c_MapMonster* monster);
    // A floating damage number 60 * S points above the top-down point (x, y).
    void CreateDamageAnimation(int x, int y, int value, bool big);
    // The effect sprite of that type on the cell the player faces, for 1.1 s.
    void CreateExplosion(int type);
    // The balloon may take off (the player is not in it) or land (he is) where he stands.
    bool CanUseBalloon() const;
    // The object id of the fish that bites now, or -1.
    int FindFish() const;
    // The first music zone of the main map whose ground kind matches the cell and whose rectangle
    // holds it; null when none does.
    s_MainMapMusic* GetMainMapAmbientMusic(int column, int row);

    // ---- Scripted content of particular maps ----
    // The departure ship, risen from row 25.5 by the update until the player boards.
    void CreateShip();
    // The walking NPCs of the opening (main map) and of map 140.
    void CreateBeginningNPC();
    void CreateMinotaurNPC();
    void RemoveBeginningNPC();
    void RemoveMinotaurNPC();
    // Takes every monster off the final boss's arena without a kill.
    void CleanFinalBossMonsters();

    // ---- Monsters and projectiles ----
    // Places a new monster of the spawn on the cell; false when refused: a cell on the map's
    // border (the first refusal in a run is reported), a cell that records a monster already, a
    // spawn whose type the catalogue lacks (reported once per spawn), an extra-big monster without
    // room beside it.
    bool CreateNewMonster(c_SpawnMonster* spawn, int column, int row);
    // A random free tile whose name is in the list, in the whole map or in the rectangle columns
    // x1..x2, rows y1..y2 (inclusive, cut to the grid) when inRect; monsterType is read only for a
    // monster. False, with (0, 0), when none qualifies.
    bool FindRandomTile(const std::vector<std::string>& names, int& outColumn, int& outRow, bool inRect, int x1,
                        int y1, int x2, int y2, int monsterType, bool forMonster);
    // By day, removes every monster of a night spawn without loot.
    void RemoveNightMonsters();
    // Heals every monster of the map to full.
    void ResetMonsterHP();
    // Takes the projectile into the map's list and root layer; the caller places it.
    void AddArrow(c_MapArrow* arrow);
    // Gives a base cell a new tile name (the random placement's index of names follows).
    void RenameCell(c_Tile* tile, const std::string& name);

    // The monster bucket the next incremental ReloadMonsters re-evaluates, counted for every map.
    static uint32_t m_NextMonsterBucket;

    // ---- Fields ----
    int id = -1;     // map id (0 the outside map); -1 when the file gives none
    int sizeX = 0;   // cells
    int sizeY = 0;
    c_Sprite* m_TileLayer = nullptr;  // attached base tiles; child of m_RootLayer
    bool Past = false;
    std::vector<s_MapLocation> ExpLocation;   // experience markers of the map screens
    std::vector<s_MapLocation> CoinLocation;  // gold markers
    std::vector<c_Tile*> tiles;                // owned; never null once built
    std::vector<c_Tile*> layer2;               // owned; null where a cell has none
    c_TileList m_DisplayedTiles;                     // base tiles attached to m_TileLayer
    std::vector<c_Tile*> m_NPCTiles;                // base tiles holding an NPC, file order, each once
    c_TileList m_DisplayedLayer2;                   // layer-2 tiles attached to m_SecondLayer
    std::vector<c_Tile*> m_ConditionTiles;          // owned, file order
    std::list<c_MapObject*> m_PickUps;              // floating animations (owned)
    std::list<c_DamageLabel*> m_DamageLabels;       // floating damage numbers (owned)
    std::list<c_MapArrow*> m_Arrows;                // projectiles (owned)
    std::vector<c_MapMonster*> m_MonsterBuckets[kMonsterBuckets];  // by spawn id mod 30 (owned)
    c_Sprite* m_MonsterLayer = nullptr;
    c_Sprite* m_OverlayLayer = nullptr;  // attached with the second layer; holds nothing
    c_Sprite* m_SecondLayer = nullptr;   // layer-2 tiles, floating objects, numbers, bubbles
    c_Sprite* m_RootLayer = nullptr;     // the camera node
    c_Sprite* m_Explosion = nullptr;
    c_Sprite* m_WalkingNPC = nullptr;
    c_Sprite* m_Ship = nullptr;
    float m_ExplosionTimer = 0;
    std::string MusicNight;
    int VolumeNight = 0;
    std::string MusicDay;
    std::vector<s_MainMapMusic> m_MainMapMusic;
    int VolumeDay = 0;
    std::string LightRespawnMap;  // empty when none
    int LightRespawnX = 0;        // 0: no light respawn point
    int LightRespawnY = 0;
    c_Player* m_Player = nullptr;  // the player when the map was constructed; used only by init
    int Type = kOutside;
    std::vector<int> m_FishIds;
    std::vector<int> m_FishChances;
    std::vector<int> m_FishWaterTypes;
    std::vector<s_RandomSound> m_RandomSounds;
    int L = 0;  // map-screen crop in cells
    int R = 0;
    int B = 0;
    int T = 0;
    bool m_HasMinimapCrop = false;
    std::string Icon;
    int ColorR = 0;
    int ColorG = 0;
    int ColorB = 0;
    vx::LayerColor* m_ColorLayer = nullptr;
    c_Sprite* m_FinaleFog = nullptr;
    float m_SwitchTimer = 0;
    float m_TrapTimers[11] = {};
    float m_FinaleTimer = 0;
    float m_BossStageTimers[6] = {};
    float (&m_BossTeleportTimers)[6] = m_BossStageTimers;  // the name the screens and the player use
    bool m_ReloadTilesPending = false;
    vx::ShaderProgram* m_FlashShader = nullptr;  // retained
    int m_MiniChestItems[2][9] = {};             // object ids, then amounts

private:
    bool build(c_MapFile& file);
    void makeLayers();
    void readInfo(const c_MapFile& file);
    // The first tile of each image, by image name, while the grids are built.
    class c_Prototypes;
    void buildGrid(c_MapFile& file, c_Prototypes& images);
    void buildCell(const s_MapFileTile& record, size_t slot, c_Prototypes& images);
    void buildLayer2(const c_MapFile& file, c_Prototypes& stills);
    void buildConditions(const c_MapFile& file, c_Prototypes& images, c_Prototypes& stills);
    void runSetUps();
    void fillMiniChests();
    void buildTransitions(const c_MapFile& file);
    void buildNPCs(const c_MapFile& file);
    void finish();
    void showHands();
    // Puts the map's player on the saved cell (kept inside this map's grid).
    void placePlayer();
    // A new tile of this map on the cell: the cell's position, centred, tile scale.
    void placeOnCell(c_Tile* tile, int column, int row) const;
    // Copies the condition tile into the cell it names.
    void applyToBase(const c_Tile& from, int condition);
    void applyToLayer2(const c_Tile& from);
    bool matches(const c_Tile& tile, int id, int object) const;
    // The layer-2 slot of the cell, or null outside the grid.
    c_Tile** layer2Slot(int column, int row) {
        if (!InGrid(column, row)) return nullptr;
        const size_t slot = static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(sizeX);
        return slot < layer2.size() ? &layer2[slot] : nullptr;
    }

    // The condition tiles by their one condition, in list order, and those of several conditions.
    void indexConditionTiles();
    std::unordered_map<int, std::vector<uint32_t>> m_SingleTiles;
    std::vector<uint32_t> m_MultiTiles;
    size_t m_IndexedTiles = static_cast<size_t>(-1);  // the list size the index was made for

    // The base cells by tile name, each list in the order the placement scans them (column by
    // column, each column row by row): slot column * sizeY + row.
    void indexCellNames();
    std::unordered_map<std::string, std::vector<uint32_t>> m_CellsByName;
    size_t m_NamedCells = 0;  // the grid size the index was made for; 0: not made

    bool m_Built = false;
};
