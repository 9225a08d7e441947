/*
 * Checks fonts rasterised at run time from the faces installed on the machine. A SystemFont picks
 * a face for each code point from a fallback chain, draws the glyph into a page image when glyph()
 * asks for it, and adds pages as they fill; labels then draw from those pages. The fonts and the
 * search folders are reached through static calls, so the fixture restores the default folders
 * after each test. Tests that need a certain face skip when it is absent.
 */
#include <gtest/gtest.h>

#include "TextFixtures.h"
#include "text/Label.h"
#include "text/SystemFont.h"

namespace {

using vx::SystemFont;

class SystemFontTest : public vxtest::TextTest {
protected:
    void TearDown() override {
        // The folders are static state. Without this, tests after the one that points them at
        // m_dir would find no faces.
        SystemFont::setSearchFolders(SystemFont::defaultSearchFolders());
        TextTest::TearDown();
    }
    // The font of the game's family, or a skip when this machine has no face for `cp`.
    SystemFont* fontFor(char32_t cp, float size = 30) {
        SystemFont* f = SystemFont::getOrCreate("Comic Sans MS", size);
        // Returns null instead of skipping, because GTEST_SKIP returns from its function without a
        // value and so works only in a void one. The caller must do the skip.
        if (f->faceFileFor(cp).empty()) return nullptr;
        return f;
    }
};

TEST_F(SystemFontTest, EveryScriptRendersFromItsFace) {
    struct Case {
        char32_t cp;
        const char* face;
    };
    // Latin and Cyrillic share one face, while the ideograph and the Thai letter each need
    // another, so the chain is followed past its first entry.
    const Case cases[] = {
        {U'A', "DejaVuSans.ttf"},
        {U'я', "DejaVuSans.ttf"},
        {U'中', "DroidSansFallbackFull.ttf"},
        {U'ก', "Loma.ttf"},
    };
    for (const auto& c : cases) {
        SystemFont* f = fontFor(c.cp);
        // Ends the whole test at the first missing face; rows before it have been checked, later
        // ones are not.
        if (!f) GTEST_SKIP() << c.face << " is not installed under the system font folders";
        EXPECT_EQ(f->faceFileFor(c.cp), c.face);
        // Ask for the glyph before reading the page, since this call is what places it there.
        const vx::Glyph* g = f->glyph(c.cp);
        ASSERT_NE(g, nullptr) << c.face;
        ASSERT_NE(g->texture, nullptr) << c.face;
        ASSERT_GT(g->width, 0) << c.face;
        ASSERT_GT(g->height, 0) << c.face;
        EXPECT_GT(g->xAdvance, 0) << c.face;
        // The glyph's rectangle on its page holds coverage.
        const vx::Image* page = f->pageImage(static_cast<size_t>(g->page));
        ASSERT_NE(page, nullptr);
        // Adding 0.5 before the cast guards against a float product just below the whole pixel.
        int x0 = static_cast<int>(g->u0 * static_cast<float>(page->width()) + 0.5f);
        int y0 = static_cast<int>(g->v0 * static_cast<float>(page->height()) + 0.5f);
        int covered = 0;
        for (int y = 0; y < static_cast<int>(g->height); ++y)
            for (int x = 0; x < static_cast<int>(g->width); ++x) covered += page->pixel(x0 + x, y0 + y).a > 128;
        EXPECT_GT(covered, 10) << c.face;
        EXPECT_EQ(page->pixel(x0, y0).r, 255);  // white, tinted by the label
    }
}

TEST_F(SystemFontTest, LabelDrawsMixedScriptsOnOneBaseline) {
    if (!fontFor(U'中') || !fontFor(U'A')) GTEST_SKIP() << "DejaVuSans.ttf or DroidSansFallbackFull.ttf missing";
    vx::Label* l = vx::Label::createWithSystemFont("Aя中", "Comic Sans MS", 30);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->usesSystemFont());
    EXPECT_EQ(l->describe(), "\"Aя中\" font=system:Comic Sans MS/30");
    EXPECT_EQ(l->getStringNumLines(), 1);
    EXPECT_GT(l->getContentSize().height, 30);
    auto q = vxtest::drawNode(l);
    // One quad per character in text order, although two faces are involved.
    ASSERT_EQ(q.size(), 3u);
    EXPECT_LT(q[0].left(), q[1].left());
    EXPECT_LT(q[1].left(), q[2].left());
    // "A" stands on the baseline; the ideograph reaches about as far down.
    EXPECT_NEAR(q[2].bottom(), q[0].bottom(), 4);

    // Narrow boxes break between ideographs.
    l->setString("中中中中");
    // Four equal characters on one line, so a quarter of the width is one advance.
    float one = l->getContentSize().width / 4;
    // Room for two and a half characters holds two, which splits the four into 2 + 2.
    l->setWidth(one * 2.5f);
    EXPECT_EQ(l->getStringNumLines(), 2);
}

