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

#include <string>

#include "core/c_Sprite.h"

class c_Map;
class c_MonsterList;
class c_Tile;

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
    // The metal detector (none yet).
    void SetBeep();
    // Marks the cells around the player explored.
    void UpdateFog();
    // Silences the looping fall ambience.
    void SetFallSound();
    // A boss near sets its own music (no boss yet).
    bool CheckForBossAround() { return false; }
    // Puts the player on the column (row), moves the sprites there and stops the walk.
    void SetPlayerPosX(int column);
    void SetPlayerPosY(int row);
    // The player takes a hit from a monster (the attacker) or a trap (none, fixed: the damage as
    // given). Stand-in until the character comes: the damage comes off the hit points as it is,
    // down to 0.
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
    void setAllScaleX(float sign);

    c_Sprite* m_Top[kLayers] = {};
    c_Sprite* m_Bottom[kLayers] = {};
    int m_TargetX = 0;  // tile the step under way leads to
    int m_TargetY = 0;
};

extern c_Player* g_Player;
