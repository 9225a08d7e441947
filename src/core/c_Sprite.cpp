#include "core/c_Sprite.h"

c_Sprite* c_Sprite::create() { return vx::makeAuto<c_Sprite>(); }
c_Sprite* c_Sprite::create(const char* name, float duration, bool loop) {
    return vx::makeAuto<c_Sprite>(name, duration, loop);
}
c_Sprite::c_Sprite() { setAnchorPoint({0, 1}); }
c_Sprite::c_Sprite(const char* name, float duration, bool loop) : c_Sprite() {
    m_ImageName = name ? name : "";
    m_AnimDuration = duration;
    m_AnimLoop = loop;
}
c_Sprite::~c_Sprite() {
    setAnimation(nullptr);
    setAnimAction(nullptr);
}
void c_Sprite::setPosition(float x, float y) { vx::Sprite::setPosition(x, y); }
void c_Sprite::setPositionX(float x) { vx::Sprite::setPositionX(x); }
float c_Sprite::getPositionY() const { return vx::Sprite::getPositionY(); }
void c_Sprite::setParent(vx::Node* parent) { vx::Sprite::setParent(parent); }
void c_Sprite::update(float) {}
void c_Sprite::SetImage(const char* name, bool, bool, bool) { m_ImageName = name ? name : ""; }
c_SpriteFrameList c_Sprite::getAnimation(const char*) { return {}; }
void c_Sprite::RandomizeFrames(c_SpriteFrameList&) {}
void c_Sprite::StartAnimation() {}
void c_Sprite::StopAnimation() {}
int c_Sprite::frameOfAnimation() const { return 0; }
void c_Sprite::SetOpacity(float) {}
float c_Sprite::GetOpacity() const { return getOpacity() / 255.0f; }
size_t c_Sprite::MissingImageReports() { return 0; }
void c_Sprite::ResetReports() {}
void c_Sprite::setAnimation(vx::Animation* a) {
    if (a) a->retain();
    if (m_Animation) m_Animation->release();
    m_Animation = a;
}
void c_Sprite::setAnimAction(vx::Action* a) {
    if (a) a->retain();
    if (m_AnimAction) m_AnimAction->release();
    m_AnimAction = a;
}