TEST_F(SystemFontTest, SizesAreSeparateFontsAndFamiliesShareTheChain) {
    if (!fontFor(U'A')) GTEST_SKIP() << "DejaVuSans.ttf missing";
    SystemFont* small = SystemFont::getOrCreate("Comic Sans MS", 17);
    SystemFont* big = SystemFont::getOrCreate("Comic Sans MS", 45);
    // 17.2 must give the very font made for 17, so near sizes do not each get their own pages.
    EXPECT_EQ(SystemFont::getOrCreate("Comic Sans MS", 17.2f), small);
    EXPECT_NE(small, big);
    EXPECT_LT(small->lineHeight(), big->lineHeight());
    EXPECT_LT(small->glyph(U'W')->width, big->glyph(U'W')->width);
    // An unknown family falls back to the same faces.
    SystemFont* other = SystemFont::getOrCreate("No Such Family", 17);
    EXPECT_EQ(other->faceFileFor(U'A'), small->faceFileFor(U'A'));
    EXPECT_FLOAT_EQ(other->glyph(U'A')->xAdvance, small->glyph(U'A')->xAdvance);

    // A label follows its size.
    vx::Label* l = vx::Label::createWithSystemFont("W", "Comic Sans MS", 17);
    // Kept now because the label is measured again after the size change. 45/17 is about 2.6, so a
    // factor of 2 leaves room for rounding in the metrics.
    float w17 = l->getContentSize().width;
    l->setSystemFontSize(45);
    EXPECT_GT(l->getContentSize().width, w17 * 2);
    // The label uses the shared font for that size, not a private copy.
    EXPECT_EQ(l->getFontAtlas(), big);
}

TEST_F(SystemFontTest, FullPagesAreFollowedByNewOnesWithTheSameFilter) {
    // Glyphs this large fill a page after relatively few characters, which keeps the loop below
    // short.
    if (!fontFor(U'中', 256)) GTEST_SKIP() << "DroidSansFallbackFull.ttf missing";
    SystemFont* f = SystemFont::getOrCreate("Comic Sans MS", 256);
    // Set while there is no second page yet, so the check on textures[1] shows that a new page
    // takes over the filter.
    f->setAliasTexParameters();
    const vx::Glyph* first = f->glyph(U'一');
    ASSERT_NE(first, nullptr);
    // A copy, because `first` points into the font and would show any change made while pages are
    // added.
    vx::Glyph before = *first;
    // Stops at the second page or after 400 characters, so it cannot run on if pages never fill.
    // U+4E00 is the glyph already placed above.
    for (char32_t c = 0x4E00; f->pageCount() < 2 && c < 0x4E00 + 400; ++c) f->glyph(c);
    ASSERT_EQ(f->pageCount(), 2u);
    auto textures = f->textures();
    EXPECT_EQ(textures[1]->filter(), vx::TextureFilter::Nearest);
    // Glyphs already placed stay where they were.
    EXPECT_EQ(f->glyph(U'一'), first);
    EXPECT_EQ(first->texture, before.texture);
    EXPECT_FLOAT_EQ(first->u0, before.u0);
    EXPECT_FLOAT_EQ(first->v0, before.v0);
}

TEST_F(SystemFontTest, WithoutFacesLabelsDrawNothingAndOneWarningNamesTheFiles) {
    // A folder without faces, so every lookup fails.
    SystemFont::setSearchFolders({m_dir.string()});
    ::testing::internal::CaptureStderr();
    // Sizes 20 and 33 make two separate fonts, so a single warning must hold across fonts and not
    // just within one.
    vx::Label* a = vx::Label::createWithSystemFont("abc", "Comic Sans MS", 20);
    vx::Label* b = vx::Label::createWithSystemFont("中文", "Comic Sans MS", 33);
    // Drawn while stderr is still captured, so a warning raised only at draw time would be counted
    // too.
    auto qa = vxtest::drawNode(a);
    auto qb = vxtest::drawNode(b);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(qa.empty());
    EXPECT_TRUE(qb.empty());
    // The cast is valid because this label was created with a system font.
    EXPECT_FALSE(static_cast<SystemFont*>(a->getFontAtlas())->hasFaces());
    size_t first = err.find("DejaVuSans.ttf, DroidSansFallbackFull.ttf, Loma.ttf");
    // Must stop the test: npos + 1 wraps to 0, and the search for a second warning below would
    // start from the beginning.
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_NE(err.find(m_dir.string()), std::string::npos) << err;
    EXPECT_EQ(err.find("DejaVuSans.ttf", first + 1), std::string::npos) << "warned more than once:\n" << err;
}

}  // namespace
