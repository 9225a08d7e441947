#include <gtest/gtest.h>

#include "TestNodes.h"
#include "render/RenderQueue.h"

using namespace vx;

namespace {

void quad(RenderQueue& q, float z, uint8_t mark, TextureHandle tex = 1) {
    Vertex v[4];
    for (auto& x : v) x = {0, 0, 0, 0, {mark, 0, 0, 255}};
    Material m;
    m.texture = tex;
    q.addQuad(z, m, v);
}

using Type = DrawCommand::Type;

std::vector<Type> types(const DrawList& l) {
    std::vector<Type> t;
    for (auto& c : l.commands) t.push_back(c.type);
    return t;
}

TEST(RenderQueue, NeighboursSharingAMaterialBecomeOneDrawCall) {
    RenderQueue q;
    for (int i = 0; i < 1000; ++i) quad(q, 0, 1);
    quad(q, 0, 2, 2);  // another texture breaks the batch
    quad(q, 0, 3);
    DrawList l;
    q.flatten(l);
    ASSERT_EQ(l.commands.size(), 3u);
    EXPECT_EQ(l.commands[0].count, 6000u);
    EXPECT_EQ(l.indices.size(), 6u * 1002);
    EXPECT_TRUE(q.empty());
}

TEST(RenderQueue, SortsByGlobalZStablyAndMergesAfterSorting) {
    RenderQueue q;
    quad(q, 2, 1);
    quad(q, 0, 2);
    quad(q, 2, 3);
    quad(q, -1, 4);
    quad(q, 0, 5);
    DrawList l;
    q.flatten(l);
    EXPECT_EQ(vxtest::drawOrder(l), (std::vector<int>{4, 2, 5, 1, 3}));
    EXPECT_EQ(l.commands.size(), 1u);  // all one texture: one call once ordered
}

TEST(RenderQueue, ClipGroupsKeepTheirStencilAndContentTogether) {
    RenderQueue q;
    quad(q, 0, 1);
    q.beginClip(5, 0.5f, false);
    quad(q, 0, 2);       // stencil
    q.beginClipContent();
    quad(q, 9, 3);       // content, z ordered inside the clip only
    quad(q, -3, 4);
    q.endClip();
    quad(q, 1, 5);
    DrawList l;
    q.flatten(l);
    // 1 (z0) and 5 (z1) share a call; then the clip at z5: stencil 2, content 4 then 3 (one call)
    EXPECT_EQ(types(l), (std::vector<Type>{Type::Triangles, Type::ClipBegin, Type::Triangles, Type::ClipContent,
                                           Type::Triangles, Type::ClipEnd}));
    EXPECT_EQ(vxtest::drawOrder(l), (std::vector<int>{1, 5, 2, 4, 3}));
    const DrawCommand& end = l.commands.back();
    EXPECT_EQ(end.first, 2u);  // the stencil commands to draw again
    EXPECT_EQ(end.count, 1u);
    EXPECT_FLOAT_EQ(l.commands[1].alphaThreshold, 0.5f);
}

TEST(RenderQueue, NestedClipsAndAnUnbalancedVisitStayWellFormed) {
    RenderQueue q;
    q.beginClip(0, 1, false);
    quad(q, 0, 1);
    q.beginClipContent();
    q.beginClip(0, 1, true);
    quad(q, 0, 2);
    q.beginClipContent();
    quad(q, 0, 3);
    // both clips left open: flatten closes them
    DrawList l;
    q.flatten(l);
    int depth = 0, maxDepth = 0;
    for (auto& c : l.commands) {
        if (c.type == Type::ClipBegin) maxDepth = std::max(maxDepth, ++depth);
        if (c.type == Type::ClipEnd) --depth;
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(maxDepth, 2);
    EXPECT_TRUE(l.commands[3].inverted);  // the inner ClipBegin
    // The next frame starts clean.
    quad(q, 0, 9);
    q.flatten(l);
    EXPECT_EQ(types(l), (std::vector<Type>{Type::Triangles}));
}

}  // namespace
