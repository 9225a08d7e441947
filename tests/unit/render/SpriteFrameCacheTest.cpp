/*
 * Each test writes PNG and plist files into a scratch folder, or builds the plist text in memory,
 * loads it through the shared frame cache, then looks up frames by name and checks the counts.
 * Rejected input is judged by its return value together with the text captured from stderr. The
 * removal tests also look at the texture cache and the live object count, because a frame holds
 * its texture and a sprite holds its frame. Absolute frame and sheet counts assume that a test
 * starts with an empty cache.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "render/Sprite.h"
#include "render/SpriteFrameCache.h"

namespace {

using vxtest::drawListOf;
using vxtest::ScratchDir;

std::string plistText(const std::string& texture, const std::string& frames, const std::string& size = "{64,64}") {
    return "<plist version=\"1.0\"><dict>\n<key>frames</key><dict>\n" + frames +
           "</dict>\n<key>metadata</key><dict><key>textureFileName</key><string>" + texture +
           "</string><key>size</key><string>" + size + "</string></dict></dict></plist>\n";
}

// One entry takes one line, which lets a test predict the line number in an error message. It
// gives just the rectangle: no offset, rotation or source size.
std::string frame(const std::string& name, const std::string& rect) {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string></dict>\n";
}

class FrameCache : public vxtest::EngineTest {
protected:
    vx::SpriteFrameCache& cache() { return vx::SpriteFrameCache::instance(); }
};

TEST_F(FrameCache, LoadsASheetWithItsTextureBesideIt) {
    ScratchDir dir("cache_load");
    dir.writePng("res/sheet.png", 64, 64);
    std::string plist = dir.write("res/sheet.plist", plistText("sheet.png", frame("a.png", "{{0,0},{16,16}}") +
                                                                   frame("b.png", "{{16,0},{8,32}}")));
    ASSERT_TRUE(cache().addSpriteFramesWithFile(plist));
    EXPECT_TRUE(cache().isLoaded(plist));
    EXPECT_EQ(cache().frameCount(), 2u);
    // The pointer is borrowed from the cache and is compared again after the second load below.
    vx::SpriteFrame* b = cache().getSpriteFrameByName("b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getName(), "b.png");
    EXPECT_EQ(b->getRect(), vx::Rect(16, 0, 8, 32));
    // The entry states no source size, so the original size falls back to the rectangle's 8x32.
    EXPECT_EQ(b->getOriginalSize(), vx::Size(8, 32));
    // The plist names plain "sheet.png", yet the texture is found under the full path in res, so
    // the name was resolved against the plist's folder.
    EXPECT_EQ(b->getTexture(), vx::TextureCache::instance().get(dir.path("res/sheet.png")));
    EXPECT_EQ(cache().getSpriteFrameByName("c.png"), nullptr);

    // A second add of the same file changes nothing.
    ASSERT_TRUE(cache().addSpriteFramesWithFile(plist));
    // The same pointer means the frame was not rebuilt, so holders of the old frame and the cache
    // still agree.
    EXPECT_EQ(cache().getSpriteFrameByName("b.png"), b);
    EXPECT_EQ(cache().sheetCount(), 1u);
}

TEST_F(FrameCache, RefusesSheetsWhoseFileOrTextureIsUnusable) {
    ScratchDir dir("cache_refuse");
    dir.writePng("ok.png", 64, 64);
    // This file exists but cannot be decoded, which separates a failed decode from a missing file.
    dir.write("broken.png", "not a picture");
    struct Case {
        const char* what;
        std::string file;
        const char* message;
    };
    // The files are written while this list is built, before the first load. The truncated one
    // keeps 60 characters: 52 of header, then 8 that end inside the first frame's key.
    const std::vector<Case> cases = {
        {"missing file", dir.path("absent.plist"), "cannot read the file"},
        {"missing texture", dir.write("a.plist", plistText("nothing.png", frame("a.png", "{{0,0},{4,4}}"))),
         "cannot load its texture"},
        {"texture not a picture", dir.write("b.plist", plistText("broken.png", frame("a.png", "{{0,0},{4,4}}"))),
         "cannot load its texture"},
        {"no texture named", dir.write("c.plist", "<plist><dict><key>frames</key><dict>" +
                                                      frame("a.png", "{{0,0},{4,4}}") + "</dict></dict></plist>"),
         "names no textureFileName"},
        {"truncated", dir.write("d.plist", plistText("ok.png", frame("a.png", "{{0,0},{4,4}}")).substr(0, 60)),
         "unexpected end"},
        // A real picture one folder up, and one named by its full path: neither may be reached.
        {"texture above the folder", dir.write("sub/e.plist", plistText("../ok.png", frame("a.png", "{{0,0},{4,4}}"))),
         "must be a path inside the sheet's folder"},
        {"texture by absolute path", dir.write("f.plist", plistText(dir.path("ok.png"), frame("a.png", "{{0,0},{4,4}}"))),
         "must be a path inside the sheet's folder"},
    };
    for (const auto& c : cases) {
        // Capturing afresh for each case keeps one case's message from satisfying the next. The
        // message has to carry both the plist path and the reason.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(cache().addSpriteFramesWithFile(c.file)) << c.what;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.file), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
        EXPECT_FALSE(cache().isLoaded(c.file)) << c.what;
    }
    // Checked once after the loop, this shows that no refused sheet left a frame behind, even
    // though most of them contain a well-formed entry.
    EXPECT_EQ(cache().frameCount(), 0u);
}

TEST_F(FrameCache, ReportsAndSkipsBadFrames) {
    ScratchDir dir("cache_bad");
    dir.writePng("s.png", 32, 32);
    std::string plist = dir.write("s.plist", plistText("s.png",
                                                       frame("ok.png", "{{0,0},{32,32}}") +
                                                           frame("garbled.png", "{{0,0},{x,1}}") +
                                                           frame("outside.png", "{{16,16},{17,8}}"),
                                                       "{32,16}"));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(cache().addSpriteFramesWithFile(plist));
    std::string err = testing::internal::GetCapturedStderr();
    // This frame fills the whole 32x32 texture, so touching the edge is allowed, and bounds are
    // taken from the real texture, not from the declared 32x16.
    EXPECT_NE(cache().getSpriteFrameByName("ok.png"), nullptr);
    EXPECT_EQ(cache().getSpriteFrameByName("garbled.png"), nullptr);
    EXPECT_EQ(cache().getSpriteFrameByName("outside.png"), nullptr);
    EXPECT_NE(err.find(plist + ":4: frame 'garbled.png'"), std::string::npos) << err;
    // In x the rectangle ends at 16 + 17 = 33, one pixel past 32; in y it ends at 24 and fits.
    EXPECT_NE(err.find(plist + ":5: frame 'outside.png': rectangle leaves the 32x32 texture"), std::string::npos)
        << err;
    EXPECT_NE(err.find("differs from the texture's 32x32"), std::string::npos) << err;
}

// The newest frame of a name wins; removing the older sheet must not take it away.
TEST_F(FrameCache, ANameLoadedTwiceKeepsTheNewestFrame) {
    ScratchDir dir("cache_twice");
    dir.writePng("one.png", 64, 64);
    dir.writePng("two.png", 64, 64);
    // Both sheets define x.png, at x 0 here and at x 8 in the second, so the origin alone tells
    // which sheet a looked-up frame came from.
    std::string one = dir.write("one.plist", plistText("one.png", frame("x.png", "{{0,0},{4,4}}") +
                                                              frame("only_one.png", "{{4,0},{4,4}}")));
    std::string two = dir.write("two.plist", plistText("two.png", frame("x.png", "{{8,0},{4,4}}")));
    ASSERT_TRUE(cache().addSpriteFramesWithFile(one));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(cache().addSpriteFramesWithFile(two));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("'x.png' is already loaded"), std::string::npos);
    EXPECT_EQ(cache().getSpriteFrameByName("x.png")->getRect().origin.x, 8);

    cache().removeSpriteFramesFromFile(one);
    ASSERT_NE(cache().getSpriteFrameByName("x.png"), nullptr);
    EXPECT_EQ(cache().getSpriteFrameByName("x.png")->getRect().origin.x, 8);
    // The older sheet's removal still takes the name that no other sheet replaced.
    EXPECT_EQ(cache().getSpriteFrameByName("only_one.png"), nullptr);

    cache().removeSpriteFramesFromFile(two);
    EXPECT_EQ(cache().getSpriteFrameByName("x.png"), nullptr);
    EXPECT_EQ(cache().frameCount(), 0u);

    // Twice in one file: the later entry wins.
    std::string dup = dir.write("dup.plist", plistText("one.png", frame("d.png", "{{0,0},{4,4}}") +
                                                              frame("d.png", "{{0,8},{2,2}}")));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(cache().addSpriteFramesWithFile(dup));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(cache().getSpriteFrameByName("d.png")->getRect(), vx::Rect(0, 8, 2, 2));
    cache().removeSpriteFramesFromFile(dup);
    // A name listed twice in one sheet must not leave a leftover entry once that sheet is removed.
    EXPECT_EQ(cache().frameCount(), 0u);
}

// Removing a sheet while a sprite shows one of its frames: the sprite keeps drawing it, and the
// texture lives exactly as long as the sprite holds the frame.
TEST_F(FrameCache, RemovingASheetNeverBreaksASpriteThatShowsIt) {
    ScratchDir dir("cache_refs");
    std::string png = dir.writePng("s.png", 64, 64);
    std::string plist = dir.write("s.plist", plistText("s.png", frame("a.png", "{{0,0},{16,16}}")));
    ASSERT_TRUE(cache().addSpriteFramesWithFile(plist));
    // Draining first clears objects that only the autorelease pool still holds, so they cannot
    // disappear later and upset the live count.
    drain();
    const int64_t before = vx::Ref::liveCount();

    vx::Sprite* sprite = vx::Sprite::createWithSpriteFrameName("a.png");
    ASSERT_NE(sprite, nullptr);
    // Without this reference the drain below would destroy the sprite.
    sprite->retain();
    drain();
    // A borrowed pointer, valid after the removal only because the sprite holds the frame and the
    // frame holds the texture. The handle is copied for the comparison with the draw list.
    vx::Texture* tex = sprite->getTexture();
    const vx::TextureHandle handle = tex->handle();

    cache().removeSpriteFramesFromFile(plist);
    EXPECT_FALSE(cache().isLoaded(plist));
    EXPECT_EQ(cache().getSpriteFrameByName("a.png"), nullptr);
    EXPECT_EQ(vx::TextureCache::instance().get(png), nullptr);  // the cache let go as well
    EXPECT_EQ(tex->getReferenceCount(), 1u);                   // only the frame holds it now

    vx::DrawList list = drawListOf(sprite);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, handle);
    EXPECT_EQ(list.vertices.size(), 4u);

    // Sprite, frame and texture: all three go when the sprite lets go.
    sprite->release();
    // The sprite added one to the count and three objects are now gone: before + 1 - 3 = before -
    // 2.
    EXPECT_EQ(vx::Ref::liveCount(), before - 2);  // the frame and texture were counted in `before`
}

// Two sheets on one texture: removing one keeps the texture cached for the other.
TEST_F(FrameCache, ASharedTextureStaysWhileAnotherSheetUsesIt) {
    ScratchDir dir("cache_shared");
    std::string png = dir.writePng("s.png", 64, 64);
    std::string a = dir.write("a.plist", plistText("s.png", frame("a.png", "{{0,0},{4,4}}")));
    std::string b = dir.write("b.plist", plistText("s.png", frame("b.png", "{{4,0},{4,4}}")));
    ASSERT_TRUE(cache().addSpriteFramesWithFile(a));
    // Both plists name s.png in the same folder, so they resolve to one cached texture.
    ASSERT_TRUE(cache().addSpriteFramesWithFile(b));
    cache().removeSpriteFramesFromFile(a);
    EXPECT_NE(vx::TextureCache::instance().get(png), nullptr);
    cache().removeSpriteFramesFromFile(b);
    EXPECT_EQ(vx::TextureCache::instance().get(png), nullptr);
}

// The caller's texture is used and the name inside the text is not looked up, so ignored.png need
// not exist. The first argument serves as the sheet's key for isLoaded.
TEST_F(FrameCache, SheetsFromMemoryUseTheGivenTexture) {
    vx::Texture* tex = vx::Texture::createWithData(32, 32, nullptr);
    std::string text = plistText("ignored.png", frame("m.png", "{{0,0},{8,8}}") + frame("far.png", "{{30,0},{8,8}}"));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(cache().addSpriteFramesWithData("mem", text.data(), text.size(), tex));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(cache().isLoaded("mem"));
    ASSERT_NE(cache().getSpriteFrameByName("m.png"), nullptr);
    EXPECT_EQ(cache().getSpriteFrameByName("m.png")->getTexture(), tex);
    // This rectangle would end at x 30 + 8 = 38, beyond the 32-pixel texture, so memory sheets get
    // the same bounds check as files.
    EXPECT_EQ(cache().getSpriteFrameByName("far.png"), nullptr);
    // With no texture the load is refused, although the same text was accepted above.
    EXPECT_FALSE(cache().addSpriteFramesWithData("other", text.data(), text.size(), nullptr));
}

}  // namespace
