// The player character: a layered animated sprite held in g_Player. g_Player is made anew at every
// map switch: read it afresh each time.
//
// Stand-in for the player character until it is built: it keeps the names and fields the rest of
// the game reads and calls, and does the least the game needs of them. The hero walks tile by tile
// in the direction of the held key at a plain speed onto cells the map lets him enter, is drawn
// from the character sheets in four layers (body, trousers, shirt, hair; the top halves over the
// map's second layer, the bottom halves under it), lies down on a bed and wakes with the next step,
// and walks on its own to a tile when told to. Combat, tools, vehicles, fishing and the metal
// detector come with the character.
#pragma once

#include <cstdint>
#include <string>

#include "core/c_Sprite.h"

class c_Map;
class c_ObjectList;
class c_MonsterList;
class c_Tile;
class c_UserData;

class c_Player : public c_Sprite {
public:
    static constexpr int kLayers = 4;  // body, trousers, shirt, hair
    // Walking speed in tiles a second.
    static constexpr float kTilesPerSecond = 5.0f;

    // The top-level sprites (back and front body nodes, fishing float, balloon shadow, wave,
    // vehicle) and the layers; faces down. The gameplay scene attaches the top-level sprites.
    c_Player();
    ~c_Player() override;

    const char* typeName() const override { return "c_Player"; }

    // Per-game set-up: body scale, facing down, timers cleared, at least 1 HP.
    void Init();
    // The frame: the hourly save, the walk of the held key or of an automatic walk, the bed.
    void update(float dt) override;

    // The action on the faced tile and the own tile (talk, attack, pick up, press, fish, water).
    void Action(bool released);
    // Places the object on the faced or own condition tile that accepts it; false otherwise.
    bool PlaceItem(int object);
    void UseBow();
    void UseSpell();
    // The current animation is that name for the present surface and fishing state.
    bool SameAnimation(const char* animation) const;
    // Shows the animation on every layer ("Gauche" is "Droit" mirrored); faceDown also faces down.
    bool SetAllImage(const char* animation, bool faceDown);
    // The standing animation facing down.
    void ResetPlayerAnim();
    // Ends the walk at once and shows the standing animation of the facing.
    void StopMoving();
    // Walks to the tile on its own (keepFacing: without turning).
    void ForceMovePlayer(int column, int row, bool keepFacing);
    // Lies down to sleep on the current tile; the home bed becomes the revival place.
    void Sleep();
    void SetSleepVisible(bool visible);
    // Opens what the NPC standing on the tile offers (its shop or its ready quest's dialog) when no
    // wall stands between; true when a screen opened.
    bool TalkToNPC(int column, int row);
    // The metal detector: the HUD beeps faster as a detectable object comes near.
    void SetBeep();
    // Marks the cells around the player explored.
    void UpdateFog();
    // Silences the looping fall ambience.
    void SetFallSound();
    // Puts the player on the column (row), moves the sprites there and stops the walk.
    void SetPlayerPosX(int column);
    void SetPlayerPosY(int row);
    // The player takes a hit from a monster (the attacker) or a trap or poison (none; fixed: the
    // defence is not asked), shows it and, on the hit that takes the last HP, dies.
    virtual void GetAttacked(int damage, c_MonsterList* attacker, bool fixed);

    // Whether the player may step from his tile one tile in direction d (0 up, 1 right, 2 down,
    // 3 left) on the map: inside the grid, walkable ground, no wall between, no NPC, blocking
    // object or monster on it.
    static bool CanStep(const c_Map* map, int column, int row, int d);

    int m_PlayerPosX = 0;
    int m_PlayerPosY = 0;
    float m_PixelPosX = 0;
    float m_PixelPosY = 0;
    int m_Direction = 2;  // 0 up, 1 right, 2 down, 3 left
    bool m_Moving = false;
    bool m_Walking = false;
    float m_JoystickX = 0;
    float m_JoystickY = 0;
    bool m_MovingByTouch = false;
    bool m_MovingByKey = false;
    float m_KeyDirectionX = 0;
    float m_KeyDirectionY = 0;
    bool m_AutoMoving = false;
    bool m_KeepDirection = false;
    int m_AutoTargetX = 0;  // tile of the automatic walk
    int m_AutoTargetY = 0;
    bool m_Sleeping = false;
    bool m_BalloonFlying = false;
    bool m_DiedInDarkness = false;
    float m_FishingTimer = 0;
    bool m_FishBite = false;
    bool m_SaveRequested = false;  // the clock's hourly save, done once the player stands still
    int m_NbPickUp = 0;            // objects picked up since the map was entered
    std::string m_CurrentAnimation = "Arret_Devant";

    // Top-level sprites (owned; the gameplay scene attaches them to the map's root layer).
    c_Sprite* m_BackNode = nullptr;   // bottom halves, sleep icon
    c_Sprite* m_FrontNode = nullptr;  // top halves
    c_Sprite* m_Vehicle = nullptr;
    c_Sprite* m_FishingFloat = nullptr;
    c_Sprite* m_BalloonShadow = nullptr;
    c_Sprite* m_Wave = nullptr;
    c_Sprite* m_SleepIcon = nullptr;  // child of the back node

private:
    // The pixel step toward the target tile of the walk under way; true once there.
    bool advance(float dt);
    // Starts a step in direction d when the map allows it; true when started.
    bool startStep(int d);
    // The tile reached at the end of a step: the view follows, a bed puts the player to sleep.
    void arrived();
    void placeSprites();
    // The walk of the frame: the held key or the automatic walk.
    void walk(float dt);
    void setAllScaleX(float sign);

