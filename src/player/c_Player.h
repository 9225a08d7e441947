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
// c_PlayerMove.cpp, the frame and what the player does on the map in c_Player.cpp.
#pragma once

#include <string>

#include "core/c_Sprite.h"

namespace vx {
class ShaderProgram;
}

class c_Map;
class c_MonsterList;
class c_Tile;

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

    // ---- What the player does on the map (c_Player.cpp) ----

    // The action on the faced tile and the own tile (talk, attack, pick up, press, fish, water).
    void Action(bool released);
    // Places the object on the faced or own condition tile that accepts it; false otherwise.
    bool PlaceItem(int object);
    void UseBow();
    void UseSpell();
    // Lies down to sleep on the current tile; the home bed becomes the revival place.
    void Sleep();
    // Opens what the NPC standing on the tile offers (its shop or its ready quest's dialog) when no
    // wall stands between; true when a screen opened.
    bool TalkToNPC(int column, int row);
    // The metal detector (none yet).
    void SetBeep();
    // Marks the cells around the player explored.
    void UpdateFog();
    // Silences the looping fall ambience.
    void SetFallSound();
    // A boss near sets its own music (no boss yet).
    bool CheckForBossAround() { return false; }
    // The player takes a hit from a monster (the attacker) or a trap (none, fixed: the damage as
    // given). Until combat comes the damage comes off the hit points as it is, down to 0.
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
    int m_FishId = 0;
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
    float m_TurnTime = 0;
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
    // The events of entering a new tile (c_Player.cpp).
    void EnterTile();

    c_Sprite* m_Top[kLayers] = {};
    c_Sprite* m_Bottom[kLayers] = {};
    std::string m_LayerImages[kLayers];
};

extern c_Player* g_Player;
