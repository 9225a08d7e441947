/*
 * Turns listener callbacks into slot and key state, then settles that state once per frame. The
 * touch handlers write a slot's position and down flags as events arrive; Update derives movement
 * from them, passes the held walking keys on and repeats the attack while its key or the secondary
 * button is held. One-off actions skip that state and go straight to the links. The listeners hold
 * this object's pointer, so they must be removed before it dies.
 */
#include "core/c_Input.h"

#include <cmath>
#include <cstdlib>

#include "base/Director.h"
#include "core/DeviceInfo.h"
#include "core/Scales.h"
#include "core/c_FrameworkLinks.h"
#include "core/c_SceneManager.h"
#include "core/ui/c_Menu.h"
#include "input/EventDispatcher.h"
#include "input/KeyCode.h"

c_Input* g_Input = nullptr;

namespace {

using vx::KeyCode;

// Bits of the touch's button mask, so a value of 3 means primary and secondary together.
constexpr int kButtonPrimary = 1;
constexpr int kButtonSecondary = 2;
constexpr int kButtonMiddle = 4;

bool is(int key, KeyCode k) { return key == vx::keyValue(k); }

// Update looks for these same keys in m_HeldKeys; a key added there but not here would never be
// held.
bool isWalkOrActionKey(int k) {
    for (KeyCode c : {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::W,
                      KeyCode::A, KeyCode::S, KeyCode::D, KeyCode::DpadLeft, KeyCode::DpadRight, KeyCode::DpadUp,
                      KeyCode::DpadDown, KeyCode::Space, KeyCode::Enter})
        if (is(k, c)) return true;
    return false;
}

// Asked anew on each call, because other links can be installed at run time.
c_FrameworkLinks& links() { return c_FrameworkLinks::current(); }
int openScreens() { return g_SceneManager ? g_SceneManager->m_MenuCount : 0; }
std::string topName() {
    c_Scene* top = g_SceneManager ? g_SceneManager->GetTopScene() : nullptr;
    return top ? top->getName() : std::string();
}

}  // namespace

c_Input::c_Input() = default;

c_Input::~c_Input() {
    // The listeners leave the dispatcher before the references taken in Init are dropped.
    vx::Director* d = vx::Director::peekInstance();
    if (d) {
        if (m_TouchListener) d->eventDispatcher().removeEventListener(m_TouchListener);
        if (m_KeyListener) d->eventDispatcher().removeEventListener(m_KeyListener);
    }
    if (m_TouchListener) m_TouchListener->release();
    if (m_KeyListener) m_KeyListener->release();
    if (g_Input == this) g_Input = nullptr;
}

void c_Input::Init(vx::Node* target) {
    m_SecondaryActionMode = false;
    for (int i = 0; i < kSlots; ++i) {
        m_TouchId[i] = m_CurrentX[i] = m_CurrentY[i] = m_PreviousX[i] = m_PreviousY[i] = 0;
        m_Down[i] = m_PreviousDown[i] = m_Dragged[i] = m_MovedThisFrame[i] = false;
        m_DeltaX[i] = m_DeltaY[i] = m_StartX[i] = m_StartY[i] = 0;
    }
    m_ShiftHeld = false;
    for (int& k : m_HeldKeys) k = 0;

    m_Target = target;
    vx::Director* d = vx::Director::getInstance();
    // Without a target the state is still cleared, but no listener is made.
    if (!m_Target) return;

    m_TouchListener = vx::EventListenerTouchOneByOne::create();
    m_TouchListener->retain();
    m_TouchListener->setSwallowTouches(true);
    m_TouchListener->onTouchBegan = [this](vx::Touch* t, vx::Event* e) { return OnTouchBegan(t, e); };
    m_TouchListener->onTouchEnded = [this](vx::Touch* t, vx::Event* e) { OnTouchEnded(t, e); };
    m_TouchListener->onTouchCancelled = [this](vx::Touch* t, vx::Event* e) { OnTouchCancelled(t, e); };
    m_TouchListener->onTouchMoved = [this](vx::Touch* t, vx::Event* e) { OnTouchMoved(t, e); };
    d->eventDispatcher().addEventListenerWithSceneGraphPriority(m_TouchListener, m_Target);

    m_KeyListener = vx::EventListenerKeyboard::create();
    m_KeyListener->retain();
    m_KeyListener->onKeyPressed = [this](int k, vx::Event* e) { OnKeyPressed(k, e); };
    m_KeyListener->onKeyReleased = [this](int k, vx::Event* e) { OnKeyReleased(k, e); };
    d->eventDispatcher().addEventListenerWithSceneGraphPriority(m_KeyListener, m_Target);
}

