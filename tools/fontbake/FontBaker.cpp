/*
 * Renders one font face into memory, as a page image and the text that describes it. bakeFont
 * gathers the wanted code points in an ordered set, draws each with FreeType into a Baked, and
 * lets pack give them places on the smallest page that works. It then copies the pixels to the
 * page and writes the text from the same Baked objects, so packing must come before both. A
 * failure returns false with a message in the result, while characters the face lacks are only
 * listed.
 */
#include "FontBaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace fontbake {

// Both ends of a range are included. The command line takes an empty list as an unknown name, so
// each name added here must give at least one range.
std::vector<CharRange> namedRange(const std::string& name) {
    if (name == "latin") return {{0x20, 0x7E}};
    if (name == "latin1") return {{0xA0, 0xFF}};
    if (name == "latinA") return {{0x100, 0x17F}};
    if (name == "cyrillic") return {{0x400, 0x45F}, {0x490, 0x491}};
    // Dashes, quotes, bullets, ellipsis, per mille, guillemets; not the invisible format characters.
    if (name == "punct") return {{0x2010, 0x2027}, {0x2030, 0x205E}};
    return {};
}

namespace {

// One drawn glyph, with metrics in whole pixels and one alpha byte per pixel, top row first and no
// gaps between rows. x and y are the corner of the bitmap itself, inside its padding, and are set
// by pack.
struct Baked {
    char32_t cp;
    int width, height;
    int xoffset, yoffset, xadvance;
    std::vector<uint8_t> alpha;
    int x = 0, y = 0;
};

// Shelf packing into a page `side` wide; returns the height used.
int pack(std::vector<Baked*>& order, int side, int padding) {
    int x = 0, y = 0, row = 0;
    for (Baked* g : order) {
        // A glyph without pixels, such as a space, takes no room on the page but still gets its
        // char line and advance.
        if (g->width == 0 || g->height == 0) {
            g->x = g->y = 0;
            continue;
        }
        int cw = g->width + 2 * padding, ch = g->height + 2 * padding;
        // -1 tells bakeFont that this width cannot hold the glyph and a wider page must be tried.
        if (cw > side) return -1;
        // On a page 64 wide, two cells of 30 fill a shelf up to 60; the third would reach 90, so
        // it starts the next shelf.
        if (x + cw > side) {
            y += row;
            x = 0;
            row = 0;
        }
        // The padding is on all four sides of each cell, so padding 1 leaves two empty pixels
        // between neighbours.
        g->x = x + padding;
        g->y = y + padding;
        x += cw;
        row = std::max(row, ch);
    }
    return y + row;
}

int powerOfTwoAtLeast(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Closes the face before the library that owns it, whichever return bakeFont takes; the null tests
// cover returns before either was opened.
struct FaceHandle {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ~FaceHandle() {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
};

}  // namespace

bool bakeFont(const BakeOptions& o, BakeResult& r) {
    r = BakeResult();
    if (o.pixelSize < 1 || o.pixelSize > 512) {
        r.error = "size must be 1..512 pixels";
        return false;
    }
    if (o.padding < 0 || o.padding > 16) {
        r.error = "padding must be 0..16";
        return false;
    }
    FaceHandle fh;
    if (FT_Init_FreeType(&fh.lib) != 0) {
        r.error = "the font rasteriser could not start";
        return false;
    }
    if (FT_New_Face(fh.lib, o.ttfPath.c_str(), 0, &fh.face) != 0) {
        r.error = "cannot open " + o.ttfPath + " as a font";
        return false;
    }
    FT_Face face = fh.face;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(o.pixelSize)) != 0) {
        r.error = o.ttfPath + " cannot be drawn at " + std::to_string(o.pixelSize) + " px";
        return false;
    }

    // Ranges may overlap and extra characters may repeat; the set keeps one of each.
    std::set<char32_t> wanted;
    for (const CharRange& cr : o.ranges)
        for (char32_t c = cr.first; c <= cr.last; ++c) wanted.insert(c);
    for (char32_t c : o.extraChars) wanted.insert(c);

    const FT_Size_Metrics& m = face->size->metrics;
    // FreeType's metrics are in 1/64 pixel, with the descender negative. Rounding goes outwards:
    // 14.2 and -3.4 become 15 and -4, a line of 19.
    int ascent = static_cast<int>(std::ceil(static_cast<double>(m.ascender) / 64.0));
    int descent = static_cast<int>(std::floor(static_cast<double>(m.descender) / 64.0));
    int height = static_cast<int>(std::ceil(static_cast<double>(m.height) / 64.0));
    int lineHeight = std::max(height, ascent - descent) + o.lineGap;
    if (lineHeight < 1) lineHeight = 1;

