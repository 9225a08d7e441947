#include <gtest/gtest.h>

#include "TextFixtures.h"
#include "text/Label.h"
#include "text/Utf8.h"

namespace {

using vx::Label;
using vx::TextHAlignment;
using vx::TextVAlignment;
using vxtest::drawNode;
using vxtest::Quad;

// Labels drawn with the mono font (see TextFixtures.h), anchored at their bottom-left corner at the
// origin, so quads are in the label's own box.
class LabelTest : public vxtest::TextTest {
protected:
    Label* mono(const std::string& text, float width = 0) {
        Label* l = Label::createWithBMFont(monoPath(), text, TextHAlignment::Left, width);
        EXPECT_NE(l, nullptr);
        l->setAnchorPoint({0, 0});
        return l;
    }
    // The text of each line, as the layout split it.
    static std::vector<std::string> lines(const Label* l) {
        std::vector<std::string> out;
        std::u32string codes = vx::decodeUtf8(l->getString());
        for (const auto& line : l->layout().lines)
            out.push_back(vx::encodeUtf8(codes.substr(line.first, line.count)));
        return out;
    }
};

TEST_F(LabelTest, WrapsAtTheWidth) {
    struct Case {
        const char* name;
        std::string text;
        float width;
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        {"at the last space that fits", "ab cd ef", 55, {"ab cd ", "ef"}},
        {"a line that fits exactly", "ab cd", 50, {"ab cd"}},
        {"spaces hang past the width", "abcde     f", 50, {"abcde     ", "f"}},
        {"a word wider than the width", "abcdefg", 35, {"abc", "def", "g"}},
        {"long word after a short one", "a bcdefgh", 40, {"a ", "bcde", "fgh"}},
        {"ideographs break anywhere", "中文中文中", 45, {"中文", "中文", "中"}},
        {"latin then ideographs", "ab中文", 35, {"ab", "中", "文"}},
        {"thai breaks between letters, not before a mark", "กก้ก", 15, {"ก", "ก้", "ก"}},
        // A mark over a space hangs with the space: it neither starts the next line nor widens this one.
        {"a mark over a space at the break", "ab ้cd", 25, {"ab ้", "cd"}},
        {"a mark over a space before thai", "ab ้กก", 25, {"ab ้", "กก"}},
        // A mark the font lacks is drawn as the replacement character, as wide as any other.
        {"a missing mark is a character of its own", "ab\u0301c", 25, {"ab", "\u0301c"}},
        {"explicit newline", "ab\ncd", 0, {"ab", "cd"}},
        {"newline and wrapping", "abc\nde fg", 35, {"abc", "de ", "fg"}},
        {"trailing newline gives an empty line", "ab\n", 0, {"ab", ""}},
        {"only newlines", "\n\n", 0, {"", "", ""}},
        {"narrower than one glyph", "ab", 5, {"a", "b"}},
        {"empty", "", 50, {}},
    };
    for (const auto& c : cases) {
        Label* l = mono(c.text, c.width);
        EXPECT_EQ(lines(l), c.expect) << c.name;
        EXPECT_EQ(l->getStringNumLines(), static_cast<int>(c.expect.size())) << c.name;
        // A line wider than the box holds one character (the narrowest case above).
        for (const auto& line : l->layout().lines) {
            if (c.width > 0 && line.count > 1) {
                EXPECT_LE(line.width, c.width) << c.name;
            }
        }
    }
}

TEST_F(LabelTest, WrappedLinesAreDrawnOneUnderAnother) {
    Label* l = mono("ab cd ef", 55);
    EXPECT_EQ(l->getContentSize(), vx::Size(55, 40));
    auto q = drawNode(l);
    ASSERT_EQ(q.size(), 6u);  // spaces draw nothing
    // First line's top is the box top (40); glyphs sit 2 below the line top and are 12 high.
    EXPECT_FLOAT_EQ(q[0].left(), 1);
    EXPECT_FLOAT_EQ(q[0].bottom(), 40 - 2 - 12);
    EXPECT_FLOAT_EQ(q[2].left(), 31);  // "c" after "ab "
    EXPECT_FLOAT_EQ(q[4].left(), 1);   // "e" starts the second line
    EXPECT_FLOAT_EQ(q[4].bottom(), 20 - 2 - 12);
    EXPECT_FLOAT_EQ(q[4].width(), 8);
    EXPECT_FLOAT_EQ(q[4].height(), 12);
}

TEST_F(LabelTest, AlignsInsideFixedDimensions) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float lineLeft, lineTop;
    };
    // Box 100x60, text "ab" is 20 wide and one 20-high line.
    const Case cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, 0, 60},
        {TextHAlignment::Center, TextVAlignment::Top, 40, 60},
        {TextHAlignment::Right, TextVAlignment::Top, 80, 60},
        {TextHAlignment::Left, TextVAlignment::Center, 0, 40},
        {TextHAlignment::Right, TextVAlignment::Bottom, 80, 20},
        {TextHAlignment::Center, TextVAlignment::Center, 40, 40},
    };
    for (const auto& c : cases) {
        Label* l = mono("ab");
        l->setDimensions(100, 60);
        l->setAlignment(c.h, c.v);
        EXPECT_EQ(l->getContentSize(), vx::Size(100, 60));
        auto q = drawNode(l);
        ASSERT_EQ(q.size(), 2u);
        EXPECT_FLOAT_EQ(q[0].left(), c.lineLeft + 1) << int(c.h) << "," << int(c.v);
        EXPECT_FLOAT_EQ(q[0].bottom(), c.lineTop - 14) << int(c.h) << "," << int(c.v);
    }
}

