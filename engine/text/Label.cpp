/*
 * Turns UTF-8 text and a font into placed glyphs and queues them as quads. Setters compare the new
 * value with the stored one, store it and call relayout(), which rebuilds the glyph list and the
 * content size together; draw() only reads that result. Text is held twice, as code points for
 * layout and as UTF-8 re-encoded from them.
 */
#include "text/Label.h"

#include <cmath>

#include "render/RenderQueue.h"
#include "render/Texture.h"
#include "text/BitmapFont.h"
#include "text/SystemFont.h"
#include "text/Utf8.h"

namespace vx {

namespace {
// Counts code points, not bytes, so the cut cannot split a character: 41 code points show the
// first 40 and then "...".
constexpr size_t kDescribeChars = 40;

float sanitizeLength(float v) { return std::isfinite(v) && v > 0 ? v : 0.f; }
}  // namespace

Label* Label::create() { return makeAuto<Label>(); }

Label* Label::createWithBMFont(const std::string& fntPath, const std::string& text, TextHAlignment hAlign,
                               float maxLineWidth) {
    Label* l = makeAuto<Label>();
    // The font comes first, so a file that fails to load ends the call before any text is laid
    // out.
    if (!l || !l->setBMFontFilePath(fntPath)) return nullptr;
    l->setAlignment(hAlign);
    l->setWidth(maxLineWidth);
    l->setString(text);
    return l;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& family, float size,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    Label* l = makeAuto<Label>();
    if (!l) return nullptr;
    // Stored directly, before the family is set, so that setSystemFontName() asks for the font
    // once, at the right size, and not first at the default 12.
    l->m_systemSize = size;
    l->setSystemFontName(family);
    l->setDimensions(dimensions.width, dimensions.height);
    l->setAlignment(hAlign, vAlign);
    l->setString(text);
    return l;
}

Label::Label() { m_anchor = {0.5f, 0.5f}; }

std::string Label::describe() const {
    std::string out = "\"";
    size_t shown = std::min(m_codes.size(), kDescribeChars);
    for (size_t i = 0; i < shown; ++i) {
        char32_t c = m_codes[i];
        if (c == U'"' || c == U'\\') {
            out += '\\';
            // Both characters are ASCII, so narrowing to one byte loses nothing.
            out += static_cast<char>(c);
        } else if (c == U'\n') {
            out += "\\n";
        } else {
            appendUtf8(out, c);
        }
    }
    if (m_codes.size() > kDescribeChars) out += "...";
    out += "\" font=";
    out += m_font ? m_font->describe() : std::string("none");
    return out;
}

void Label::setString(const std::string& text) {
    // Compares with the re-encoded text. A string with invalid bytes therefore never matches its
    // stored form, and setting it again lays the label out again.
    if (text == m_text) return;
    decodeUtf8(text, m_codes);
    encodeUtf8(m_codes, m_text);  // never `text` itself: an equal text returned above
    relayout();
}

bool Label::setBMFontFilePath(const std::string& fntPath) {
    if (m_kind == FontKind::Bitmap && fntPath == m_bmFontPath) return true;
    // Nothing in the label changes until the load has succeeded; that is what lets a failed call
    // keep the old font, kind and path.
    BitmapFont* font = BitmapFont::getOrLoad(fntPath);
    if (!font) return false;
    m_kind = FontKind::Bitmap;
    m_bmFontPath = fntPath;
    m_font = font;
    relayout();
    return true;
}

void Label::setSystemFontName(const std::string& family) {
    // The kind is tested too: after a switch to a bitmap font the old family name is still stored,
    // and asking for it again must bring the system font back.
    if (m_kind == FontKind::System && family == m_systemFamily) return;
    m_kind = FontKind::System;
    m_systemFamily = family;
    m_font = SystemFont::getOrCreate(m_systemFamily, m_systemSize);
    relayout();
}

void Label::setSystemFontSize(float size) {
    if (size == m_systemSize) return;
    m_systemSize = size;
    // The size is already stored by now, so a later setSystemFontName() uses it.
    if (m_kind != FontKind::System) return;
    m_font = SystemFont::getOrCreate(m_systemFamily, m_systemSize);
    relayout();
}

void Label::setAliasTexParameters() {
    if (m_font) m_font->setAliasTexParameters();
}

void Label::setAntiAliasTexParameters() {
    if (m_font) m_font->setAntiAliasTexParameters();
}

float Label::getLineHeight() const { return m_font ? m_font->lineHeight() : 0.f; }

void Label::setDimensions(float width, float height) {
    // Cleaned before the comparison: -5 or NaN becomes 0 and matches a stored 0, where a raw NaN
    // would equal nothing and force a layout on each call.
    width = sanitizeLength(width);
    height = sanitizeLength(height);
    if (width == m_options.maxWidth && height == m_options.fixedHeight) return;
    m_options.maxWidth = width;
    m_options.fixedHeight = height;
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == m_options.hAlign && v == m_options.vAlign) return;
    m_options.hAlign = h;
    m_options.vAlign = v;
    relayout();
}

void Label::setLineSpacing(float spacing) {
    // A non-finite value leaves the previous spacing in place; negative values pass.
    if (!std::isfinite(spacing) || spacing == m_options.lineSpacing) return;
    m_options.lineSpacing = spacing;
    relayout();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int /*blurRadius*/) {
    // No relayout here: the shadow is added at draw time and does not enlarge the content size.
    m_shadow = true;
    m_shadowColor = color;
    m_shadowOffset = offset;
}

void Label::relayout() {
    layoutText(m_codes, m_font.get(), m_options, m_layout);
    Node::setContentSize(m_layout.size);
}

void Label::draw(RenderQueue& queue, const Affine& world) {
    if (m_layout.glyphs.empty()) return;
    uint8_t opacity = getDisplayedOpacity();
    Color3B tint = getDisplayedColor();
    // 255 acts as 1 and the division rounds down: 255 * 255 / 255 stays 255, 128 * 128 / 255 gives
    // 64.
    auto mul = [](unsigned a, unsigned b) { return static_cast<uint8_t>(a * b / 255); };
    Color4B text{mul(m_textColor.r, tint.r), mul(m_textColor.g, tint.g), mul(m_textColor.b, tint.b),
                 mul(m_textColor.a, opacity)};
    // Only the alpha follows the node; the node's tint leaves the shadow's colour alone.
    Color4B shadow{m_shadowColor.r, m_shadowColor.g, m_shadowColor.b, mul(m_shadowColor.a, opacity)};

    auto emit = [&](float dx, float dy, Color4B color) {
        for (const PlacedGlyph& g : m_layout.glyphs) {
            // The offset is added before the world transform, so the shadow turns and scales with
            // the label. Here y grows upwards while v grows downwards, which is why the top
            // corners pair y1 with v0.
            float x0 = g.x + dx, y0 = g.y + dy, x1 = x0 + g.width, y1 = y0 + g.height;
            Vec2 tl = world.apply({x0, y1}), bl = world.apply({x0, y0});
            Vec2 tr = world.apply({x1, y1}), br = world.apply({x1, y0});
            Vertex v[4] = {{tl.x, tl.y, g.u0, g.v0, color},
                           {bl.x, bl.y, g.u0, g.v1, color},
                           {tr.x, tr.y, g.u1, g.v0, color},
                           {br.x, br.y, g.u1, g.v1, color}};
            Material m;
            m.texture = g.texture->handle();
            queue.addQuad(m_globalZ, m, v);
        }
    };
    if (m_shadow) emit(m_shadowOffset.width, m_shadowOffset.height, shadow);
    emit(0, 0, text);
}

}  // namespace vx
