// The player's frame: the controls or the automatic walk turned into a movement step, the hourly
// save once the player stands still, then the timers of the actions.
#include "player/c_Player.h"

#include <algorithm>

#include "game/c_Game.h"
#include "screens/hud/c_MainInterface.h"

namespace {

constexpr const char* kStand[4] = {"Arret_Arriere", "Arret_Droit", "Arret_Devant", "Arret_Gauche"};

}  // namespace

void c_Player::update(float dt) {
    c_Sprite::update(dt);
    m_SailSoundTimer = std::max(0.0f, m_SailSoundTimer - dt);
    m_TurnTime += dt;

    if (m_MovingByKey) {
        UpdatePlayerMovementFromKey(m_KeyDirectionX, m_KeyDirectionY, dt, false);
    } else if (m_MovingByTouch) {
        UpdatePlayerMovement(m_JoystickX, m_JoystickY, dt, false);
    } else if (!m_Walking || m_AutoMoving || SameAnimation("Obtient_Devant") || SameAnimation("Releve_Devant") ||
               SameAnimation("Sleep")) {
        // Through the actions' saves: one save a frame at most.
        if (m_SavePending) {
            m_SavePending = false;
            requestSave();
        }
    } else {
        m_Walking = false;
        if (m_Direction >= 0 && m_Direction <= 3) SetAllImage(kStand[m_Direction], false);
        if (g_Game) g_Game->SetAmbient();
        m_WalkSound = -1;
        m_SailSoundTimer = 0;
    }

    if (m_AutoMoving) {
        // A far thumb in the target's direction.
        const c_MainInterface* hud = g_Game ? g_Game->m_MainInterface : nullptr;
        const float ox = hud ? hud->m_MoveOriginX : 0.0f, oy = hud ? hud->m_MoveOriginY : 0.0f;
        UpdatePlayerMovement(ox + (static_cast<float>(m_AutoTargetX) - m_PixelPosX) * 100.0f,
                             oy + (static_cast<float>(m_AutoTargetY) - m_PixelPosY) * 100.0f, dt, true);
    }

    UpdateActions(dt);
}
