/*
 * Builds a rectangle node from a colour and size, and draws it as a single quad. The colour's
 * alpha becomes the node's opacity, so draw takes both from the displayed values and later changes
 * to either show up. Without a given size, the visible size is read once, at creation.
 */
#include "render/LayerColor.h"

#include "base/Director.h"

namespace vx {

LayerColor* LayerColor::create() { return create(Color4B{0, 0, 0, 0}); }

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getVisibleSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* l = makeAuto<LayerColor>();
    if (!l) return nullptr;
    l->setColor({color.r, color.g, color.b});
    l->setOpacity(color.a);
    l->setContentSize({width, height});
    return l;
}

void LayerColor::draw(RenderQueue& queue, const Affine& world) {
    const Size& s = m_contentSize;
    if (s.width <= 0 || s.height <= 0) return;
    Color4B c(getDisplayedColor(), getDisplayedOpacity());
    Vec2 tl = world.apply({0, s.height}), bl = world.apply({0, 0});
    Vec2 tr = world.apply({s.width, s.height}), br = world.apply({s.width, 0});
    // The corner order top left, bottom left, top right, bottom right is the one the queue's quad
    // indices expect; another order would fold the quad.
    Vertex v[4] = {{tl.x, tl.y, 0, 0, c}, {bl.x, bl.y, 0, 1, c}, {tr.x, tr.y, 1, 0, c}, {br.x, br.y, 1, 1, c}};
    queue.addQuad(m_globalZ, m_material, v);
}

}  // namespace vx
