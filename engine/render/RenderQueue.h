// Collects the geometry of one visit of the tree and turns it into a draw list.
//
// Nodes add quads and triangles with their global z while the tree is visited in tree order. A
// clipping node opens a clip: what is added next is its stencil, then its content; the clip as a
// whole sits at the clipping node's global z in the enclosing group. `flatten` orders every group by
// global z (stable, so tree order breaks ties) and merges neighbours that share a material.
#pragma once

#include <cstdint>
#include <vector>

#include "render/Renderer.h"

namespace vx {

struct Material {
    TextureHandle texture = 0;
    ProgramHandle program = 0;
    BlendMode blend = BlendMode::Alpha;
    const std::vector<Uniform>* uniforms = nullptr;
    bool operator==(const Material&) const = default;
};

class RenderQueue {
public:
    RenderQueue();

    // Four corners: top-left, bottom-left, top-right, bottom-right.
    void addQuad(float globalZ, const Material& m, const Vertex v[4]);
    // Three vertices per triangle.
    void addTriangles(float globalZ, const Material& m, const Vertex* v, size_t count);

    // Opens a clip at `globalZ`: until beginClipContent, what is added is the stencil.
    void beginClip(float globalZ, float alphaThreshold, bool inverted);
    void beginClipContent();
    void endClip();

    // Sorts and batches into `out` (replacing its contents) and empties the queue.
    void flatten(DrawList& out);
    void clear();
    bool empty() const;
    size_t quadCount() const { return m_quads; }

    // The queue that Node::visit() without arguments draws into: the frame's, or a render target's
    // while it is drawing.
    static RenderQueue* current();
    static void push(RenderQueue* q);
    static void pop();

private:
    enum class Kind : uint8_t { Quads, Triangles, Clip };
    struct Item {
        float z;
        uint32_t seq;
        Kind kind;
        Material material;
        uint32_t first;  // first vertex, or the clip's index
        uint32_t count;  // vertices
    };
    struct Group {
        std::vector<Item> items;
    };
    struct Clip {
        float alphaThreshold;
        bool inverted;
        uint32_t stencil;  // group indices
        uint32_t content;
    };
    struct Open {
        uint32_t clip;
        bool inContent;
    };

    Group& currentGroup() { return m_groups[m_groupStack.back()]; }
    uint32_t newGroup();
    void addItem(float z, Kind kind, const Material& m, uint32_t first, uint32_t count);
    void emitGroup(uint32_t group, DrawList& out);
    void emitItems(const Item* items, size_t n, DrawList& out);

    std::vector<Vertex> m_vertices;
    std::vector<Group> m_groups;  // [0] is the root; the rest are stencils and clip contents
    uint32_t m_groupsUsed = 1;
    std::vector<Clip> m_clips;
    std::vector<uint32_t> m_groupStack;
    std::vector<Open> m_openClips;
    uint32_t m_seq = 0;
    size_t m_quads = 0;
};

}  // namespace vx
