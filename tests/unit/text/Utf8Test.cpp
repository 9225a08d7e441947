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
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeUtf8(c.bytes), c.expect) << c.name;
        EXPECT_EQ(vx::utf8Length(c.bytes), c.expect.size()) << c.name;
    }
}

TEST(Utf8, EncodingRoundTripsAndRepairs) {
    std::u32string text = U"Zażółć 中文 ก้ \U0001F600";
    EXPECT_EQ(decodeUtf8(vx::encodeUtf8(text)), text);
    // What comes out of decoding is always well-formed.
    EXPECT_EQ(vx::encodeUtf8(decodeUtf8("a\xFF" "b")), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(vx::encodeUtf8(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
