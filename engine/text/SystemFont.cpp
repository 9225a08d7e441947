/*
 * Rasterises characters with FreeType into texture pages and hands out their metrics and texture
 * coordinates. getOrCreate() returns one shared font per family and pixel size; building it opens
 * a chain of faces from files that the process-wide registry has located and read. glyph() then
 * takes the first face that has the character, renders it, lets place() reserve a cell and writes
 * the pixels both to the page's image and to its texture. Results are remembered, misses included.
 * Search folders affect only fonts created after they are set.
 */
#include "text/SystemFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "base/Log.h"
#include "platform/FileUtils.h"

#ifndef VX_SYSTEM_FONT_DIRS
#define VX_SYSTEM_FONT_DIRS "/usr/share/fonts/truetype"
#endif

namespace vx {

namespace fs = std::filesystem;

namespace {

constexpr int kMinSize = 1, kMaxSize = 256;
constexpr int kPadding = 1;  // empty pixels around each glyph so that neighbours never bleed in

using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

// The FreeType library, where the fallback faces are, and their bytes (shared by every size).
// Never destroyed: fonts that outlive main still close their faces against it.
struct Registry {
    FT_Library library = nullptr;
    bool libraryFailed = false;
    std::vector<std::string> folders;
    bool scanned = false;
    std::map<std::string, std::string> found;  // file name -> full path
    std::map<std::string, Bytes> bytes;        // full path -> contents
    std::map<std::string, RefPtr<SystemFont>> cache;

    FT_Library lib() {
        // A failure is remembered, so start-up is tried once and warned about once; later callers
        // just get null.
        if (!library && !libraryFailed && FT_Init_FreeType(&library) != 0) {
            libraryFailed = true;
            library = nullptr;
            logAt(LogLevel::Warning, "system fonts: the font rasteriser could not start");
        }
        return library;
    }

    void scan() {
        // One walk serves all fonts until setSearchFolders() clears the flag. It also holds when
        // nothing was found, which keeps the warning below from repeating for each font.
        if (scanned) return;
        scanned = true;
        found.clear();
        const auto& wanted = SystemFont::fallbackFileNames();
        for (const std::string& dir : folders) {
            std::error_code ec;
            fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
            // A folder that cannot be opened sets ec and the loop body never runs; an error while
            // advancing ends this folder only, and the next one is still searched.
            for (; !ec && it != end; it.increment(ec)) {
                // A separate error code, so that one file whose status cannot be read is skipped
                // without ending the walk.
                std::error_code fec;
                if (!it->is_regular_file(fec)) continue;
                std::string name = it->path().filename().string();
                if (std::find(wanted.begin(), wanted.end(), name) == wanted.end()) continue;
                // Directory order is arbitrary; take the smallest path so every run picks the same file.
                std::string path = it->path().string();
                auto f = found.find(name);
                if (f == found.end() || path < f->second) found[name] = path;
            }
        }
        if (found.empty()) {
            std::string names, dirs;
            for (const auto& n : wanted) names += (names.empty() ? "" : ", ") + n;
            for (const auto& d : folders) dirs += (dirs.empty() ? "" : ", ") + d;
            logAt(LogLevel::Warning, "system fonts: none of %s found under %s; system-font labels draw nothing",
                  names.c_str(), dirs.empty() ? "(no folders)" : dirs.c_str());
        } else {
            for (const auto& n : wanted)
                if (!found.count(n)) log("system fonts: %s not found, its scripts will not show", n.c_str());
        }
    }

