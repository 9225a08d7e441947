// Bakes a TrueType face at one pixel size into a bitmap font: the `.fnt` text the engine's bitmap
// fonts read and one page of white glyphs with alpha (the label's colour tints them).
//
// The output depends only on the face file and the options: glyphs are packed in a fixed order
// (tallest first, then by code point) into the smallest square-ish power-of-two page that holds
// them, so a rebuild gives the same bytes.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "render/Image.h"

namespace fontbake {

struct CharRange {
    char32_t first, last;
};

// Named ranges: "latin" (Basic Latin), "latin1" (Latin-1 Supplement), "latinA" (Latin Extended-A:
// Polish, Turkish, Czech...), "cyrillic", "punct" (general punctuation). Empty when unknown.
std::vector<CharRange> namedRange(const std::string& name);

struct BakeOptions {
    std::string ttfPath;
    int pixelSize = 0;
    std::vector<CharRange> ranges;
    std::u32string extraChars;
    int padding = 1;    // empty pixels around every glyph on the page
    int lineGap = 0;    // added to the face's own line height
    std::string pageFile;  // file name written in the page line
};

struct BakeResult {
    std::string fnt;
    std::unique_ptr<vx::Image> page;
    size_t glyphs = 0;
    std::vector<char32_t> missing;  // asked for, but the face has no glyph for them
    std::string error;
};

bool bakeFont(const BakeOptions& options, BakeResult& result);

}  // namespace fontbake
