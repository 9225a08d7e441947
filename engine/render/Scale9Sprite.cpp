/*
 * Cuts a sprite frame into a three by three grid and draws it as nine quads that fill the node's
 * content size. Changing the frame, the insets or the content size reruns `layout`, which caches
 * node-space corners and texture coordinates. `draw` only transforms the cached corners to world
 * space and adds the current colour, so whatever affects the geometry has to go through `layout`
 * first.
 */
#include "render/Scale9Sprite.h"

#include <algorithm>

#include "base/Log.h"
#include "render/SpriteFrameCache.h"

namespace vx {

Scale9Sprite* Scale9Sprite::create() { return makeAuto<Scale9Sprite>(); }

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return nullptr;
    Scale9Sprite* s = create();
    s->setSpriteFrame(frame, capInsets);
    return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(name);
    if (!f) {
        logAt(LogLevel::Warning, "nine-slice: no frame named '%s' is loaded", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(f, capInsets);
}

Scale9Sprite::Scale9Sprite() { m_anchor = {0.5f, 0.5f}; }

std::string Scale9Sprite::describe() const {
    return m_frame && !m_frame->getName().empty() ? "frame=" + m_frame->getName() : std::string();
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    m_frame = frame;
    m_insets = capInsets;
    m_material.texture = frame ? frame->getTexture()->handle() : 0;
    // The qualified call skips this class's override, so `layout` runs once, after frame, insets
    // and size are all in place.
    Node::setContentSize(frame ? frame->getRect().size : Size{});
    layout();
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    m_insets = capInsets;
    layout();
}

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    layout();
}

void Scale9Sprite::layout() {
    // Without a frame the old corners stay in the arrays; `draw` tests the frame before it reads
    // them.
    if (!m_frame) return;
    const float w = m_frame->getRect().size.width, h = m_frame->getRect().size.height;
    Rect c = m_insets;
    if (c.size.width <= 0 || c.size.height <= 0) c = {w / 3, h / 3, w / 3, h / 3};
    // Keep the centre inside the picture whatever the insets say.
    float cx0 = std::clamp(c.minX(), 0.0f, w), cx1 = std::clamp(c.maxX(), cx0, w);
    // Each upper bound is clamped from the lower one, so the cuts never cross: on a picture 30
    // high, insets from 20 to 50 give cuts at 20 and 30, and an empty bottom row.
    float cy0 = std::clamp(c.minY(), 0.0f, h), cy1 = std::clamp(c.maxY(), cy0, h);
    const float srcX[4] = {0, cx0, cx1, w};
    const float srcY[4] = {0, cy0, cy1, h};  // from the top

    const float W = std::max(m_contentSize.width, 0.0f), H = std::max(m_contentSize.height, 0.0f);
    float left = cx0, right = w - cx1, top = cy0, bottom = h - cy1;
    // A 30 wide picture with default insets has caps of 10 and 10. At a content width of 15 the
    // factor is 0.75, both caps become 7.5 and the centre column gets zero width.
    if (left + right > W) {
        float k = left + right > 0 ? W / (left + right) : 0;
        left *= k;
        right *= k;
    }
    if (top + bottom > H) {
        float k = top + bottom > 0 ? H / (top + bottom) : 0;
        top *= k;
        bottom *= k;
    }
    const float dstX[4] = {0, left, W - right, W};
    // Source rows count down from the top while node space counts up, so row 0 runs from H to H -
    // top.
    const float dstY[4] = {H, H - top, bottom, 0};  // y up, index as srcY

    int q = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col, ++q) {
            // Corners go top-left, bottom-left, top-right, bottom-right, the order `addQuad`
            // expects.
            Vec2* p = m_corners + 4 * q;
            p[0] = {dstX[col], dstY[row]};
            p[1] = {dstX[col], dstY[row + 1]};
            p[2] = {dstX[col + 1], dstY[row]};
            p[3] = {dstX[col + 1], dstY[row + 1]};
            m_frame->cornerUVs({srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]},
                               m_uvs + 4 * q);
        }
    }
}

void Scale9Sprite::draw(RenderQueue& queue, const Affine& world) {
    if (!m_frame || !m_material.texture) return;
    Color4B c(getDisplayedColor(), getDisplayedOpacity());
    Vertex v[4];
    for (int q = 0; q < 9; ++q) {
        for (int i = 0; i < 4; ++i) {
            Vec2 p = world.apply(m_corners[4 * q + i]);
            v[i] = {p.x, p.y, m_uvs[4 * q + i].x, m_uvs[4 * q + i].y, c};
        }
        queue.addQuad(m_globalZ, m_material, v);
    }
}

}  // namespace vx