    c_Sprite* m_Top[kLayers] = {};
    c_Sprite* m_Bottom[kLayers] = {};
    int m_TargetX = 0;  // tile the step under way leads to
    int m_TargetY = 0;

public:
    // ---- Actions, pick-up, combat and tile entry (c_PlayerPickUp, c_PlayerCombat, c_PlayerTile,
    // c_PlayerAction) ----
    // Limited objects picked up on one map at most.
    static constexpr int kPickUpLimit = 15;
    // Picks up the object on the tile (force: by the button, else by walking over it). Every
    // precondition is checked before anything is consumed. A missing tool's text goes to message.
    bool PickUpObject(int column, int row, bool force, std::string* message);
    // Presses the step-on plate on the player's tile.
    void CheckForStepOverButton();
    // Plants the seed in the empty seed slot faced, with a full watering can; refused otherwise.
    void PlantSeed(int seed);
    // The effect of the heat and ice-bridge spells on the faced spell target.
    void CheckForRequireSpell();
    // Equips a newly obtained piece when it beats what is worn. Ids that are not catalogued are
    // ignored (and reported).
    void AutoEquip(int object);
    // A plan became available: the HUD's new-recipe mark.
    void LearnedRecipe(int recipe);
    // Empties the equipment slots whose ids the object catalogue lacks (after it is read); returns
    // how many were emptied.
    static int DropUnknownEquipment();
    // Recomputes the context button's action code (c_UserData::CurrentItem).
    void SetActionButton();
    // Strikes the monster on the tile; true when one was struck.
    bool Attack(int column, int row);
    // The damage a hit does after the defence against the attacker (none: a trap) and the floor.
    static int DamageTaken(int damage, const c_MonsterList* attacker, bool ignoreDefence);
    // A boss near (or a boss room) sets the boss music; true then.
    bool CheckForBossAround();
    // The frame's timers after the movement: hit icon and shake, sleep, poison, fishing, the
    // cool-downs, the chest game and the context button; a save put off in an earlier frame.
    void UpdateActions(float dt);
    // The world's events of the tile just entered (from the tile just left).
    void EnterTile(int leftColumn, int leftRow);
    // Finds the teleport stone whose cross the player stands on (outside map).
    void CheckTeleportStone();
    // The faced tile, or null off the map.
    c_Tile* FacedTile() const;
    // An object the player can see and pick up (the detector's finds only with the detector).
    static bool IsDetectable(int object);

    // State of the actions and of combat.
    float m_SleepTimer = 0;
    float m_DotTimer = 0;
    bool m_TurnedRecently = false;
    float m_ToolTimer = 0;    // cool-down of attacks, tools and the context button
    float m_RangedTimer = 0;  // cool-down of the bow and the spells
    int m_LungeX = 0;         // attack lunge still to undo
    int m_LungeY = 0;
    float m_HitIconTimer = 0;
    int m_ShakeOffset = 0;
    int m_ShakeCounter = 0;
    int m_FishId = -1;
    int m_FloatRestX = 0;
    int m_FloatRestY = 0;
    float m_TurnTime = 2.0f;
    float m_ChestRevealTimer = 0;
    float m_ChestPressed = 0;
    c_Sprite* m_HitIcon = nullptr;  // not owned here; none until the body makes one

private:
    // The saves of the actions: at most one a frame, and none half-way through an operation. The
    // saves asked for inside an operation are held back until the outermost one ends; one asked
    // for in a frame that saved already waits for the next frame's update.
    class SaveBatch {
    public:
        explicit SaveBatch(c_Player& p);
        ~SaveBatch();
        SaveBatch(const SaveBatch&) = delete;
        SaveBatch& operator=(const SaveBatch&) = delete;

    private:
        c_Player& m_Player;
        c_UserData* m_Held;
    };
    void requestSave();
    void markQuestDone(int quest);
    // The reward of a condition tile's data; first: by the button or the first reward of a placed
    // item (spells and counted rewards are kept apart); combined: of a tile whose conditions are
    // all set.
    void grantReward(int item, int amount, bool first, bool combined);
    // Completes condition c after its reward; origin 4 the button, 5 a placed item, 6 a plate.
    void completeCondition(int c, const c_Tile* conditionTile, int origin, int placed, int column, int row);
    // Shows a granted object flying up (an unplaced object: nothing on the tile is touched).
    void showReward(int item, int amount, bool fromPlayer);
    void endFishing();
    void catchFish();
    // A projectile of the object from the player toward the facing.
    void shoot(c_ObjectList* projectile);
    void moveSprites(float dx, float dy);
    // The chest game shows what the other chests held.
    void revealChests(c_Map& map);

    bool m_SaveDue = false;
    uint64_t m_LastSaveFrame = ~0ull;
};

extern c_Player* g_Player;
