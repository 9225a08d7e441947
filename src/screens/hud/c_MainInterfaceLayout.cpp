// The HUD's placement by the screen size and the player's settings, and the movement control.
#include <algorithm>

#include "core/Scales.h"
#include "core/c_ClippingNode.h"
#include "core/c_FrameworkLinks.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "player/c_Player.h"
#include "save/c_UserData.h"
#include "screens/hud/HudWidgets.h"
#include "screens/hud/c_MainInterface.h"

namespace {

using namespace hud;

// The settings' values before a save exists.
constexpr double kDefaultButtonPosition = 0.25;

// Without a save the free joystick is the answer. The setting is read again at each call, so the
// next frame of updateMovementVisual follows a change.
bool use360() { return g_UserData ? g_UserData->Use360Movement : true; }

// The right-hand widgets and their distance from the right edge, in points at interface scale 1.
struct s_RightWidget {
    const char* name;
    // For a widget that centre() has re-anchored, this distance runs to its middle, not to an
    // edge.
    int fromRight;
};
// The nine food slots form three columns 65 points apart, so slots 0, 3 and 6 share one distance.
// Each amount label sits 139 points left of its food icon (495 against 356). Only x is set from
// this table.
const s_RightWidget kRightWidgets[] = {
    {"foodamount0", 495}, {"foodamount3", 495}, {"foodamount6", 495},
    {"foodamount1", 430}, {"foodamount4", 430}, {"foodamount7", 430},
    {"foodamount2", 365}, {"foodamount5", 365}, {"foodamount8", 365},
    {"foodselector0", 356}, {"foodselector3", 356}, {"foodselector6", 356},
    {"food0", 356}, {"food3", 356}, {"food6", 356},
    {"foodselector1", 291}, {"foodselector4", 291}, {"foodselector7", 291},
    {"food1", 291}, {"food4", 291}, {"food7", 291},
    {"foodselector2", 226}, {"foodselector5", 226}, {"foodselector8", 226},
    {"food2", 226}, {"food5", 226}, {"food8", 226},
    {"FoodSelector", 360}, {"CloseFoodselector", 227},
    {"Action_button_Number", 140}, {"Action_Item_Number_0", 150},
    {"Bow_button_Number", 260}, {"action_greyed_0", 151},
    {"emptyfood", 105}, {"action_item_0", 105},
    {"action_spot_0", 153}, {"action_buttonFly", 110},
    {"action_buttonMagnet", 88}, {"action_buttonItem", 105},
    {"action_button", 180}, {"spell_clipper", 329},
    {"Spell_buttonItem", 290}, {"Spell_button", 340},
    {"Bow_buttonItem", 220}, {"Bow_button", 270},
};

// Tries buttons, then labels, then clipping nodes, and moves only the first match. A name found in
// none of them is skipped silently, so a misspelt table entry simply stays where it was.
void setX(c_Interface* screen, const char* name, float x) {
    if (c_Sprite* b = screen->FindButton(name)) b->setPositionX(x);
    else if (c_InterfaceLabel* l = screen->FindLabel(name)) l->setPositionX(x);
    else if (vx::Node* c = screen->FindClipping(name)) c->setPositionX(x);
}
// Unlike setX, this does not look among the clipping nodes.
void setY(c_Interface* screen, const char* name, float y) {
    if (c_Sprite* b = screen->FindButton(name)) b->setPositionY(y);
    else if (c_InterfaceLabel* l = screen->FindLabel(name)) l->setPositionY(y);
}
// With a middle anchor, a later setX places the icon's centre. A scale of 0 leaves the current
// scale alone, as for Spell_buttonItem.
void centre(c_Interface* screen, const char* name, float scale) {
    if (c_Sprite* b = screen->FindButton(name)) {
        b->setAnchorPoint({0.5f, 0.5f});
        if (scale > 0) b->setScale(scale);
    }
}

}  // namespace

