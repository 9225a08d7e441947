#include "render/Sprite.h"

#include <utility>

#include "base/Director.h"
#include "base/Log.h"
#include "render/SpriteFrameCache.h"

namespace vx {

Sprite* Sprite::create() { return makeAuto<Sprite>(); }

Sprite* Sprite::create(const std::string& imageFile) {
    Texture* t = TextureCache::instance().addImage(imageFile);
    return t ? createWithTexture(t) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    Sprite* s = create();
    s->initWithTexture(texture);
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    Sprite* s = create();
    s->initWithTexture(texture, rect, rotated);
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    Sprite* s = create();
    s->setSpriteFrame(frame);
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(name);
    if (!f) {
        logAt(LogLevel::Warning, "sprite: no frame named '%s' is loaded", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(f);
}

Sprite::Sprite() {
    m_anchor = {0.5f, 0.5f};
    updateMaterial();
}

Sprite::~Sprite() {
    // Actions may still touch the frame when they stop (an animation putting back its first frame);
    // stop them while this part of the object is alive, not from the base destructor.
    if (Director* d = Director::peekInstance()) d->actionManager().removeAllActionsFromTarget(this);
}

std::string Sprite::describe() const {
    if (!m_frame) return {};
    if (!m_frame->getName().empty()) return "frame=" + m_frame->getName();
    if (!m_frame->getTexture()->path().empty()) return "texture=" + m_frame->getTexture()->path();
    return {};
}

bool Sprite::initWithTexture(Texture* texture) { return initWithTexture(texture, {}, false); }

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!texture) return false;
    Rect r = rect;
    if (r.size.width <= 0 || r.size.height <= 0) r = {0, 0, texture->getContentSize().width, texture->getContentSize().height};
    setSpriteFrame(SpriteFrame::create(texture, r, rotated, {}, r.size));
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == m_frame.get()) return;
    m_frame = frame;
    if (frame) setContentSize(frame->getOriginalSize());
    updateQuad();
    updateMaterial();
}

bool Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(name);
    if (!f) {
        logAt(LogLevel::Warning, "sprite: no frame named '%s' is loaded", name.c_str());
        return false;
    }
    setSpriteFrame(f);
    return true;
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (!frame || !m_frame) return false;
    return frame == m_frame.get() ||
           (frame->getTexture() == m_frame->getTexture() && frame->getRect() == m_frame->getRect());
}

void Sprite::setTexture(Texture* texture) {
    if (texture == getTexture()) return;
    if (!texture) {
        setSpriteFrame(nullptr);
        return;
    }
    if (!m_frame) {
        initWithTexture(texture);
        return;
    }
    // The same place of another texture: a recoloured copy of a sheet, for instance.
    SpriteFrame* f = SpriteFrame::create(texture, m_frame->getRect(), m_frame->isRotated(), m_frame->getOffset(),
                                         m_frame->getOriginalSize());
    f->setName(m_frame->getName());
    setSpriteFrame(f);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated) {
    if (Texture* t = getTexture()) {
        setSpriteFrame(SpriteFrame::create(t, rect, rotated, {}, rect.size));
    }
}

const Rect& Sprite::getTextureRect() const {
    static const Rect none;
    return m_frame ? m_frame->getRect() : none;
}

void Sprite::setFlippedX(bool flipped) {
    if (flipped == m_flipX) return;
    m_flipX = flipped;
    updateQuad();
}

void Sprite::setFlippedY(bool flipped) {
    if (flipped == m_flipY) return;
    m_flipY = flipped;
    updateQuad();
}

void Sprite::setShaderProgram(ShaderProgram* program) {
    if (program && program->isDefault()) program = nullptr;
    m_program = program;
    updateMaterial();
}

void Sprite::updateMaterial() {
    Texture* t = getTexture();
    m_material.texture = t ? t->handle() : 0;
    m_material.program = m_program ? m_program->handle() : 0;
    m_material.uniforms = m_program ? &m_program->uniforms() : nullptr;
}

void Sprite::updateQuad() {
    if (!m_frame) {
        for (auto& c : m_corners) c = {};
        for (auto& u : m_uvs) u = {};
        return;
    }
    Rect box = m_frame->placement();
    const Size& full = m_frame->getOriginalSize();
    float x0 = box.minX(), x1 = box.maxX(), y0 = box.minY(), y1 = box.maxY();
    // A flip mirrors the picture inside the content box, trim offset included.
    if (m_flipX) {
        float a = full.width - x1, b = full.width - x0;
        x0 = a;
        x1 = b;
    }
    if (m_flipY) {
        float a = full.height - y1, b = full.height - y0;
        y0 = a;
        y1 = b;
    }
    m_corners[0] = {x0, y1};
    m_corners[1] = {x0, y0};
    m_corners[2] = {x1, y1};
    m_corners[3] = {x1, y0};
    Vec2 uv[4];  // the picture's own top-left, bottom-left, top-right, bottom-right
    m_frame->cornerUVs(uv);
    if (m_flipX) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }
    if (m_flipY) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    for (int i = 0; i < 4; ++i) m_uvs[i] = uv[i];
}

void Sprite::draw(RenderQueue& queue, const Affine& world) {
    if (!m_material.texture) return;
    // Most sprites sit under parents that pass nothing down: take their own values without walking up.
    const bool cascades =
        m_parent && (m_parent->isCascadeColorEnabled() || m_parent->isCascadeOpacityEnabled());
    Color4B c = cascades ? Color4B(getDisplayedColor(), getDisplayedOpacity()) : Color4B(m_color, m_opacity);
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2& p = m_corners[i];
        v[i] = {world.a * p.x + world.c * p.y + world.tx, world.b * p.x + world.d * p.y + world.ty, m_uvs[i].x,
                m_uvs[i].y, c};
    }
    queue.addQuad(m_globalZ, m_material, v);
}

}  // namespace vx
