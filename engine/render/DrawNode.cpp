/*
 * Breaks each shape into triangles when it is added and keeps them in node space. draw then moves
 * every vertex to world space, tints it and hands the whole list to the queue in one call, so a
 * moved or faded node needs no rebuilding of its shapes.
 */
#include "render/DrawNode.h"

#include <cmath>

namespace vx {

DrawNode* DrawNode::create() { return makeAuto<DrawNode>(); }

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, Color4B color) {
    m_triangles.push_back({a.x, a.y, 0, 0, color});
    m_triangles.push_back({b.x, b.y, 0, 0, color});
    m_triangles.push_back({c.x, c.y, 0, 0, color});
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, float scaleX,
                               float scaleY, const Color4F& color) {
    if (segments < 3) segments = 3;
    Color4B c = color.toBytes();
    const float step = 2.0f * 3.14159265358979f / static_cast<float>(segments);
    // Scaling comes after the rotation, so an ellipse keeps its axes along the node's axes
    // whatever the start angle.
    auto corner = [&](unsigned i) {
        float a = angle + step * static_cast<float>(i);
        return Vec2{center.x + radius * std::cos(a) * scaleX, center.y + radius * std::sin(a) * scaleY};
    };
    m_triangles.reserve(m_triangles.size() + segments * 3);
    Vec2 prev = corner(0);
    for (unsigned i = 1; i <= segments; ++i) {
        // The last side ends on corner(0) itself, because a full turn computed in floats may miss
        // it slightly and leave a crack.
        Vec2 next = i == segments ? corner(0) : corner(i);
        addTriangle(center, prev, next, c);
        prev = next;
    }
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    Vec2 p[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    drawSolidPoly(p, 4, color);
}

void DrawNode::drawSolidPoly(const Vec2* points, size_t count, const Color4F& color) {
    if (!points || count < 3) return;
    Color4B c = color.toBytes();
    // A fan around the first point: four corners give (0,1,2) and (0,2,3). A concave outline would
    // be filled outside its edges.
    for (size_t i = 1; i + 1 < count; ++i) addTriangle(points[0], points[i], points[i + 1], c);
}

void DrawNode::draw(RenderQueue& queue, const Affine& world) {
    if (m_triangles.empty()) return;
    Color3B tint = getDisplayedColor();
    unsigned opacity = getDisplayedOpacity();
    m_scratch.resize(m_triangles.size());
    for (size_t i = 0; i < m_triangles.size(); ++i) {
        const Vertex& s = m_triangles[i];
        Vec2 p = world.apply({s.x, s.y});
        // Integer scaling where 255 leaves a channel unchanged: 200 tinted by 128 gives 25600 /
        // 255 = 100.
        Color4B c{static_cast<uint8_t>(s.color.r * tint.r / 255), static_cast<uint8_t>(s.color.g * tint.g / 255),
                  static_cast<uint8_t>(s.color.b * tint.b / 255), static_cast<uint8_t>(s.color.a * opacity / 255)};
        m_scratch[i] = {p.x, p.y, 0, 0, c};
    }
    queue.addTriangles(m_globalZ, m_material, m_scratch.data(), m_scratch.size());
}

}  // namespace vx
