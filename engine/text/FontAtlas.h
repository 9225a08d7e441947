// What a label needs from a font: line metrics, glyphs placed on atlas textures, kerning.
//
// Both kinds of font keep their glyphs on textures they own: a bitmap font on the pages its file
// names, a system font on pages it rasterises into as characters are first asked for. Metrics are
// in pixels of the font, which labels use as points. The sampling filter is the font's, so that
// every label of a pixel-art font can be switched to nearest-neighbour in one call, and pages a
// system font adds later take the same filter.
#pragma once

#include <string>
#include <vector>

#include "base/Ref.h"
#include "render/Renderer.h"

namespace vx {

class Texture;

struct Glyph {
    float xOffset = 0;  // from the pen position to the bitmap's left edge
    float yOffset = 0;  // from the line's top down to the bitmap's top edge
    float width = 0, height = 0;
    float xAdvance = 0;
    Texture* texture = nullptr;  // none for glyphs with nothing to draw (spaces)
    int page = -1;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // v = 0 at the top row of the page
};

class FontAtlas : public Ref {
public:
    // Distance between the tops of two lines, before any extra spacing a label adds.
    virtual float lineHeight() const = 0;
    // From a line's top down to its baseline.
    virtual float baseline() const = 0;
    // The glyph of a character, or nullptr when the font has none. The pointer stays valid while
    // the font lives.
    virtual const Glyph* glyph(char32_t cp) = 0;
    virtual float kerning(char32_t /*first*/, char32_t /*second*/) const { return 0; }
    // Every page texture in use now.
    virtual std::vector<Texture*> textures() const = 0;
    // For dumps and messages: the file or the family and size.
    virtual std::string describe() const = 0;

    void setAliasTexParameters() { setFilter(TextureFilter::Nearest); }
    void setAntiAliasTexParameters() { setFilter(TextureFilter::Linear); }
    void setFilter(TextureFilter f);
    TextureFilter filter() const { return m_filter; }

protected:
    FontAtlas() = default;
    TextureFilter m_filter = TextureFilter::Linear;
};

}  // namespace vx
