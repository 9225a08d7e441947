// Small nodes for tests: one that draws a coloured quad of its content size, one that counts updates.
#pragma once

#include "base/Node.h"
#include "render/RenderQueue.h"

namespace vxtest {

class QuadNode : public vx::Node {
public:
    static QuadNode* make(const char* name, uint8_t tag, float w = 10, float h = 10) {
        auto* n = vx::makeAuto<QuadNode>();
        n->setName(name);
        // The mark ends up in the red channel, where drawOrder reads it back.
        n->m_mark = tag;
        n->setContentSize({w, h});
        return n;
    }
    void draw(vx::RenderQueue& q, const vx::Affine& world) override {
        vx::Vertex v[4];
        const vx::Size& s = getContentSize();
        // Upper left, lower left, upper right, lower right, before the world transform.
        vx::Vec2 p[4] = {{0, s.height}, {0, 0}, {s.width, s.height}, {s.width, 0}};
        for (int i = 0; i < 4; ++i) {
            vx::Vec2 w = world.apply(p[i]);
            // All four corners carry the mark, so one vertex is enough to tell the quad; alpha is
            // the displayed opacity, after any cascade from the parents.
            v[i] = {w.x, w.y, 0, 0, {m_mark, 0, 0, getDisplayedOpacity()}};
        }
        vx::Material m;
        m.texture = m_texture;
        q.addQuad(getGlobalZOrder(), m, v);
    }
    uint8_t m_mark = 0;
    vx::TextureHandle m_texture = 1;
};

// The marks of the quads in drawing order.
inline std::vector<int> drawOrder(const vx::DrawList& list) {
    std::vector<int> out;
    for (const auto& c : list.commands) {
        if (c.type != vx::DrawCommand::Type::Triangles) continue;
        // A quad takes six indices, so a merged call of 18 gives three marks, each read from the
        // first indexed vertex of its quad.
        for (uint32_t i = 0; i < c.count; i += 6) out.push_back(list.vertices[list.indices[c.first + i]].color.r);
    }
    return out;
}

class CountingNode : public vx::Node {
public:
    void update(float dt) override {
        ++updates;
        total += dt;
    }
    int updates = 0;
    float total = 0;
};

}  // namespace vxtest
