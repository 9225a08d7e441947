// The gameplay scene "game" as every layer above the catalogues sees it: its state (the catalogues,
// the clock, the pause and transit state, the current and the resident outside map, the HUD), the
// lookups on the catalogues and the sprite wrapper's two image caches. The rules of play that build
// and drive the maps, the player and the HUD are the scene's virtual operations; the boot scene
// creates the scene that fills them in (c_GameScene), and this class alone answers them with
// nothing, for the catalogues and the layers' own tests.
#pragma once

#include <bitset>
#include <map>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "core/c_FrameworkLinks.h"
#include "core/c_Scene.h"
#include "render/Animation.h"
#include "render/SpriteFrame.h"
#include "game/c_IdMap.h"
#include "game/c_RecordStore.h"
#include "game/s_MapEntranceInfo.h"

class c_CatalogueReader;
class c_HelpList;
class c_MainInterface;
class c_Map;
class c_MonsterList;
class c_NPC;
class c_ObjectList;
class c_Quest;
class c_RecipeList;
class c_SeedList;
class c_SpawnList;
class c_SpawnMonster;
class c_Sprite;
namespace vx {
class Label;
}
class c_TutorialList;

class c_Game : public c_Scene, public c_SpriteCaches {
public:

    // A scene with no rules of play, autoreleased, init not yet run; null when it cannot be
    // allocated.
    static c_Game* create(const char* name);

    explicit c_Game(const char* name);
    ~c_Game() override;

    const char* typeName() const override { return "c_Game"; }

    // Reads every catalogue and the game data file (its sounds). True when the scene is built.
    virtual bool init();
    void update(float dt) override;
    void Ready() override;
    // Activating the scene also ends the pause.
    void SetActive(bool active) override;

    // A menu opened over the game (true) or the last one closed (false).
    virtual void SetGamePaused(bool paused);

    // ---- The rules of play (c_GameScene) ----
    // Chooses the ambient music of the current map and hour.
    virtual void SetAmbient() {}
    // Starts a transit to the map at (x, y) with that fade step.
    virtual void SetTransit(const char* /*map*/, int /*x*/, int /*y*/, float /*fadeStep*/) {}
    // Starts a cut-scene (the cinema bars show).
    virtual void SetCutscene() {}
    // Shows the tutorial page due for that trigger, if any; true when one opened.
    virtual bool CheckForTutorial(int /*trigger*/, int /*value*/, int /*value2*/, const char* /*name*/) {
        return false;
    }
    // Sets the cave darkness overlay for the current map and the player's light.
    virtual void SetCandle() {}
    // The player died (in a dark cave: inDarkness): the transit to the respawn place starts.
    virtual void PlayerDied(bool /*inDarkness*/) {}
    // A teleport to (x, y) of the named map (none: the return teleport); true when it started.
    virtual bool Teleport(int /*x*/, int /*y*/, const char* /*name*/, bool /*fromStone*/) { return false; }
    // Sets the day or night condition from the hour and swaps the main map's condition tiles.
    virtual void AppearOrdisappearTilesFromTime() {}
    // The end of the ship sequence: the belongings set aside at its start come back (as
    // RestoreItemsPlayer), and the scene shows the player and the HUD with them.
    virtual void GiveBackItemsPlayer() { RestoreItemsPlayer(); }

    // ---- Spawning and the ship sequence's belongings ----
    // Places again every object (monster) spawn point whose saved state says its object lies on
    // the map (its monster is alive): buckets 0 to 9, each in ascending spawn id.
    void SpawnObjects();
    void SpawnMonsters();
    // The ship sequence begins (condition 223): the inventory but object 2, the equipment, the gold
    // and the known recipes are set aside, the revival place moves aboard, and the game is saved
    // once all of it is done. Refused while a sequence runs (223 set, 224 not): a second call would
    // set the emptied inventory aside over the first. True when it ran.
    bool CleanItemsPlayer();
    // The ship sequence ends (condition 224): what was set aside comes back, and the game is saved
    // once the recipes are known again. Only while a sequence runs (223 set, 224 not): a second call
    // would pay the gold and the exchanged objects twice. True when it ran.
    bool RestoreItemsPlayer();

    // ---- The sprite wrapper's caches (pattern -> frames, pattern -> animation) ----
    FrameList GetSpriteFrames(const std::string& pattern) const override;
    void AddSpriteFrames(const std::string& pattern, const FrameList& frames) override;
    void AddSpriteAnimation(const std::string& pattern, vx::Animation* animation) override;
    vx::Animation* GetSpriteAnimation(const std::string& pattern) const override;

    // ---- The catalogues (objects with their spawns, seeds and plans; monsters with their spawns;
    // tutorials; hints; quests and NPCs; the game data file) ----
    // Each reads its file; a missing or malformed file gives an empty catalogue.
    void InitObjects();
    void InitMonsters();
    void LoadTutorials();
    void LoadHelp();
    void InitNPCs();
    // The game data file: its sounds (c_Scene::Init), the map entrances, the secret chests and the
    // data version.
    void LoadGameData();
    // The same from a reader that holds the text (tests, tools).
    void ReadObjects(c_CatalogueReader& reader);
    void ReadMonsters(c_CatalogueReader& reader);
    void ReadTutorials(c_CatalogueReader& reader);
    void ReadHelp(c_CatalogueReader& reader);
    void ReadNPCs(c_CatalogueReader& reader);
    void ReadGameData(c_CatalogueReader& reader);
    // The entrances of the game data file's root (a bad entry is reported with its line when the
    // reader is given).
    void InitMapEntranceInfo(rapidxml::xml_node<>* root, const c_CatalogueReader* reader = nullptr);
    void InitSecretChests(rapidxml::xml_node<>* root);
    // Deletes every catalogue record and empties the containers.
    void ReleaseCatalogues();