    Bytes load(const std::string& path) {
        auto it = bytes.find(path);
        if (it != bytes.end()) return it->second;
        // An empty result counts as unreadable. It is not stored, so the next font that wants this
        // file tries again.
        auto data = std::make_shared<std::vector<uint8_t>>(FileUtils::instance().getDataFromFile(path));
        if (data->empty()) {
            logAt(LogLevel::Warning, "system fonts: cannot read %s", path.c_str());
            return nullptr;
        }
        bytes[path] = data;
        return data;
    }
};

Registry& registry() {
    // The initialiser runs on the first call, so the default folders are in place before
    // setSearchFolders() can replace them.
    static Registry* r = [] {
        auto* reg = new Registry();
        reg->folders = SystemFont::defaultSearchFolders();
        return reg;
    }();
    return *r;
}

bool namesFontFile(const std::string& family) {
    auto dot = family.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = family.substr(dot);
    // Makes the test ignore case, so "Title.TTF" counts as a font file. The unsigned char
    // parameter matters because tolower() must not be given negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// Smallest power of two not below v: 288 gives 512, 256 stays 256, and anything up to 1 gives 1.
int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

}  // namespace

// FreeType reads a memory face from the caller's buffer without copying it, so the bytes must live
// as long as the face. Holding a share here guarantees that even if the registry drops its own.
struct SystemFont::Face {
    FT_Face face = nullptr;
    std::string fileName;
    Bytes bytes;
};

// scan() searches for exactly these names and openFaces() tries them in this order, so position
// decides which face draws a character that several have.
const std::vector<std::string>& SystemFont::fallbackFileNames() {
    // The CJK fallback has next to no Hangul; a Korean face is used where one is installed.
    static const std::vector<std::string> names = {"DejaVuSans.ttf", "DroidSansFallbackFull.ttf", "Loma.ttf",
                                                   "NanumGothic.ttf"};
    return names;
}

std::vector<std::string> SystemFont::defaultSearchFolders() {
    // The build passes a list; accept CMake's ';' as well as ':' between folders.
    std::vector<std::string> out;
    std::string all = VX_SYSTEM_FONT_DIRS;
    size_t start = 0;
    // Empty entries are dropped: "/a;;/b:" yields "/a" and "/b". The last pass may start at
    // all.size(), where the search finds nothing and the loop ends.
    while (start <= all.size()) {
        size_t end = all.find_first_of(";:", start);
        if (end == std::string::npos) end = all.size();
        if (end > start) out.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

void SystemFont::setSearchFolders(std::vector<std::string> folders) {
    Registry& r = registry();
    r.folders = std::move(folders);
    // The old results are cleared by the next scan. Fonts already cached keep their faces, so the
    // same family and size needs clearCache() before it is resolved in the new folders.
    r.scanned = false;
}

// Drops only the cache's references. A font that a label still holds lives on, and the next
// getOrCreate() builds a separate one beside it.
void SystemFont::clearCache() { registry().cache.clear(); }

SystemFont* SystemFont::getOrCreate(const std::string& family, float size) {
    // Rounding comes before the key is made, so 15.5 and 16.2 share the 16 px font. NaN and
    // infinities become 1, and 300 is cut to 256.
    int px = std::isfinite(size) ? static_cast<int>(std::lround(size)) : kMinSize;
    px = std::clamp(px, kMinSize, kMaxSize);
    std::string key = family + '\n' + std::to_string(px);
    Registry& r = registry();
    auto it = r.cache.find(key);
    if (it != r.cache.end()) return it->second.get();
    auto* font = new SystemFont(family, px);
    r.cache[key] = font;
    // The cache has taken its own reference, so the one from construction is given up. Callers get
    // a borrowed pointer and must retain it to outlive clearCache().
    font->release();
    return font;
}

SystemFont::SystemFont(std::string family, int size) : m_family(std::move(family)), m_size(size) {
    // Stand in when no face opens, so that lines still have a height.
    m_lineHeight = static_cast<float>(size);
    m_ascent = static_cast<float>(size);
    int limit = std::min(2048, Renderer::current().maxTextureSize());
    // Room for about twelve glyphs a side: size 12 asks for 144 and gets 256, 24 asks for 288 and
    // gets 512, 200 is capped at 2048 or the renderer's limit. The inner min keeps the lower bound
    // from passing the upper one, which std::clamp requires.
    m_pageSide = std::clamp(nextPowerOfTwo(size * 12), std::min(256, limit), limit);
    openFaces();
}

SystemFont::~SystemFont() {
    // Faces are closed in the destructor body, before the members holding their bytes are
    // destroyed.
    for (auto& f : m_faces)
        if (f->face) FT_Done_Face(f->face);
}

void SystemFont::openFaces() {
    Registry& r = registry();
    FT_Library lib = r.lib();
    if (!lib) return;
    r.scan();
    // Order is priority: a font file named by the family goes in front, then the fallbacks that
    // the scan found.
    std::vector<std::pair<std::string, std::string>> files;  // file name, path
    if (namesFontFile(m_family) && FileUtils::instance().isFileExist(m_family))
        files.emplace_back(fs::path(m_family).filename().string(), FileUtils::instance().fullPathForFilename(m_family));
    for (const auto& name : fallbackFileNames()) {
        auto it = r.found.find(name);
        if (it != r.found.end()) files.emplace_back(name, it->second);
    }
    for (const auto& [name, path] : files) {
        Bytes data = r.load(path);
        if (!data) continue;
        FT_Face face = nullptr;
        // Index 0 opens the first face, also in a collection file. A file that fails is skipped
        // and the chain goes on with the rest.
        if (FT_New_Memory_Face(lib, data->data(), static_cast<FT_Long>(data->size()), 0, &face) != 0) {
            logAt(LogLevel::Warning, "system fonts: %s is not a font file this build can read", path.c_str());
            continue;
        }
        // A width of 0 means the same as the height. This must precede reading the metrics below,
        // which are scaled to the chosen size.
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(m_size)) != 0) {
            logAt(LogLevel::Warning, "system fonts: %s cannot be drawn at %d px", path.c_str(), m_size);
            // m_faces does not own the face yet, so it has to be closed here.
            FT_Done_Face(face);
            continue;
        }
        auto f = std::make_unique<Face>();
        f->face = face;
        f->fileName = name;
        f->bytes = std::move(data);
        m_faces.push_back(std::move(f));
    }
    if (!m_faces.empty()) {
        // FreeType gives these in 1/64 pixel, with the descender negative below the baseline.
        // Rounding goes outwards: 928, -240 and 1120 become 15, -4 and 18, and the line height is
        // max(18, 15 + 4) = 19, so ascent and descent always fit.
        const FT_Size_Metrics& m = m_faces.front()->face->size->metrics;
        float ascent = std::ceil(static_cast<float>(m.ascender) / 64.f);
        float descent = std::floor(static_cast<float>(m.descender) / 64.f);
        float height = std::ceil(static_cast<float>(m.height) / 64.f);
        m_ascent = ascent;
        m_lineHeight = std::max(height, ascent - descent);
    }
}

std::string SystemFont::describe() const { return "system:" + m_family + "/" + std::to_string(m_size); }

std::string SystemFont::faceFileFor(char32_t cp) const {
    // Walks the faces in the same order as glyph(), but renders nothing and takes no room on a
    // page.
    for (const auto& f : m_faces)
        if (FT_Get_Char_Index(f->face, cp) != 0) return f->fileName;
    return {};
}

const Image* SystemFont::pageImage(size_t page) const {
    return page < m_pages.size() ? m_pages[page].pixels.get() : nullptr;
}

std::vector<Texture*> SystemFont::textures() const {
    std::vector<Texture*> out;
    for (const auto& p : m_pages)
        if (p.texture) out.push_back(p.texture.get());
    return out;
}

bool SystemFont::addPage() {
    // After one failure no further page is attempted, so the warning appears once per font. Pages
    // made earlier stay usable.
    if (m_pageFailed) return false;
    Page p;
    p.pixels = std::make_unique<Image>();
    p.pixels->initWithRaw(m_pageSide, m_pageSide, nullptr);
    Texture* t = Texture::createWithData(m_pageSide, m_pageSide, p.pixels->pixels().data(), m_filter);
    if (!t) {
        m_pageFailed = true;
        logAt(LogLevel::Warning, "%s: no texture for a glyph page; further glyphs are not drawn",
              describe().c_str());
        return false;
    }
    p.texture = t;
    // Added only once its texture exists, so each page in the list can be drawn to.
    m_pages.push_back(std::move(p));
    return true;
}

// Rows of glyphs filled left to right; a glyph that does not fit below the last row opens a page.
bool SystemFont::place(int w, int h, int& page, int& x, int& y) {
    // A cell is the bitmap plus padding on both sides: 10 x 14 takes 12 x 16. One larger than a
    // whole page is refused before a page is opened for it.
    int cw = w + 2 * kPadding, ch = h + 2 * kPadding;
    if (cw > m_pageSide || ch > m_pageSide) return false;
    if (m_pages.empty() && !addPage()) return false;
    Page* p = &m_pages.back();
    // Starts a new row below the tallest cell of this one. With a 256 page and the cursor at 250,
    // a 12 wide cell would end at 262, so it wraps.
    if (p->cursorX + cw > m_pageSide) {
        p->cursorY += p->rowHeight;
        p->cursorX = 0;
        p->rowHeight = 0;
    }
    if (p->cursorY + ch > m_pageSide) {
        if (!addPage()) return false;
        // Taken again because adding a page may move the vector's elements and leave the old
        // pointer dangling. Only the last page is ever filled; space left on earlier ones is not
        // revisited.
        p = &m_pages.back();
    }
    page = static_cast<int>(m_pages.size()) - 1;
    // The caller gets the bitmap's corner inside the padding, while the cursor moves on by the
    // whole cell.
    x = p->cursorX + kPadding;
    y = p->cursorY + kPadding;
    p->cursorX += cw;
    p->rowHeight = std::max(p->rowHeight, ch);
    return true;
}

const Glyph* SystemFont::glyph(char32_t cp) {
    auto it = m_glyphs.find(cp);
    if (it != m_glyphs.end()) return it->second.get();
    // Creates a null entry first, so each early return below leaves the miss remembered, whether
    // no face has the character or rendering failed. Glyphs are held by pointer, so growth of the
    // map does not move them.
    std::unique_ptr<Glyph>& slot = m_glyphs[cp];

    FT_Face face = nullptr;
    FT_UInt index = 0;
    for (const auto& f : m_faces) {
        index = FT_Get_Char_Index(f->face, cp);
        if (index != 0) {
            face = f->face;
            break;
        }
    }
    if (!face) return nullptr;
    // Bitmaps embedded in the font are passed over in favour of outlines. The result sits in the
    // face's single glyph slot, which the next load overwrites, so everything needed is copied out
    // below.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return nullptr;
    FT_GlyphSlot gs = face->glyph;
    const FT_Bitmap& bm = gs->bitmap;

    auto g = std::make_unique<Glyph>();
    // The advance is in 1/64 pixel too: 600 is 9.375 and rounds to 9, keeping pen steps whole.
    g->xAdvance = std::round(static_cast<float>(gs->advance.x) / 64.f);
    g->xOffset = static_cast<float>(gs->bitmap_left);
    // bitmap_top counts up from the baseline, yOffset down from the line's top: with an ascent of
    // 15 and a top of 11 the bitmap starts 4 down. It goes negative for a glyph taller than the
    // first face's ascent.
    g->yOffset = m_ascent - static_cast<float>(gs->bitmap_top);
    int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    int page = 0, px = 0, py = 0;
    bool drawable = w > 0 && h > 0 &&
                    (bm.pixel_mode == FT_PIXEL_MODE_GRAY || bm.pixel_mode == FT_PIXEL_MODE_MONO);
    // When there is nothing to draw or no room, the glyph is still returned with its advance but
    // without a texture, so the text after it keeps its position.
    if (drawable && place(w, h, page, px, py)) {
        Page& p = m_pages[static_cast<size_t>(page)];
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        for (int row = 0; row < h; ++row) {
            // A negative pitch stores rows bottom-up.
            const unsigned char* src =
                bm.pitch >= 0 ? bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch
                              : bm.buffer + static_cast<ptrdiff_t>(h - 1 - row) * -bm.pitch;
            for (int col = 0; col < w; ++col) {
                // Grey bitmaps hold one coverage byte per pixel. Mono ones pack eight, leftmost in
                // the highest bit: column 10 is byte 1, shifted right by 5.
                uint8_t a = bm.pixel_mode == FT_PIXEL_MODE_GRAY
                                ? src[col]
                                : ((src[col >> 3] >> (7 - (col & 7))) & 1) ? 255 : 0;
                uint8_t* d = &rgba[(static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(col)) * 4];
                d[0] = d[1] = d[2] = 255;
                d[3] = a;
                p.pixels->setPixel(px + col, py + row, {255, 255, 255, a});
            }
        }
        // Uploads just this glyph's rectangle, so the rest of the page is left as it was.
        p.texture->update(px, py, w, h, rgba.data());
        auto side = static_cast<float>(m_pageSide);
        g->width = static_cast<float>(w);
        g->height = static_cast<float>(h);
        g->texture = p.texture.get();
        g->page = page;
        // Edges lie on the bitmap, without the padding: a 10 wide glyph at x = 1 on a 256 page
        // spans 1/256 to 11/256.
        g->u0 = static_cast<float>(px) / side;
        g->v0 = static_cast<float>(py) / side;
        g->u1 = static_cast<float>(px + w) / side;
        g->v1 = static_cast<float>(py + h) / side;
    }
    slot = std::move(g);
    return slot.get();
}

}  // namespace vx
