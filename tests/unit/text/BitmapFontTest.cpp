/*
 * Feeds .fnt descriptions first to the bare parser, then to the font loader, and checks what is
 * kept, dropped and reported. The FntParse tests pass strings straight to parseFntText and touch
 * no files: a bad glyph line costs that glyph and adds a problem, while a missing page makes the
 * whole result fail. The BitmapFontLoad tests write a page image into m_dir before loading,
 * because texture coordinates and the final bounds check come from the real image. Loads through
 * getOrLoad share a cache keyed by path, which must stay empty after failures.
 */
#include <gtest/gtest.h>

#include "TextFixtures.h"
#include "text/BitmapFont.h"

namespace {

using vx::parseFntText;
using vxtest::TextTest;

const std::string kHead =
    "info face=\"Tiny Face\" size=-16\n"
    "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n"
    "page id=0 file=\"page.png\"\n";
const std::string kTwoChars =
    "char id=65 x=0 y=0 width=8 height=12 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n"
    "char id=86 x=8 y=0 width=8 height=12 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n";

// The counts are checked for failed parses too: "no common line" is not ok, yet both its chars
// must be in the result.
struct ParseCase {
    const char* name;
    std::string text;
    bool ok;
    size_t chars;
    size_t kernings;
    // Matched as a substring, so a row may give the full message with its line number or only the
    // telling part.
    const char* problem;  // a problem that must be reported ("" = none at all)
};

TEST(FntParse, TableOfGoodAndMalformedFiles) {
    // Range rows sit just past a limit: 1114112 is 0x110000, one more than the last Unicode code
    // point, and x=60 with width=8 ends at 68 on a 64-wide page. The 23-digit id overflows any
    // 64-bit integer, so it is reported as a bad number and not as out of range. The garbage row
    // gives its length, 16, because a plain literal would end at its first NUL byte.
    const ParseCase cases[] = {
        {"good", kHead + "chars count=2\n" + kTwoChars + "kernings count=1\nkerning first=65 second=86 amount=-2\n",
         true, 2, 1, ""},
        {"crlf and byte order mark", "\xEF\xBB\xBF" "common lineHeight=20 base=16 pages=1\r\npage id=0 file=\"p.png\"\r\n"
         "char id=65 x=0 y=0 width=8 height=12\r\n", true, 1, 0, ""},
        {"no common line", "page id=0 file=\"page.png\"\n" + kTwoChars, false, 2, 0, ""},
        {"line height 0", "common lineHeight=0 base=0\npage id=0 file=\"page.png\"\n", false, 0, 0,
         "t.fnt:1: 'lineHeight' = 0 is outside 1..4096"},
        {"no page line", "common lineHeight=20 base=16\n" + kTwoChars, false, 0, 0, "not declared"},
        {"bad number", kHead + "char id=66 x=abc y=0 width=8 height=12\n" + kTwoChars, true, 2, 0,
         "t.fnt:4: bad number for 'x' (\"abc\")"},
        {"number with trailing junk", kHead + "char id=66 x=0 y=0 width=8px height=12\n", true, 0, 0,
         "bad number for 'width'"},
        {"glyph outside its page", kHead + "char id=66 x=60 y=0 width=8 height=12\n" + kTwoChars, true, 2, 0,
         "t.fnt:4: glyph 66 lies outside its 64x64 page"},
        {"truncated line", kHead + kTwoChars + "char id=67 x=0 y", true, 2, 0, "t.fnt:6: expected key=value at 'y'"},
        {"unterminated quote", "common lineHeight=20\npage id=0 file=\"page.png\n", false, 0, 0,
         "unterminated quote in 'file'"},
        {"missing required key", kHead + "char id=67 x=0 y=0 height=12\n", true, 0, 0, "missing 'width'"},
        {"huge counts are ignored", kHead + "chars count=99999999999999\n" + kTwoChars + "kernings count=4294967296\n",
         true, 2, 0, ""},
        {"huge id", kHead + "char id=99999999999999999999999 x=0 y=0 width=1 height=1\n", true, 0, 0,
         "bad number for 'id'"},
        {"id beyond unicode", kHead + "char id=1114112 x=0 y=0 width=1 height=1\n", true, 0, 0, "outside 0..1114111"},
        {"negative size", kHead + "char id=67 x=0 y=0 width=-5 height=12\n", true, 0, 0, "'width' = -5 is outside"},
        {"huge page side", "common lineHeight=20 scaleW=100000 scaleH=64\npage id=0 file=\"p.png\"\n", false, 0, 0,
         "'scaleW' = 100000 is outside"},
        {"duplicate id keeps the first", kHead + kTwoChars + "char id=65 x=30 y=30 width=8 height=12\n", true, 2, 0,
         "t.fnt:6: glyph 65 defined twice"},
        {"kerning for an unknown glyph", kHead + kTwoChars + "kerning first=65 second=90 amount=-1\n", true, 2, 0,
         "names a glyph the font does not have"},
        {"glyph on an undeclared page", kHead + "char id=67 x=0 y=0 width=1 height=1 page=3\n", true, 0, 0,
         "on page 3, which is not declared"},
        {"page beyond the declared count", kHead + "page id=1 file=\"two.png\"\n", true, 0, 0,
         "beyond the 1 pages declared"},
        {"page above the folder", "common lineHeight=20\npage id=0 file=\"../secret.png\"\n", false, 0, 0,
         "must be a path inside the font's folder"},
        {"absolute page path", "common lineHeight=20\npage id=0 file=\"/etc/page.png\"\n", false, 0, 0,
         "must be a path inside the font's folder"},
        {"empty file", "", false, 0, 0, ""},
        {"value without a key", kHead + "char =5 id=1\n", true, 0, 0, "t.fnt:4: value without a key"},
        {"binary garbage", std::string("\0\xFF=\"\n=\n\"char \0=\"", 16), false, 0, 0, "unterminated quote"},
    };
    // The checks in this loop are EXPECTs, so one failing row does not hide the rows after it;
    // c.name tells them apart.
    for (const auto& c : cases) {
        auto r = parseFntText(c.text, "t.fnt");
        EXPECT_EQ(r.ok(), c.ok) << c.name << ": " << r.error;
        EXPECT_EQ(r.font.chars.size(), c.chars) << c.name;
        EXPECT_EQ(r.font.kernings.size(), c.kernings) << c.name;
        // With no expected text, a good file must have an empty problem list. A failed one is not
        // checked further here, since its reason may be in r.error.
        if (*c.problem == '\0') {
            if (c.ok) {
                EXPECT_TRUE(r.problems.empty()) << c.name << ": " << (r.problems.empty() ? "" : r.problems[0]);
            }
        } else {
            bool found = false;
            // The wanted text may be in any entry, as one file can raise several problems.
            for (const auto& p : r.problems) found = found || p.find(c.problem) != std::string::npos;
            EXPECT_TRUE(found) << c.name << ": no problem mentions \"" << c.problem << "\"";
        }
    }
}

TEST(FntParse, ReadsTheValues) {
    auto r = parseFntText(kHead + kTwoChars + "kerning first=65 second=86 amount=-2\n", "t.fnt");
    // Stops here on failure, because the lines below index into the parsed lists.
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.font.face, "Tiny Face");
    // The file says size=-16; the parser keeps the magnitude.
    EXPECT_EQ(r.font.size, 16);
    EXPECT_EQ(r.font.lineHeight, 20);
    EXPECT_EQ(r.font.base, 16);
    ASSERT_EQ(r.font.pageFiles.size(), 1u);
    EXPECT_EQ(r.font.pageFiles[0], "page.png");
    // Characters stay in file order, so index 1 is the second char line, id 86.
    const vx::FntChar& v = r.font.chars[1];
    EXPECT_EQ(v.id, 86u);
    EXPECT_EQ(v.x, 8);
    EXPECT_EQ(v.xoffset, 1);
    EXPECT_EQ(v.yoffset, 2);
    EXPECT_EQ(v.xadvance, 10);
    EXPECT_EQ(r.font.kernings[0].amount, -2);
    // The first of two glyphs with one id wins.
    auto dup = parseFntText(kHead + kTwoChars + "char id=65 x=30 y=30 width=8 height=12\n", "t.fnt");
    // The second definition has x=30, so 0 shows that it did not overwrite the first.
    EXPECT_EQ(dup.font.chars[0].x, 0);
}

