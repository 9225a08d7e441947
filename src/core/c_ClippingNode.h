// The engine clipping node with the game's top-down positions (as c_Sprite): y counts downward from
// the parent's top-left corner. Screens use it for scrolled lists; m_SizeX and m_SizeY are the size
// of the visible window in points, set by the screen that creates it.
#pragma once

#include "core/c_TopDown.h"
#include "render/ClippingNode.h"

class c_Sprite;

class c_ClippingNode : public c_TopDown<vx::ClippingNode, true> {
public:
    c_ClippingNode();
    explicit c_ClippingNode(vx::Node* stencil);
    ~c_ClippingNode() override;

    const char* typeName() const override { return "c_ClippingNode"; }

    float m_SizeX = 0;
    float m_SizeY = 0;
};
