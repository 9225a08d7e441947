/*
 * Draws small pictures with the GL renderer and checks the pixels read back from the window or an
 * offscreen target. Most tests record quads and clips in a RenderQueue, flatten it into a
 * DrawList, render that and read the result; a few build the DrawList by hand to reach cases a
 * queue would not give. Drawing has y pointing up, while the pixels read back count rows from the
 * top, so a quad in the upper half is found at small y. Clip tests also check that the stencil is
 * left at zero, because the next list relies on it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "WindowFixture.h"

namespace {

using namespace vxtest;
using vx::BlendMode;
using vx::Color4B;
using vx::DrawCommand;
using vx::DrawList;
using vx::RenderQueue;
using vx::TargetHandle;
using vx::TextureFilter;
using vx::TextureHandle;

const vx::Color4F kClearBlack{0, 0, 0, 1};

// Draws into the window or into an offscreen target of the window's size, and reads it back.
enum class Surface { Target, Window };

class GlRendererTest : public WindowTest {
protected:
    // Flattens the queue into the fixture's list and draws that. The size given to the renderer
    // equals the size in pixels, so one drawing unit is one pixel. Target 0 means the window.
    void render(RenderQueue& q, TargetHandle target, int w, int h, bool clear = true,
                vx::Color4F clearColor = kClearBlack) {
        q.flatten(list);
        gl->render(list, target, {static_cast<float>(w), static_cast<float>(h)}, clear, clearColor);
    }

    // Makes an empty texture and a target that draws into it. The checks are EXPECT because ASSERT
    // cannot be used in a function that returns a value; after a failure the caller may get 0,
    // which is the window.
    TargetHandle makeTarget(int w, int h, TextureHandle* texture = nullptr) {
        TextureHandle t = gl->createTexture(w, h, nullptr, TextureFilter::Nearest);
        EXPECT_NE(t, 0u);
        TargetHandle target = gl->createTarget(t, w, h);
        EXPECT_NE(target, 0u);
        if (texture) *texture = t;
        return target;
    }

    DrawList list;
};

class SurfaceTest : public GlRendererTest, public ::testing::WithParamInterface<Surface> {
protected:
    void SetUp() override {
        GlRendererTest::SetUp();
        // Returning from the base SetUp does not end this one, so a missing renderer has to be
        // noticed here before it is used.
        if (!gl) return;
        // For the window the target simply keeps its 0.
        if (GetParam() == Surface::Target) target = makeTarget(kWidth, kHeight);
    }
    Pixels draw(RenderQueue& q, bool clear = true) {
        render(q, target, kWidth, kHeight, clear);
        return readBack(*gl, target, kWidth, kHeight);
    }
    // Whatever was drawn before, the stencil must be back at zero everywhere: a clip whose stencil
    // covers the whole surface then lets its content through on every pixel.
    void expectStencilClean() {
        RenderQueue q;
        // A threshold of 1 lets every texel mark the stencil, and false means the content shows
        // inside the shape, not outside it.
        q.beginClip(0, 1.0f, false);
        quad(q, 0, 0, kWidth, kHeight);
        q.beginClipContent();
        quad(q, 0, 0, kWidth, kHeight, kWhite, {}, 0);
        q.endClip();
        // Drawn without clearing, so wherever an old mark stops the white content, the colour of
        // the test before stays and is counted.
        Pixels p = draw(q, false);
        // Counted and reported once, since a check per pixel could print thousands of failures.
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (p.at(x, y) != kWhite) ++wrong;
        EXPECT_EQ(wrong, 0) << "pixels left with a stencil mark";
    }
    // Samples well inside each of the four quadrants (top-down coordinates).
    static constexpr int kLeft = 8, kMidLeft = 24, kRight = 48, kTop = 6, kBottom = 40;

    TargetHandle target = 0;
};

// 2x2 picture, top row first: red green / blue white.
const uint8_t kCorners[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

TEST_F(GlRendererTest, PicturesShowUprightInTargetsAndInTheWindow) {
    TextureHandle picture = gl->createTexture(2, 2, kCorners, TextureFilter::Nearest);
    ASSERT_NE(picture, 0u);
    TextureHandle targetTexture = 0;
    TargetHandle target = makeTarget(8, 8, &targetTexture);

    RenderQueue q;
    // Nearest sampling turns each of the four texels into a 4 x 4 block, so the points read below
    // lie inside a block and away from its edges.
    quad(q, 0, 0, 8, 8, kWhite, textured(picture));
    render(q, target, 8, 8);
    Pixels t = readBack(*gl, target, 8, 8);
    EXPECT_EQ(t.at(1, 1), kRed) << str(t.at(1, 1));
    EXPECT_EQ(t.at(6, 1), kGreen);
    EXPECT_EQ(t.at(1, 6), kBlue);
    EXPECT_EQ(t.at(6, 6), kWhite);

    // Straight into the window, and the target's texture drawn like any other picture.
    for (TextureHandle tex : {picture, targetTexture}) {
        SCOPED_TRACE(tex == picture ? "picture" : "target texture");
        // The second time round the texture is one that was itself drawn into. It must show the
        // same way up as an uploaded picture, which a flip in only one of the two paths would
        // break.
        quad(q, 0, 0, kWidth, kHeight, kWhite, textured(tex));
        render(q, 0, kWidth, kHeight);
        Pixels w = readBack(*gl, 0, kWidth, kHeight);
        EXPECT_EQ(w.at(2, 2), kRed) << str(w.at(2, 2));
        EXPECT_EQ(w.at(kWidth - 3, 2), kGreen);
        EXPECT_EQ(w.at(2, kHeight - 3), kBlue);
        EXPECT_EQ(w.at(kWidth - 3, kHeight - 3), kWhite);
        // A part of the window is its top-left corner.
        Pixels corner = readBack(*gl, 0, 4, 4);
        EXPECT_EQ(corner.at(0, 0), kRed);
    }
}

TEST_F(GlRendererTest, NearestAndLinearSampling) {
    const uint8_t blackWhite[8] = {0, 0, 0, 255, 255, 255, 255, 255};
    struct Case {
        const char* name;
        TextureFilter created;
        bool switchTo;  // set the other filter after creation
        uint8_t expected[4];
    };
    // Four pixels over two texels: with linear sampling the outer pixel centres lie beyond the
    // texel centres and stay 0 and 255, while the inner two are a quarter and three quarters of
    // the way, 255 x 0.25 = 64 and 255 x 0.75 = 191. Setting the filter later must give the same
    // result as creating the texture with it.
    const Case cases[] = {
        {"nearest", TextureFilter::Nearest, false, {0, 0, 255, 255}},
        {"linear", TextureFilter::Linear, false, {0, 64, 191, 255}},
        {"linear set to nearest", TextureFilter::Linear, true, {0, 0, 255, 255}},
        {"nearest set to linear", TextureFilter::Nearest, true, {0, 64, 191, 255}},
    };
    TargetHandle target = makeTarget(4, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureHandle tex = gl->createTexture(2, 1, blackWhite, c.created);
        if (c.switchTo)
            gl->setTextureFilter(
                tex, c.created == TextureFilter::Linear ? TextureFilter::Nearest : TextureFilter::Linear);
        RenderQueue q;
        quad(q, 0, 0, 4, 1, kWhite, textured(tex));
        render(q, target, 4, 1);
        Pixels p = readBack(*gl, target, 4, 1);
        // A difference of 2 is allowed, as the rounding of the blend between texels may vary with
        // the driver.
        for (int x = 0; x < 4; ++x) EXPECT_NEAR(p.at(x, 0).r, c.expected[x], 2) << "pixel " << x;
        gl->destroyTexture(tex);
    }
}

TEST_F(GlRendererTest, BlendModesAndVertexColours) {
    struct Case {
        const char* name;
        BlendMode blend;
        Color4B texel;  // white = untextured
        bool textured;
        Color4B vertex;
        Color4B expected;  // over a blue, opaque background
    };
    // Over blue with alpha 128: red is 255 x 128 / 255 = 128, blue keeps 127, and alpha is blended
    // the same way, 64 + 127 = 191. Additive keeps the whole background, so blue stays 255 and
    // alpha is held at 255. Opaque writes the vertex colour as it is, its alpha included.
    const Case cases[] = {
        {"alpha", BlendMode::Alpha, kWhite, false, {255, 0, 0, 128}, {128, 0, 127, 191}},
        {"additive", BlendMode::Additive, kWhite, false, {255, 0, 0, 128}, {128, 0, 255, 255}},
        {"opaque", BlendMode::Opaque, kWhite, false, {255, 0, 0, 128}, {255, 0, 0, 128}},
        {"texel times vertex colour", BlendMode::Alpha, {255, 255, 0, 255}, true, {0, 255, 255, 255}, kGreen},
        {"transparent texel", BlendMode::Alpha, {255, 0, 0, 0}, true, kWhite, kBlue},
    };
    TargetHandle target = makeTarget(2, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint8_t texel[4] = {c.texel.r, c.texel.g, c.texel.b, c.texel.a};
        // Handle 0 draws without a texture, so only a texture really made here is destroyed at the
        // end of the loop.
        TextureHandle tex = c.textured ? gl->createTexture(1, 1, texel, TextureFilter::Nearest) : 0;
        RenderQueue q;
        quad(q, 0, 0, 2, 2, c.vertex, textured(tex, c.blend));
        // The clear colour is the blue, opaque background that the expected values are worked out
        // from.
        render(q, target, 2, 2, true, {0, 0, 1, 1});
        Color4B got = readBack(*gl, target, 2, 2).at(1, 1);
        EXPECT_TRUE(near(got, c.expected)) << str(got) << " expected " << str(c.expected);
        if (tex) gl->destroyTexture(tex);
    }
}

TEST_P(SurfaceTest, TriangleStencilClipsAQuad) {
    RenderQueue q;
    // Stencil: the lower-left half (y up), below the diagonal.
    const vx::Vertex tri[3] = {{0, 0, 0, 0, kWhite}, {kWidth, 0, 0, 0, kWhite}, {0, kHeight, 0, 0, kWhite}};
    // What is added between beginClip and beginClipContent only marks the stencil; what follows,
    // up to endClip, is drawn where the marks allow it.
    q.beginClip(0, 1.0f, false);
    q.addTriangles(0, {}, tri, 3);
    q.beginClipContent();
    quad(q, 0, 0, kWidth, kHeight, kRed);
    q.endClip();
    Pixels p = draw(q);
    EXPECT_EQ(p.at(4, kHeight - 4), kRed);   // bottom-left
    EXPECT_EQ(p.at(kWidth - 4, 4), kBlack);  // top-right
    // Two points nearer the diagonal. A quarter across and just under half way up is inside the
    // triangle; three quarters across and just over half way up is outside it.
    EXPECT_EQ(p.at(kWidth / 4, kHeight / 2 + 4), kRed);
    EXPECT_EQ(p.at(kWidth * 3 / 4, kHeight / 2 - 4), kBlack);
    expectStencilClean();
}

// A target gets its stencil with the first list that clips: a clip drawn over a picture drawn
// before, without clearing, keeps that picture outside its stencil and clips from the start.
TEST_F(GlRendererTest, AClipOverAnEarlierPictureOfATargetClipsAndKeepsThePicture) {
    TargetHandle target = makeTarget(kWidth, kHeight);
    RenderQueue first;
    quad(first, 0, 0, kWidth, kHeight, kBlue);
    // This list has no clip, so the target is drawn into once before any clip asks it for a
    // stencil.
    render(first, target, kWidth, kHeight);
    RenderQueue clipped;
    clipped.beginClip(0, 1.0f, false);
    quad(clipped, 0, 0, kWidth / 2, kHeight);  // the left half
    clipped.beginClipContent();
    quad(clipped, 0, 0, kWidth, kHeight, kRed);
    clipped.endClip();
    // Not cleared: the right half must still show the blue of the first list.
    render(clipped, target, kWidth, kHeight, false);
    Pixels p = readBack(*gl, target, kWidth, kHeight);
    EXPECT_EQ(p.at(4, kHeight / 2), kRed);
    EXPECT_EQ(p.at(kWidth - 4, kHeight / 2), kBlue);
    // The next clip finds the stencil back at zero: its content shows over the whole target.
    RenderQueue whole;
    whole.beginClip(0, 1.0f, false);
    quad(whole, 0, 0, kWidth, kHeight);
    whole.beginClipContent();
    quad(whole, 0, 0, kWidth, kHeight, kGreen);
    whole.endClip();
    render(whole, target, kWidth, kHeight, false);
    p = readBack(*gl, target, kWidth, kHeight);
    EXPECT_EQ(p.at(4, kHeight / 2), kGreen);
    EXPECT_EQ(p.at(kWidth - 4, kHeight / 2), kGreen);
}

TEST_P(SurfaceTest, NestedClipsIntersectAndEndBackAtTheOuterLevel) {
    RenderQueue q;
    q.beginClip(0, 1.0f, false);
    quad(q, 0, 0, kWidth / 2, kHeight);  // outer stencil: the left half
    q.beginClipContent();
    // The numbers on the green quad, the inner clip and the blue quad, 0, 1 and 2, rise in the
    // order in which the three have to be drawn.
    quad(q, 0, 0, kWidth, kHeight, kGreen, {}, 0);
    q.beginClip(1, 1.0f, false);
    // Covers the full width on purpose. Only the outer clip can then keep the red out of the right
    // half, which is what makes the two clips intersect.
    quad(q, 0, kHeight / 2, kWidth, kHeight);  // inner stencil: the top half
    q.beginClipContent();
    quad(q, 0, 0, kWidth, kHeight, kRed);
    q.endClip();
    // After the inner clip, outer content draws in the whole left half again, the top-left included.
    quad(q, 0, kHeight / 2, kWidth / 4, kHeight, kBlue, {}, 2);
    q.endClip();
    Pixels p = draw(q);
    // The left sample lies in the left quarter, under the blue quad, and the next one beside it,
    // where the red of the inner clip remains. Below, the inner stencil does not reach and the
    // green shows.
    EXPECT_EQ(p.at(kLeft, kTop), kBlue) << str(p.at(kLeft, kTop));
    EXPECT_EQ(p.at(kMidLeft, kTop), kRed);
    EXPECT_EQ(p.at(kLeft, kBottom), kGreen);
    EXPECT_EQ(p.at(kMidLeft, kBottom), kGreen);
    EXPECT_EQ(p.at(kRight, kTop), kBlack);
    EXPECT_EQ(p.at(kRight, kBottom), kBlack);
    expectStencilClean();
}

TEST_P(SurfaceTest, InvertedClipDrawsOutsideTheStencil) {
    RenderQueue q;
    // The last argument turns the clip round: the marked left half is kept free, and the content
    // appears on the right.
    q.beginClip(0, 1.0f, true);
    quad(q, 0, 0, kWidth / 2, kHeight);
    q.beginClipContent();
    quad(q, 0, 0, kWidth, kHeight, kRed);
    q.endClip();
    Pixels p = draw(q);
    EXPECT_EQ(p.at(kLeft, kTop), kBlack);
    EXPECT_EQ(p.at(kLeft, kBottom), kBlack);
    EXPECT_EQ(p.at(kRight, kTop), kRed);
    EXPECT_EQ(p.at(kRight, kBottom), kRed);
    expectStencilClean();
}

TEST_P(SurfaceTest, ClipsNestedInAnInvertedClipStayOutsideItsShape) {
    RenderQueue q;
    q.beginClip(0, 1.0f, true);
    quad(q, 0, 0, kWidth / 2, kHeight);  // outer shape: the left half, content outside it
    // The left quarter is now covered by two pieces. Marking a pixel twice must count as marking
    // it once, or the content would come back there.
    quad(q, 0, 0, kWidth / 4, kHeight);  // a second, overlapping shape piece
    q.beginClipContent();
    quad(q, 0, 0, kWidth, kHeight, kGreen, {}, 0);
    q.beginClip(1, 1.0f, false);
    // The inner shape also reaches over the left half, which must stay black because the outer
    // clip has ruled it out.
    quad(q, 0, kHeight / 2, kWidth, kHeight);  // inner stencil: the top half
    q.beginClipContent();
    quad(q, 0, 0, kWidth, kHeight, kRed);
    q.endClip();
    // After the inner clip, outer content draws outside the shape again, the top right included.
    quad(q, kWidth * 3 / 4, kHeight / 2, kWidth, kHeight, kBlue, {}, 2);
    q.endClip();
    Pixels p = draw(q);
    EXPECT_EQ(p.at(kLeft, kTop), kBlack) << str(p.at(kLeft, kTop));
    EXPECT_EQ(p.at(kMidLeft, kTop), kBlack) << str(p.at(kMidLeft, kTop));
    EXPECT_EQ(p.at(kLeft, kBottom), kBlack);
    EXPECT_EQ(p.at(kMidLeft, kBottom), kBlack);
    // Five eighths across is right of the outer shape and still left of the blue quad, which
    // starts at three quarters, so the inner clip's red is seen here.
    EXPECT_EQ(p.at(kWidth * 5 / 8, kTop), kRed) << str(p.at(kWidth * 5 / 8, kTop));
    EXPECT_EQ(p.at(kRight, kTop), kBlue) << str(p.at(kRight, kTop));
    EXPECT_EQ(p.at(kRight, kBottom), kGreen);
    expectStencilClean();
}

TEST_P(SurfaceTest, AlphaThresholdKeepsOnlyOpaqueTexelsInTheStencil) {
    // Left texel 100/255 opaque, right 200/255.
    const uint8_t texels[8] = {255, 255, 255, 100, 255, 255, 255, 200};
    TextureHandle stencil = gl->createTexture(2, 1, texels, TextureFilter::Nearest);
    struct Case {
        float threshold;
        bool left, right;
    };
    // The texels have alpha 0.39 and 0.78, and one marks the stencil if its alpha lies above the
    // threshold: 0.3 keeps both, 0.5 the right one, 0.9 neither. A threshold of 1 is the exception
    // and turns the test off, so both are kept.
    const Case cases[] = {{1.0f, true, true}, {0.3f, true, true}, {0.5f, false, true}, {0.9f, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "threshold " << c.threshold);
        RenderQueue q;
        q.beginClip(0, c.threshold, false);
        quad(q, 0, 0, kWidth, kHeight, kWhite, textured(stencil));
        q.beginClipContent();
        quad(q, 0, 0, kWidth, kHeight, kRed);
        q.endClip();
        Pixels p = draw(q);
        // The picture is stretched over the whole surface, so each sample falls on one texel: left
        // on the 100, right on the 200.
        EXPECT_EQ(p.at(kLeft, kTop), c.left ? kRed : kBlack);
        EXPECT_EQ(p.at(kRight, kBottom), c.right ? kRed : kBlack);
        expectStencilClean();
    }
}

// Runs each SurfaceTest on both surfaces, and names the runs Target and Window instead of
// numbering them.
INSTANTIATE_TEST_SUITE_P(Surfaces, SurfaceTest, ::testing::Values(Surface::Target, Surface::Window),
                         [](const auto& info) {
                             return info.param == Surface::Target ? "Target" : "Window";
                         });

TEST_F(GlRendererTest, ProgramsTakeTheirUniformsByName) {
    // Uses the varyings of the default vertex shader, so their names and types have to agree with
    // it or the program will not link.
    const char* tint = R"(precision mediump float;
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_tint;
void main() {
    gl_FragColor = u_tint * v_color * texture2D(u_texture, v_texCoord);
}
)";
    std::string error;
    vx::ProgramHandle program = gl->createProgram(vx::defaultVertexShader(), tint, &error);
    ASSERT_NE(program, 0u) << error;
    // Two materials with different values in one list; a name the shader lacks is passed over.
    const std::vector<vx::Uniform> green = {{"u_missing", 1, {1, 0, 0, 0}}, {"u_tint", 4, {0, 1, 0, 1}}};
    const std::vector<vx::Uniform> blue = {{"u_tint", 4, {0, 0, 1, 1}}};
    // A material only points at its uniforms, so both vectors must live until the list has been
    // rendered.
    vx::Material a;
    a.program = program;
    a.uniforms = &green;
    // Same program, other values: the renderer has to set u_tint again between the two quads,
    // although the program does not change.
    vx::Material b = a;
    b.uniforms = &blue;
    TargetHandle target = makeTarget(4, 1);
    RenderQueue q;
    quad(q, 0, 0, 2, 1, kWhite, a);
    quad(q, 2, 0, 4, 1, kWhite, b);
    render(q, target, 4, 1);
    Pixels p = readBack(*gl, target, 4, 1);
    // White times the tint leaves the tint itself, so each half shows the value its own material
    // carried.
    EXPECT_EQ(p.at(0, 0), kGreen) << str(p.at(0, 0));
    EXPECT_EQ(p.at(3, 0), kBlue) << str(p.at(3, 0));
    gl->destroyProgram(program);
}

TEST_F(GlRendererTest, BrokenProgramsAreRefusedWithTheReason) {
    const std::string vs = vx::defaultVertexShader();
    const std::string fs = vx::defaultFragmentShader();
    struct Case {
        const char* name;
        std::string vertex, fragment;
        const char* says;
    };
    // Each case after the first breaks one thing and leaves the other shader good, so the reason
    // must name the right stage. In the last one both shaders compile by themselves, and only
    // linking finds that v_color is a vec4 on one side and a vec3 on the other.
    const Case cases[] = {
        {"empty", "", "", "empty"},
        {"vertex does not compile", "void main() { gl_Position = nothing; }", fs, "vertex"},
        {"fragment does not compile", vs, "void main() { gl_FragColor = nothing; }", "fragment"},
        {"varyings disagree", vs,
         "precision mediump float; varying vec3 v_color; void main() { gl_FragColor = vec4(v_color, 1.0); }",
         "link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // A refused program gives handle 0, and the reason comes back through the last argument.
        EXPECT_EQ(gl->createProgram(c.vertex, c.fragment, &error), 0u);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST_F(GlRendererTest, LargeTargetDrawsToItsCorners) {
    constexpr int kSide = 2816;
    // Not every driver has textures this large, so the test steps aside where the target could not
    // be made.
    if (gl->maxTextureSize() < kSide) GTEST_SKIP() << "textures up to " << gl->maxTextureSize() << " only";
    TargetHandle target = makeTarget(kSide, kSide);
    RenderQueue q;
    // Small marks in two opposite corners show that the whole side is drawn and read; a viewport
    // held to a smaller size would lose the one at the top right.
    quad(q, kSide - 10, kSide - 10, kSide, kSide, kRed);  // top-right, y up
    quad(q, 0, 0, 10, 10, kGreen);                        // bottom-left
    render(q, target, kSide, kSide);
    Pixels p = readBack(*gl, target, kSide, kSide);
    EXPECT_EQ(p.at(kSide - 5, 5), kRed);
    EXPECT_EQ(p.at(5, kSide - 5), kGreen);
    EXPECT_EQ(p.at(kSide / 2, kSide / 2), kBlack);
}

// One command whose indices reach far apart in the vertex list: with 16-bit indices it is drawn in
// batches that each count from their own first vertex.
class IndexWidthTest : public GlRendererTest, public ::testing::WithParamInterface<bool> {};

TEST_P(IndexWidthTest, DrawsACommandSpanningMoreThan65536Vertices) {
    // Switches the renderer to 16-bit indices for one of the two runs; the expected pixels are the
    // same in both.
    gl->forceShortIndices(GetParam());
    DrawList l;
    auto addQuad = [&](float x0, float x1, Color4B c) {
        // The next free place in the vertex list. The quad's six indices count from it and form
        // two triangles that share an edge.
        auto b = static_cast<uint32_t>(l.vertices.size());
        l.vertices.push_back({x0, 1, 0, 0, c});
        l.vertices.push_back({x0, 0, 0, 1, c});
        l.vertices.push_back({x1, 1, 1, 0, c});
        l.vertices.push_back({x1, 0, 1, 1, c});
        l.indices.insert(l.indices.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
    };
    addQuad(0, 2, kRed);
    // Puts 70000 vertices that no index uses between the two quads. The green quad then starts at
    // 70004, which would wrap to 4468 in 16 bits and hit the padding, so without batches the right
    // half would stay black.
    l.vertices.resize(l.vertices.size() + 70000, vx::Vertex{0, 0, 0, 0, kBlack});
    addQuad(2, 4, kGreen);
    DrawCommand cmd;
    // A single command covers all twelve indices, so the renderer itself has to split it.
    cmd.count = static_cast<uint32_t>(l.indices.size());
    l.commands.push_back(cmd);
    TargetHandle target = makeTarget(4, 1);
    gl->render(l, target, {4, 1}, true, kClearBlack);
    Pixels p = readBack(*gl, target, 4, 1);
    EXPECT_EQ(p.at(0, 0), kRed);
    EXPECT_EQ(p.at(3, 0), kGreen);
}

INSTANTIATE_TEST_SUITE_P(Widths, IndexWidthTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Short" : "Int"; });

// Lists no queue would build must neither crash nor spoil what is drawn next.
TEST_F(GlRendererTest, MalformedListsAreSurvived) {
    // One valid red triangle; each case then replaces the commands and, if it brings its own, the
    // indices.
    auto base = [] {
        DrawList l;
        l.vertices = {{0, 0, 0, 0, kRed}, {0, 1, 0, 0, kRed}, {1, 0, 0, 0, kRed}};
        l.indices = {0, 1, 2};
        return l;
    };
    auto cmd = [](DrawCommand::Type t, uint32_t first, uint32_t count) {
        DrawCommand c;
        c.type = t;
        c.first = first;
        c.count = count;
        return c;
    };
    using T = DrawCommand::Type;
    struct Case {
        const char* name;
        std::vector<DrawCommand> commands;
        std::vector<uint32_t> indices;  // replaces the base indices when not empty
    };
    // The first two ranges leave the three indices: 1 + 3 ends at 4, and the huge one does not
    // even fit in 32 bits when added up. The third names vertex 3000 of three. The rest break the
    // order of begin, content and end, or let an end name commands that do not exist.
    const Case cases[] = {
        {"range past the indices", {cmd(T::Triangles, 1, 3)}, {}},
        {"huge range", {cmd(T::Triangles, 0xFFFFFFF0u, 0x20u)}, {}},
        {"index past the vertices", {cmd(T::Triangles, 0, 3)}, {0, 1, 3000}},
        {"clip never ended",
         {cmd(T::ClipBegin, 0, 0), cmd(T::Triangles, 0, 3), cmd(T::ClipContent, 0, 0)},
         {}},
        {"clip never given content", {cmd(T::ClipBegin, 0, 0), cmd(T::Triangles, 0, 3)}, {}},
        {"end without a clip", {cmd(T::ClipEnd, 0, 5), cmd(T::Triangles, 0, 3)}, {}},
        {"content without a clip", {cmd(T::ClipContent, 0, 0), cmd(T::Triangles, 0, 3)}, {}},
        {"end naming commands past itself",
         {cmd(T::ClipBegin, 0, 0), cmd(T::Triangles, 0, 3), cmd(T::ClipContent, 0, 0),
          cmd(T::ClipEnd, 1, 100)},
         {}},
    };
    TargetHandle target = makeTarget(2, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList bad = base();
        bad.commands = c.commands;
        if (!c.indices.empty()) bad.indices = c.indices;
        // Drawn straight from the hand-made list, as a RenderQueue would put its own commands in
        // order.
        gl->render(bad, target, {2, 2}, true, kClearBlack);

        // Then a whole-surface clip drawn without clearing must still let everything through.
        RenderQueue q;
        // Needs a stencil at zero. A clip that the bad list left open or half done must have been
        // tidied up by now, or some of the four pixels would keep their old colour.
        q.beginClip(0, 1.0f, false);
        quad(q, 0, 0, 2, 2);
        q.beginClipContent();
        quad(q, 0, 0, 2, 2, kGreen);
        q.endClip();
        render(q, target, 2, 2, false);
        Pixels p = readBack(*gl, target, 2, 2);
        // i % 2 is the column and i / 2 the row, so the loop visits all four pixels.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(p.at(i % 2, i / 2), kGreen) << "pixel " << i;
    }
}

TEST_F(GlRendererTest, UnknownTexturesAndProgramsDrawWithTheDefaults) {
    TargetHandle target = makeTarget(2, 2);
    vx::Material m;
    // Handles the renderer has not given out. Such a material must draw like a plain one, so the
    // vertex colour arrives unchanged instead of the quad going missing.
    m.texture = 987654;
    m.program = 876543;
    RenderQueue q;
    quad(q, 0, 0, 2, 2, kBlue, m);
    render(q, target, 2, 2);
    EXPECT_EQ(readBack(*gl, target, 2, 2).at(0, 0), kBlue);
}

TEST_F(GlRendererTest, RefusesWhatItCannotHold) {
    const int max = gl->maxTextureSize();
    // Handle 0 is the answer to a size of zero, a negative size, one texel more than the driver
    // allows, and a target on an unknown texture.
    EXPECT_EQ(gl->createTexture(0, 4, nullptr, TextureFilter::Nearest), 0u);
    EXPECT_EQ(gl->createTexture(4, -1, nullptr, TextureFilter::Nearest), 0u);
    EXPECT_EQ(gl->createTexture(max + 1, 1, nullptr, TextureFilter::Nearest), 0u);
    EXPECT_EQ(gl->createTarget(123456, 4, 4), 0u);

    TargetHandle target = makeTarget(4, 4);
    std::vector<uint8_t> px;
    // Reading more than the target holds fails as a whole; the part that would fit is not
    // returned.
    EXPECT_FALSE(gl->readPixels(target, 5, 4, px));
    EXPECT_FALSE(gl->readPixels(target, 0, 4, px));
    EXPECT_FALSE(gl->readPixels(555555, 1, 1, px));
    EXPECT_FALSE(gl->readPixels(0, kWidth + 1, kHeight, px));
    gl->destroyTarget(target);
    // A destroyed target is treated like one that was not made, so its old handle reads nothing.
    EXPECT_FALSE(gl->readPixels(target, 1, 1, px));
}

TEST_F(GlRendererTest, TextureUpdatesReplaceTheirRectangleOnly) {
    const uint8_t black[16] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    TextureHandle tex = gl->createTexture(2, 2, black, TextureFilter::Nearest);
    const uint8_t red[4] = {255, 0, 0, 255};
    // The rectangle counts from the top left of the picture, so x = 1, y = 0 is the texel at the
    // top right, unlike drawing, where y points up.
    gl->updateTexture(tex, 1, 0, 1, 1, red);  // top-right texel
    // x = 2 is just past the last column of a texture two wide; the update must be dropped and not
    // wrap round to another texel.
    gl->updateTexture(tex, 2, 0, 1, 1, red);  // outside: ignored
    TargetHandle target = makeTarget(2, 2);
    RenderQueue q;
    quad(q, 0, 0, 2, 2, kWhite, textured(tex));
    render(q, target, 2, 2);
    Pixels p = readBack(*gl, target, 2, 2);
    // The changed texel is red, and its neighbours to the left and below keep their black.
    EXPECT_EQ(p.at(1, 0), kRed);
    EXPECT_EQ(p.at(0, 0), kBlack);
    EXPECT_EQ(p.at(1, 1), kBlack);
}

}  // namespace