    std::vector<Baked> glyphs;
    std::map<char32_t, FT_UInt> indices;
    for (char32_t cp : wanted) {
        FT_UInt index = FT_Get_Char_Index(face, cp);
        if (index == 0) {
            r.missing.push_back(cp);
            continue;
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0 ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
            r.missing.push_back(cp);
            continue;
        }
        FT_GlyphSlot gs = face->glyph;
        const FT_Bitmap& bm = gs->bitmap;
        Baked b;
        b.cp = cp;
        b.width = static_cast<int>(bm.width);
        b.height = static_cast<int>(bm.rows);
        b.xoffset = gs->bitmap_left;
        // bitmap_top counts up from the baseline, yoffset down from the top of the line: ascent 15
        // and top 11 give 4.
        b.yoffset = ascent - gs->bitmap_top;
        b.xadvance = static_cast<int>(std::lround(static_cast<double>(gs->advance.x) / 64.0));
        // Only 8-bit grey can be copied as alpha; another format is kept as a glyph without
        // pixels.
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) b.width = b.height = 0;
        b.alpha.resize(static_cast<size_t>(b.width) * static_cast<size_t>(b.height));
        for (int row = 0; row < b.height; ++row) {
            // Rows in the buffer may be longer than the glyph is wide, so they are copied one at a
            // time.
            const unsigned char* src = bm.pitch >= 0 ? bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch
                                                     : bm.buffer + static_cast<ptrdiff_t>(b.height - 1 - row) * -bm.pitch;
            std::copy(src, src + b.width, b.alpha.begin() + static_cast<ptrdiff_t>(row) * b.width);
        }
        indices[cp] = index;
        glyphs.push_back(std::move(b));
    }
    if (glyphs.empty()) {
        r.error = o.ttfPath + " has none of the characters asked for";
        return false;
    }

    std::vector<Baked*> order;
    // The list does not grow after this, so the pointers stay valid.
    for (Baked& g : glyphs) order.push_back(&g);
    std::stable_sort(order.begin(), order.end(), [](const Baked* a, const Baked* b) {
        return a->height != b->height ? a->height > b->height : a->cp < b->cp;
    });
    int side = 0, used = 0;
    // The page may not be taller than wide, so the width doubles until the shelves fit in a
    // square.
    for (int w = 64; w <= 4096; w <<= 1) {
        used = pack(order, w, o.padding);
        if (used >= 0 && used <= w) {
            side = w;
            break;
        }
    }
    if (side == 0) {
        r.error = "the glyphs do not fit on a 4096x4096 page";
        return false;
    }
    // The height is rounded on its own: 100 rows used on a 256 wide page make it 256x128.
    int pageH = std::max(powerOfTwoAtLeast(std::max(used, 1)), 16);

    r.page = std::make_unique<vx::Image>();
    r.page->initWithRaw(side, pageH, nullptr);
    for (const Baked& g : glyphs)
        for (int yy = 0; yy < g.height; ++yy)
            for (int xx = 0; xx < g.width; ++xx)
                r.page->setPixel(g.x + xx, g.y + yy,
                                 {255, 255, 255, g.alpha[static_cast<size_t>(yy) * static_cast<size_t>(g.width) +
                                                         static_cast<size_t>(xx)]});

    std::string faceName = face->family_name ? face->family_name : "";
    if (face->style_name && std::string(face->style_name) != "Regular") faceName += std::string(" ") + face->style_name;
    // The name is written between double quotes, which one inside it would end early.
    for (char& c : faceName)
        if (c == '"') c = '\'';

    char buf[256];
    std::string& out = r.fnt;
    std::snprintf(buf, sizeof buf,
                  "info face=\"%s\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
                  "padding=0,0,0,0 spacing=%d,%d\n",
                  faceName.c_str(), o.pixelSize, o.padding * 2, o.padding * 2);
    out += buf;
    std::snprintf(buf, sizeof buf, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n", lineHeight,
                  ascent, side, pageH);
    out += buf;
    out += "page id=0 file=\"" + o.pageFile + "\"\n";
    std::snprintf(buf, sizeof buf, "chars count=%zu\n", glyphs.size());
    out += buf;
    for (const Baked& g : glyphs) {  // `wanted` is ordered, so glyphs are by code point
        std::snprintf(buf, sizeof buf,
                      "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
                      static_cast<unsigned>(g.cp), g.x, g.y, g.width, g.height, g.xoffset, g.yoffset, g.xadvance);
        out += buf;
    }
    // Collected first because their count is written ahead of them.
    std::vector<std::string> kerns;
    if (FT_HAS_KERNING(face)) {
        for (const Baked& a : glyphs)
            for (const Baked& b : glyphs) {
                FT_Vector d;
                if (FT_Get_Kerning(face, indices[a.cp], indices[b.cp], FT_KERNING_DEFAULT, &d) != 0) continue;
                long amount = std::lround(static_cast<double>(d.x) / 64.0);
                if (amount == 0) continue;
                std::snprintf(buf, sizeof buf, "kerning first=%u second=%u amount=%ld\n", static_cast<unsigned>(a.cp),
                              static_cast<unsigned>(b.cp), amount);
                kerns.emplace_back(buf);
            }
    }
    std::snprintf(buf, sizeof buf, "kernings count=%zu\n", kerns.size());
    out += buf;
    for (const auto& k : kerns) out += k;
    r.glyphs = glyphs.size();
    return true;
}

}  // namespace fontbake
