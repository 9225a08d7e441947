/*
 * Collects geometry while nodes are visited, then turns it into the index and command lists a
 * renderer takes. All vertices share one array, and the items pointing into it are filed in
 * groups: group 0 is the root, and each clip adds one group for its stencil and one for its
 * content. m_groupStack tracks the group being filled. flatten walks the groups from the root,
 * sorts each by z separately, and leaves the queue empty for the next frame.
 */
#include "render/RenderQueue.h"

#include <algorithm>
#include <cassert>

namespace vx {

namespace {
std::vector<RenderQueue*>& queueStack() {
    static std::vector<RenderQueue*> s;
    return s;
}
}  // namespace

// Null while no queue is pushed. Pushes and pops must pair up, the latest queue being the current
// one.
RenderQueue* RenderQueue::current() {
    auto& s = queueStack();
    return s.empty() ? nullptr : s.back();
}
void RenderQueue::push(RenderQueue* q) { queueStack().push_back(q); }
void RenderQueue::pop() {
    assert(!queueStack().empty());
    queueStack().pop_back();
}

RenderQueue::RenderQueue() {
    m_groups.resize(1);
    m_groupStack.push_back(0);
}

uint32_t RenderQueue::newGroup() {
    // Groups from earlier frames are reused with their item storage and cleared as they are handed
    // out. Growing the vector moves the groups, so no reference to one may be held across this
    // call.
    if (m_groupsUsed == m_groups.size()) m_groups.emplace_back();
    m_groups[m_groupsUsed].items.clear();
    return m_groupsUsed++;
}

void RenderQueue::addItem(float z, Kind kind, const Material& m, uint32_t first, uint32_t count) {
    auto& items = currentGroup().items;
    // Geometry that continues the previous item (same z and material, vertices adjacent) joins it:
    // a tile layer becomes one item however many sprites it has.
    if (kind != Kind::Clip && !items.empty()) {
        Item& last = items.back();
        // Two quads in a row start at vertices 0 and 4; as 0 + 4 equals 4, the first item grows to
        // 8 vertices. Clip items stay out of this because their first is an index into m_clips,
        // not a vertex.
        if (last.kind == kind && last.z == z && last.material == m && last.first + last.count == first) {
            last.count += count;
            return;
        }
    }
    items.push_back({z, m_seq++, kind, m, first, count});
}

void RenderQueue::addQuad(float globalZ, const Material& m, const Vertex v[4]) {
    auto first = static_cast<uint32_t>(m_vertices.size());
    m_vertices.insert(m_vertices.end(), v, v + 4);
    ++m_quads;
    addItem(globalZ, Kind::Quads, m, first, 4);
}

void RenderQueue::addTriangles(float globalZ, const Material& m, const Vertex* v, size_t count) {
    if (count < 3) return;
    // A leftover that makes no whole triangle is dropped: 7 vertices become 6. Otherwise later
    // triangles merged into the same command would be put together from the wrong corners.
    count -= count % 3;
    auto first = static_cast<uint32_t>(m_vertices.size());
    m_vertices.insert(m_vertices.end(), v, v + count);
    addItem(globalZ, Kind::Triangles, m, first, static_cast<uint32_t>(count));
}

void RenderQueue::beginClip(float globalZ, float alphaThreshold, bool inverted) {
    uint32_t stencil = newGroup();
    uint32_t content = newGroup();
    auto clip = static_cast<uint32_t>(m_clips.size());
    m_clips.push_back({alphaThreshold, inverted, stencil, content});
    // Filed before the stencil group is pushed, so the clip is an item of the surrounding group
    // and is sorted there by its own z. Whatever is inside moves with it.
    addItem(globalZ, Kind::Clip, Material{}, clip, 0);
    m_openClips.push_back({clip, false});
    m_groupStack.push_back(stencil);
}

void RenderQueue::beginClipContent() {
    assert(!m_openClips.empty() && !m_openClips.back().inContent);
    m_openClips.back().inContent = true;
    // Replaces the top of the stack instead of pushing, so one pop in endClip returns to the
    // surrounding group.
    m_groupStack.back() = m_clips[m_openClips.back().clip].content;
}

void RenderQueue::endClip() {
    assert(!m_openClips.empty());
    // A clip closed before its content began still passes through the content stage; its content
    // group just stays empty.
    if (!m_openClips.back().inContent) beginClipContent();
    m_openClips.pop_back();
    m_groupStack.pop_back();
}

// Looking at the root is enough, as an outermost clip leaves an item there. A clip with nothing in
// it therefore counts as content.
bool RenderQueue::empty() const { return m_groups[0].items.empty(); }

void RenderQueue::clear() {
    m_vertices.clear();
    m_groups[0].items.clear();
    // The root stays in use. The other groups keep their old items until newGroup hands them out
    // again.
    m_groupsUsed = 1;
    m_clips.clear();
    m_groupStack.assign(1, 0);
    m_openClips.clear();
    m_seq = 0;
    m_quads = 0;
}

void RenderQueue::emitItems(const Item* items, size_t n, DrawList& out) {
    // Triangles may join a command at or after this position, never an earlier one, so batches do
    // not reach across a clip's boundary.
    size_t mergeFloor = out.commands.size();
    for (size_t i = 0; i < n; ++i) {
        const Item& it = items[i];
        if (it.kind == Kind::Clip) {
            const Clip& c = m_clips[it.first];
            DrawCommand begin;
            begin.type = DrawCommand::Type::ClipBegin;
            begin.alphaThreshold = c.alphaThreshold;
            begin.inverted = c.inverted;
            out.commands.push_back(begin);
            // The range of the stencil's commands within out.commands is noted here and stored in
            // ClipEnd, so a renderer can find them again when the clip closes. Nested clips inside
            // the stencil fall within the range.
            auto stencilFirst = static_cast<uint32_t>(out.commands.size());
            emitGroup(c.stencil, out);
            auto stencilCount = static_cast<uint32_t>(out.commands.size()) - stencilFirst;
            DrawCommand content;
            content.type = DrawCommand::Type::ClipContent;
            content.alphaThreshold = c.alphaThreshold;
            content.inverted = c.inverted;
            out.commands.push_back(content);
            emitGroup(c.content, out);
            DrawCommand end;
            end.type = DrawCommand::Type::ClipEnd;
            end.first = stencilFirst;
            end.count = stencilCount;
            end.alphaThreshold = c.alphaThreshold;
            out.commands.push_back(end);
            mergeFloor = out.commands.size();
            continue;
        }
        auto indexFirst = static_cast<uint32_t>(out.indices.size());
        if (it.kind == Kind::Quads) {
            // Sized once and written in place: a tile layer is one item of tens of thousands of quads.
            out.indices.resize(indexFirst + size_t{it.count} / 4 * 6);
            uint32_t* idx = out.indices.data() + indexFirst;
            for (uint32_t q = 0; q < it.count; q += 4, idx += 6) {
                uint32_t b = it.first + q;
                // Corners come as top left, bottom left, top right, bottom right, and the two
                // triangles share the middle pair. A quad starting at vertex 4 gives 4, 5, 6 and
                // 6, 5, 7.
                idx[0] = b;
                idx[1] = b + 1;
                idx[2] = b + 2;
                idx[3] = b + 2;
                idx[4] = b + 1;
                idx[5] = b + 3;
            }
        } else {
            for (uint32_t k = 0; k < it.count; ++k) out.indices.push_back(it.first + k);
        }
        auto indexCount = static_cast<uint32_t>(out.indices.size()) - indexFirst;
        if (out.commands.size() > mergeFloor) {
            DrawCommand& last = out.commands.back();
            // This joins items that addItem had to keep apart, such as quads next to triangles or
            // different z values with the same material. Indices are written in draw order, so
            // they adjoin even where the vertices do not: 6 indices from 0 followed by 3 from 6
            // make one command of 9.
            if (last.type == DrawCommand::Type::Triangles && last.texture == it.material.texture &&
                last.program == it.material.program && last.blend == it.material.blend &&
                last.uniforms == it.material.uniforms && last.first + last.count == indexFirst) {
                last.count += indexCount;
                continue;
            }
        }
        DrawCommand cmd;
        cmd.type = DrawCommand::Type::Triangles;
        cmd.texture = it.material.texture;
        cmd.program = it.material.program;
        cmd.blend = it.material.blend;
        cmd.uniforms = it.material.uniforms;
        cmd.first = indexFirst;
        cmd.count = indexCount;
        out.commands.push_back(cmd);
    }
}

void RenderQueue::emitGroup(uint32_t group, DrawList& out) {
    auto& items = m_groups[group].items;
    auto byZ = [](const Item& a, const Item& b) { return a.z < b.z; };
    // Items usually arriving in z order need no copy. When sorting is needed it is stable, so
    // equal z keeps the order of the visit.
    if (std::is_sorted(items.begin(), items.end(), byZ)) {
        emitItems(items.data(), items.size(), out);
        return;
    }
    // Nested groups are emitted while this one is being walked, so sort a copy of our own.
    std::vector<Item> sorted(items.begin(), items.end());
    std::stable_sort(sorted.begin(), sorted.end(), byZ);
    emitItems(sorted.data(), sorted.size(), out);
}

void RenderQueue::flatten(DrawList& out) {
    while (!m_openClips.empty()) endClip();  // an unbalanced visit must not corrupt the next frame
    // Emptied first because emitGroup appends, and the positions it stores count from the start of
    // these lists.
    out.indices.clear();
    out.commands.clear();
    emitGroup(0, out);
    // The indices refer to this array, so it goes out whole. The caller's previous buffer comes
    // back in exchange, and clear empties it while keeping its memory for the next frame.
    out.vertices.swap(m_vertices);
    clear();
}

}  // namespace vx
