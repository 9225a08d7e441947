// Fonts by family and size, rasterised from TrueType faces at run time.
//
// The game asks for a family it expects the device to have (for the scripts our bitmap fonts do not
// cover). We do not look families up by name: every family maps to one fallback chain of faces that
// the distribution ships, found by file name under the folders of VX_SYSTEM_FONT_DIRS (searched
// recursively) - DejaVuSans.ttf for Latin and Cyrillic, DroidSansFallbackFull.ttf for Chinese and
// kana, Loma.ttf for Thai, NanumGothic.ttf for Hangul where it is installed (the CJK face has next to
// none). Each character comes from the first face that has it. A family that names a font file
// (".ttf", ".otf", ".ttc") that exists puts that file in front of the chain.
//
// Glyphs are rendered on first use into atlas pages (white with alpha, so that the label's colour
// tints them); a full page is followed by a new one, and glyphs already placed never move. The line
// metrics come from the first face, so scripts from different faces share one baseline.
//
// When no face is found at all, every glyph is missing (labels draw nothing) and one warning names
// the files looked for and where.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/Image.h"
#include "render/Texture.h"
#include "text/FontAtlas.h"

namespace vx {

class SystemFont : public FontAtlas {
public:
    // The font of that family at `size` pixels (rounded, kept within 1..256), cached.
    static SystemFont* getOrCreate(const std::string& family, float size);
    static void clearCache();
    // Where the fallback faces are looked for; the next font created searches again.
    static void setSearchFolders(std::vector<std::string> folders);
    static std::vector<std::string> defaultSearchFolders();
    // The files of the fallback chain, in order.
    static const std::vector<std::string>& fallbackFileNames();

    ~SystemFont() override;

    float lineHeight() const override { return m_lineHeight; }
    float baseline() const override { return m_ascent; }
    const Glyph* glyph(char32_t cp) override;
    std::vector<Texture*> textures() const override;
    std::string describe() const override;

    const std::string& family() const { return m_family; }
    int pixelSize() const { return m_size; }
    bool hasFaces() const { return !m_faces.empty(); }
    // The file name of the face that draws `cp`, or "" when no face has it.
    std::string faceFileFor(char32_t cp) const;
    // The pixels of a page as they were uploaded (for checks; the renderer keeps its own copy).
    size_t pageCount() const { return m_pages.size(); }
    const Image* pageImage(size_t page) const;

private:
    struct Face;
    struct Page {
        RefPtr<Texture> texture;
        std::unique_ptr<Image> pixels;
        int cursorX = 0, cursorY = 0, rowHeight = 0;
    };

    SystemFont(std::string family, int size);
    void openFaces();
    bool place(int w, int h, int& page, int& x, int& y);
    bool addPage();

    std::string m_family;
    int m_size = 0;
    float m_lineHeight = 0, m_ascent = 0;
    int m_pageSide = 256;
    std::vector<std::unique_ptr<Face>> m_faces;
    std::vector<Page> m_pages;
    std::unordered_map<char32_t, std::unique_ptr<Glyph>> m_glyphs;  // null entries: no face has it
    bool m_pageFailed = false;
};

}  // namespace vx
