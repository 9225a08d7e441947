// Fonts drawn from pre-rendered glyph pages: a `.fnt` description in the common text form plus its
// PNG pages.
//
// The description is a list of lines, each a tag followed by key=value pairs (values may be quoted
// to hold spaces):
//   info face="..." size=33 ...
//   common lineHeight=38 base=30 scaleW=512 scaleH=512 pages=1
//   page id=0 file="font_small.png"
//   chars count=95
//   char id=65 x=10 y=0 width=20 height=24 xoffset=0 yoffset=6 xadvance=21 page=0 chnl=15
//   kernings count=1
//   kerning first=65 second=86 amount=-2
// The file is data from outside the program and is read defensively: a line that cannot be read
// (bad token, bad or out-of-range number, missing key) is reported with the file and line number and
// skipped, and so is a glyph that lies outside its page, names a page that does not exist, or repeats
// an id, and a kerning pair whose glyphs the font lacks. Counts in the file are not trusted for
// anything. Page files must lie in the font's own folder or below it. A description without a line
// height or without a page that loads makes no font.
//
// Fonts are cached by path: every label of the same file shares one font and its page textures.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/Texture.h"
#include "text/FontAtlas.h"

namespace vx {

struct FntChar {
    char32_t id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
};

struct FntKerning {
    char32_t first = 0, second = 0;
    int amount = 0;
};

struct FntDescription {
    std::string face;
    int size = 0;
    int lineHeight = 0, base = 0;
    int scaleW = 0, scaleH = 0;  // 0 when the file does not say
    std::vector<std::string> pageFiles;  // by page id; empty names are pages never declared
    std::vector<FntChar> chars;          // valid glyphs in file order
    std::vector<FntKerning> kernings;    // only pairs of glyphs in `chars`
};

struct FntParseResult {
    FntDescription font;
    // "file:line: what" for every line or entry that was skipped (the first ones are also logged).
    std::vector<std::string> problems;
    // Why no font can be made from the file; empty when it can.
    std::string error;
    bool ok() const { return error.empty(); }
};

// Reads a description from memory. `sourceName` names it in messages. Never throws.
FntParseResult parseFntText(std::string_view text, const std::string& sourceName);

class BitmapFont : public FontAtlas {
public:
    // The font of a `.fnt` file (relative to the asset root, or absolute), loaded once and cached.
    // nullptr, with a warning saying why, when it cannot be loaded.
    static BitmapFont* getOrLoad(const std::string& fntPath);
    // Builds an uncached font from a description in memory, its pages looked up in `pageFolder`.
    // Autoreleased; nullptr with `error` filled when it cannot be made.
    static BitmapFont* createWithText(std::string_view text, const std::string& sourceName,
                                      const std::string& pageFolder, std::string* error = nullptr);
    // Drops every cached font (labels keep theirs alive until they let go).
    static void clearCache();
    static size_t cacheSize();

    float lineHeight() const override { return static_cast<float>(m_lineHeight); }
    float baseline() const override { return static_cast<float>(m_base); }
    const Glyph* glyph(char32_t cp) override;
    float kerning(char32_t first, char32_t second) const override;
    std::vector<Texture*> textures() const override;
    std::string describe() const override { return m_source; }

    const std::string& path() const { return m_source; }
    size_t glyphCount() const { return m_glyphs.size(); }
    // What was skipped while loading, as in FntParseResult::problems.
    const std::vector<std::string>& problems() const { return m_problems; }

private:
    BitmapFont() = default;
    bool build(FntParseResult parsed, const std::string& source, const std::string& pageFolder,
               std::string* error);

    std::string m_source;
    int m_lineHeight = 0, m_base = 0;
    std::vector<RefPtr<Texture>> m_pages;  // by page id; empty where a page did not load
    std::unordered_map<char32_t, Glyph> m_glyphs;
    std::unordered_map<uint64_t, float> m_kerning;
    std::vector<std::string> m_problems;
};

}  // namespace vx