TEST_F(LabelTest, CentresEachLineAndIgnoresHangingSpaces) {
    Label* l = mono("abcd ab", 45);
    l->setHorizontalAlignment(TextHAlignment::Center);
    ASSERT_EQ(l->getStringNumLines(), 2);
    auto q = drawNode(l);
    ASSERT_EQ(q.size(), 6u);
    EXPECT_FLOAT_EQ(q[0].left(), 2.5f + 1);   // "abcd" is 40 wide, the space after it does not count
    EXPECT_FLOAT_EQ(q[4].left(), 12.5f + 1);  // "ab" is 20 wide

    // Without a width the box is the widest line.
    Label* free = mono("abcd\nab");
    free->setHorizontalAlignment(TextHAlignment::Right);
    EXPECT_EQ(free->getContentSize(), vx::Size(40, 40));
    auto r = drawNode(free);
    EXPECT_FLOAT_EQ(r[4].left(), 20 + 1);
}

TEST_F(LabelTest, LineSpacingMovesLinesAndSizesTheBox) {
    Label* l = mono("a\nb\nc");
    l->setLineSpacing(-5);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 20 + 2 * 15);
    auto q = drawNode(l);
    ASSERT_EQ(q.size(), 3u);
    EXPECT_FLOAT_EQ(q[0].bottom(), 50 - 14);
    EXPECT_FLOAT_EQ(q[1].bottom(), 35 - 14);
    EXPECT_FLOAT_EQ(q[2].bottom(), 20 - 14);
    l->setLineSpacing(-16);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 20 + 2 * 4);
    l->setLineSpacing(6);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 20 + 2 * 26);
}

TEST_F(LabelTest, KerningAndMissingCharacters) {
    Label* l = mono("AV");
    EXPECT_FLOAT_EQ(l->getContentSize().width, 17);
    auto q = drawNode(l);
    EXPECT_FLOAT_EQ(q[1].left(), 7 + 1);
    // A character the font lacks is drawn as its replacement glyph.
    l->setString("a\xC3\xA9");  // é is not in the mono font
    EXPECT_EQ(drawNode(l).size(), 2u);
    EXPECT_FLOAT_EQ(l->getContentSize().width, 20);
}

