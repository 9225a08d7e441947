// A plain coloured rectangle filling the node's content size (the visible size unless given), drawn
// untextured in the node's displayed colour and opacity. Map backgrounds and screen dimmers use it.
#pragma once

#include "base/Node.h"
#include "render/RenderQueue.h"

namespace vx {

class LayerColor : public Node {
public:
    // Transparent black, as large as the visible area.
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    const char* typeName() const override { return "LayerColor"; }

    void setBlendMode(BlendMode mode) { m_material.blend = mode; }
    BlendMode getBlendMode() const { return m_material.blend; }

    void draw(RenderQueue& queue, const Affine& world) override;

private:
    Material m_material;
};

}  // namespace vx
