/*
 * Checks the geometry and draw commands that shapes, colour layers, nine-slice sprites and
 * clipping nodes produce, without looking at rendered pixels. Most tests build a small node tree,
 * turn it into a draw list with drawListOf and read the vertices, colours and command order from
 * it; some ask the node for its own vertices or slices. Texture handles serve to tell sprites
 * apart in a list. The last test runs a live scene instead, stepping the action manager by hand to
 * see that a stencil enters, acts and is released with its clipper.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestUtil.h"
#include "render/ClippingNode.h"
#include "render/DrawNode.h"
#include "render/LayerColor.h"
#include "render/Scale9Sprite.h"
#include "render/Sprite.h"

namespace {

using vxtest::drawListOf;
using Type = vx::DrawCommand::Type;

class Nodes : public vxtest::EngineTest {};

TEST_F(Nodes, DrawNodeShapesAreUntexturedTrianglesInNodeSpace) {
    vx::DrawNode* d = vx::DrawNode::create();
    d->setLineWidth(2);
    d->drawSolidCircle({40, -40}, 39, 0, 50, {1, 1, 1, 1});
    // A filled circle is a fan with one triangle a segment: 50 * 3 vertices, the first of each
    // three at the centre and the other two on the rim.
    ASSERT_EQ(d->vertexCount(), 150u);
    for (size_t i = 0; i < d->vertexCount(); i += 3) {
        const vx::Vertex& c = d->vertices()[i];
        EXPECT_FLOAT_EQ(c.x, 40);  // every triangle fans out of the centre
        EXPECT_FLOAT_EQ(c.y, -40);
        for (size_t k = 1; k < 3; ++k) {
            const vx::Vertex& p = d->vertices()[i + k];
            EXPECT_NEAR(std::hypot(p.x - 40, p.y + 40), 39, 1e-3);
        }
    }
    d->clear();
    // The 2 segments asked for are raised to 3, hence 9 vertices. The first rim vertex is at angle
    // 0, so its x is the radius times the x scale, 10 * 2 = 20.
    d->drawSolidCircle({0, 0}, 10, 0, 2, 2.0f, 0.5f, {1, 0, 0, 1});  // at least 3 sides; an ellipse
    ASSERT_EQ(d->vertexCount(), 9u);
    EXPECT_FLOAT_EQ(d->vertices()[1].x, 20);
    EXPECT_EQ(d->vertices()[1].color, vx::Color4B(255, 0, 0, 255));

    d->clear();
    d->drawSolidRect({0, 0}, {10, 5}, {0, 0, 1, 1});
    vx::Vec2 two[2] = {{0, 0}, {1, 1}};
    // Two points span no area, so the 6 vertices counted next are the rectangle's two triangles
    // alone.
    d->drawSolidPoly(two, 2, {1, 1, 1, 1});  // not a polygon: ignored
    EXPECT_EQ(d->vertexCount(), 6u);

    // Set after the shapes were drawn: the stored vertices stay in node space, and position and
    // opacity are applied when the list is built. The corner at x = 10 comes out at 110, and the
    // full alpha becomes 128.
    d->setPosition(100, 0);
    d->setOpacity(128);
    d->setGlobalZOrder(2);
    vx::DrawList list = drawListOf(d);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, 0u);
    EXPECT_EQ(list.commands[0].count, 6u);
    EXPECT_FLOAT_EQ(list.vertices[2].x, 110);
    EXPECT_EQ(list.vertices[0].color, vx::Color4B(0, 0, 255, 128));
}

TEST_F(Nodes, LayerColorFillsItsSizeWithItsColour) {
    vx::LayerColor* full = vx::LayerColor::create({10, 20, 30, 40});
    EXPECT_EQ(full->getContentSize(), vx::Director::getInstance()->getVisibleSize());
    EXPECT_STREQ(full->typeName(), "LayerColor");

    vx::LayerColor* l = vx::LayerColor::create({10, 20, 30, 40}, 100, 50);
    l->setPosition(5, 5);
    vx::DrawList list = drawListOf(l);
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_EQ(list.commands[0].texture, 0u);
    // The corners come as top-left, bottom-left, top-right, bottom-right with y pointing up. The
    // position is the lower left corner, so a height of 50 at y = 5 reaches 55.
    const float want[4][2] = {{5, 55}, {5, 5}, {105, 55}, {105, 5}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(list.vertices[i].x, want[i][0]);
        EXPECT_FLOAT_EQ(list.vertices[i].y, want[i][1]);
        EXPECT_EQ(list.vertices[i].color, vx::Color4B(10, 20, 30, 40));
    }
    // Colour and opacity are set apart: the alpha given to create acts as the opacity until
    // setOpacity replaces it.
    l->setColor({1, 2, 3});
    l->setOpacity(255);
    EXPECT_EQ(drawListOf(l).vertices[0].color, vx::Color4B(1, 2, 3, 255));
}

class NineSlice : public vxtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        tex = vx::Texture::createWithData(64, 64, nullptr);
        // The frame starts at (2,2) and not at the texture's corner, so texture coordinates that
        // forget the frame's origin come out 2 pixels off.
        frame = vx::SpriteFrame::create(tex, {2, 2, 30, 30}, false, {}, {30, 30});
        frame->setName("panel.png");
    }
    vx::Texture* tex = nullptr;
    vx::SpriteFrame* frame = nullptr;
};

TEST_F(NineSlice, CornersKeepTheirSizeAndTheCentreStretches) {
    vx::Scale9Sprite* s = vx::Scale9Sprite::createWithSpriteFrame(frame, {10, 10, 10, 10});
    EXPECT_EQ(s->getContentSize(), vx::Size(30, 30));
    s->setAnchorPoint({0, 0});
    // The insets name the centre piece, 10 by 10 at (10,10), which leaves caps of 10 on each side.
    // At 100 by 50 the caps stay and the centre grows to 80 by 30.
    s->setContentSize({100, 50});
    vx::DrawList list = drawListOf(s);
    ASSERT_EQ(list.vertices.size(), 36u);
    ASSERT_EQ(list.commands.size(), 1u);
    // Nine quads of 4 vertices and 6 indices give 36 and 54, all in one command since they share a
    // texture.
    EXPECT_EQ(list.commands[0].count, 54u);

    // Per slice: x and y of the top-left and bottom-right corners, then the texture pixels there.
    struct Slice {
        float x0, y0, x1, y1, u0, v0, u1, v1;
    };
    // Slices run left to right from the top row down. Node y falls from 50 to 0 while the
    // texture's v grows from 2 to 32, so a flipped axis shows in the first row.
    const Slice want[9] = {
        {0, 50, 10, 40, 2, 2, 12, 12},    {10, 50, 90, 40, 12, 2, 22, 12},   {90, 50, 100, 40, 22, 2, 32, 12},
        {0, 40, 10, 10, 2, 12, 12, 22},   {10, 40, 90, 10, 12, 12, 22, 22},  {90, 40, 100, 10, 22, 12, 32, 22},
        {0, 10, 10, 0, 2, 22, 12, 32},    {10, 10, 90, 0, 12, 22, 22, 32},   {90, 10, 100, 0, 22, 22, 32, 32},
    };
    for (size_t q = 0; q < 9; ++q) {
        const vx::Vertex& tl = list.vertices[4 * q];
        // The first and last vertex of a quad are opposite corners, enough to fix an upright
        // rectangle.
        const vx::Vertex& br = list.vertices[4 * q + 3];
        const Slice& w = want[q];
        EXPECT_FLOAT_EQ(tl.x, w.x0) << "slice " << q;
        EXPECT_FLOAT_EQ(tl.y, w.y0) << "slice " << q;
        EXPECT_FLOAT_EQ(br.x, w.x1) << "slice " << q;
        EXPECT_FLOAT_EQ(br.y, w.y1) << "slice " << q;
        EXPECT_FLOAT_EQ(tl.u * 64, w.u0) << "slice " << q;
        EXPECT_FLOAT_EQ(tl.v * 64, w.v0) << "slice " << q;
        EXPECT_FLOAT_EQ(br.u * 64, w.u1) << "slice " << q;
        EXPECT_FLOAT_EQ(br.v * 64, w.v1) << "slice " << q;
    }
}

TEST_F(NineSlice, SmallSizesShrinkTheCapsAndDefaultInsetsAreThirds) {
    vx::Scale9Sprite* s = vx::Scale9Sprite::createWithSpriteFrame(frame, {10, 10, 10, 10});
    s->setContentSize({10, 40});
    // Caps of 10 + 10 squeezed into 10: 5 each, no centre column.
    EXPECT_FLOAT_EQ(s->sliceCorners(1)[0].x, 5);
    EXPECT_FLOAT_EQ(s->sliceCorners(1)[2].x, 5);
    EXPECT_FLOAT_EQ(s->sliceCorners(2)[2].x, 10);
    EXPECT_FLOAT_EQ(s->sliceCorners(3)[0].y, 30);  // rows keep theirs: 40 fits 10 + 10

    // Empty insets fall back to thirds of the 30 pixel frame: the centre starts at 10 in the node
    // and at 2 + 10 = 12 in the texture.
    s->setCapInsets({});
    s->setContentSize({30, 30});
    EXPECT_FLOAT_EQ(s->sliceCorners(4)[0].x, 10);
    EXPECT_FLOAT_EQ(s->sliceUVs(4)[0].x * 64, 12);

    // Insets that reach outside the picture are held inside it.
    s->setCapInsets({20, -5, 40, 50});
    // The centre's left edge is 2 + 20 = 22. Its width of 40 would pass the frame's right side at
    // 2 + 30 = 32, so it stops there.
    EXPECT_FLOAT_EQ(s->sliceUVs(4)[0].x * 64, 22);
    EXPECT_FLOAT_EQ(s->sliceUVs(4)[3].x * 64, 32);
}

TEST_F(NineSlice, AnEmptyNineSliceDrawsNothing) {
    vx::Scale9Sprite* s = vx::Scale9Sprite::create();
    s->setContentSize({200, 40});
    EXPECT_TRUE(drawListOf(s).commands.empty());
    // The failed lookup may write to stderr; capturing keeps that out of the test's output, and
    // the capture has to be ended below.
    testing::internal::CaptureStderr();
    EXPECT_EQ(vx::Scale9Sprite::createWithSpriteFrameName("absent.png"), nullptr);
    testing::internal::GetCapturedStderr();
}

// Counts the updates it gets.
class CountSteps : public vx::ActionInterval {
public:
    static CountSteps* create(int* counter) {
        auto* a = new CountSteps();
        a->m_counter = counter;
        // The 10 seconds far outlast the 0.1 stepped in the test, so the action is still running
        // when its updates are counted.
        a->initInterval(10);
        a->autorelease();
        return a;
    }
    // A clone shares the counter, so its updates add to the same total. The counter belongs to the
    // test and must outlive the action.
    vx::Action* clone() const override { return create(m_counter); }
    void update(float) override { ++*m_counter; }

private:
    int* m_counter = nullptr;
};

class Clipping : public vxtest::EngineTest {
protected:
    vx::Sprite* spriteOn(vx::Texture* t, float z) {
        vx::Sprite* s = vx::Sprite::createWithTexture(t);
        s->setGlobalZOrder(z);
        return s;
    }
};

TEST_F(Clipping, DrawListHoldsStencilThenContentBetweenClipCommands) {
    vx::Texture* below = vx::Texture::createWithData(4, 4, nullptr);
    vx::Texture* inside = vx::Texture::createWithData(4, 4, nullptr);
    vx::Texture* above = vx::Texture::createWithData(4, 4, nullptr);
    vx::Node* root = vx::Node::create();
    vx::DrawNode* stencil = vx::DrawNode::create();
    stencil->drawSolidCircle({0, 0}, 10, 0, 8, {1, 1, 1, 1});
    vx::ClippingNode* clip = vx::ClippingNode::create(stencil);
    clip->setGlobalZOrder(3);
    clip->setAlphaThreshold(0.5f);
    clip->setInverted(true);
    clip->addChild(spriteOn(inside, 3));
    // Added in the reverse of the expected order, so the list can only come out right if it is
    // sorted by global z: 0, then the clipper at 3, then 5.
    root->addChild(spriteOn(above, 5));
    root->addChild(clip);
    root->addChild(spriteOn(below, 0));

    vx::DrawList list = drawListOf(root);
    ASSERT_EQ(list.commands.size(), 7u);
    EXPECT_EQ(list.commands[0].texture, below->handle());
    EXPECT_EQ(list.commands[1].type, Type::ClipBegin);
    EXPECT_FLOAT_EQ(list.commands[1].alphaThreshold, 0.5f);
    EXPECT_TRUE(list.commands[1].inverted);
    EXPECT_EQ(list.commands[2].type, Type::Triangles);  // the stencil
    EXPECT_EQ(list.commands[2].texture, 0u);
    EXPECT_EQ(list.commands[2].count, 24u);
    EXPECT_EQ(list.commands[3].type, Type::ClipContent);
    EXPECT_EQ(list.commands[4].texture, inside->handle());
    EXPECT_EQ(list.commands[5].type, Type::ClipEnd);
    // The end command points back at the stencil's commands, one of them starting at index 2, so
    // the stencil's shape can be found again when clipping ends.
    EXPECT_EQ(list.commands[5].first, 2u);
    EXPECT_EQ(list.commands[5].count, 1u);
    EXPECT_EQ(list.commands[6].texture, above->handle());
    EXPECT_STREQ(clip->typeName(), "ClippingNode");
}

TEST_F(Clipping, WithoutAStencilChildrenDrawUnclipped) {
    vx::ClippingNode* clip = vx::ClippingNode::create();
    clip->addChild(spriteOn(vx::Texture::createWithData(4, 4, nullptr), 0));
    vx::DrawList list = drawListOf(clip);
    ASSERT_EQ(list.commands.size(), 1u);
    // With no stencil there must be no clip commands at all, just the child's own triangles.
    EXPECT_EQ(list.commands[0].type, Type::Triangles);
}

// The stencil is no child, but it enters and leaves the scene with its clipper, so its actions run.
TEST_F(Clipping, TheStencilLivesAndRunsWithItsClipper) {
    vx::Director* d = vx::Director::getInstance();
    vx::Scene* scene = vx::Scene::create();
    d->runWithScene(scene);
    vx::Node* stencil = vx::Node::create();
    vx::ClippingNode* clip = vx::ClippingNode::create(stencil);
    EXPECT_EQ(clip->getStencil(), stencil);
    EXPECT_EQ(stencil->getParent(), nullptr);
    EXPECT_EQ(clip->getChildrenCount(), 0u);
    EXPECT_FALSE(stencil->isRunning());
    scene->addChild(clip);
    EXPECT_TRUE(stencil->isRunning());

    int ticks = 0;
    stencil->runAction(CountSteps::create(&ticks));
    d->actionManager().update(0.1f);
    EXPECT_EQ(ticks, 1);

    vx::Node* other = vx::Node::create();
    // Swapping while the clipper is in the scene has to take the old stencil out and bring the new
    // one in at once, as no later enter call would do it.
    clip->setStencil(other);
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_TRUE(other->isRunning());
    clip->removeFromParent();
    EXPECT_FALSE(other->isRunning());

    // Retained by the clipper alone, released with it.
    other->retain();
    drain();
    EXPECT_EQ(other->getReferenceCount(), 1u);
    other->release();
}

}  // namespace
