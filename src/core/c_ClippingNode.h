// The engine clipping node with the game's top-down positions (as c_Sprite): y counts downward from
// the parent's top-left corner. Screens use it for scrolled lists; m_SizeX and m_SizeY are the size
// of the visible window in points, set by the screen that creates it.
#pragma once

#include "render/ClippingNode.h"

class c_Sprite;

class c_ClippingNode : public vx::ClippingNode {
public:
    c_ClippingNode();
    explicit c_ClippingNode(vx::Node* stencil);
    ~c_ClippingNode() override;

    const char* typeName() const override { return "c_ClippingNode"; }

    using vx::Node::setPosition;
    void setPosition(float x, float y) override;
    void setPositionX(float x) override;
    float getPositionY() const override;
    void setParent(vx::Node* parent) override;

    bool m_PlacedInParent = false;
    float m_SizeX = 0;
    float m_SizeY = 0;
};
