#include "text/Utf8.h"

namespace vx {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes one character at text[i], advancing i past it (or past the one bad byte).
char32_t decodeOne(std::string_view text, size_t& i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra;
    char32_t cp;
    char32_t minimum;
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1, cp = c & 0x1F, minimum = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2, cp = c & 0x0F, minimum = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3, cp = c & 0x07, minimum = 0x10000;
    } else {
        ++i;  // continuation byte without a lead, 0xC0/0xC1 (always overlong) or 0xF5..0xFF
        return kReplacementChar;
    }
    size_t j = i + 1;
    for (int k = 0; k < extra; ++k, ++j) {
        if (j >= text.size() || !isContinuation(static_cast<unsigned char>(text[j]))) {
            // Cut short: the bytes read so far are one bad sequence; resume at the byte that broke it.
            i = j;
            return kReplacementChar;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
    }
    i = j;
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacementChar;
    return cp;
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    decodeUtf8(text, out);
    return out;
}

void decodeUtf8(std::string_view text, std::u32string& out) {
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) out.push_back(decodeOne(text, i));
}

size_t utf8Length(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++n) decodeOne(text, i);
    return n;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    encodeUtf8(text, out);
    return out;
}

void encodeUtf8(std::u32string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (char32_t cp : text) appendUtf8(out, cp);
}

bool isCombiningMark(char32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) ||                  // combining diacritics
           cp == 0x0E31 || (cp >= 0x0E34 && cp <= 0x0E3A) ||  // Thai vowels above and below
           (cp >= 0x0E47 && cp <= 0x0E4E) ||                  // Thai tone marks and signs
           (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) ||
           (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE20 && cp <= 0xFE2F) ||
           (cp >= 0x3099 && cp <= 0x309A);                    // kana voicing marks
}

bool breaksBetweenCharacters(char32_t cp) {
    if (isCombiningMark(cp)) return false;
    return (cp >= 0x0E01 && cp <= 0x0E5B) ||    // Thai
           (cp >= 0x1100 && cp <= 0x11FF) ||    // Hangul jamo
           (cp >= 0x2E80 && cp <= 0x2FDF) ||    // CJK radicals
           (cp >= 0x3000 && cp <= 0x303F) ||    // CJK symbols and punctuation
           (cp >= 0x3040 && cp <= 0x30FF) ||    // hiragana, katakana
           (cp >= 0x3130 && cp <= 0x318F) ||    // Hangul compatibility jamo
           (cp >= 0x31F0 && cp <= 0x31FF) ||    // katakana extension
           (cp >= 0x3400 && cp <= 0x4DBF) ||    // CJK extension A
           (cp >= 0x4E00 && cp <= 0x9FFF) ||    // CJK unified ideographs
           (cp >= 0xAC00 && cp <= 0xD7AF) ||    // Hangul syllables
           (cp >= 0xF900 && cp <= 0xFAFF) ||    // CJK compatibility ideographs
           (cp >= 0xFF00 && cp <= 0xFFEF) ||    // full-width forms
           (cp >= 0x20000 && cp <= 0x3FFFF);    // CJK extensions B and later
}

}  // namespace vx
