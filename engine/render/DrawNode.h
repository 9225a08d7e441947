// A node holding plain filled shapes (circles, rectangles, convex polygons) as untextured triangles in
// its own space. Used as a round stencil for clippers and for simple markers. The shapes keep their
// own colours, multiplied by the node's displayed colour and opacity when drawn.
#pragma once

#include <vector>

#include "base/Node.h"
#include "render/RenderQueue.h"

namespace vx {

class DrawNode : public Node {
public:
    static DrawNode* create();
    const char* typeName() const override { return "DrawNode"; }

    // A filled circle (an ellipse with scaleX != scaleY) of `segments` sides (at least 3), the first
    // corner at `angle` radians from the x axis.
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, float scaleX,
                         float scaleY, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, const Color4F& color) {
        drawSolidCircle(center, radius, angle, segments, 1.0f, 1.0f, color);
    }
    // The rectangle between two opposite corners.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // A convex polygon, corners in order (either winding).
    void drawSolidPoly(const Vec2* points, size_t count, const Color4F& color);
    void clear() { m_triangles.clear(); }
    size_t vertexCount() const { return m_triangles.size(); }
    const std::vector<Vertex>& vertices() const { return m_triangles; }

    // Kept for callers that set it; filled shapes have no outline.
    void setLineWidth(float w) { m_lineWidth = w; }
    float getLineWidth() const { return m_lineWidth; }
    void setBlendMode(BlendMode mode) { m_material.blend = mode; }
    BlendMode getBlendMode() const { return m_material.blend; }

    void draw(RenderQueue& queue, const Affine& world) override;

private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, Color4B color);
    std::vector<Vertex> m_triangles;  // node space
    std::vector<Vertex> m_scratch;    // world space, reused every frame
    Material m_material;
    float m_lineWidth = 1;
};

}  // namespace vx
