/*
 * Bakes a TrueType face into .fnt text and a PNG page, loads the pair back as a bitmap font and
 * compares it with the same face rasterised at run time. The path is options() to bakeFont() to a
 * BakeResult, which bakeTo() writes into m_dir for BitmapFont to load. Other tests compare bake
 * results directly or inspect the fonts in the asset folder. SetUp skips all of them when the
 * DejaVu face is not installed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "FontBaker.h"
#include "TextFixtures.h"
#include "text/Label.h"
#include "text/SystemFont.h"
#include "text/Utf8.h"

namespace {

// Used both as the bake source and as the run-time font, so that their metrics can be compared
// exactly.
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontbakeTest : public vxtest::TextTest {
protected:
    void SetUp() override {
        // The base must be set up before the skip, because googletest runs TearDown even for a
        // skipped test.
        TextTest::SetUp();
        if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << kDejaVu << " is not installed";
    }
    fontbake::BakeOptions options() const {
        fontbake::BakeOptions o;
        o.ttfPath = kDejaVu;
        o.pixelSize = 20;
        o.ranges = fontbake::namedRange("latin");
        o.extraChars = vx::decodeUtf8("żя\xE2\x98\x83");  // ż, я and a snowman DejaVu Sans has
        o.extraChars.push_back(0x10FFFD);                   // and one no face has
        // This name goes into the .fnt as its page, so a bake with these options must be written
        // by bakeTo under "small", or the loader will not find the image.
        o.pageFile = "small.png";
        return o;
    }
    // Returns false if either the bake or the PNG write fails; r.error is filled by the bake.
    bool bakeTo(const std::string& name, const fontbake::BakeOptions& o, fontbake::BakeResult& r) {
        if (!fontbake::bakeFont(o, r)) return false;
        vxtest::writeFile(m_dir / (name + ".fnt"), r.fnt);
        return r.page->saveToPng(path(name + ".png"));
    }
};

TEST_F(FontbakeTest, BakedFontLoadsAndMeasuresLikeTheFace) {
    fontbake::BakeResult r;
    ASSERT_TRUE(bakeTo("small", options(), r)) << r.error;
    EXPECT_EQ(r.missing, std::vector<char32_t>{0x10FFFD});
    // 95 from the "latin" range plus the three extra characters the face has. The missing one is
    // not counted.
    EXPECT_EQ(r.glyphs, 95u + 3u);

    vx::BitmapFont* f = vx::BitmapFont::getOrLoad(path("small.fnt"));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->problems().empty()) << f->problems()[0];
    EXPECT_EQ(f->glyphCount(), r.glyphs);
    for (char32_t c : std::u32string(U"Az~żя")) EXPECT_NE(f->glyph(c), nullptr) << static_cast<unsigned>(c);
    EXPECT_EQ(f->glyph(0x10FFFD), nullptr);

    // Each glyph's rectangle on the written page holds its coverage, in white.
    vx::Image page;
    ASSERT_TRUE(page.initWithFile(path("small.png")));
    const vx::Glyph* a = f->glyph(U'A');
    // Turns the texture coordinate back into a pixel. The added 0.5 rounds to nearest: a product
    // of 6.9999 would otherwise be cut to 6.
    int x0 = static_cast<int>(a->u0 * static_cast<float>(page.width()) + 0.5f);
    int y0 = static_cast<int>(a->v0 * static_cast<float>(page.height()) + 0.5f);
    int covered = 0;
    for (int y = 0; y < static_cast<int>(a->height); ++y)
        for (int x = 0; x < static_cast<int>(a->width); ++x) {
            vx::Color4B p = page.pixel(x0 + x, y0 + y);
            // Coverage is in the alpha channel; the comparison adds 1 for each pixel more than
            // half covered. Red must be 255 even where alpha is 0.
            covered += p.a > 128;
            EXPECT_EQ(p.r, 255);
        }
    EXPECT_GT(covered, 20);

    // A label in the baked font is as wide as the same face rasterised at run time, plus the
    // baked kerning.
    vx::SystemFont* live = vx::SystemFont::getOrCreate(kDejaVu, 20);
    // If the fallback chain had picked another face, the widths below would come from two
    // different fonts.
    ASSERT_EQ(live->faceFileFor(U'H'), "DejaVuSans.ttf");
    std::u32string text = U"Hello, World";
    float expect = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        expect += live->glyph(text[i])->xAdvance;
        // A pair needs a previous character, so kerning starts at the second one.
        if (i) expect += f->kerning(text[i - 1], text[i]);
    }
    vx::Label* l = vx::Label::createWithBMFont(path("small.fnt"), "Hello, World");
    ASSERT_NE(l, nullptr);
    EXPECT_FLOAT_EQ(l->getContentSize().width, expect);
    EXPECT_FLOAT_EQ(l->getContentSize().height, live->lineHeight());
}

TEST_F(FontbakeTest, OutputIsDeterministicAndOptionsApply) {
    fontbake::BakeResult a, b;
    ASSERT_TRUE(fontbake::bakeFont(options(), a)) << a.error;
    ASSERT_TRUE(fontbake::bakeFont(options(), b)) << b.error;
    // Both the text and the encoded PNG bytes must match between two separate bakes.
    EXPECT_EQ(a.fnt, b.fnt);
    EXPECT_EQ(a.page->encodePng(), b.page->encodePng());

    auto o = options();
    o.lineGap = 16;
    fontbake::BakeResult gap;
    ASSERT_TRUE(fontbake::bakeFont(o, gap));
    auto base = vx::parseFntText(a.fnt, "a.fnt");
    auto tall = vx::parseFntText(gap.fnt, "gap.fnt");
    // The gap of 16 goes entirely into the line height; the baseline stays put, so the first line
    // does not move.
    EXPECT_EQ(tall.font.lineHeight, base.font.lineHeight + 16);
    EXPECT_EQ(tall.font.base, base.font.base);

    fontbake::BakeResult bad;
    // A path to a PNG is no usable face, so the bake must fail and say so.
    o.ttfPath = path("mono.png");
    EXPECT_FALSE(fontbake::bakeFont(o, bad));
    EXPECT_NE(bad.error.find("cannot open"), std::string::npos) << bad.error;
    EXPECT_TRUE(fontbake::namedRange("klingon").empty());
}

// The fonts the build bakes into the asset folder: each loads cleanly, and "letter" lacks the
// Cyrillic, Polish and Turkish letters that "segoe" carries in its place.
TEST_F(FontbakeTest, ShippedFontsCoverTheirLanguages) {
    const std::string dir = std::string(VANTOR_ASSET_DIR) + "/tolm_fonts/";
    // segoe.fnt alone is taken as the sign that the folder was built; after that, a missing font
    // is a failure and not a skip.
    if (!std::filesystem::exists(dir + "segoe.fnt")) GTEST_SKIP() << "assets not built in " << dir;
    const std::u32string european = U"AzÀÿßñçö€…";
    const std::u32string eastern = U"яЖłŁąęğĞıİşŞ";
    for (const char* name : {"font_extra_extra_small", "font_extra_small", "font_smaller", "font_small",
                             "font_medium", "letter", "segoe"}) {
        vx::BitmapFont* f = vx::BitmapFont::getOrLoad(dir + name + ".fnt");
        ASSERT_NE(f, nullptr) << name;
        EXPECT_TRUE(f->problems().empty()) << name << ": " << f->problems()[0];
        for (char32_t c : european) EXPECT_NE(f->glyph(c), nullptr) << name << " U+" << std::hex << unsigned(c);
        bool isLetter = std::string(name) == "letter";
        // Comparing the two bools checks both directions: "letter" must lack each of these
        // characters and the other fonts must have each one.
        for (char32_t c : eastern)
            EXPECT_EQ(f->glyph(c) != nullptr, !isLetter) << name << " U+" << std::hex << unsigned(c);
    }
}

}  // namespace