// The bounding box is in the parent's coordinates, so the touch is converted to that space first.
bool c_Input::InsideTarget(vx::Touch* touch) const {
    if (!m_Target) return true;
    vx::Node* parent = m_Target->getParent();
    vx::Vec2 p = parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return m_Target->getBoundingBox().containsPoint(p);
}

bool c_Input::OnTouchBegan(vx::Touch* touch, vx::Event*) {
    if (!touch || !InsideTarget(touch)) return false;
    const int buttons = touch->getButtons();
    // The press that switches the mode on claims the touch without writing a slot, so screens
    // polling the slots see no press.
    if (!m_SecondaryActionMode && (buttons & kButtonSecondary)) {
        m_SecondaryActionMode = true;
        return true;
    }
    if (buttons & kButtonMiddle) {
        HandleEat();
        return true;
    }
    const int id = touch->getId();
    // The touch id is the slot index, so only ids 0 and 1 are tracked.
    if (id < 0 || id >= kSlots) return false;
    const int x = static_cast<int>(touch->getLocation().x);
    const int y = static_cast<int>(touch->getLocation().y);
    m_TouchId[id] = id;
    // Start, previous and current agree at the press, so neither the delta nor the drag test sees
    // a jump from the last touch.
    m_StartX[id] = m_PreviousX[id] = m_CurrentX[id] = x;
    m_StartY[id] = m_PreviousY[id] = m_CurrentY[id] = y;
    m_Dragged[id] = false;
    m_PreviousDown[id] = m_Down[id];
    m_Down[id] = true;
    return true;
}

// Ending a held slot leaves m_PreviousDown true and m_Down false, which is how a release reads.
// Update does not change that pair, so the release stays visible until Reset or the slot's next
// event.
void c_Input::Release(int slot, int x, int y) {
    if (slot < 0 || slot >= kSlots) return;
    m_PreviousDown[slot] = m_Down[slot];
    m_Down[slot] = false;
    m_CurrentX[slot] = x;
    m_CurrentY[slot] = y;
    if (float* hold = links().HoldTimer()) *hold = 0;
}

void c_Input::OnTouchEnded(vx::Touch* touch, vx::Event*) {
    if (!touch) return;
    // An end that no longer carries the secondary button finishes the hold: one action, and the
    // repeated attack in Update stops.
    if (m_SecondaryActionMode && !(touch->getButtons() & kButtonSecondary)) {
        HandleSingleAction();
        m_SecondaryActionMode = false;
        return;
    }
    Release(touch->getId(), static_cast<int>(touch->getLocation().x), static_cast<int>(touch->getLocation().y));
}

void c_Input::OnTouchCancelled(vx::Touch* touch, vx::Event*) {
    if (!touch) return;
    // Cancelling drops the secondary hold without the action that a normal end performs.
    if (!m_SecondaryActionMode || (touch->getButtons() & kButtonSecondary))
        Release(touch->getId(), static_cast<int>(touch->getLocation().x), static_cast<int>(touch->getLocation().y));
    else
        m_SecondaryActionMode = false;
}

void c_Input::OnTouchMoved(vx::Touch* touch, vx::Event*) {
    if (!touch || !InsideTarget(touch)) return;
    const int buttons = touch->getButtons();
    const int id = touch->getId();
    const int x = static_cast<int>(touch->getLocation().x);
    const int y = static_cast<int>(touch->getLocation().y);
    // A move's mask can show a button change, so the mode is settled before any dragging. With the
    // mode on, a mask of 2 releases the slot, 3 goes on to the drag code, and 1 ends the mode with
    // one action.
    if (m_SecondaryActionMode) {
        if (!(buttons & kButtonSecondary)) {
            HandleSingleAction();
            m_SecondaryActionMode = false;
            return;
        }
        if (!(buttons & kButtonPrimary)) {
            Release(id, x, y);
            return;
        }
    } else if (buttons & kButtonSecondary) {
        m_SecondaryActionMode = true;
        return;
    }
    if (buttons & kButtonMiddle) {
        HandleEat();
        return;
    }
    if (id < 0 || id >= kSlots) return;
    m_CurrentX[id] = x;
    m_CurrentY[id] = y;
    m_MovedThisFrame[id] = true;
    // The distance is measured from the press, on each axis alone. At an interface scale of 2, 20
    // points is still no drag and 21 is one; moving back does not clear the flag.
    const int threshold = 10 * g_GlobalScalingInterface;
    if (std::abs(x - m_StartX[id]) > threshold || std::abs(y - m_StartY[id]) > threshold) m_Dragged[id] = true;
}

