/*
 * Checks off-screen drawing through vx::RenderTexture and the building of vx::ShaderProgram
 * objects, mostly against a RecordingRenderer that keeps each draw list instead of drawing it. A
 * target's begin makes a queue current, sprite visits fill it, and end hands the collected list to
 * the renderer in one call and puts the earlier queue back. The tests then read the recorded
 * calls, handles and shader sources. Objects come from create functions and are left to the pool,
 * which the fixture drains between tests.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "render/RenderTexture.h"
#include "render/ShaderProgram.h"
#include "render/Sprite.h"

namespace {

using vxtest::RecordingRenderer;

class RenderTarget : public vxtest::EngineTest {};

TEST_F(RenderTarget, DrawsTheVisitsBetweenBeginAndEndWhenEndReturns) {
    RecordingRenderer rec;
    vx::RenderTexture* rt = vx::RenderTexture::create(64, 32);
    ASSERT_NE(rt, nullptr);
    vx::Texture* a = vx::Texture::createWithData(4, 4, nullptr);
    vx::Texture* b = vx::Texture::createWithData(4, 4, nullptr);
    vx::Sprite* first = vx::Sprite::createWithTexture(a);
    vx::Sprite* second = vx::Sprite::createWithTexture(b);
    first->setPosition(2, 2);

    rt->beginWithClear(0, 0, 0, 1);
    EXPECT_TRUE(rt->isDrawing());
    first->visit();
    second->visit();
    EXPECT_TRUE(rec.calls.empty());  // nothing is drawn before end
    rt->end();
    EXPECT_EQ(vx::RenderQueue::current(), nullptr);  // the previous queue is back

    ASSERT_EQ(rec.calls.size(), 1u);
    // A copy, not a reference: the second pass below appends to rec.calls, which may move its
    // elements, and this call is still compared after that.
    const RecordingRenderer::RenderCall call = rec.calls[0];
    EXPECT_NE(call.target, 0u);
    EXPECT_EQ(call.viewport.width, 64);
    EXPECT_EQ(call.viewport.height, 32);
    EXPECT_TRUE(call.clear);
    EXPECT_EQ(call.clearColor, vx::Color4F(0, 0, 0, 1));
    // The sprites use different textures, so each gives a command of its own, in the order of the
    // visits.
    ASSERT_EQ(call.list.commands.size(), 2u);
    EXPECT_EQ(call.list.commands[0].texture, a->handle());
    EXPECT_EQ(call.list.commands[1].texture, b->handle());
    // Visits without a parent: world points are target pixels.
    EXPECT_FLOAT_EQ(call.list.vertices[1].x, 0);
    EXPECT_FLOAT_EQ(call.list.vertices[1].y, 0);

    // A plain begin keeps what is there.
    rt->begin();
    second->visit();
    rt->end();
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_FALSE(rec.calls[1].clear);
    EXPECT_EQ(rec.calls[1].target, call.target);
}

TEST_F(RenderTarget, ReadsBackAnImageOfItsSizeOwnedByTheCaller) {
    vx::RenderTexture* rt = vx::RenderTexture::create(48, 20);
    ASSERT_NE(rt, nullptr);
    rt->beginWithClear(1, 1, 1, 1);
    rt->end();
    vx::Image* img = rt->newImage();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width(), 48);
    EXPECT_EQ(img->height(), 20);
    // Four bytes per pixel: 48 * 20 * 4 = 3840.
    EXPECT_EQ(img->pixels().size(), 48u * 20u * 4u);
    // One reference and no pending autorelease mean that the caller holds the only claim and must
    // release the image, as is done below.
    EXPECT_EQ(img->getReferenceCount(), 1u);
    EXPECT_EQ(img->pendingAutoreleases(), 0u);
    // The picture becomes a texture of its own, shown by a re-initialised sprite.
    vx::Texture* pic = vx::Texture::createWithImage(*img);
    // The image is let go before the texture is used, so the size checked at the end has to come
    // from the texture alone.
    img->release();
    ASSERT_NE(pic, nullptr);
    vx::Sprite* s = vx::Sprite::create();
    ASSERT_TRUE(s->initWithTexture(pic));
    EXPECT_EQ(s->getContentSize(), vx::Size(48, 20));
}

TEST_F(RenderTarget, ItsSpriteShowsTheTextureUpright) {
    vx::RenderTexture* rt = vx::RenderTexture::create(30, 10);
    ASSERT_NE(rt, nullptr);
    vx::Sprite* s = rt->getSprite();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), rt->getTexture());
    EXPECT_EQ(s->getParent(), rt);
    EXPECT_EQ(rt->getContentSize(), vx::Size(30, 10));
    EXPECT_EQ(s->quadUVs()[0], vx::Vec2(0, 0));  // top-left corner shows the top row
    // Corners run top-left, bottom-left, top-right, bottom-right, so index 3 is the opposite end
    // of the picture from index 0.
    EXPECT_EQ(s->quadUVs()[3], vx::Vec2(1, 1));
    vx::DrawList list = vxtest::drawListOf(rt);
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(list.vertices[0].x, 0);
    // World y points up, so the top-left corner of a target 10 high, placed at the origin, is at y
    // 10 while its texture row is 0.
    EXPECT_FLOAT_EQ(list.vertices[0].y, 10);
}

TEST_F(RenderTarget, SizesAndMisuse) {
    RecordingRenderer rec;
    // Set before the first create, which compares each side with it. The limit itself is allowed:
    // 2816 passes and 2817 is refused.
    rec.maxSize = 2816;
    vx::RenderTexture* full = vx::RenderTexture::create(2816, 2816);  // a whole map picture
    ASSERT_NE(full, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(vx::RenderTexture::create(2817, 16), nullptr);
    EXPECT_EQ(vx::RenderTexture::create(0, 16), nullptr);
    EXPECT_EQ(vx::RenderTexture::create(16, -1), nullptr);
    full->end();  // end without begin
    // The stray end above draws nothing and the second begin is turned down without starting
    // another pass, so the one end that follows closes the target and leaves exactly one render
    // call.
    full->begin();
    full->begin();  // twice
    full->end();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("2817x16 refused (limit 2816)"), std::string::npos) << err;
    EXPECT_NE(err.find("end without begin"), std::string::npos) << err;
    EXPECT_NE(err.find("already drawing"), std::string::npos) << err;
    EXPECT_EQ(vx::RenderQueue::current(), nullptr);
    EXPECT_EQ(rec.calls.size(), 1u);
}

TEST_F(RenderTarget, TargetsNest) {
    RecordingRenderer rec;
    vx::RenderTexture* outer = vx::RenderTexture::create(16, 16);
    vx::RenderTexture* inner = vx::RenderTexture::create(8, 8);
    vx::Sprite* s = vx::Sprite::createWithTexture(vx::Texture::createWithData(2, 2, nullptr));
    outer->begin();
    inner->begin();
    s->visit();
    // The inner target ends first, so its call is recorded first. The sprite was visited while the
    // inner queue was current, so the outer pass is still rendered, but with an empty list.
    inner->end();
    EXPECT_NE(vx::RenderQueue::current(), nullptr);  // the outer target's
    outer->end();
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[0].viewport.width, 8);
    EXPECT_EQ(rec.calls[0].list.commands.size(), 1u);
    EXPECT_EQ(rec.calls[1].viewport.width, 16);
    EXPECT_TRUE(rec.calls[1].list.commands.empty());
}

class Shaders : public vxtest::EngineTest {};

TEST_F(Shaders, ProgramsFromSourcesAndFiles) {
    RecordingRenderer rec;
    std::string err;
    vx::ShaderProgram* p = vx::ShaderProgram::createWithSources("vs", "fs", &err);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->handle(), 0u);
    EXPECT_FALSE(p->isDefault());

    testing::internal::CaptureStderr();
    EXPECT_EQ(vx::ShaderProgram::createWithSources("", "fs", &err), nullptr);
    EXPECT_EQ(err, "empty shader source");

    vxtest::ScratchDir dir("shader");
    std::string fsh = dir.write("flash.fsh", "void main() {}\n");
    // An empty vertex path selects the built-in vertex shader; only the fragment source is read
    // from disk.
    vx::ShaderProgram* fromFile = vx::ShaderProgram::createWithFiles("", fsh, &err);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(rec.lastVertexSource, vx::defaultVertexShader());
    EXPECT_EQ(rec.lastFragmentSource, "void main() {}\n");
    EXPECT_EQ(vx::ShaderProgram::createWithFiles("", dir.path("absent.fsh"), &err), nullptr);
    EXPECT_NE(err.find("absent.fsh"), std::string::npos) << err;
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("absent.fsh"), std::string::npos) << log;

    // Kept by value because p may not be touched after its last release.
    const vx::ProgramHandle h = p->handle();
    // The extra reference carries p over the drain, which takes away the pool's claim. The release
    // then drops the last one and destroys the program. Other programs may go during the drain,
    // which is why only the last destroyed handle is compared.
    p->retain();
    drain();
    p->release();
    ASSERT_FALSE(rec.destroyedPrograms.empty());
    EXPECT_EQ(rec.destroyedPrograms.back(), h);

    vx::ShaderProgram* def = vx::ShaderProgram::getDefault();
    EXPECT_EQ(def->handle(), 0u);
    EXPECT_TRUE(def->isDefault());
    EXPECT_EQ(vx::ShaderProgram::getDefault(), def);
}

TEST_F(Shaders, UniformsKeepTheirPlaceWhenSetAgain) {
    vx::ShaderProgram* p = vx::ShaderProgram::createWithSources("vs", "fs");
    ASSERT_NE(p, nullptr);
    p->setUniform("u_a", 1.0f);
    p->setUniform("u_b", 1.0f, 2.0f, 3.0f, 4.0f);
    // This is the address of the vector itself, not of an element, so it stays comparable even if
    // adding uniforms moves the storage.
    const std::vector<vx::Uniform>* where = &p->uniforms();
    // Setting a known name again rewrites its entry in place: u_a stays at index 0, its count goes
    // from 1 to 2, and the components not given read 0.
    p->setUniform("u_a", 5.0f, 6.0f);
    float five[5] = {1, 2, 3, 4, 5};
    p->setUniform("u_c", five, 5);  // more than four components: refused
    p->setUniform("", 1.0f);
    // Only u_a and u_b remain: the five-component value and the empty name were both turned away
    // without adding an entry.
    ASSERT_EQ(p->uniforms().size(), 2u);
    EXPECT_EQ(&p->uniforms(), where);
    EXPECT_EQ(p->uniforms()[0].name, "u_a");
    EXPECT_EQ(p->uniforms()[0].count, 2);
    EXPECT_FLOAT_EQ(p->uniforms()[0].v[1], 6.0f);
    EXPECT_FLOAT_EQ(p->uniforms()[0].v[2], 0.0f);
    ASSERT_NE(p->findUniform("u_b"), nullptr);
    EXPECT_FLOAT_EQ(p->findUniform("u_b")->v[3], 4.0f);
    EXPECT_EQ(p->findUniform("u_c"), nullptr);
}

}  // namespace
