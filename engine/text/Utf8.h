// UTF-8 for labels: decoding that never fails and never reads past the end, and the character
// classes that line breaking needs.
//
// Invalid input (a stray continuation byte, a sequence cut short by the end or by a non-continuation
// byte, an overlong form, a surrogate, a value above U+10FFFF) becomes one U+FFFD per offending
// sequence, and decoding resumes at the next byte that can start a character.
#pragma once

#include <string>
#include <string_view>

namespace vx {

inline constexpr char32_t kReplacementChar = 0xFFFD;

std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);
// The same into `out` (not aliasing `text`), which keeps its room.
void decodeUtf8(std::string_view text, std::u32string& out);
void encodeUtf8(std::u32string_view text, std::string& out);
void appendUtf8(std::string& out, char32_t cp);
// Code points that decodeUtf8 would give (each invalid sequence counts as one).
size_t utf8Length(std::string_view text);

// Scripts written without spaces between words (CJK, kana, Hangul, Thai): a line may break before
// or after any of their characters.
bool breaksBetweenCharacters(char32_t cp);
// Marks drawn over the previous character (Thai vowels and tones, combining accents): never
// separated from it by a line break.
bool isCombiningMark(char32_t cp);
// Spaces where a line may break; the space itself hangs at the end of the line.
inline bool isBreakingSpace(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == 0x3000; }

}  // namespace vx