// Needs the widgets to exist already. Hearts and the narrow-screen row are placed only here, while
// the movement control and right-hand buttons are left to ResetMovementPosition, which can run
// again alone.
void c_MainInterface::formatLayout() {
    const float s = static_cast<float>(g_GlobalScalingInterface);
    const int W = GetVisibleWidth(), H = GetVisibleHeight();

    if (c_Sprite* fly = FindButton("action_buttonFly")) fly->setScale(1.35f * s);
    for (const char* name : {"time", "Position"})
        if (c_InterfaceLabel* l = FindLabel(name)) l->enableShadow(vx::Color4B(0, 0, 0, 255), vx::Size(2, -2));
    if (c_Sprite* beep = FindButton("beep")) {
        beep->m_AnimDuration = 1;
        beep->SetImage("beep");
        beep->setVisible(false);
    }
    centre(this, "action_item_0", 1.5f * s);
    centre(this, "emptyfood", 1.5f * s);
    centre(this, "action_buttonItem", 2 * s);
    centre(this, "Bow_buttonItem", 2 * s);
    centre(this, "Spell_buttonItem", 0);
    if (c_Sprite* finger = FindButton("joystick_finger")) {
        finger->setVisible(false);
        finger->setAnchorPoint({0.5f, 0.5f});
    }
    SetSpellInterface();
    if (!use360())
        if (c_Sprite* pad = FindButton("joystick_background")) {
            pad->SetImage("MovementPad");
            pad->SetOpacity(0.6f);
        }

    // The test uses the width in unscaled points: 1200 pixels at scale 1.5 count as 800, so the
    // row is moved.
    if (static_cast<float>(W) / s < 960) {
        const struct {
            const char* name;
            int x;
        } narrow[] = {{"ExpSymbol", 175}, {"Exp", 208}, {"MP_Symbol", 385}, {"MP", 420}, {"Gold", 525}, {"Gold_amount", 560}};
        for (const auto& n : narrow) setX(this, n.name, static_cast<float>(n.x) * s);
    }
    if (H < 530) {
        setY(this, "beep", static_cast<float>(H / 2) - 55 * s);
        setY(this, "Position", 175 * s);
    }
    // Shares the width left after 260 scaled points among 20 hearts, with 35 as the upper limit.
    // At scale 1, a width of 800 gives 540 / 20 = 27, putting the last heart at 19 * 27 + 140 =
    // 653.
    const int d = static_cast<int>((static_cast<float>(W) - 260 * s) / 20);
    const float spacing = std::min(static_cast<float>(d), 35 * s);
    for (int i = 0; i < kHearts; ++i) setX(this, Format("heart%d", i).c_str(), static_cast<float>(i) * spacing + 140 * s);

    ResetMovementPosition();
}

void c_MainInterface::ResetMovementPosition() {
    const float s = static_cast<float>(g_GlobalScalingInterface);
    const int W = GetVisibleWidth(), H = GetVisibleHeight();
    const float L = static_cast<float>(g_UserData ? g_UserData->LeftButtonPosition : kDefaultButtonPosition);
    const float R = static_cast<float>(g_UserData ? g_UserData->RightButtonPosition : kDefaultButtonPosition);

    const float a = static_cast<float>(H) / 800.0f;
    const int k = static_cast<int>(150 * a + 35 * s);
    // A larger setting moves the control right. With height 800, scale 1 and setting 0.25, k is
    // 185 and the centre is 0.5167 * 370, cut to 191; cy is then 610.
    const int cx = static_cast<int>((static_cast<double>(L) / 1.5 + 0.35) * k * 2);
    const float cy = static_cast<float>(H - static_cast<int>(150 * a)) - 40 * s;
    if (c_Sprite* pad = FindButton("joystick_background")) {
        pad->setScale(a);
        // The offsets of 400 and 300 shrink with the picture, which keeps its centre on the
        // movement origin.
        pad->setPosition(static_cast<float>(cx) - 400 * a, cy - 300 * a);
    }
    if (c_Sprite* finger = FindButton("joystick_finger")) finger->setScale(a);
    m_JoystickScale = a;
    m_MoveOriginX = static_cast<float>(cx);
    m_MoveOriginY = cy;

    // A larger setting moves the whole group left. At scale 1, 0 shifts it about 45 points right,
    // 0.225 leaves it in place and 0.25 shifts it about 5 left.
    const int g = static_cast<int>((0.15 - static_cast<double>(R) / 1.5) * s * 300);
    for (const s_RightWidget& w : kRightWidgets)
        setX(this, w.name, static_cast<float>(g + W) - static_cast<float>(w.fromRight) * s);
}

void c_MainInterface::SetMovementButtonVisual() {
    if (c_Sprite* pad = FindButton("joystick_background")) {
        pad->SetImage(use360() ? "joystick" : "MovementPad");
        pad->SetOpacity(0.6f);
    }
}

void c_MainInterface::updateMovementVisual() {
    c_Sprite* pad = FindButton("joystick_background");
    c_Sprite* finger = FindButton("joystick_finger");
    const bool held = g_Player && g_Player->m_MovingByTouch;
    const bool free = use360();
    // With a keyboard the origin follows the player, so a thumb drawn from it would leave the
    // joystick.
    if (finger) finger->setVisible(held && free && !c_FrameworkLinks::current().HasKeyboard());
    if (free) {
        if (finger) finger->setPosition(m_MoveOriginX + m_ThumbOffsetX, m_MoveOriginY + m_ThumbOffsetY);
        SetImageOnce(pad, "joystick");
        return;
    }
    if (!held) {
        SetImageOnce(pad, "MovementPad");
        return;
    }
    // Horizontal wins over vertical: an offset of (-3, 40) shows the left picture. While held with
    // a zero offset no branch runs, and the previous picture stays.
    if (m_ThumbOffsetX < 0) SetImageOnce(pad, "MovementPad_left");
    else if (m_ThumbOffsetX > 0) SetImageOnce(pad, "MovementPad_right");
    else if (m_ThumbOffsetY > 0) SetImageOnce(pad, "MovementPad_bottom");
    else if (m_ThumbOffsetY < 0) SetImageOnce(pad, "MovementPad_top");
}
