// Touches and keys turned into a small state block that the rest of the game polls: two pointer
// slots with their press, release, positions and drag state, and the held walking and action keys.
// Touches are not dispatched to widgets here; screens read the slots during their update. The
// handlers act directly only where no widget is involved: the mouse's secondary button (hold to
// attack, release to act), its middle button (eat), walking keys, menu shortcuts, bow, spell, eat,
// scroll, and Escape/Back.
//
// Positions are the engine's touch location: points, x from the left, y up from the bottom.
#pragma once

#include <cstdint>

namespace vx {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Node;
class Touch;
}  // namespace vx

class c_Input {
public:
    static constexpr int kSlots = 2;
    static constexpr int kHeldKeySlots = 10;

    c_Input();
    ~c_Input();
    c_Input(const c_Input&) = delete;
    c_Input& operator=(const c_Input&) = delete;

    // Clears the state and registers the touch and keyboard listeners on `target` (the boot scene;
    // null: none).
    void Init(vx::Node* target = nullptr);

    bool OnTouchBegan(vx::Touch* touch, vx::Event* event);
    void OnTouchEnded(vx::Touch* touch, vx::Event* event);
    void OnTouchCancelled(vx::Touch* touch, vx::Event* event);
    void OnTouchMoved(vx::Touch* touch, vx::Event* event);
    void OnKeyPressed(int key, vx::Event* event);
    void OnKeyReleased(int key, vx::Event* event);

    // Once per frame, the last step of the boot scene's update.
    void Update();
    // Consumes the slot's release: it is acted on once.
    void Reset(int slot);
    // Ends every touch in progress (the cancelled handler ends the slots).
    void ForceTouchEnd();

    // Attacks the faced monster when the play gate allows; true when it attacked.
    bool HandleAction();
    void HandleSingleAction();
    void HandleEat();
    bool HandleScroll(int direction);
    void HandleEscape();

    // The play gate: the game scene runs unpaused with no screen, cut-scene, transit or automatic
    // walk, and the player shows neither the show-an-item nor the getting-up animation.
    static bool PlayAllowed();
    // The same without the pause and open-screen tests (keyboard shortcuts).
    static bool ShortcutsAllowed();

    // ---- Fields ----
    bool m_SecondaryActionMode = false;
    int m_TouchId[kSlots] = {};
    int m_CurrentX[kSlots] = {};
    int m_CurrentY[kSlots] = {};
    int m_PreviousX[kSlots] = {};
    int m_PreviousY[kSlots] = {};
    bool m_Down[kSlots] = {};
    bool m_PreviousDown[kSlots] = {};
    int m_DeltaX[kSlots] = {};
    int m_DeltaY[kSlots] = {};
    int m_StartX[kSlots] = {};
    int m_StartY[kSlots] = {};
    bool m_Dragged[kSlots] = {};
    bool m_MovedThisFrame[kSlots] = {};
    bool m_ShiftHeld = false;
    vx::EventListenerTouchOneByOne* m_TouchListener = nullptr;
    vx::EventListenerKeyboard* m_KeyListener = nullptr;
    int m_HeldKeys[kHeldKeySlots] = {};

private:
    void Release(int slot, int x, int y);
    bool InsideTarget(vx::Touch* touch) const;

    vx::Node* m_Target = nullptr;
};

extern c_Input* g_Input;
