/*
 * Lets the player pick one of two movement controls and slide the left and right controls along
 * their tracks. The choice and both positions live in g_UserData rather than in the screen:
 * MenuItemClick and AdjustScale write them, refresh draws the choice from them, and the HUD is
 * told to follow. Without user data the screen still shows, with the pad highlighted, but input
 * changes nothing.
 */
#include "screens/settings/c_MovementSelection.h"

#include <algorithm>

#include "core/Scales.h"
#include "core/c_FrameworkLinks.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sound.h"
#include "core/c_Sprite.h"
#include "game/c_Game.h"
#include "save/c_UserData.h"
#include "screens/hud/c_MainInterface.h"

namespace {

float scaleS() { return static_cast<float>(g_GlobalScalingInterface); }

}  // namespace

c_Scene* c_MovementSelection::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_MovementSelection>(name, value, value2);
}

// The tracks mirror each other around the middle of the screen: at scale 1 the left one spans -235
// to -65 from it, the right one 65 to 235.
float c_MovementSelection::TrackStart(bool right) {
    const float s = scaleS();
    return right ? GetVisibleWidth() / 2 + 65 * s : GetVisibleWidth() / 2 - 235 * s;
}

float c_MovementSelection::TrackLength() { return 170 * scaleS(); }

bool c_MovementSelection::init(int value, int value2) {
    if (!c_Menu::init(value, value2)) return false;
    refresh();
    const float s = scaleS();
    for (const char* name : {"joystick", "movementpad", "joystickRight"})
        if (c_Sprite* b = FindButton(name)) b->setScale(0.4f * s);
    if (c_Sprite* b = FindButton("joystickLeft")) b->setScale(0.17f * s);
    if (c_FrameworkLinks::current().HasKeyboard()) {
        for (const char* name : {"joystickLeft", "joystickRight", "ScaleLeft", "ScaleRight"})
            if (vx::Node* n = FindButton(name)) n->setVisible(false);
    }
    // The left value counts from its track's left end and the right value from its track's right
    // end, so 0 puts either knob at the outer edge.
    if (g_UserData) {
        if (c_Sprite* b = FindButton("joystickLeft"))
            b->setPositionX(TrackStart(false) + static_cast<float>(g_UserData->LeftButtonPosition) * TrackLength());
        if (c_Sprite* b = FindButton("joystickRight"))
            b->setPositionX(TrackStart(true) + TrackLength() - static_cast<float>(g_UserData->RightButtonPosition) * TrackLength());
    }
    return true;
}

void c_MovementSelection::refresh() {
    const bool stick = g_UserData && g_UserData->Use360Movement;
    if (c_Sprite* b = FindButton("joystick")) b->SetOpacity(stick ? 1.0f : 0.3f);
    if (c_Sprite* b = FindButton("movementpad")) b->SetOpacity(stick ? 0.3f : 1.0f);
    if (c_Sprite* b = FindButton("joystickLeft")) b->SetImage(stick ? "joystickSmall" : "MovementPadSmall");
}

// refresh also runs while the screen is inactive, so the pictures keep following the stored
// choice.
void c_MovementSelection::update(float dt) {
    if (m_Active) c_Menu::update(dt);
    refresh();
}

void c_MovementSelection::MenuItemClick(int item) {
    c_Menu::MenuItemClick(item);
    if (!g_UserData) return;
    // Item 1 picks the stick and any other item the pad. The pictures change with the next update.
    g_UserData->Use360Movement = item == 1;
    g_UserData->SaveUserData();
}

// Limits x to the track, then stores the knob's place as a fraction. With the right track starting
// at 465 at scale 1, x = 550 gives b = 85 and stores 0.5, while x = 700 gives b = 170 and stores
// 0. Nothing is saved here; AcceptMovementSystem does that.
void c_MovementSelection::AdjustScale(int right, int x) {
    if (!g_UserData) return;
    const float c = TrackStart(right != 0);
    const float b = std::min(std::max(0.0f, x - c), TrackLength());
    if (right) {
        g_UserData->RightButtonPosition = 1 - b / TrackLength();
        if (c_Sprite* k = FindButton("joystickRight")) k->setPositionX(c + b);
    } else {
        g_UserData->LeftButtonPosition = b / TrackLength();
        if (c_Sprite* k = FindButton("joystickLeft")) k->setPositionX(c + b);
    }
    if (g_Game && g_Game->m_MainInterface) g_Game->m_MainInterface->ResetMovementPosition();
}

void c_MovementSelection::AcceptMovementSystem() {
    if (g_SceneManager) g_SceneManager->PopMenu(1);
    if (g_Game && g_Game->m_MainInterface) g_Game->m_MainInterface->SetMovementButtonVisual();
    if (!g_UserData) return;
    if (!g_UserData->IntroCompleted && g_Game && g_Game->m_IntroTimer > 0 && g_Sound) g_Sound->SetAmbient(nullptr, 70);
    // Set ahead of the save below, so that the new launch state is written along with the
    // positions.
    if (g_UserData->FirstLaunch == 0) g_UserData->SetFirstLaunch(1);
    g_UserData->SaveUserData();
}