TEST_F(LabelTest, TextIsUtf8CountedInCodePoints) {
    Label* l = mono("");
    l->setString("Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87");  // Zażółć
    EXPECT_EQ(l->getStringLength(), 6);
    l->setString("中文\n");
    EXPECT_EQ(l->getStringLength(), 3);
    // Invalid bytes become U+FFFD and the string reads back well-formed.
    l->setString("a\xFF" "b\xE4\xB8");
    EXPECT_EQ(l->getStringLength(), 4);
    EXPECT_EQ(l->getString(), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_EQ(drawNode(l).size(), 4u);
    l->setString("");
    EXPECT_EQ(l->getStringNumLines(), 0);
    EXPECT_EQ(l->getContentSize(), vx::Size(0, 0));
}

TEST_F(LabelTest, ShadowIsDrawnFirstAndColoursMultiply) {
    Label* l = mono("ab");
    l->setTextColor({200, 100, 50, 255});
    l->setColor({128, 255, 255});
    l->setOpacity(128);
    l->enableShadow({0, 0, 0, 200}, {2, -3});
    auto q = drawNode(l);
    ASSERT_EQ(q.size(), 4u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(q[i].v[0].color, vx::Color4B(0, 0, 0, 200 * 128 / 255));
        EXPECT_FLOAT_EQ(q[i].left(), q[i + 2].left() + 2);
        EXPECT_FLOAT_EQ(q[i].bottom(), q[i + 2].bottom() - 3);
        EXPECT_EQ(q[i + 2].v[0].color, vx::Color4B(200 * 128 / 255, 100, 50, 128));
    }
    l->disableShadow();
    EXPECT_EQ(drawNode(l).size(), 2u);

    // A parent that cascades its opacity fades the text too.
    auto* parent = vx::Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(51);
    parent->addChild(l);
    auto faded = drawNode(parent);
    EXPECT_EQ(faded[0].v[0].color.a, 128 * 51 / 255);
}

TEST_F(LabelTest, DrawsAtItsGlobalZWithItsTransform) {
    auto* root = vx::Node::create();
    Label* front = mono("a");
    Label* back = mono("b");
    front->setGlobalZOrder(3);
    back->setGlobalZOrder(1);
    root->addChild(front);
    root->addChild(back);
    back->setPosition(100, 50);
    back->setScale(2);
    auto q = drawNode(root);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_FLOAT_EQ(q[0].left(), 100 + 2);  // "b", drawn first despite being added later
    EXPECT_FLOAT_EQ(q[0].bottom(), 50 + 2 * 6);
    EXPECT_FLOAT_EQ(q[0].width(), 16);
    EXPECT_FLOAT_EQ(q[1].left(), 1);

    // The default anchor is the centre.
    Label* centred = Label::createWithBMFont(monoPath(), "ab");
    EXPECT_EQ(centred->getAnchorPoint(), vx::Vec2(0.5f, 0.5f));
    auto c = drawNode(centred);
    EXPECT_FLOAT_EQ(c[0].left(), -10 + 1);
    EXPECT_FLOAT_EQ(c[0].bottom(), 10 - 14);
}

TEST_F(LabelTest, FontsSwitchAndFailuresKeepTheOldFont) {
    Label* l = Label::create();
    l->setString("abc");
    EXPECT_EQ(l->getFontAtlas(), nullptr);
    EXPECT_EQ(l->getStringNumLines(), 1);
    EXPECT_TRUE(drawNode(l).empty());
    ASSERT_TRUE(l->setBMFontFilePath(monoPath()));
    EXPECT_EQ(l->getContentSize(), vx::Size(30, 20));  // measured again with the font
    EXPECT_FALSE(l->setBMFontFilePath(path("absent.fnt")));
    EXPECT_EQ(l->getBMFontFilePath(), monoPath());
    EXPECT_EQ(drawNode(l).size(), 3u);
    EXPECT_EQ(Label::createWithBMFont(path("absent.fnt"), "x"), nullptr);
}

TEST_F(LabelTest, AliasFilteringReachesTheAtlasTextures) {
    Label* l = mono("ab");
    ASSERT_NE(l->getFontAtlas(), nullptr);
    auto textures = l->getFontAtlas()->textures();
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0]->filter(), vx::TextureFilter::Linear);
    l->setAliasTexParameters();
    EXPECT_EQ(textures[0]->filter(), vx::TextureFilter::Nearest);
    // The atlas is the font's: another label of the same file sees it too.
    EXPECT_EQ(mono("x")->getFontAtlas(), l->getFontAtlas());
}

TEST_F(LabelTest, DescribesTextAndFont) {
    Label* l = mono("say \"hi\"\nnow");
    EXPECT_STREQ(l->typeName(), "Label");
    EXPECT_EQ(l->describe(), "\"say \\\"hi\\\"\\nnow\" font=" + monoPath());
    l->setString(std::string(39, 'x') + "中文");  // cut after 40 code points, not bytes
    EXPECT_EQ(l->describe(), "\"" + std::string(39, 'x') + "中...\" font=" + monoPath());
    EXPECT_EQ(Label::create()->describe(), "\"\" font=none");
}

}  // namespace
