#include "core/c_ClippingNode.h"

c_ClippingNode::c_ClippingNode() = default;

c_ClippingNode::c_ClippingNode(vx::Node* stencil) : vx::ClippingNode(stencil) {}

c_ClippingNode::~c_ClippingNode() = default;

void c_ClippingNode::setPosition(float x, float y) {
    if (vx::Node* p = getParent()) {
        vx::ClippingNode::setPosition(x, p->getContentSize().height - y);
        m_PlacedInParent = true;
    } else {
        vx::ClippingNode::setPosition(x, y);
    }
}

void c_ClippingNode::setPositionX(float x) { vx::ClippingNode::setPosition(x, getPosition().y); }

float c_ClippingNode::getPositionY() const {
    float h = getParent() ? getParent()->getContentSize().height : 0;
    return h - getPosition().y;
}

void c_ClippingNode::setParent(vx::Node* parent) {
    vx::ClippingNode::setParent(parent);
    if (!m_PlacedInParent) setPosition(getPosition().x, getPosition().y);
}
