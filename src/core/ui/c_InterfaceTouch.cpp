#include "core/ui/c_InterfaceTouch.h"

c_InterfaceTouch::c_MyEditBoxDelegate::~c_MyEditBoxDelegate() = default;
void c_InterfaceTouch::c_MyEditBoxDelegate::editBoxEditingDidBegin(vx::EditBox*) {}
void c_InterfaceTouch::c_MyEditBoxDelegate::editBoxTextChanged(vx::EditBox*, const std::string&) {}
void c_InterfaceTouch::c_MyEditBoxDelegate::editBoxReturn(vx::EditBox*) {}

c_InterfaceTouch* c_InterfaceTouch::create(const char* name, const char* action, int Parameter1, int Parameter2,
                                           const char* ParameterSring, const char* Tooltip, c_Interface* owner,
                                           const char* resource, float duration, bool loop, bool allowscroll) {
    return vx::makeAuto<c_InterfaceTouch>(name, action, Parameter1, Parameter2, ParameterSring, Tooltip, owner,
                                          resource, duration, loop, allowscroll);
}
c_InterfaceTouch::c_InterfaceTouch(const char* name, const char* act, int p1, int p2, const char* ps,
                                   const char* tooltip, c_Interface* owner, const char* resource, float duration,
                                   bool loop, bool scroll)
    : c_Sprite(resource, duration, loop), Parameter1(p1), Parameter2(p2), m_Owner(owner), allowscroll(scroll) {
    setName(name ? name : "");
    if (act) action = act, m_HasAction = true;
    if (ps) ParameterSring = ps, m_HasParameterString = true;
    if (tooltip) Tooltip = tooltip, m_HasTooltip = true;
}
c_InterfaceTouch::~c_InterfaceTouch() = default;
bool c_InterfaceTouch::HitTest(int, int) const { return false; }
void c_InterfaceTouch::CheckforTooltip(int, int) {}
bool c_InterfaceTouch::HasRealAction() const { return true; }
void c_InterfaceTouch::FillTextInputText(const char*) {}
void c_InterfaceTouch::SetClipper(c_ClippingNode* clipper, int offsetX, int offsetY) {
    m_Clipper = clipper;
    m_ClipOffsetX = offsetX;
    m_ClipOffsetY = offsetY;
}
c_InterfaceLabel* c_InterfaceTouch::LinkedLabel() const { return nullptr; }
void c_InterfaceTouch::buildEditBox() {}
