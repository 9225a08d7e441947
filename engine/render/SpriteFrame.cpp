/*
 * Computes where a frame's picture lies in its untrimmed box and which texture coordinates its
 * corners take. create fills in the geometry, and the first call of quad runs buildQuads, which
 * combines placement and cornerUVs into four flip variants. The array is not rebuilt afterwards
 * and sprites keep pointers into it, so the geometry must be complete before that first call and
 * must not change later.
 */
#include "render/SpriteFrame.h"

#include <utility>

namespace vx {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    if (!texture) return nullptr;
    auto* f = new SpriteFrame();
    f->m_texture = texture;
    f->m_rect = rect;
    f->m_rotated = rotated;
    f->m_offset = offset;
    f->m_originalSize = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect) {
    if (!texture) return nullptr;
    Rect r = rect;
    // A rectangle without area selects the whole texture.
    if (r.size.width <= 0 || r.size.height <= 0) r = {0, 0, texture->getContentSize().width, texture->getContentSize().height};
    return create(texture, r, false, {}, r.size);
}

void SpriteFrame::cornerUVs(const Rect& part, Vec2 out[4]) const {
    float tw = m_texture ? static_cast<float>(m_texture->width()) : 1.0f;
    float th = m_texture ? static_cast<float>(m_texture->height()) : 1.0f;
    // Keeps the divisions below defined for a texture that reports no size.
    if (tw <= 0) tw = 1;
    if (th <= 0) th = 1;
    // Picture point (px, py), from the picture's top-left, to texture pixels.
    auto texel = [&](float px, float py) -> Vec2 {
        // Example for the turned case: a 30x20 picture stored at (100, 50) covers x 100 to 120 and
        // y 50 to 80. Its top-left (0, 0) maps to pixel (120, 50), its bottom-left (0, 20) to
        // (100, 50) and its top-right (30, 0) to (120, 80), each then divided by the texture size.
        if (!m_rotated) return {(m_rect.origin.x + px) / tw, (m_rect.origin.y + py) / th};
        // Turned clockwise: the picture's left column is the region's top row, read right to left.
        return {(m_rect.origin.x + m_rect.size.height - py) / tw, (m_rect.origin.y + px) / th};
    };
    float x0 = part.origin.x, y0 = part.origin.y;
    float x1 = x0 + part.size.width, y1 = y0 + part.size.height;
    out[0] = texel(x0, y0);  // top-left
    out[1] = texel(x0, y1);  // bottom-left
    out[2] = texel(x1, y0);  // top-right
    out[3] = texel(x1, y1);  // bottom-right
}

// Centres the picture in the box, then shifts it by the offset. A 60x40 picture from a 100x80
// source with offset (-5, 10) gives {15, 30, 60, 40}.
Rect SpriteFrame::placement() const {
    float w = m_rect.size.width, h = m_rect.size.height;
    return {(m_originalSize.width - w) * 0.5f + m_offset.x, (m_originalSize.height - h) * 0.5f + m_offset.y, w, h};
}

void SpriteFrame::buildQuads() const {
    m_quads = std::make_unique<SpriteQuad[]>(4);
    const Rect box = placement();
    Vec2 uv[4];  // the picture's own top-left, bottom-left, top-right, bottom-right
    cornerUVs(uv);
    for (int flips = 0; flips < 4; ++flips) {
        // Bit 0 is the x flip and bit 1 the y flip, matching the index that quad computes.
        const bool fx = flips & 1, fy = flips & 2;
        float x0 = box.minX(), x1 = box.maxX(), y0 = box.minY(), y1 = box.maxY();
        if (fx) {
            // Mirrors the span inside the box: 15 to 75 in a width of 100 becomes 25 to 85. The
            // new left edge comes from the old right one, so x0 stays below x1.
            const float a = m_originalSize.width - x1, b = m_originalSize.width - x0;
            x0 = a;
            x1 = b;
        }
        if (fy) {
            const float a = m_originalSize.height - y1, b = m_originalSize.height - y0;
            y0 = a;
            y1 = b;
        }
        SpriteQuad& q = m_quads[flips];
        // Node space has y up, so y1 is the top edge.
        q.corners[0] = {x0, y1};
        q.corners[1] = {x0, y0};
        q.corners[2] = {x1, y1};
        q.corners[3] = {x1, y0};
        Vec2 u[4] = {uv[0], uv[1], uv[2], uv[3]};
        // The corners above only moved the box; exchanging coordinates is what mirrors the image.
        // With both flips the order becomes uv[3], uv[2], uv[1], uv[0], a half turn.
        if (fx) {
            std::swap(u[0], u[2]);
            std::swap(u[1], u[3]);
        }
        if (fy) {
            std::swap(u[0], u[1]);
            std::swap(u[2], u[3]);
        }
        for (int i = 0; i < 4; ++i) q.uvs[i] = u[i];
    }
}

}  // namespace vx
