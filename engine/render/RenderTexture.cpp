/*
 * Creates an offscreen target backed by a texture and collects node drawing for it in a queue of
 * its own. A begin call empties that queue and makes it current, visits fill it, and `end` takes
 * it off the stack, flattens it into the draw list and renders at once. The drawing flag ties the
 * calls together: a second begin or a stray `end` only logs a warning.
 */
#include "render/RenderTexture.h"

#include "base/Log.h"

#include <utility>

namespace vx {

RenderTexture* RenderTexture::create(int width, int height) {
    Renderer& r = Renderer::current();
    if (width <= 0 || height <= 0 || width > r.maxTextureSize() || height > r.maxTextureSize() ||
        width > Image::kMaxSide || height > Image::kMaxSide) {
        logAt(LogLevel::Warning, "render target of %dx%d refused (limit %d)", width, height, r.maxTextureSize());
        return nullptr;
    }
    Texture* tex = Texture::createWithData(width, height, nullptr, TextureFilter::Linear);
    if (!tex) return nullptr;
    TargetHandle target = r.createTarget(tex->handle(), width, height);
    if (!target) {
        logAt(LogLevel::Warning, "render target of %dx%d: the renderer cannot draw into it", width, height);
        return nullptr;
    }
    auto* rt = new RenderTexture();
    rt->m_texture = tex;
    rt->m_target = target;
    rt->m_width = width;
    rt->m_height = height;
    rt->setContentSize({static_cast<float>(width), static_cast<float>(height)});
    rt->m_sprite = Sprite::createWithTexture(tex);
    rt->m_sprite->setPosition(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f);
    rt->addChild(rt->m_sprite);
    rt->autorelease();
    return rt;
}

RenderTexture::~RenderTexture() {
    // The queue stack holds a pointer to this object's queue, so it has to come off before the
    // member dies. `pop` takes no argument, hence the check that ours is on top.
    if (m_drawing && RenderQueue::current() == &m_queue) RenderQueue::pop();
    if (m_target) Renderer::current().destroyTarget(m_target);
}

void RenderTexture::start(bool clear, const Color4F& color) {
    if (m_drawing) {
        logAt(LogLevel::Warning, "render target: begin while already drawing (ignored)");
        return;
    }
    m_drawing = true;
    m_clear = clear;
    m_clearColor = color;
    // Items left from earlier drawing must not show up in this picture.
    m_queue.clear();
    RenderQueue::push(&m_queue);
}

void RenderTexture::begin() { start(false, {0, 0, 0, 0}); }

void RenderTexture::beginWithClear(float r, float g, float b, float a) { start(true, {r, g, b, a}); }

void RenderTexture::end() {
    if (!m_drawing) {
        logAt(LogLevel::Warning, "render target: end without begin (ignored)");
        return;
    }
    m_drawing = false;
    if (RenderQueue::current() == &m_queue) {
        RenderQueue::pop();
    } else {
        // Another target began inside ours and was not ended: the stack is not ours to repair.
        logAt(LogLevel::Warning, "render target: end while another target is drawing");
    }
    // `flatten` replaces the list's contents and empties the queue. The list is a member, so its
    // vectors keep their capacity between pictures.
    m_queue.flatten(m_list);
    Renderer::current().render(m_list, m_target, {static_cast<float>(m_width), static_cast<float>(m_height)}, m_clear,
                               m_clearColor);
    m_list.clear();
}

Image* RenderTexture::newImage() const {
    std::vector<uint8_t> rgba;
    // A successful read must also deliver four bytes per pixel: 64x32 needs exactly 8192. Widening
    // before the multiplication keeps the product out of int range limits.
    if (!Renderer::current().readPixels(m_target, m_width, m_height, rgba) ||
        rgba.size() != static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4) {
        logAt(LogLevel::Warning, "render target of %dx%d: cannot read the pixels back", m_width, m_height);
        return nullptr;
    }
    auto* img = new Image();
    if (!img->initWithRaw(m_width, m_height, std::move(rgba))) {
        img->release();
        return nullptr;
    }
    return img;
}

}  // namespace vx
