// What the catalogue records ask of the neighbours that act on a spawn, a kill, a pick-up or a
// reward: the current map, the player, the HUD, the tutorials, the sounds and the random generator.
// The catalogues are built and tested without those, so every question has an answer for "not
// there"; the game installs the links to the real neighbours at start, tests their own to record
// the calls. The gameplay scene's own operations (transits, cut-scenes, music) are called on it
// directly (c_Game).
#pragma once

#include <string>
#include <vector>

class c_ObjectList;
class c_SpawnList;
class c_SpawnMonster;

// What the spawn and drop rules read of one map cell.
struct s_MapCell {
    int TileNumber = 0;      // the number of the tile's name ("tile_<n>"); 0 unnamed
    signed char block = 0;   // 0 walk, 1 and 5 blocked, 2..4 water kinds, 6 and 7 impassable
    bool HasObject = false;
    bool HasMonster = false;
    bool IsTransition = false;
    bool NoCross[4] = {};    // walls by direction: north, east, south, west
};

class c_CatalogueLinks {
public:
    virtual ~c_CatalogueLinks() = default;

    // The links in use (these "not there" answers until others are installed; nullptr restores
    // them).
    static c_CatalogueLinks& current();
    static void setCurrent(c_CatalogueLinks* links);

    // The C library's generator (seeded at start-up).
    virtual int Rand();

    // ---- The current map ----
    // A current map exists and has that name.
    virtual bool OnCurrentMap(const std::string& /*map*/) { return false; }
    // The cell (column, row) of the current map; false outside its grid or without a map.
    virtual bool MapCell(int /*column*/, int /*row*/, s_MapCell& /*cell*/) { return false; }
    // Lays a new object of the type on the cell (its spawn point, or none for drops).
    virtual void LayObject(c_SpawnList* /*spawn*/, c_ObjectList* /*type*/, int /*column*/, int /*row*/,
                           int /*amount*/) {}
    // Shows an object obtained at the cell floating up from it.
    virtual void ShowPickUp(c_ObjectList* /*type*/, int /*amount*/, int /*column*/, int /*row*/) {}
    // Places a new monster of the spawn on the cell; false when refused.
    virtual bool PutMonster(c_SpawnMonster* /*spawn*/, int /*column*/, int /*row*/) { return false; }
    // A random free tile whose name is in the list (in the rectangle x1..x2, y1..y2 when inRect);
    // false, with (0, 0), when none qualifies.
    virtual bool FindRandomTile(const std::vector<std::string>& /*names*/, int& column, int& row, bool /*inRect*/,
                                int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, int /*monsterType*/,
                                bool /*forMonster*/) {
        column = row = 0;
        return false;
    }
    // Swaps in the condition tiles of a condition just set.
    virtual void SetConditionsTiles(int /*condition*/) {}
    // Clears the final boss's arena.
    virtual void CleanFinalBossMonsters() {}

    // ---- Player ----
    // Whether a player exists, and its tile.
    virtual bool PlayerTile(int& /*column*/, int& /*row*/) { return false; }
    virtual void AutoEquip(int /*object*/) {}
    virtual void LearnedRecipe(int /*recipe*/) {}
    virtual void StopMoving() {}
    virtual void SetBeep() {}
    // The player's current animation is that one.
    virtual bool SameAnimation(const char* /*animation*/) { return false; }

    // ---- HUD and tutorials ----
    virtual void SetFood(bool /*force*/) {}
    virtual void ShowReward(int /*object*/) {}
    // The HUD's message, with the object's icon (-1 none).
    virtual void SetExplanation(const char* /*text*/, int /*item*/) {}
    virtual bool CheckForTutorial(int /*trigger*/, int /*value*/, int /*value2*/, const char* /*name*/) {
        return false;
    }

    // ---- Online ----
    // Sends the player's score to the game server (a hardcore run that ended).
    virtual void SendScore() {}
    // The player's rank on the game server in a mode (0 normal, 1 challenge, 2 and 3 their
    // hardcore forms); 0 while none is known.
    virtual int ServerRank(int /*mode*/) { return 0; }

    // ---- Sound, texts ----
    virtual void PlaySound(const char* name, int volume);
    virtual const char* GetString(const char* key);
};