// Adds nothing to TextTest; it only gives the loader tests their own suite name.
class BitmapFontLoad : public TextTest {};

TEST_F(BitmapFontLoad, GlyphsMapOntoThePage) {
    // The sides differ on purpose for the test: dividing u by the height or v by the width would
    // give wrong results below.
    vxtest::writeWhitePng(m_dir / "page.png", 64, 32);
    std::string error;
    // The description has no scaleW or scaleH, so the page size can come only from the image. The
    // page name is looked up in the folder passed as the third argument.
    vx::BitmapFont* f = vx::BitmapFont::createWithText(
        "common lineHeight=20 base=16 pages=1\npage id=0 file=\"page.png\"\n" + kTwoChars +
            "char id=32 x=0 y=0 width=0 height=0 xadvance=7\nkerning first=65 second=86 amount=-2\n",
        "t.fnt", m_dir.string(), &error);
    ASSERT_NE(f, nullptr) << error;
    EXPECT_FLOAT_EQ(f->lineHeight(), 20);
    EXPECT_FLOAT_EQ(f->baseline(), 16);
    ASSERT_EQ(f->textures().size(), 1u);
    const vx::Glyph* v = f->glyph(U'V');
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->texture, f->textures()[0]);
    // 'V' starts at x=8 and is 8 wide on a 64-wide page, so u runs from 0.125 to 0.25. Its height
    // of 12 on a 32-high page gives v1 = 0.375.
    EXPECT_FLOAT_EQ(v->u0, 8.f / 64);
    EXPECT_FLOAT_EQ(v->u1, 16.f / 64);
    EXPECT_FLOAT_EQ(v->v0, 0);
    EXPECT_FLOAT_EQ(v->v1, 12.f / 32);
    // A glyph of zero size still exists and advances the pen; only its texture is null. A
    // character the font lacks, like 'Z' below, gives a null glyph instead.
    const vx::Glyph* space = f->glyph(U' ');
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->texture, nullptr);  // nothing to draw
    EXPECT_FLOAT_EQ(space->xAdvance, 7);
    EXPECT_EQ(f->glyph(U'Z'), nullptr);
    EXPECT_FLOAT_EQ(f->kerning(U'A', U'V'), -2);
    // Kerning depends on order: only A then V is declared, and an undeclared pair gives 0.
    EXPECT_FLOAT_EQ(f->kerning(U'V', U'A'), 0);
}

