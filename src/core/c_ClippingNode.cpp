#include "core/c_ClippingNode.h"

c_ClippingNode::c_ClippingNode() = default;
c_ClippingNode::c_ClippingNode(vx::Node* stencil) : vx::ClippingNode(stencil) {}
c_ClippingNode::~c_ClippingNode() = default;
void c_ClippingNode::setPosition(float x, float y) { vx::ClippingNode::setPosition(x, y); }
void c_ClippingNode::setPositionX(float x) { vx::ClippingNode::setPositionX(x); }
float c_ClippingNode::getPositionY() const { return vx::ClippingNode::getPositionY(); }
void c_ClippingNode::setParent(vx::Node* parent) { vx::ClippingNode::setParent(parent); }
