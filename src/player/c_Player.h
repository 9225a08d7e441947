// The player character: a layered animated sprite held in g_Player. This is the part the
// application core reads and calls (the router, the input recorder and the sound); the character
// itself fills it in later. g_Player is made anew at every map switch: read it afresh each time.
#pragma once

#include <string>

#include "core/c_Sprite.h"

class c_MonsterList;

class c_Player : public c_Sprite {
public:
    c_Player();
    ~c_Player() override;

    const char* typeName() const override { return "c_Player"; }

    // The action on the faced tile and the own tile (talk, attack, pick up, press, fish, water).
    void Action(bool released);
    // Places the object on the faced or own condition tile that accepts it; false otherwise.
    bool PlaceItem(int object);
    void UseBow();
    void UseSpell();
    // The current animation is that name for the present surface and fishing state.
    bool SameAnimation(const char* animation) const;
    // Silences the looping fall ambience.
    void SetFallSound();
    // Puts the player on the column (row) and stops the walk. Stand-in until the character comes:
    // the tile and pixel positions only.
    void SetPlayerPosX(int column);
    void SetPlayerPosY(int row);
    // The player takes a hit from a monster (the attacker) or a trap (none, fixed: the damage as
    // given). Stand-in until the character comes: the damage comes off the hit points as it is,
    // down to 0.
    virtual void GetAttacked(int damage, c_MonsterList* attacker, bool fixed);

    int m_PlayerPosX = 0;
    int m_PlayerPosY = 0;
    float m_PixelPosX = 0;
    float m_PixelPosY = 0;
    int m_Direction = 2;  // 0 up, 1 right, 2 down, 3 left
    bool m_Moving = false;
    float m_JoystickX = 0;
    float m_JoystickY = 0;
    bool m_MovingByTouch = false;
    bool m_MovingByKey = false;
    float m_KeyDirectionX = 0;
    float m_KeyDirectionY = 0;
    bool m_AutoMoving = false;
    bool m_KeepDirection = false;
    bool m_Sleeping = false;
    bool m_BalloonFlying = false;
    bool m_DiedInDarkness = false;
    int m_NbPickUp = 0;  // objects picked up since the map was entered
    std::string m_CurrentAnimation = "Arret_Devant";
};

extern c_Player* g_Player;