namespace {
// Shrinks by 2 per call and stops at 0 without changing sign: 5 gives 3, 1, 0 and -4 gives -2, 0.
int towardZero(int v) {
    if (v > 1) return v - 2;
    if (v < -1) return v + 2;
    return 0;
}
}  // namespace

void c_Input::Update() {
    for (int i = 0; i < kSlots; ++i) {
        m_MovedThisFrame[i] = false;
        if (m_Down[i]) {
            m_DeltaX[i] = m_CurrentX[i] - m_PreviousX[i];
            // Y is subtracted the other way round from x, so moving down is positive: from 100 to
            // 90 gives 10.
            m_DeltaY[i] = m_PreviousY[i] - m_CurrentY[i];
            m_PreviousX[i] = m_CurrentX[i];
            m_PreviousY[i] = m_CurrentY[i];
        } else {
            // After a release the last movement fades out over the next frames, and the drag flag
            // lasts until both axes reach 0.
            m_DeltaX[i] = towardZero(m_DeltaX[i]);
            m_DeltaY[i] = towardZero(m_DeltaY[i]);
            if (m_DeltaX[i] == 0 && m_DeltaY[i] == 0) m_Dragged[i] = false;
        }
    }

    // Zeros are sent in a transit, so a key still held does not keep the player walking.
    if (links().InTransit()) {
        links().WalkKeys(0, 0);
    } else {
        int dx = 0, dy = 0;
        for (int k : m_HeldKeys) {
            if (is(k, KeyCode::LeftArrow) || is(k, KeyCode::A) || is(k, KeyCode::DpadLeft)) dx -= 1;
            if (is(k, KeyCode::RightArrow) || is(k, KeyCode::D) || is(k, KeyCode::DpadRight)) dx += 1;
            if (is(k, KeyCode::UpArrow) || is(k, KeyCode::W) || is(k, KeyCode::DpadUp)) dy -= 1;
            if (is(k, KeyCode::DownArrow) || is(k, KeyCode::S) || is(k, KeyCode::DpadDown)) dy += 1;
            if (is(k, KeyCode::Space) || is(k, KeyCode::Enter)) HandleAction();
        }
        // Two keys for one direction, such as left and A, add up to -2 and are cut to -1; opposite
        // keys cancel to 0.
        dx = dx < -1 ? -1 : dx > 1 ? 1 : dx;
        dy = dy < -1 ? -1 : dy > 1 ? 1 : dy;
        links().WalkKeys(dx, dy);
    }

    if (m_SecondaryActionMode) HandleAction();
}

void c_Input::Reset(int slot) {
    if (slot >= 0 && slot < kSlots) m_PreviousDown[slot] = false;
}

void c_Input::ForceTouchEnd() {
    if (vx::Director* d = vx::Director::peekInstance()) d->eventDispatcher().cancelAllTouches();
}

bool c_Input::ShortcutsAllowed() { return links().ShortcutsAllowed(); }

bool c_Input::PlayAllowed() { return links().PlayAllowed(); }

// The gate is tested first, so Attack is not called while play is barred.
bool c_Input::HandleAction() { return PlayAllowed() && links().Attack(); }

void c_Input::HandleSingleAction() {
    if (PlayAllowed()) links().Act();
}

void c_Input::HandleEat() {
    if (PlayAllowed()) links().Eat();
}

// True means the request was passed on, not that something scrolled.
bool c_Input::HandleScroll(int direction) {
    if (direction == 0) return false;
    links().Scroll(direction);
    return true;
}

