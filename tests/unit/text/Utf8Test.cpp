/*
 * Checks how byte strings become code points and back, holding decodeUtf8, utf8Length and
 * encodeUtf8 against one another. Malformed input gives replacement characters rather than an
 * error, so the tables list bad sequences beside good ones with the exact characters expected. The
 * last test goes through both directions with text that mixes encoded lengths, then feeds the
 * encoder values that are not characters.
 */
#include <gtest/gtest.h>

#include "text/Utf8.h"

namespace {

using vx::decodeUtf8;
constexpr char32_t R = vx::kReplacementChar;

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string expect;
};

TEST(Utf8, DecodesValidAndReplacesEachBadSequence) {
    // A lead byte with its continuation bytes gives one R even if the value is illegal, as in E0
    // 80 AF. C0 and F5 are not lead bytes, so C0 AF gives two. Literals are split where the next
    // letter is a hex digit, as "\x80" "b" would otherwise be one escape.
    const DecodeCase cases[] = {
        {"ascii", "Ab 1", U"Ab 1"},
        {"two, three and four bytes", "\xC5\xBC\xE4\xB8\xAD\xF0\x9F\x98\x80", U"\u017C\u4E2D\U0001F600"},
        {"stray continuation", "a\x80" "b", {U'a', R, U'b'}},
        {"cut short by the end", "a\xE4\xB8", {U'a', R}},
        {"cut short by an ascii byte", "\xE4" "A", {R, U'A'}},
        {"lead byte followed by a lead byte", "\xC5\xC5\xBC", {R, U'\u017C'}},
        {"overlong two-byte", "\xC0\xAF", {R, R}},
        {"overlong three-byte", "\xE0\x80\xAF" "x", {R, U'x'}},
        {"surrogate", "\xED\xA0\x80", {R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R}},
        {"never a lead byte", "\xF5\xFF", {R, R}},
        {"four-byte lead at the end", "ok\xF0", {U'o', U'k', R}},
        {"empty", "", U""},
        // The edges of each lead-byte range, 0xEF (full-width punctuation) among them.
        {"lowest two-byte lead", "\xC2\x80", U"\u0080"},
        {"highest two-byte lead", "\xDF\xBF", U"\u07FF"},
        {"lowest three-byte lead", "\xE0\xA0\x80", U"\u0800"},
        {"full-width punctuation", "\xEF\xBC\x81\xEF\xBC\x9F\xEF\xBC\x8C\xEF\xBD\x9E", U"\uFF01\uFF1F\uFF0C\uFF5E"},
        {"highest three-byte lead, U+FFFF", "\xEF\xBF\xBF", U"\uFFFF"},
        {"0xEF lead cut short", "\xEF\xBC" "!", {R, U'!'}},
        {"lowest four-byte lead", "\xF0\x90\x80\x80", U"\U00010000"},
        {"highest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeUtf8(c.bytes), c.expect) << c.name;
        // The length must agree with decoding on bad input too: E4 followed by "A" counts as 2.
        EXPECT_EQ(vx::utf8Length(c.bytes), c.expect.size()) << c.name;
    }
}

// Full-width punctuation (all led by 0xEF) is compared as the characters it decodes to, and lines
// may break next to it as next to any full-width form.
TEST(Utf8, FullWidthPunctuationDecodesToItsCharacters) {
    const struct {
        const char* bytes;
        char32_t expect;
    } rows[] = {{"\xEF\xBC\x81", U'\uFF01'}, {"\xEF\xBC\x9F", U'\uFF1F'}, {"\xEF\xBC\x8E", U'\uFF0E'},
                {"\xEF\xBD\xA1", U'\uFF61'}, {"\xEF\xBF\xA5", U'\uFFE5'}};
    for (const auto& r : rows) {
        const std::u32string decoded = decodeUtf8(r.bytes);
        ASSERT_EQ(decoded.size(), 1u) << r.bytes;
        EXPECT_EQ(decoded[0], r.expect) << r.bytes;
        EXPECT_TRUE(vx::breaksBetweenCharacters(decoded[0])) << r.bytes;
        EXPECT_EQ(vx::encodeUtf8(decoded), r.bytes);
    }
}

TEST(Utf8, EncodingRoundTripsAndRepairs) {
    std::u32string text = U"Zażółć 中文 ก้ \U0001F600";
    EXPECT_EQ(decodeUtf8(vx::encodeUtf8(text)), text);
    // What comes out of decoding is always well-formed.
    EXPECT_EQ(vx::encodeUtf8(decodeUtf8("a\xFF" "b")), "a\xEF\xBF\xBD" "b");
    // A surrogate and the first value past U+10FFFF each become EF BF BD.
    EXPECT_EQ(vx::encodeUtf8(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
