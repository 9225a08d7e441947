#include "text/TextLayout.h"

#include <algorithm>

#include "text/FontAtlas.h"
#include "text/Utf8.h"

namespace vx {

namespace {

constexpr float kWidthSlack = 0.01f;  // float sums of whole-pixel advances must not wrap a fitting line

struct Metrics {
    const Glyph* glyph = nullptr;
    float advance = 0;
    bool replaced = false;  // drawn as the replacement character, the font lacking its own
};

Metrics measure(FontAtlas* font, char32_t cp) {
    Metrics m;
    if (!font || cp == U'\n' || cp == U'\r') return m;
    char32_t look = cp == U'\t' ? U' ' : cp;
    m.glyph = font->glyph(look);
    if (!m.glyph && !isBreakingSpace(look) && look != 0xA0) {
        m.glyph = font->glyph(kReplacementChar);
        m.replaced = true;
    }
    if (m.glyph) {
        m.advance = m.glyph->xAdvance;
    } else if (isBreakingSpace(look) || look == 0xA0) {
        // A font without a space still needs gaps between words.
        m.advance = font->lineHeight() * 0.25f;
    }
    return m;
}

}  // namespace

TextLayout layoutText(std::u32string_view text, FontAtlas* font, const TextLayoutOptions& options) {
    TextLayout out;
    layoutText(text, font, options, out);
    return out;
}

void layoutText(std::u32string_view text, FontAtlas* font, const TextLayoutOptions& o, TextLayout& out) {
    out.lines.clear();
    out.glyphs.clear();
    out.size = Size();
    const size_t n = text.size();
    // Kept from call to call, as the layout's own lists are: a label that changes its text every
    // frame allocates nothing once they are long enough.
    thread_local std::vector<Metrics> metrics;
    metrics.resize(n);
    for (size_t i = 0; i < n; ++i) metrics[i] = measure(font, text[i]);
    auto kern = [&](size_t prev, size_t cur) {
        return font && prev != SIZE_MAX ? font->kerning(text[prev], text[cur]) : 0.f;
    };
    const bool wrap = o.maxWidth > 0;

    // --- lines ------------------------------------------------------------------------------
    size_t i = 0;
    while (n > 0) {
        size_t start = i;
        float pen = 0, visible = 0;
        size_t breakAt = SIZE_MAX;  // where the next line would start
        float breakWidth = 0;
        size_t prev = SIZE_MAX;
        size_t j = i;
        bool wrapped = false;
        bool onSpace = false;  // the characters since the last space are marks
        for (; j < n && text[j] != U'\n'; ++j) {
            char32_t c = text[j];
            if (c == U'\r') continue;
            float adv = metrics[j].advance + kern(prev, j);
            if (isBreakingSpace(c)) {
                pen += adv;
                prev = j;
                breakAt = j + 1;
                breakWidth = visible;
                onSpace = true;
                continue;
            }
            // A mark the font lacks is drawn as a replacement character beside the one before,
            // not over it: it is a character of its own.
            bool attached = isCombiningMark(c) && !metrics[j].replaced;
            if (attached && onSpace) {
                // A mark over a space hangs with it: it counts no more to the width than the space
                // does, and a line that breaks there starts after it.
                pen += adv;
                prev = j;
                breakAt = j + 1;
                continue;
            }
            onSpace = false;
            if (j > start && !attached && prev != SIZE_MAX &&
                (breaksBetweenCharacters(c) || breaksBetweenCharacters(text[prev])) && !isBreakingSpace(text[prev])) {
                breakAt = j;
                breakWidth = visible;
            }
            if (wrap && j > start && !attached && pen + adv > o.maxWidth + kWidthSlack) {
                if (breakAt != SIZE_MAX && breakAt > start) {
                    out.lines.push_back({start, breakAt - start, breakWidth, 0, 0});
                    i = breakAt;
                } else {
                    out.lines.push_back({start, j - start, visible, 0, 0});
                    i = j;
                }
                wrapped = true;
                break;
            }
            pen += adv;
            visible = pen;
            prev = j;
        }
        if (wrapped) continue;
        out.lines.push_back({start, j - start, visible, 0, 0});
        if (j >= n) break;
        i = j + 1;  // past the '\n'; a text ending in '\n' ends with an empty line
    }

    // The count of a line that ended at a space run still includes those spaces; they are drawn as
    // nothing and do not count to the width.

    // --- box and alignment --------------------------------------------------------------------
    const float lineHeight = font ? font->lineHeight() : 0.f;
    const float pitch = lineHeight + o.lineSpacing;
    const auto count = static_cast<float>(out.lines.size());
    float textHeight = out.lines.empty() ? 0.f : std::max(0.f, lineHeight + (count - 1) * pitch);
    float widest = 0;
    for (const TextLine& l : out.lines) widest = std::max(widest, l.width);
    out.size.width = wrap ? o.maxWidth : widest;
    out.size.height = o.fixedHeight > 0 ? o.fixedHeight : textHeight;

    float top = out.size.height;
    if (o.vAlign == TextVAlignment::Bottom)
        top = textHeight;
    else if (o.vAlign == TextVAlignment::Center)
        top = (out.size.height + textHeight) * 0.5f;

    for (size_t k = 0; k < out.lines.size(); ++k) {
        TextLine& l = out.lines[k];
        l.top = top - static_cast<float>(k) * pitch;
        if (o.hAlign == TextHAlignment::Center)
            l.x = (out.size.width - l.width) * 0.5f;
        else if (o.hAlign == TextHAlignment::Right)
            l.x = out.size.width - l.width;
        if (!font) continue;
        float pen = l.x;
        size_t prev = SIZE_MAX;
        for (size_t q = l.first; q < l.first + l.count; ++q) {
            if (text[q] == U'\r') continue;
            pen += kern(prev, q);
            const Glyph* g = metrics[q].glyph;
            if (g && g->texture && g->width > 0 && g->height > 0) {
                PlacedGlyph p;
                p.cp = text[q];
                p.x = pen + g->xOffset;
                p.y = l.top - g->yOffset - g->height;
                p.width = g->width;
                p.height = g->height;
                p.texture = g->texture;
                p.u0 = g->u0, p.v0 = g->v0, p.u1 = g->u1, p.v1 = g->v1;
                out.glyphs.push_back(p);
            }
            pen += metrics[q].advance;
            prev = q;
        }
    }
}

}  // namespace vx