// The order matters: transit and the scenes that Escape must not interrupt return first, and only
// then does the state of the game choose what happens.
void c_Input::HandleEscape() {
    if (links().InTransit()) return;
    const std::string top = topName();
    if (top == "chapter") return;
    if (links().CutsceneShown()) return;
    if (top == "flashback") return;
    if (openScreens() > 0) {
        // A count above 0 implies a scene manager, so it is used here ahead of the null test
        // below.
        auto* menu = dynamic_cast<c_Menu*>(g_SceneManager->GetTopScene());
        if (menu && menu->IsSpinningWheelOn()) return;
    }
    if (top == "charactercreation" || top == "artifactcutscene" || top == "finalcutscene" || top == "intro") return;
    if (!g_SceneManager) return;

    // With no active game, Escape pops a screen only while two or more are open. At the last one
    // it ends the application if there is a keyboard, or else hands over to the device's back
    // action.
    if (!links().GameActive()) {
        if (openScreens() >= 2) {
            g_SceneManager->PopMenu(1);
        } else if (links().HasKeyboard()) {
            vx::Director::getInstance()->end();
        } else {
            DeviceInfo::PressBack();
        }
        return;
    }
    if (openScreens() < 1) {
        g_SceneManager->SwitchTo("introscreen");
        return;
    }
    if (top == "detailcreation" || top == "equipment") {
        g_SceneManager->RemoveAllMenus();
    } else if (top == "dialog" || top == "tutorial") {
        // Unfinished text is skipped to its end first; the page turns only once the text is
        // complete or the top scene is no c_Menu.
        auto* menu = dynamic_cast<c_Menu*>(g_SceneManager->GetTopScene());
        if (menu && !menu->IsCompleted())
            menu->SkipText();
        else
            g_SceneManager->NextPage();
    } else {
        g_SceneManager->PopMenu(1);
    }
}

void c_Input::OnKeyPressed(int k, vx::Event*) {
    // Pointer hover arrives as key codes whose offset from the base is a coordinate: kHoverXBase +
    // 120 is x 120 before conversion. Both slots take it, and the return keeps it out of the key
    // handling.
    if (k >= vx::kHoverXBase && k <= vx::kHoverYBase) {
        const vx::Vec2 p = vx::Director::getInstance()->convertToGL({static_cast<float>(k - vx::kHoverXBase), 0});
        for (int i = 0; i < kSlots; ++i) m_CurrentX[i] = static_cast<int>(p.x);
        return;
    }
    if (k > vx::kHoverYBase) {
        const vx::Vec2 p = vx::Director::getInstance()->convertToGL({0, static_cast<float>(k - vx::kHoverYBase)});
        for (int i = 0; i < kSlots; ++i) m_CurrentY[i] = static_cast<int>(p.y);
        return;
    }

    if (isWalkOrActionKey(k)) {
        // The first free entry is used; when the first nine are taken, the last one is
        // overwritten.
        int slot = kHeldKeySlots - 1;
        for (int i = 0; i < kHeldKeySlots - 1; ++i)
            if (m_HeldKeys[i] == 0) {
                slot = i;
                break;
            }
        m_HeldKeys[slot] = k;
    }

    // The held key is noted before this test, so a direction pressed during a transit counts
    // afterwards if still held. Escape is handled ahead of the shortcut gate and so works while
    // shortcuts are barred.
    if (links().InTransit()) return;
    if (is(k, KeyCode::ShiftLeft)) m_ShiftHeld = true;
    if (is(k, KeyCode::Escape)) HandleEscape();

    if (!ShortcutsAllowed()) return;
    if (is(k, KeyCode::PageUp)) {
        HandleScroll(1);
    } else if (is(k, KeyCode::PageDown)) {
        HandleScroll(-1);
    } else if (is(k, KeyCode::Space) || is(k, KeyCode::Enter)) {
        HandleSingleAction();
    } else if (is(k, KeyCode::F)) {
        HandleEat();
    } else {
        links().Shortcut(k);
    }
}

void c_Input::OnKeyReleased(int k, vx::Event*) {
    if (is(k, KeyCode::ShiftLeft)) m_ShiftHeld = false;
    // Presses are stored without a check for duplicates, so every entry with this key is cleared;
    // one left behind would keep the player walking.
    for (int& held : m_HeldKeys)
        if (held == k) held = 0;
}
