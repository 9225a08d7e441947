#include "core/ui/c_InterfaceLabel.h"

c_InterfaceLabel* c_InterfaceLabel::create(const char* name, bool hidden) {
    return vx::makeAuto<c_InterfaceLabel>(name, hidden);
}
c_InterfaceLabel::c_InterfaceLabel(const char* name, bool hidden) {
    setName(name ? name : "");
    setVisible(!hidden);
    setAnchorPoint({0, 1});
    setGlobalZOrder(3);
}
c_InterfaceLabel::~c_InterfaceLabel() = default;
void c_InterfaceLabel::setPosition(float x, float y) { vx::Label::setPosition(x, y); }
void c_InterfaceLabel::setPositionX(float x) { vx::Label::setPositionX(x); }
float c_InterfaceLabel::getPositionY() const { return vx::Label::getPositionY(); }
void c_InterfaceLabel::setParent(vx::Node* parent) { vx::Label::setParent(parent); }
void c_InterfaceLabel::SetFont(const char* font) { m_FontName = font ? font : ""; }
void c_InterfaceLabel::SetOpacity(float) {}
float c_InterfaceLabel::GetOpacity() const { return getOpacity() / 255.0f; }
float c_InterfaceLabel::SystemFontSizeFor(const std::string&) { return 0; }
bool c_InterfaceLabel::UsesSystemFont(int) { return false; }
int c_InterfaceLabel::CurrentLanguage() { return 0; }