    // ---- Lookups on the catalogues ----
    // The spawn of that id, searching the buckets in order 0 to 9; null when none holds it.
    c_SpawnList* FindSpawn(int id) const;
    c_SpawnMonster* FindMonsterSpawn(int id) const;
    // The first seed slot of that slot id, or null.
    c_SeedList* FindSeed(int slotId) const;
    // Lets every plan learn itself once its ingredients have been owned.
    void CheckForAvailablerecipe();
    bool RecipeExistsToCreateItem(unsigned objectId) const;
    bool HasNewRecipe() const { return m_NewRecipe; }
    bool HasNewQuest() const { return false; }
    // Some catalogued object of that Type (-1: any) is flagged new.
    bool HasNewItem(int type) const;
    void CleanNewItem(int type);
    // The entrance whose Name equals the map name, or null.
    s_MapEntranceInfo* GetMapEntranceInfoFromName(const char* name);
    // The catalogue record of an object or monster id, or null.
    c_ObjectList* FindObject(int id) const;
    c_MonsterList* FindMonster(int id) const;

    // ---- Fields ----
    c_MainInterface* m_MainInterface = nullptr;
    bool m_InTransit = false;
    bool m_GamePaused = false;
    c_Sprite* m_CinemaBarTop = nullptr;
    c_Sprite* m_CinemaBarBottom = nullptr;
    c_Map* m_CurrentMap = nullptr;
    c_Map* m_MainMap = nullptr;
    c_Map* m_NextMap = nullptr;             // the map being entered while a transit runs
    c_Sprite* m_FadeSprite = nullptr;       // the transit's black fade
    vx::Label* m_TransitLabel = nullptr;    // the text of a death transit
    c_Sprite* m_NightSprite = nullptr;      // the night tint
    c_Sprite* m_DarknessSprite = nullptr;   // the cave darkness
    float m_FadeStep = 0;                   // fade opacity change a frame: up to black, then back
    int m_TransitReason = 0;                // 0 walk or script, 1 died, 2 died in darkness, 3 teleport, 4 teleport stone
    int m_TransitPosX = 0;                  // the tile the player arrives on
    int m_TransitPosY = 0;
    int m_TransitDirection = 2;             // the facing after the switch: 0 up, 1 right, 2 down, 3 left
    int m_CurrentHour = 0;                  // the clock's hour at the previous frame
    float m_Dialog736Timer = 0;             // story timers: each opens its dialog when it runs out
    float m_Dialog782Timer = 0;
    float m_ShipLeaveTimer = 0;
    float m_ShipDepartTimer = 0;
    float m_WakeUpTimer = 0;                // the opening's wake-up scene
    float m_IntroTimer = 0;                 // the opening of a new game: the transit into the house
    bool m_Item764Event = false;
    float m_TargetChallengeTimer = 0;       // the target challenge's time left
    int m_TargetChallengeCount = 0;         // targets still to hit in it
    int m_TotalProgress = 0;
    bool m_CheatMode = false;
    int m_MainMenuTab = 0;
    int m_InfoMenuTab = 0;
    float m_ReviveCooldown = 0;
    bool m_ShowExpLocations = false;
    bool m_ShowCoinLocations = false;
    // Object and monster catalogues by id (owned).
    c_IdMap<c_ObjectList> m_Objects;
    c_IdMap<c_MonsterList> m_Monsters;
    std::map<std::string, FrameList> m_SpriteFrames;
    std::map<std::string, vx::Animation*> m_SpriteAnimations;  // one reference each

    // ---- Catalogues (owned) and the game data tables ----
    static constexpr int kSpawnBuckets = 10;
    static constexpr int kMapEntrances = 170;
    std::string m_Version = "1";                          // data version text of the game data file
    float m_TimeOfDay = 0;                                // seconds of the game day, 0..86,400
    std::vector<c_NPC*> m_NPCs;                           // file order; an NPC id is its index
    c_IdMap<c_Quest> m_Quests;
    c_IdMap<c_SpawnList> m_ObjectSpawns[kSpawnBuckets];          // id mod 9 below 5900, else 9
    std::vector<c_SeedList*> m_Seeds;                     // file order
    c_IdMap<c_SpawnMonster> m_MonsterSpawns[kSpawnBuckets];       // id mod 10
    // The spawn records the readers put in the buckets: thousands are read at once, so they are made
    // in blocks. A spawn put in a bucket by other code stays the bucket's to delete.
    c_RecordStore<c_SpawnList> m_ObjectSpawnRecords;
    c_RecordStore<c_SpawnMonster> m_MonsterSpawnRecords;
    std::vector<c_RecipeList*> m_Recipes;                 // file order
    std::vector<c_TutorialList*> m_Tutorials;             // file order; a tutorial id is its index
    std::map<int, c_HelpList*> m_ActiveHelps;             // nothing fills it
    std::map<int, c_HelpList*> m_Helps;
    std::vector<s_SecretChest> m_SecretChests;            // file order
    s_MapEntranceInfo m_MapEntrances[kMapEntrances];      // by inner map id
    bool m_NewRecipe = false;          // a plan was learned since the crafting list last showed
    std::bitset<150> m_NPCNewQuest;    // by NPC id: it offers a new titled quest
    std::vector<int> m_NewItem = std::vector<int>(1000, -1);  // by object id: 1 new, -1 not new
    bool m_NewMapItem = false;         // a treasure map was obtained since its tab closed
};

extern c_Game* g_Game;
