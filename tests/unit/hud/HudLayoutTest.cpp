// The HUD placed by the screen size and the player's settings, and the movement control: where the
// joystick and the right-hand buttons go, what the control shows for a touch, and what the touch
// hands to the player's movement.
#include "HudFixture.h"

#include "core/ui/c_ActionRouter.h"
#include "player/c_Player.h"
#include "screens/hud/HudScreens.h"

namespace hudtest {
namespace {

constexpr float kFrame = 1.0f / 60;

class HudLayoutTest : public HudFixture {};

// One screen with two settings, and the places expected on it in real screen pixels, top-down. The
// pad's corner follows from the centre: it lies 400 x joystickScale to the left and 300 x
// joystickScale above, so 175 - 360 = -185 and 545 - 270 = 275 in the first row.
struct PlacementCase {
    int w, h, scale;
    double left, right;  // the two settings
    float joystickScale;
    float originX, originY;        // the joystick's centre
    float padX, padY;              // the joystick picture's top-left corner
    float actionX;                 // "action_button"
    float heart19X;
};

// The joystick's scale is the screen height divided by 800 in each row: 720 gives 0.9 and 2160
// gives 2.7. The two rows with height 1080 differ only in width, by 480. The action button moves
// by the same 480 with the right edge, while the joystick and the hearts stay where they are.
TEST_F(HudLayoutTest, JoystickAndRightHandButtonsFollowTheScreenAndTheSettings) {
    const PlacementCase cases[] = {
        {1280, 720, 1, 0.25, 0.25, 0.9f, 175, 545, -185, 275, 1096, 805},
        {1280, 720, 1, 1.0, 0.0, 0.9f, 345, 545, -15, 275, 1145, 805},  // further in, and 49 further right
        {800, 480, 1, 0.25, 0.25, 0.6f, 129, 350, -111, 170, 616, 653},  // hearts 27 apart
        {900, 600, 1, 0.0, 1.0, 0.75f, 102, 448, -198, 223, 566, 748},
        {1920, 1080, 2, 0.25, 0.25, 1.35f, 281, 798, -259, 393, 1551, 1610},
        {2400, 1080, 2, 0.25, 0.25, 1.35f, 281, 798, -259, 393, 2031, 1610},
        {3840, 2160, 4, 0.5, 0.5, 2.7f, 744, 1595, -336, 785, 2901, 3220},
    };
    for (const PlacementCase& c : cases) {
        // The settings go into the save data before Build, which places the controls from them and
        // puts a new HUD in place of the last one.
        g_UserData->LeftButtonPosition = c.left;
        g_UserData->RightButtonPosition = c.right;
        c_MainInterface& hud = Build(c.w, c.h, c.scale);
        const std::string where = std::to_string(c.w) + "x" + std::to_string(c.h) + " L" + std::to_string(c.left) +
                                  " R" + std::to_string(c.right);
        EXPECT_FLOAT_EQ(hud.m_JoystickScale, c.joystickScale) << where;
        EXPECT_FLOAT_EQ(hud.m_MoveOriginX, c.originX) << where;
        EXPECT_FLOAT_EQ(hud.m_MoveOriginY, c.originY) << where;
        c_Sprite* pad = Button("joystick_background");
        EXPECT_NEAR(pad->getPositionX(), c.padX, 1e-3) << where;
        EXPECT_NEAR(pad->getPositionY(), c.padY, 1e-3) << where;
        EXPECT_FLOAT_EQ(pad->getScaleX(), c.joystickScale) << where;
        EXPECT_FLOAT_EQ(Button("joystick_finger")->getScaleX(), c.joystickScale) << where;
        EXPECT_FLOAT_EQ(Button("action_button")->getPositionX(), c.actionX) << where;
        EXPECT_FLOAT_EQ(Button("heart19")->getPositionX(), c.heart19X) << where;
        // The rest of the right-hand group keeps its distance to the action button.
        EXPECT_FLOAT_EQ(Button("Bow_button")->getPositionX(), c.actionX - 90.0f * c.scale) << where;
        // The distances grow with the screen scale: the bow button stands at 1096 - 90 = 1006 in
        // the first row and at 1551 - 180 = 1371 on the 1920 screen.
        EXPECT_FLOAT_EQ(m_Hud->FindClipping("spell_clipper")->getPositionX(), c.actionX - 149.0f * c.scale) << where;
    }
}

// The limits are measured after dividing by the screen scale: narrow is below 960 wide, short is
// below 530 high. 1920x1080 at scale 2 counts as 960x540 and is neither.
TEST_F(HudLayoutTest, NarrowAndShortScreensMoveTheirRows) {
    const struct {
        int w, h, scale;
        bool narrow, shortScreen;
    } cases[] = {
        {900, 600, 1, true, false},   {959, 600, 1, true, false},   {960, 600, 1, false, false},
        {1280, 529, 1, false, true},  {1280, 530, 1, false, false}, {1920, 1080, 2, false, false},
        {800, 480, 1, true, true},
    };
    for (const auto& c : cases) {
        Build(c.w, c.h, c.scale);
        const std::string where = std::to_string(c.w) + "x" + std::to_string(c.h);
        const float s = static_cast<float>(c.scale);
        // The outcome of the comparison is checked against the flag, so a wide screen with the
        // label at 208 fails just as a narrow one without it does.
        EXPECT_EQ(m_Hud->FindLabel("Exp")->getPositionX() == 208 * s, c.narrow) << where;
        EXPECT_EQ(Button("Gold")->getPositionX() == 525 * s, c.narrow) << where;
        EXPECT_EQ(m_Hud->FindLabel("Position")->getPositionY() == 175 * s, c.shortScreen) << where;
        if (c.shortScreen) {
            // The half height is a whole-number division: 529 / 2 gives 264, so the expected place
            // is 264 - 55 = 209.
            EXPECT_FLOAT_EQ(Button("beep")->getPositionY(), static_cast<float>(c.h / 2) - 55 * s) << where;
        }
    }
}

TEST_F(HudLayoutTest, MovingASliderMovesTheControlsAtOnce) {
    c_MainInterface& hud = Build();
    g_UserData->LeftButtonPosition = 1.0;
    g_UserData->RightButtonPosition = 0.0;
    // The HUD is not built again here. This call alone has to bring the controls to the places
    // that the second row of the placement table expects from a fresh build.
    hud.ResetMovementPosition();
    EXPECT_FLOAT_EQ(hud.m_MoveOriginX, 345);
    EXPECT_FLOAT_EQ(Button("action_button")->getPositionX(), 1145);
}

// ---- The control's pictures ----

TEST_F(HudLayoutTest, TheControlShowsTheThumbOrThePressedSide) {
    g_Player = new c_Player();
    // The thumb offset is top-down, so +40 in y presses the bottom side. With the pad, any
    // sideways offset wins even when the other is larger: 25 across and -40 up gives the right
    // side. The row with no offset relies on the row before it having left the right side pressed,
    // so the order matters.
    const struct {
        bool free, held;
        float thumbX, thumbY;
        const char* pad;
        bool finger;
    } cases[] = {
        {true, false, 0, 0, "joystick", false},
        {true, true, 30, -20, "joystick", true},
        {false, false, 0, 0, "MovementPad", false},
        {false, true, -40, 0, "MovementPad_left", false},
        {false, true, 40, 0, "MovementPad_right", false},
        {false, true, 0, 40, "MovementPad_bottom", false},
        {false, true, 0, -40, "MovementPad_top", false},
        {false, true, 25, -40, "MovementPad_right", false},  // the horizontal side first
        {false, true, 0, 0, "MovementPad_right", false},     // no offset: the picture stays
        {false, false, 0, 0, "MovementPad", false},
    };
    // One HUD serves all the rows, so each also checks that the picture changes over from the
    // state before.
    c_MainInterface& hud = Build();
    for (const auto& c : cases) {
        g_UserData->Use360Movement = c.free;
        g_Player->m_MovingByTouch = c.held;
        hud.m_ThumbOffsetX = c.thumbX;
        hud.m_ThumbOffsetY = c.thumbY;
        hud.update(kFrame);
        const std::string where = std::string(c.free ? "joystick" : "pad") + (c.held ? " held " : " free ") +
                                  std::to_string(c.thumbX) + "," + std::to_string(c.thumbY);
        EXPECT_EQ(Image("joystick_background"), c.pad) << where;
        EXPECT_EQ(Shown("joystick_finger"), c.finger) << where;
        if (c.finger) {
            EXPECT_FLOAT_EQ(Button("joystick_finger")->getPositionX(), hud.m_MoveOriginX + c.thumbX);
            EXPECT_FLOAT_EQ(Button("joystick_finger")->getPositionY(), hud.m_MoveOriginY + c.thumbY);
        }
    }
}

TEST_F(HudLayoutTest, ThePadPictureIsChosenAtStartAndOnTheSettingsScreen) {
    g_UserData->Use360Movement = false;
    c_MainInterface& hud = Build();
    EXPECT_EQ(Image("joystick_background"), "MovementPad");
    EXPECT_NEAR(Button("joystick_background")->GetOpacity(), 0.6f, 0.01f);
    g_UserData->Use360Movement = true;
    // No update runs in this test: the picture has to change through this call alone.
    hud.SetMovementButtonVisual();
    EXPECT_EQ(Image("joystick_background"), "joystick");
}

TEST_F(HudLayoutTest, AKeyboardDeviceNeverShowsTheJoystick) {
    // Made current before Build, so that the HUD already starts without the joystick.
    KeyboardLinks keyboard(true);
    c_FrameworkLinks::setCurrent(&keyboard);
    g_Player = new c_Player();
    c_MainInterface& hud = Build();
    EXPECT_FALSE(Shown("joystick_background"));
    g_Player->m_MovingByTouch = true;  // a click-to-walk press
    hud.update(kFrame);
    EXPECT_FALSE(Shown("joystick_finger"));
    EXPECT_FALSE(Shown("joystick_background"));
    // The links object above lives only as long as this test, so the fixture's own is made current
    // again before it goes.
    c_FrameworkLinks::setCurrent(&m_NoKeyboard);
}

// ---- What a touch on the control hands to the movement ----

TEST_F(HudLayoutTest, ATouchOnTheControlBecomesTheWalkTarget) {
    // Needed before RunHold below, which finds the action by its name.
    RegisterHudScreens();
    g_Player = new c_Player();
    c_MainInterface& hud = Build(1280, 720, 1);
    c_InterfaceTouch* pad = m_Hud->FindTouch("joystick_background");
    ASSERT_TRUE(pad);
    const struct {
        int x, y;  // the engine's touch location, y up
        bool paused;
        bool taken;
        float joyX, joyY;  // top-down
    } cases[] = {
        {175, 175, false, true, 175, 545},  // on the centre: no step
        {250, 175, false, true, 250, 545},
        {100, 300, false, true, 100, 420},
        {175, 175, true, false, 0, 0},       // under a menu: nothing
    };
    for (const auto& c : cases) {
        // Cleared for each row, so the refused touch under a menu is seen to write nothing, and no
        // values are left over from the row before.
        g_Player->m_MovingByTouch = false;
        g_Player->m_JoystickX = g_Player->m_JoystickY = 0;
        g_Game->m_GamePaused = c.paused;
        s_TouchContext touch;
        touch.button = pad;
        touch.screen = &hud;
        touch.x = c.x;
        touch.y = c.y;
        touch.dt = kFrame;
        EXPECT_EQ(c_ActionRouter::RunHold("MovePlayer", touch), c.taken);
        EXPECT_EQ(g_Player->m_MovingByTouch, c.taken);
        EXPECT_FLOAT_EQ(g_Player->m_JoystickX, c.joyX);
        EXPECT_FLOAT_EQ(g_Player->m_JoystickY, c.joyY);
        if (c.taken) {
            // Measured from the joystick's centre, which the HUD keeps for the movement.
            EXPECT_FLOAT_EQ(g_Player->m_JoystickX - hud.m_MoveOriginX, static_cast<float>(c.x) - 175);
            // The touch comes in with y up and is turned over by the screen height: y 300 becomes
            // 720 - 300 = 420, which is 125 above the centre at 545.
            EXPECT_FLOAT_EQ(g_Player->m_JoystickY - hud.m_MoveOriginY, static_cast<float>(720 - c.y - 545));
        }
    }
}

}  // namespace
}  // namespace hudtest
