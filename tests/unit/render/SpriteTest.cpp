/*
 * Sprites are built from a small trimmed frame on a 64x32 texture, placed or nested under a
 * parent, and rendered into a draw list whose vertices and commands are compared with
 * hand-computed values. The fixture owns the texture and hands out fresh frames on it, so a test
 * can change its sprites freely. Other tests compare quad pointers to see when sprites share
 * geometry, or compare two sprites that got the same frame in different ways. Screen y grows
 * upward while texture v grows downward, which is why a top corner pairs a large y with a small v.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "render/ShaderProgram.h"
#include "render/Sprite.h"

namespace {

using vxtest::drawListOf;

class SpriteGeometry : public vxtest::EngineTest {
protected:
    // The base class sets up first here and tears down last below, so the texture lives entirely
    // within the base fixture's lifetime.
    void SetUp() override {
        EngineTest::SetUp();
        tex = vx::Texture::createWithData(64, 32, nullptr);
        // This reference keeps the texture alive when a test drains the autorelease pool; TearDown
        // gives it back.
        tex->retain();
    }
    void TearDown() override {
        tex->release();
        EngineTest::TearDown();
    }
    // A 10x6 picture trimmed out of a 20x12 source, its centre 2 right of and 1 below the source's.
    vx::SpriteFrame* trimmed(bool rotated) {
        // The rectangle keeps the unturned size 10x6 even when rotated; the texture region is then
        // 6 wide and 10 high. The picture's left edge in the box is (20 - 10) / 2 + 2 = 7 and its
        // bottom edge (12 - 6) / 2 - 1 = 2.
        vx::SpriteFrame* f = vx::SpriteFrame::create(tex, {8, 4, 10, 6}, rotated, {2, -1}, {20, 12});
        f->setName("t.png");
        return f;
    }
    vx::Texture* tex = nullptr;
};

// Position is in screen units and u, v are in texture pixels, which keeps the expected tables
// readable; expectQuad normalises them.
struct Corner {
    float x, y, u, v;
};

// Vertices of the only quad in the list, in the queue's corner order.
void expectQuad(const vx::DrawList& list, const Corner (&want)[4], const char* what) {
    // Guards the indexing below. A failed ASSERT leaves just this helper, so the calling test
    // carries on.
    ASSERT_EQ(list.vertices.size(), 4u) << what;
    const char* names[] = {"top-left", "bottom-left", "top-right", "bottom-right"};
    for (int i = 0; i < 4; ++i) {
        const vx::Vertex& v = list.vertices[static_cast<size_t>(i)];
        EXPECT_FLOAT_EQ(v.x, want[i].x) << what << " " << names[i];
        EXPECT_FLOAT_EQ(v.y, want[i].y) << what << " " << names[i];
        // The divisors are the fixture texture's 64x32, so this helper suits only quads drawn from
        // that texture.
        EXPECT_FLOAT_EQ(v.u, want[i].u / 64) << what << " " << names[i];
        EXPECT_FLOAT_EQ(v.v, want[i].v / 32) << what << " " << names[i];
    }
}

TEST_F(SpriteGeometry, QuadHonoursTrimOffsetRotationAndFlips) {
    // Content 20x12 centred on (100, 50): the box spans x 90..110, y 44..56; the picture sits at
    // x 7..17, y 2..8 inside it, so x 97..107, y 46..52 on screen. Texture coordinates in pixels.
    struct Case {
        const char* what;
        bool rotated, flipX, flipY;
        Corner want[4];
    };
    // With both flips the box range x 7..17 becomes 20 - 17..20 - 7 = 3..13 and y 2..8 becomes
    // 4..10. Each corner then shows the texel of the diagonally opposite one: the top-left takes
    // (8, 14), which was at the bottom-right of the rotated case.
    const Case cases[] = {
        {"plain", false, false, false, {{97, 52, 8, 4}, {97, 46, 8, 10}, {107, 52, 18, 4}, {107, 46, 18, 10}}},
        // Mirrored inside the box: the trim offset mirrors too (x 3..13 in the box).
        {"flip x", false, true, false, {{93, 52, 18, 4}, {93, 46, 18, 10}, {103, 52, 8, 4}, {103, 46, 8, 10}}},
        {"flip y", false, false, true, {{97, 54, 8, 10}, {97, 48, 8, 4}, {107, 54, 18, 10}, {107, 48, 18, 4}}},
        // Stored turned clockwise in x 8..14, y 4..14: the picture's top-left is the region's top-right.
        {"rotated", true, false, false, {{97, 52, 14, 4}, {97, 46, 8, 4}, {107, 52, 14, 14}, {107, 46, 8, 14}}},
        {"rotated, both flips", true, true, true,
         {{93, 54, 8, 14}, {93, 48, 14, 14}, {103, 54, 8, 4}, {103, 48, 14, 4}}},
    };
    for (const auto& c : cases) {
        vx::Sprite* s = vx::Sprite::createWithSpriteFrame(trimmed(c.rotated));
        s->setPosition(100, 50);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        // The content size is the untrimmed source size, whatever the rotation or flips, so layout
        // does not depend on how the picture was packed.
        EXPECT_EQ(s->getContentSize(), vx::Size(20, 12)) << c.what;
        expectQuad(drawListOf(s), c.want, c.what);
    }
}

TEST_F(SpriteGeometry, AnchorScaleAndParentTransformMoveTheQuad) {
    vx::Node* parent = vx::Node::create();
    parent->setPosition(10, 20);
    vx::Sprite* s = vx::Sprite::createWithSpriteFrame(trimmed(false));
    EXPECT_EQ(s->getAnchorPoint(), vx::Vec2(0.5f, 0.5f));
    // With the anchor at the box's corner, scaling grows away from the origin: x 7..17 becomes
    // 14..34 and, with the parent's 10, 24..44; y 2..8 becomes 4..16 and then 24..36.
    s->setAnchorPoint({0, 0});
    s->setScale(2);
    parent->addChild(s);
    // Picture box x 7..17, y 2..8, doubled, then moved by the parent.
    expectQuad(drawListOf(parent), {{24, 36, 8, 4}, {24, 24, 8, 10}, {44, 36, 18, 4}, {44, 24, 18, 10}}, "scaled");

    // A new frame keeps the anchor and takes the frame's original size.
    s->setSpriteFrame(vx::SpriteFrame::createWithTexture(tex, {0, 0, 4, 4}));
    EXPECT_EQ(s->getAnchorPoint(), vx::Vec2(0, 0));
    // The new frame has no trim, so its original size is the rectangle's own 4x4.
    EXPECT_EQ(s->getContentSize(), vx::Size(4, 4));
}

TEST_F(SpriteGeometry, ColourOpacityBlendProgramAndZReachTheDrawList) {
    vx::Node* root = vx::Node::create();
    // Both cascade flags are switched on so that the root's opacity and colour reach its children.
    root->setCascadeOpacityEnabled(true);
    root->setCascadeColorEnabled(true);
    root->setOpacity(128);
    root->setColor({255, 128, 255});
    vx::Sprite* front = vx::Sprite::createWithSpriteFrame(trimmed(false));
    front->setColor({200, 100, 50});
    front->setOpacity(255);
    front->setGlobalZOrder(5);
    front->setBlendMode(vx::BlendMode::Additive);
    vx::ShaderProgram* prog = vx::ShaderProgram::createWithSources("v", "f");
    ASSERT_NE(prog, nullptr);
    prog->setUniform("u_flash", 0.5f);
    front->setShaderProgram(prog);
    // A second texture lets the test tell the two draw commands apart by handle.
    vx::Texture* other = vx::Texture::createWithData(8, 8, nullptr);
    vx::Sprite* back = vx::Sprite::createWithTexture(other);
    back->setGlobalZOrder(1);
    root->addChild(front);
    root->addChild(back);  // added later, drawn first: lower global z

    vx::DrawList list = drawListOf(root);
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].texture, other->handle());
    // A sprite without its own program is recorded as program 0 with null uniforms, although
    // getShaderProgram returns the default program object for it.
    EXPECT_EQ(list.commands[0].program, 0u);
    EXPECT_EQ(list.commands[0].uniforms, nullptr);
    const vx::DrawCommand& f = list.commands[1];
    EXPECT_EQ(f.texture, tex->handle());
    EXPECT_EQ(f.blend, vx::BlendMode::Additive);
    EXPECT_EQ(f.program, prog->handle());
    // The command points at the program's own uniforms instead of a copy, so the program has to
    // stay alive while the list is in use.
    ASSERT_EQ(f.uniforms, &prog->uniforms());
    EXPECT_FLOAT_EQ((*f.uniforms)[0].v[0], 0.5f);
    // The command's first is a position in the index array, so the vertex is reached through
    // indices and not directly.
    const vx::Vertex& v = list.vertices[list.indices[f.first]];
    // Green is 100 * 128 / 255, about 50; red and blue are multiplied by 255 / 255 and stay 200
    // and 50. Alpha is 255 * 128 / 255 = 128.
    EXPECT_EQ(v.color, vx::Color4B(200, 50, 50, 128));  // colour and opacity times the parent's
    EXPECT_EQ(front->getShaderProgram(), prog);
    EXPECT_EQ(back->getShaderProgram(), vx::ShaderProgram::getDefault());
}

// Initialising a sprite again replaces its picture and size but keeps the anchor and flips. The
// old frame's 20x12 source size must not survive into the 40x30 result.
TEST_F(SpriteGeometry, WholeTextureRectsAndReinitialisation) {
    vx::Sprite* s = vx::Sprite::createWithSpriteFrame(trimmed(false));
    s->setAnchorPoint({0, 1});
    s->setFlippedX(true);
    vx::Texture* big = vx::Texture::createWithData(40, 30, nullptr);
    ASSERT_TRUE(s->initWithTexture(big));
    EXPECT_EQ(s->getTexture(), big);
    EXPECT_EQ(s->getTextureRect(), vx::Rect(0, 0, 40, 30));
    EXPECT_EQ(s->getContentSize(), vx::Size(40, 30));
    EXPECT_EQ(s->getAnchorPoint(), vx::Vec2(0, 1));
    EXPECT_TRUE(s->isFlippedX());
    EXPECT_FALSE(s->initWithTexture(nullptr));

    // The flip is cleared first because the coordinates below expect corner 0 at the region's left
    // edge.
    s->setFlippedX(false);
    s->setTextureRect({10, 5, 20, 10});
    EXPECT_EQ(s->getContentSize(), vx::Size(20, 10));
    // Corner 0 is top-left and corner 3 bottom-right, so the far edge is 10 + 20 = 30 of 40 across
    // and 5 + 10 = 15 of 30 down.
    const vx::Vec2* uv = s->quadUVs();
    EXPECT_FLOAT_EQ(uv[0].x, 10.0f / 40);
    EXPECT_FLOAT_EQ(uv[0].y, 5.0f / 30);
    EXPECT_FLOAT_EQ(uv[3].x, 30.0f / 40);
    EXPECT_FLOAT_EQ(uv[3].y, 15.0f / 30);

    // Another texture keeps the rectangle.
    s->setTexture(tex);
    EXPECT_EQ(s->getTexture(), tex);
    EXPECT_EQ(s->getTextureRect(), vx::Rect(10, 5, 20, 10));
}

TEST_F(SpriteGeometry, SpritesShareTheirFramesQuadAndLetGoOfFramesTheyHeldAlone) {
    vx::SpriteFrame* shared = trimmed(false);
    // RefPtr keeps both sprites alive through the explicit drain further down.
    vx::RefPtr<vx::Sprite> a = vx::Sprite::createWithSpriteFrame(shared);
    vx::RefPtr<vx::Sprite> b = vx::Sprite::createWithSpriteFrame(shared);
    // Equal pointers, not just equal values: unflipped sprites read the quad stored for their
    // common frame, and a flip moves a sprite to a quad of its own until it is undone.
    EXPECT_EQ(a->quadCorners(), b->quadCorners());
    b->setFlippedX(true);
    EXPECT_NE(a->quadCorners(), b->quadCorners());
    // Corner 2 is the top-right one, at x 17, so the mirrored left edge is 20 - 17 = 3.
    EXPECT_FLOAT_EQ(b->quadCorners()[0].x, 20 - a->quadCorners()[2].x);  // mirrored in the 20-wide box
    b->setFlippedX(false);
    EXPECT_EQ(a->quadCorners(), b->quadCorners());

    // `a` alone holds a frame made in code; replacing it frees that frame before anything is drawn.
    a->setSpriteFrame(vx::SpriteFrame::create(tex, {0, 0, 16, 8}, false, {}, {16, 8}));
    // After this drain the new frame has no holder but `a`. The shared frame survives because `b`
    // still holds it.
    vx::AutoreleasePool::instance().drain();
    a->setPosition(100, 50);
    a->setSpriteFrame(shared);
    expectQuad(drawListOf(a.get()), {{97, 52, 8, 4}, {97, 46, 8, 10}, {107, 52, 18, 4}, {107, 46, 18, 10}}, "after");
    a->setSpriteFrame(nullptr);
    EXPECT_TRUE(drawListOf(a.get()).commands.empty());
    // The corners stay readable without a frame and are all zero, so no stale pointer to the old
    // quad remains.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a->quadCorners()[i], vx::Vec2(0, 0));
}

// Taking another sprite's frame draws as setting that frame would, whatever the flips and the
// program of either sprite, and keeps the anchor.
TEST_F(SpriteGeometry, FrameTakenFromAnotherSpriteDrawsAsTheFrameSet) {
    // The from fields flip the sprite that gives the frame; the others configure the two sprites
    // that receive it.
    struct Case {
        const char* what;
        bool fromFlipX, fromFlipY, flipX, flipY, program;
    };
    const Case cases[] = {
        {"same flips", false, false, false, false, false},
        {"own flip x", false, false, true, false, false},
        {"other flipped y", false, true, false, false, false},
        {"both flipped differently", true, false, false, true, false},
        {"own program", false, false, false, false, true},
    };
    vx::ShaderProgram* prog = vx::ShaderProgram::createWithSources("v", "f");
    ASSERT_NE(prog, nullptr);
    for (const auto& c : cases) {
        // A rotated, trimmed frame makes a wrongly copied flip or corner order visible in both
        // positions and texture coordinates.
        vx::Sprite* from = vx::Sprite::createWithSpriteFrame(trimmed(true));
        from->setFlippedX(c.fromFlipX);
        from->setFlippedY(c.fromFlipY);
        // Both receivers start on an unrelated 8x8 texture, so a call that did nothing would be
        // noticed.
        vx::Sprite* taker = vx::Sprite::createWithTexture(vx::Texture::createWithData(8, 8, nullptr));
        vx::Sprite* setter = vx::Sprite::createWithTexture(vx::Texture::createWithData(8, 8, nullptr));
        // The two get identical settings, leaving the way the frame arrives as their one
        // difference; setter provides the reference result.
        for (vx::Sprite* s : {taker, setter}) {
            s->setAnchorPoint({0, 1});
            s->setPosition(100, 50);
            s->setFlippedX(c.flipX);
            s->setFlippedY(c.flipY);
            if (c.program) s->setShaderProgram(prog);
        }
        taker->setSpriteFrameOf(*from);
        setter->setSpriteFrame(from->getSpriteFrame());
        EXPECT_EQ(taker->getSpriteFrame(), from->getSpriteFrame()) << c.what;
        EXPECT_EQ(taker->getContentSize(), vx::Size(20, 12)) << c.what;
        EXPECT_EQ(taker->getAnchorPoint(), vx::Vec2(0, 1)) << c.what;
        const vx::DrawList got = drawListOf(taker), want = drawListOf(setter);
        ASSERT_EQ(got.commands.size(), 1u) << c.what;
        EXPECT_EQ(got.commands[0].texture, tex->handle()) << c.what;
        EXPECT_EQ(got.commands[0].program, want.commands[0].program) << c.what;
        // Sizes must match before the loop indexes both lists with the same counter.
        ASSERT_EQ(got.vertices.size(), want.vertices.size()) << c.what;
        for (size_t i = 0; i < got.vertices.size(); ++i) {
            EXPECT_FLOAT_EQ(got.vertices[i].x, want.vertices[i].x) << c.what << " corner " << i;
            EXPECT_FLOAT_EQ(got.vertices[i].y, want.vertices[i].y) << c.what << " corner " << i;
            EXPECT_FLOAT_EQ(got.vertices[i].u, want.vertices[i].u) << c.what << " corner " << i;
            EXPECT_FLOAT_EQ(got.vertices[i].v, want.vertices[i].v) << c.what << " corner " << i;
        }
    }
    // A sprite without a frame gives its picture away too.
    vx::Sprite* blank = vx::Sprite::create();
    vx::Sprite* s = vx::Sprite::createWithSpriteFrame(trimmed(false));
    // Taking from a sprite with no frame clears the previous one, so nothing is drawn afterwards.
    s->setSpriteFrameOf(*blank);
    EXPECT_EQ(s->getSpriteFrame(), nullptr);
    EXPECT_TRUE(drawListOf(s).commands.empty());
}

// A missing file or frame name yields null from the creators and false from the setter. The
// description names the texture's path for a sprite made from a file, the frame's name for a named
// frame, and is empty without a picture.
TEST_F(SpriteGeometry, CreationAndDescription) {
    vxtest::ScratchDir dir("sprite_create");
    std::string png = dir.writePng("pic.png", 12, 8);
    vx::Sprite* fromFile = vx::Sprite::create(png);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getContentSize(), vx::Size(12, 8));
    EXPECT_EQ(fromFile->describe(), "texture=" + png);
    EXPECT_STREQ(fromFile->typeName(), "Sprite");

    testing::internal::CaptureStderr();
    EXPECT_EQ(vx::Sprite::create(dir.path("absent.png")), nullptr);
    EXPECT_EQ(vx::Sprite::createWithSpriteFrameName("absent.png"), nullptr);
    vx::Sprite* named = vx::Sprite::createWithSpriteFrame(trimmed(false));
    EXPECT_FALSE(named->setSpriteFrame("absent.png"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(named->describe(), "frame=t.png");  // a missing name leaves the picture as it was

    vx::Sprite* empty = vx::Sprite::create();
    EXPECT_EQ(empty->getSpriteFrame(), nullptr);
    EXPECT_EQ(empty->describe(), "");
    EXPECT_TRUE(drawListOf(empty).commands.empty());
}

}  // namespace
