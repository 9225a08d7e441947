// Lines and glyph positions of a text in a font: the measuring half of a label, kept apart from the
// node so that it can be checked on its own.
//
// Lines break at '\n'; with a width, also where the next character would pass it: after the last
// space (spaces hang at the end of a line and do not count to its width), else between two
// characters of scripts written without spaces (CJK, kana, Hangul, Thai), else - for a word wider
// than the whole width - between any two characters. A combining mark always stays with the
// character before it (one over a space hangs with the space; one the font lacks, drawn as the
// replacement character, stands on its own), and a line holds at least one character.
//
// The box is the fixed width (or the widest line) by the fixed height (or the text's height). Lines
// are `lineHeight + lineSpacing` apart; the text is placed in the box by the two alignments.
// Coordinates are in the box, y upward from its bottom-left corner.
#pragma once

#include <string_view>
#include <vector>

#include "base/Math.h"

namespace vx {

class FontAtlas;
class Texture;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct TextLayoutOptions {
    float maxWidth = 0;     // > 0: wrap at this width, and the box is this wide
    float fixedHeight = 0;  // > 0: the box is this high
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
    float lineSpacing = 0;  // extra points between lines; negative draws them closer
};

struct PlacedGlyph {
    char32_t cp = 0;
    float x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size in the box
    Texture* texture = nullptr;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

struct TextLine {
    size_t first = 0, count = 0;  // code points of the text on this line (the '\n' not included)
    float width = 0;              // without the spaces hanging at its end
    float x = 0;                  // left edge in the box after alignment
    float top = 0;                // top edge in the box
};

struct TextLayout {
    std::vector<TextLine> lines;
    std::vector<PlacedGlyph> glyphs;  // only those with something to draw
    Size size;                        // the box
};

// Without a font, lines come only from '\n' and have no width.
TextLayout layoutText(std::u32string_view text, FontAtlas* font, const TextLayoutOptions& options);
// The same into `out`, whose lists keep their room.
void layoutText(std::u32string_view text, FontAtlas* font, const TextLayoutOptions& options, TextLayout& out);

}  // namespace vx