TEST_F(BitmapFontLoad, GlyphBeyondTheLoadedImageIsDropped) {
    // The description claims a 128-wide page; the image is only 64 wide.
    vxtest::writeWhitePng(m_dir / "page.png", 64, 64);
    // Glyph 66 ends at x=108, inside the claimed 128, so the parser has no reason to drop it. Only
    // the comparison with the 64-wide image can.
    vx::BitmapFont* f = vx::BitmapFont::createWithText(
        "common lineHeight=20 scaleW=128 scaleH=64\npage id=0 file=\"page.png\"\n"
        "char id=65 x=0 y=0 width=8 height=8\nchar id=66 x=100 y=0 width=8 height=8\n",
        "t.fnt", m_dir.string());
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->glyph(U'A'), nullptr);
    EXPECT_EQ(f->glyph(U'B'), nullptr);
    // back() on an empty vector is undefined, so this must stop the test.
    ASSERT_FALSE(f->problems().empty());
    EXPECT_NE(f->problems().back().find("outside its 64x64 page image"), std::string::npos);
}

TEST_F(BitmapFontLoad, FontWithoutALoadablePageFails) {
    std::string error;
    EXPECT_EQ(vx::BitmapFont::createWithText("common lineHeight=20\npage id=0 file=\"nothere.png\"\n" + kTwoChars,
                                             "t.fnt", m_dir.string(), &error),
              nullptr);
    // The error carries both the summary and the name of the page that failed.
    EXPECT_NE(error.find("t.fnt: no glyph page could be loaded"), std::string::npos) << error;
    EXPECT_NE(error.find("nothere.png"), std::string::npos) << error;

    // The same from a file: a fixture whose page is missing, and a file that does not exist.
    EXPECT_EQ(vx::BitmapFont::getOrLoad(VANTOR_TEST_DATA_DIR "/text/missing_page.fnt"), nullptr);
    EXPECT_EQ(vx::BitmapFont::getOrLoad(path("absent.fnt")), nullptr);
    // None of the three failed loads may leave an entry behind.
    EXPECT_EQ(vx::BitmapFont::cacheSize(), 0u);
}

TEST_F(BitmapFontLoad, CachedByPath) {
    vx::BitmapFont* a = vx::BitmapFont::getOrLoad(monoPath());
    ASSERT_NE(a, nullptr);
    // The same pointer, not just an equal font, shows that the second call did not load again.
    EXPECT_EQ(vx::BitmapFont::getOrLoad(monoPath()), a);
    EXPECT_EQ(a->path(), monoPath());
    EXPECT_TRUE(a->problems().empty());
    // The page is loaded relative to the .fnt and shared through the texture cache.
    EXPECT_NE(vx::TextureCache::instance().get(path("mono.png")), nullptr);
}

}  // namespace
