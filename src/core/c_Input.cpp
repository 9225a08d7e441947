#include "core/c_Input.h"

c_Input* g_Input = nullptr;

c_Input::c_Input() = default;
c_Input::~c_Input() = default;
void c_Input::Init(vx::Node* target) { m_Target = target; }
bool c_Input::OnTouchBegan(vx::Touch*, vx::Event*) { return false; }
void c_Input::OnTouchEnded(vx::Touch*, vx::Event*) {}
void c_Input::OnTouchCancelled(vx::Touch*, vx::Event*) {}
void c_Input::OnTouchMoved(vx::Touch*, vx::Event*) {}
void c_Input::OnKeyPressed(int, vx::Event*) {}
void c_Input::OnKeyReleased(int, vx::Event*) {}
void c_Input::Update() {}
void c_Input::Reset(int slot) {
    if (slot >= 0 && slot < kSlots) m_PreviousDown[slot] = false;
}
void c_Input::ForceTouchEnd() {}
bool c_Input::HandleAction() { return false; }
void c_Input::HandleSingleAction() {}
void c_Input::HandleEat() {}
bool c_Input::HandleScroll(int direction) { return direction != 0; }
void c_Input::HandleEscape() {}
bool c_Input::PlayAllowed() { return false; }
bool c_Input::ShortcutsAllowed() { return false; }
void c_Input::Release(int, int, int) {}
bool c_Input::InsideTarget(vx::Touch*) const { return true; }
