/*
 * Creates textures on the current renderer and keeps one per image path in a shared cache. A
 * texture holds its renderer handle from creation until its destructor gives it back. New textures
 * are autoreleased, so the cache takes a reference of its own, and a texture someone else has
 * retained outlives its cache entry. The map stores raw pointers: an insert must go with a retain,
 * and an erase with a release.
 */
#include "render/Texture.h"

#include "base/Log.h"
#include "render/Image.h"

namespace vx {

Texture* Texture::createWithImage(const Image& image, TextureFilter filter) {
    if (image.empty()) return nullptr;
    return createWithData(image.width(), image.height(), image.pixels().data(), filter);
}

Texture* Texture::createWithData(int width, int height, const uint8_t* rgba, TextureFilter filter) {
    Renderer& r = Renderer::current();
    // The size is checked before the renderer is asked, so zero, negative and oversized requests
    // create nothing.
    if (width <= 0 || height <= 0 || width > r.maxTextureSize() || height > r.maxTextureSize()) {
        logAt(LogLevel::Warning, "texture of %dx%d refused (limit %d)", width, height, r.maxTextureSize());
        return nullptr;
    }
    TextureHandle h = r.createTexture(width, height, rgba, filter);
    if (!h) return nullptr;
    auto* t = new Texture();
    t->m_handle = h;
    t->m_width = width;
    t->m_height = height;
    t->m_filter = filter;
    t->autorelease();
    return t;
}

Texture::~Texture() {
    if (m_handle) Renderer::current().destroyTexture(m_handle);
}

void Texture::setFilter(TextureFilter f) {
    if (f == m_filter) return;
    m_filter = f;
    Renderer::current().setTextureFilter(m_handle, f);
}

void Texture::update(int x, int y, int width, int height, const uint8_t* rgba) {
    // A rectangle that is not wholly inside the texture is ignored, not clipped: on a 64 wide
    // texture x=60 with width=8 changes nothing.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > m_width || y + height > m_height) return;
    Renderer::current().updateTexture(m_handle, x, y, width, height, rgba);
}

TextureCache& TextureCache::instance() {
    static TextureCache c;
    return c;
}

Texture* TextureCache::get(const std::string& path) const {
    auto it = m_textures.find(path);
    return it == m_textures.end() ? nullptr : it->second;
}

Texture* TextureCache::addImage(const std::string& path) {
    if (Texture* t = get(path)) return t;
    Image img;
    if (!img.initWithFile(path)) {
        logAt(LogLevel::Warning, "%s", img.error().c_str());
        return nullptr;
    }
    Texture* t = Texture::createWithImage(img);
    if (!t) return nullptr;
    t->setPath(path);
    // The texture arrives autoreleased; without this retain the map would be left with a dangling
    // pointer once the pool drains.
    t->retain();
    m_textures[path] = t;
    return t;
}

void TextureCache::removeTexture(Texture* t) {
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->second == t) {
            it->second->release();
            m_textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& path) {
    auto it = m_textures.find(path);
    if (it == m_textures.end()) return;
    it->second->release();
    m_textures.erase(it);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 is the cache's own reference. The pending check spares textures that still
        // have an autorelease to come.
        if (it->second->getReferenceCount() == 1 && it->second->pendingAutoreleases() == 0) {
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAll() {
    for (auto& [p, t] : m_textures) t->release();
    m_textures.clear();
}

}  // namespace vx
