// The player character: a layered animated sprite held in g_Player. g_Player is made anew at every
// map switch: read it afresh each time.
//
// The player object itself is never drawn. It owns about thirty sprites stacked and animated
// together (the look chosen at character creation, every worn piece, the tool, the vehicle, the
// fishing pole and float, the balloon's shadow, the wave, the sleep and hit icons); the gameplay
// scene attaches the top-level ones to the map's root layer and detaches them before deleting the
// player. Every change of look, equipment, vehicle or action goes through SetAllImage.
//
// Files: construction and the layers in c_PlayerSprite.cpp, movement and passability in
// c_PlayerMove.cpp, the frame in c_Player.cpp, what the player does on the map in c_PlayerAction.cpp,
// c_PlayerCombat.cpp, c_PlayerPickUp.cpp and c_PlayerTile.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "core/c_Sprite.h"

namespace vx {
class ShaderProgram;
}

class c_Map;
class c_ObjectList;
class c_MonsterList;
class c_Tile;
class c_UserData;

class c_Player : public c_Sprite {
public:
    // The paired layers, in drawing order (later ones over earlier ones at equal depth).
    enum Layer {
        kBody,
        kPants,
        kShirt,
        kArmor,
        kArmplate,
        kHair,
        kBracers,
        kGreaves,
        kGloves,
        kHelm,
        kBoots,
        kBelt,
        kTool,
        kLayers
    };

    // ---- Construction and drawing (c_PlayerSprite.cpp) ----

    // The top-level sprites (back node, fishing float, balloon shadow, wave, front node, vehicle)
    // and the layers; faces down.
    c_Player();
    ~c_Player() override;

    const char* typeName() const override { return "c_Player"; }

    // Facing down, the fishing pole and the 13 layers, a top and a bottom sprite each.
    void CreateAnimations();
    // Per-game set-up: body scale, facing down, the sleep and hit icons, timers cleared, at least
    // 1 HP.
    void Init();
    // Shows the animation on every layer ("Gauche" is "Droit" mirrored); faceDown also faces down.
    // False (nothing changes) while an attack holds its picture.
    bool SetAllImage(const char* animation, bool faceDown);
    // The current animation is that name for the present surface (water or land) and fishing state.
    bool SameAnimation(const char* animation) const;
    // Duration or loop flag of the 30 animated sprites (both nodes, the vehicle, the 26 layer
    // sprites, the fishing pole).
    void SetAllAnimDuration(float seconds);
    void SetAllAnimRepeat(bool loop);
    void SetAllPositionX(float x);
    void SetAllPositionY(float y);
    void SetAllPosition(float x, float y);
    void SetAllScale(float f);
    void SetAllScaleX(float f);
    // The standing animation facing down.
    void ResetPlayerAnim();
    void SetSleepVisible(bool visible);
    // Builds the two flash programs anew.
    void ResetShader();
    // The player object draws with the default program again.
    void resetShaders(float);
    // The player has no damage flash (a hit shows the hit icon and the shake).
    void doDamageFlash() {}

    // The frame name a layer shows for the working animation name (see SetAllImage), or empty when
    // the layer is hidden. Exposed for the layer tables of the tests.
    const std::string& LayerImage(int layer) const { return m_LayerImages[layer]; }
    c_Sprite* LayerTop(int layer) const { return m_Top[layer]; }
    c_Sprite* LayerBottom(int layer) const { return m_Bottom[layer]; }

    // ---- The frame (c_Player.cpp) ----

    // Timers, the held controls or the automatic walk turned into a movement step, the hourly save.
    void update(float dt) override;

    // ---- Movement and passability (c_PlayerMove.cpp) ----

    // One step from the movement control: the touch point (or, for an automatic walk, a point far
    // in the target's direction).
    void UpdatePlayerMovement(float touchX, float touchY, float dt, bool autoStep);
    // One step from the walking keys (each -1, 0 or 1).
    void UpdatePlayerMovementFromKey(float keyX, float keyY, float dt, bool autoStep);
    // Performs a step of (dx, dy) pixels: step is this frame's full step length, factor the share of
    // it the control asks for.
    void DoPlayerMovement(float dx, float dy, float step, float factor, bool autoStep);
    // Whether a walker on (column, row) may enter (column + dx, row + dy) going in direction dir
    // (0 up, 1 right, 2 down, 3 left). May explain on the HUD why not, or open a dialog.
    bool CanMoveToDirection(int column, int row, int dx, int dy, int dir);
    // Passability from the player's tile to the eight neighbours; true for any other offset.
    bool CanMoveTo(int dx, int dy);
    // Ends the walk at once and shows the standing animation of the facing.
    void StopMoving();
    void SetSleep(bool sleeping);
    // Puts the player on the column (row), moves the sprites there and stops the walk.
    void SetPlayerPosX(int column);
    void SetPlayerPosY(int row);
    // Walks to the tile on its own (keepFacing: without turning).
    void ForceMovePlayer(int column, int row, bool keepFacing);
    // The step length of this frame for the touch control (cheat speed included) or the keys.
    float StepLength(float dt, bool touch) const;

