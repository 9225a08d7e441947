// A picture on the renderer, and the cache that loads each image file once.
#pragma once

#include <map>
#include <string>

#include "base/Math.h"
#include "base/Ref.h"
#include "render/Renderer.h"

namespace vx {

class Image;

class Texture : public Ref {
public:
    // Autoreleased; nullptr when the renderer refuses it (too large, no memory).
    static Texture* createWithImage(const Image& image, TextureFilter filter = TextureFilter::Linear);
    static Texture* createWithData(int width, int height, const uint8_t* rgba,
                                   TextureFilter filter = TextureFilter::Linear);
    ~Texture() override;

    int width() const { return m_width; }
    int height() const { return m_height; }
    Size getContentSize() const { return {static_cast<float>(m_width), static_cast<float>(m_height)}; }
    TextureHandle handle() const { return m_handle; }

    // Nearest-neighbour ("alias") or linear ("anti-alias") sampling.
    void setAliasTexParameters() { setFilter(TextureFilter::Nearest); }
    void setAntiAliasTexParameters() { setFilter(TextureFilter::Linear); }
    void setFilter(TextureFilter f);
    TextureFilter filter() const { return m_filter; }

    // Replaces a rectangle of pixels (RGBA8, rows top-down).
    void update(int x, int y, int width, int height, const uint8_t* rgba);

    // The file it was loaded from, if any.
    const std::string& path() const { return m_path; }
    void setPath(std::string p) { m_path = std::move(p); }

private:
    Texture() = default;
    TextureHandle m_handle = 0;
    int m_width = 0, m_height = 0;
    TextureFilter m_filter = TextureFilter::Linear;
    std::string m_path;
};

class TextureCache {
public:
    static TextureCache& instance();
    // The texture of an image file, loaded on first use; nullptr (and a warning) when unreadable.
    Texture* addImage(const std::string& path);
    Texture* get(const std::string& path) const;
    void removeTexture(Texture* t);
    void removeTextureForKey(const std::string& path);
    // Drops textures nobody else holds.
    void removeUnusedTextures();
    void removeAll();
    size_t size() const { return m_textures.size(); }

private:
    std::map<std::string, Texture*> m_textures;  // each retained once by the cache
};

}  // namespace vx
