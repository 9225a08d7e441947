// The render check: the demo scene drawn by the real GL renderer on the offscreen driver, written to
// a PNG through the window backend's screenshot, and judged pixel by pixel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "DemoScene.h"
#include "WindowFixture.h"
#include "platform/FileUtils.h"
#include "render/Image.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture.h"
#include "text/BitmapFont.h"

namespace fs = std::filesystem;
using vantor::DemoLayout;

namespace {

class DemoLaunch : public vx::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        vx::Scene* s = vantor::buildDemoScene();
        if (!s) return false;
        vx::Director::getInstance()->runWithScene(s);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

void dropCaches() {
    // Textures belong to one GL context; a new context starts with empty caches.
    vx::SpriteFrameCache::instance().removeAll();
    vx::BitmapFont::clearCache();
    vx::TextureCache::instance().removeAll();
}

class RenderCheck : public ::testing::Test {
protected:
    void SetUp() override {
        vxtest::useHeadlessDrivers();
        vx::Director::destroyInstance();
        dropCaches();
        vx::FileUtils::instance().setAssetRoot(VANTOR_ASSET_DIR);
        shot = fs::path(testing::TempDir()) / ("vx_demo_" + std::to_string(::getpid()) + ".png");
    }
    void TearDown() override {
        vx::Director::destroyInstance();
        dropCaches();
        vx::Application::instance().setDelegate(nullptr);
        std::error_code ec;
        fs::remove(shot, ec);
    }
    // The picture in view points (y up from the bottom).
    vx::Color4B at(float x, float y) const {
        return image.pixel(static_cast<int>(x), image.height() - 1 - static_cast<int>(y));
    }
    int countIn(float x0, float y0, float x1, float y1, bool (*test)(vx::Color4B)) const {
        int n = 0;
        for (float y = y0; y < y1; ++y)
            for (float x = x0; x < x1; ++x) n += test(at(x, y));
        return n;
    }
    fs::path shot;
    vx::Image image;
};

bool isSky(vx::Color4B c) { return c.r == 20 && c.g == 30 && c.b == 60; }
bool isGreen(vx::Color4B c) { return c.g > c.r + 20 && c.g > c.b + 20; }
bool isBlue(vx::Color4B c) { return c.b > c.r + 40 && c.b > c.g; }
bool isWhite(vx::Color4B c) { return c.r > 240 && c.g > 240 && c.b > 240; }
bool isCoin(vx::Color4B c) { return c.r > 180 && c.g > 100 && c.b < 90; }

TEST_F(RenderCheck, DemoSceneDrawsSpritesTextClipsAndATargetPicture) {
    DemoLaunch launch;
    vx::Application::instance().setDelegate(&launch);
    vx::SdlBackend backend;
    vx::BackendOptions o;
    o.width = 1280;
    o.height = 720;
    o.frames = 12;
    o.screenshot = shot.string();
    std::string error;
    // This check exists to run the real renderer: no context is a failure, not a skip.
    ASSERT_TRUE(backend.init(o, &error)) << "no GL context: " << error;
    vxtest::keepGraphicsDriversLoaded();
    ASSERT_EQ(backend.run(launch), 0);
    ASSERT_TRUE(image.initWithFile(shot.string())) << image.error();
    ASSERT_EQ(image.width(), 1280);
    ASSERT_EQ(image.height(), 720);

    // Sheet sprites at scale 2 with nearest filtering: whole tiles of their colour.
    EXPECT_EQ(countIn(4, 4, 60, 60, isGreen), 56 * 56);       // grass at (0, 0)
    EXPECT_EQ(countIn(132, 4, 188, 60, isBlue), 56 * 56);     // water at (2, 0)
    EXPECT_TRUE(isSky(at(300, 200)));

    // The clip shows water inside the disc only.
    const float cx = DemoLayout::kClipX, cy = DemoLayout::kClipY, r = DemoLayout::kClipRadius;
    EXPECT_TRUE(isBlue(at(cx, cy)));
    EXPECT_TRUE(isBlue(at(cx + r * 0.6f, cy)));
    EXPECT_TRUE(isSky(at(cx + r + 8, cy)));      // the water sprite reaches here, the disc does not
    EXPECT_TRUE(isSky(at(cx, cy - r - 8)));
    EXPECT_TRUE(isSky(at(cx + r * 0.9f, cy + r * 0.9f)));  // inside the square, outside the round

    // The target picture: red in its lower-left quarter, transparent elsewhere, upright.
    const float px = DemoLayout::kPictureX, py = DemoLayout::kPictureY;
    EXPECT_EQ(at(px + 32, py + 32), (vx::Color4B{220, 40, 40, 255}));
    EXPECT_TRUE(isSky(at(px + 96, py + 96)));
    EXPECT_TRUE(isSky(at(px + 32, py + 96)));  // above the red: the picture is not upside down

    // The bitmap label: white glyph pixels over its panel, none outside it.
    const float tx = DemoLayout::kTitleX, ty = DemoLayout::kTitleY;
    EXPECT_GT(countIn(tx - 200, ty - 30, tx + 200, ty + 30, isWhite), 1500);
    EXPECT_EQ(countIn(tx - 200, ty - 120, tx + 200, ty - 60, isWhite), 0);

    // The animated coin is drawn somewhere around its place.
    EXPECT_GT(countIn(330, 50, 390, 110, isCoin), 50);
}

// A sheet's texture is on the GPU when its loading step returns, so that its first draw uploads
// nothing: read back through a framebuffer before any draw, it holds the sheet's picture.
TEST_F(RenderCheck, ASheetTextureIsResidentBeforeItsFirstDraw) {
    vx::SdlBackend backend;
    vx::BackendOptions o;
    o.width = 64;
    o.height = 48;
    std::string error;
    ASSERT_TRUE(backend.init(o, &error)) << "no GL context: " << error;
    vxtest::keepGraphicsDriversLoaded();
    vx::GlRenderer& gl = *backend.renderer();

    ASSERT_TRUE(vx::SpriteFrameCache::instance().addSpriteFramesWithFile("tolm_res/demo0.plist"));
    vx::Texture* texture = vx::TextureCache::instance().get("tolm_res/demo0.png");
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(image.initWithFile("tolm_res/demo0.png")) << image.error();
    ASSERT_EQ(texture->width(), image.width());
    ASSERT_EQ(texture->height(), image.height());
    EXPECT_EQ(gl.stats().drawCalls, 0u);

    vx::TargetHandle target = gl.createTarget(texture->handle(), texture->width(), texture->height());
    ASSERT_NE(target, 0u);
    std::vector<uint8_t> held;
    ASSERT_TRUE(gl.readPixels(target, texture->width(), texture->height(), held));
    gl.destroyTarget(target);
    EXPECT_EQ(gl.stats().drawCalls, 0u);
    ASSERT_EQ(held.size(), image.pixels().size());
    size_t differing = 0;
    for (size_t i = 0; i < held.size(); ++i) differing += held[i] != image.pixels()[i];
    EXPECT_EQ(differing, 0u) << "of " << held.size() << " bytes";
    dropCaches();  // while the context that owns the texture is still there
}

}  // namespace
