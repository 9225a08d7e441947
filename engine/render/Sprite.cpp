/*
 * Turns a frame, two flips, a tint and a shader program into one quad for the render queue.
 * Changes of picture end in m_frame, and two cached values follow from it: m_quad, which points
 * into the frame's own quads, and the texture handle in m_material. draw works from these cached
 * values, so code that changes the frame, the flips or the program has to refresh them through
 * updateQuad or updateMaterial. Holding m_frame is also what keeps the memory behind m_quad alive.
 */
#include "render/Sprite.h"

#include <utility>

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

namespace {
// Stands in while there is no frame, so m_quad is never null and quadCorners and quadUVs can
// dereference it unchecked.
const SpriteQuad kNoQuad{};
}

// Without a frame or program the default material (no texture, the renderer's program) is right.
Sprite::Sprite() : m_quad(&kNoQuad) { m_anchor = {0.5f, 0.5f}; }

Sprite::~Sprite() {
    // Actions may still touch the frame when they stop (an animation putting back its first frame);
    // stop them while this part of the object is alive, not from the base destructor.
    stopAllActions();
}

// The frame's texture is read unchecked because SpriteFrame::create refuses to make a frame
// without one.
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
    // An empty rectangle means the whole texture: {} on a texture with content size 64x32 becomes
    // {0, 0, 64, 32}.
    if (r.size.width <= 0 || r.size.height <= 0) r = {0, 0, texture->getContentSize().width, texture->getContentSize().height};
    // Zero offset and an original size equal to the rectangle mark the picture as untrimmed, so
    // its quad fills the content box exactly.
    setSpriteFrame(SpriteFrame::create(texture, r, rotated, {}, r.size));
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == m_frame.get()) return;
    m_frame = frame;
    // The quad first: the old frame may have gone with the reference just dropped.
    updateQuad();
    updateMaterial();
    // Clearing the picture leaves the content size as it was, so layout that depends on it does
    // not jump.
    if (frame) setContentSize(frame->getOriginalSize());
}

// Copies the results the other sprite already holds instead of asking the frame again. Blend mode,
// program and flips stay this sprite's own, which is why a single material field is copied and not
// the whole material.
void Sprite::setSpriteFrameOf(const Sprite& other) {
    if (other.m_frame.get() == m_frame.get()) return;
    m_frame = other.m_frame;
    // The texture is the frame's, whatever the program; the quad depends on the flips.
    if (m_flipX == other.m_flipX && m_flipY == other.m_flipY)
        m_quad = other.m_quad;
    else
        updateQuad();
    m_material.texture = other.m_material.texture;
    if (m_frame) setContentSize(m_frame->getOriginalSize());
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
    // Pointer equality is not enough: setTexture and setTextureRect make new frame objects, which
    // may show the same region as a cached one.
    return frame == m_frame.get() ||
           (frame->getTexture() == m_frame->getTexture() && frame->getRect() == m_frame->getRect());
}

void Sprite::setTexture(Texture* texture) {
    if (texture == getTexture()) return;
    if (!texture) {
        setSpriteFrame(nullptr);
        return;
    }
    // Without a frame there is no rectangle to carry over, so the whole texture is shown.
    if (!m_frame) {
        initWithTexture(texture);
        return;
    }
    // The same place of another texture: a recoloured copy of a sheet, for instance.
    SpriteFrame* f = SpriteFrame::create(texture, m_frame->getRect(), m_frame->isRotated(), m_frame->getOffset(),
                                         m_frame->getOriginalSize());
    // The copy is not entered in the frame cache; the name is passed on so that describe still
    // reports it.
    f->setName(m_frame->getName());
    setSpriteFrame(f);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated) {
    // Without a current texture the call does nothing. Unlike initWithTexture, an empty rectangle
    // is passed on as it is, not widened to the whole texture.
    if (Texture* t = getTexture()) {
        setSpriteFrame(SpriteFrame::create(t, rect, rotated, {}, rect.size));
    }
}

const Rect& Sprite::getTextureRect() const {
    // The function returns a reference, so the empty answer needs storage that outlives the call.
    static const Rect none;
    return m_frame ? m_frame->getRect() : none;
}

// Flipping just points m_quad at another of the frame's four variants; the material does not
// depend on it.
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
    // The default program is stored as nullptr, giving program 0 and no uniforms in the material,
    // the same values as a sprite that was never given a program. getShaderProgram turns nullptr
    // back into the default.
    if (program && program->isDefault()) program = nullptr;
    m_program = program;
    updateMaterial();
}

void Sprite::updateMaterial() {
    Texture* t = getTexture();
    m_material.texture = t ? t->handle() : 0;
    m_material.program = m_program ? m_program->handle() : 0;
    // Points into the program, which m_program keeps alive. setShaderProgram must therefore call
    // this right after replacing m_program, or the material would keep a pointer into the released
    // one.
    m_material.uniforms = m_program ? &m_program->uniforms() : nullptr;
}

void Sprite::updateQuad() { m_quad = m_frame ? &m_frame->quad(m_flipX, m_flipY) : &kNoQuad; }

void Sprite::draw(RenderQueue& queue, const Affine& world) {
    // Handle 0 is what updateMaterial stores when there is no frame, so an empty sprite adds
    // nothing to the queue.
    if (!m_material.texture) return;
    // Most sprites sit under parents that pass nothing down: take their own values without walking up.
    const bool cascades =
        m_parent && (m_parent->isCascadeColorEnabled() || m_parent->isCascadeOpacityEnabled());
    Color4B c = cascades ? Color4B(getDisplayedColor(), getDisplayedOpacity()) : Color4B(m_color, m_opacity);
    const SpriteQuad& q = *m_quad;
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2& p = q.corners[i];
        // Applies the affine transform by hand. With a = d = 2, b = c = 0, tx = 10 and ty = 20,
        // the corner (3, 4) lands on (16, 28). All four vertices carry the same colour.
        v[i] = {world.a * p.x + world.c * p.y + world.tx, world.b * p.x + world.d * p.y + world.ty, q.uvs[i].x,
                q.uvs[i].y, c};
    }
    queue.addQuad(m_globalZ, m_material, v);
}

}  // namespace vx