    // ---- What the player does on the map (c_PlayerAction, c_PlayerCombat, c_PlayerTile) ----

    // The action on the faced tile and the own tile (talk, attack, pick up, press, fish, water).
    void Action(bool released);
    // Places the object on the faced or own condition tile that accepts it; false otherwise.
    bool PlaceItem(int object);
    void UseBow();
    void UseSpell();
    // Lies down to sleep on the current tile; a bed of a home or an inn becomes the revival place.
    void Sleep();
    // Opens what the NPC standing on the tile offers (its shop or its ready quest's dialog) when no
    // wall stands between; true when a screen opened.
    bool TalkToNPC(int column, int row);
    // The metal detector: the HUD beeps faster as a detectable object comes near.
    void SetBeep();
    // Marks the cells around the player explored.
    void UpdateFog();
    // Silences the looping fall ambience.
    void SetFallSound();
    // The player takes a hit from a monster (the attacker) or a trap or poison (none; fixed: the
    // defence is not asked), shows it and, on the hit that takes the last HP, dies.
    virtual void GetAttacked(int damage, c_MonsterList* attacker, bool fixed);

    // ---- State ----

    bool m_Sleeping = false;
    float m_SleepTimer = 0;
    float m_DotTimer = 0;
    bool m_Walking = false;  // the last movement step moved the player
    int m_AutoTargetX = 0;   // target of the automatic walk, map pixels (column x tile)
    int m_AutoTargetY = 0;
    bool m_AutoMoving = false;
    bool m_TurnedRecently = false;
    bool m_KeepDirection = false;
    int m_Direction = 2;  // 0 up "Arriere", 1 right "Droit", 2 down "Devant", 3 left "Gauche"
    int m_PlayerPosX = 0;
    int m_PlayerPosY = 0;
    float m_PixelPosX = 0;
    float m_PixelPosY = 0;
    float m_JoystickX = 0;  // touch point of the movement control, top-down screen points
    float m_JoystickY = 0;
    float m_KeyDirectionX = 0;  // -1..1, y downward
    float m_KeyDirectionY = 0;
    float m_ToolTimer = 0;    // cool-down of attacks, tools and the action button
    float m_RangedTimer = 0;  // cool-down of bow shots and spells
    int m_LungeX = 0;
    int m_LungeY = 0;
    float m_HitIconTimer = 0;
    int m_ShakeOffset = 0;
    int m_ShakeCounter = 0;
    float m_FishingTimer = 0;  // 0 when not fishing
    bool m_FishBite = false;
    int m_FishId = -1;  // the fish on the line; none
    int m_FloatRestY = 0;
    int m_FloatRestX = 0;
    std::string m_CurrentAnimation;  // at most 99 characters
    bool m_AnimWhileFishing = false;
    bool m_AnimOnWater = false;
    bool m_DiedInDarkness = false;
    bool m_MovingByTouch = false;
    bool m_MovingByKey = false;
    bool m_SavePending = false;  // the clock's hourly save, done once the player stands still
    int m_NbPickUp = 0;          // objects of the limited kinds picked up on this map
    bool m_BalloonFlying = false;
    float m_TurnTime = 2.0f;  // since the last turn; long ago at first
    float m_ChestRevealTimer = 0;
    float m_ChestPressed = 0;

    // The same flags under the names the map and the clock use.
    bool& m_Moving = m_Walking;
    bool& m_SaveRequested = m_SavePending;

    // Owned sprites; the gameplay scene attaches the first six to the map's root layer.
    c_Sprite* m_BackNode = nullptr;   // bottom halves, fishing pole, sleep and hit icons
    c_Sprite* m_FrontNode = nullptr;  // top halves
    c_Sprite* m_Vehicle = nullptr;
    c_Sprite* m_FishingFloat = nullptr;
    c_Sprite* m_BalloonShadow = nullptr;
    c_Sprite* m_Wave = nullptr;
    c_Sprite* m_FishingPole = nullptr;  // child of the back node
    c_Sprite* m_SleepIcon = nullptr;    // child of the back node
    c_Sprite* m_HitIcon = nullptr;      // child of the back node

    int m_WalkSound = -1;
    float m_SailSoundTimer = 0;
    vx::ShaderProgram* m_FlashProgram = nullptr;  // retained
    vx::ShaderProgram* m_FlashProgram2 = nullptr;

private:
    // Drawing helpers (c_PlayerSprite.cpp).
    void setNodesScaleX(float sign);
    void chooseVehicle(std::string& a);
    void setLayers(const std::string& a, const char* name);
    void setToolLayer(const std::string& a, const char* name);
    bool onWater() const;
    // Movement helpers (c_PlayerMove.cpp).
    void collide(float ox, float oy, float dx, float dy, float D, float H);
    void placeSpritesAt(float px, float py);
    void facedRequirement();
    // A bed entered walks the player onto its middle, where he lies down.
    void walkOntoBed();

    c_Sprite* m_Top[kLayers] = {};
    c_Sprite* m_Bottom[kLayers] = {};
    std::string m_LayerImages[kLayers];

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
