// One picture of a sheet: a rectangle of a texture plus what is needed to put the picture back where it
// stood in its source image before the packer trimmed and turned it.
//
// Conventions (the packer writes, the loader and the sprites read them):
// - `rect` is in texture pixels, origin at the texture's top-left (rows top-down, like the pixels).
//   Its size is the trimmed picture's own width and height, never swapped.
// - `rotated`: the picture is stored turned 90 degrees clockwise, so it occupies rect.size.height
//   pixels across and rect.size.width pixels down in the texture, starting at rect.origin.
// - `offset`: where the trimmed picture's centre lies relative to the source image's centre, in pixels,
//   x right and y UP. A picture trimmed only on its right has a negative x offset.
// - `originalSize`: the untrimmed source size; a sprite showing the frame takes it as its content size.
//
// A frame holds a reference to its texture, so a texture lives as long as any frame (or sprite) that
// shows it, even after its sheet was removed from the frame cache.
#pragma once

#include <memory>
#include <string>

#include "base/Math.h"
#include "base/Ref.h"
#include "render/Texture.h"

namespace vx {

// What a sprite draws for a frame: the node-space corners of the picture inside a box of the frame's
// original size (top-left, bottom-left, top-right, bottom-right of the picture as shown) and their
// texture coordinates.
struct SpriteQuad {
    Vec2 corners[4];
    Vec2 uvs[4];
};

class SpriteFrame : public Ref {
public:
    // Autoreleased; nullptr without a texture.
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    // An untrimmed, unturned frame of `rect` (the whole texture for a zero rect).
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect = {});

    Texture* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    const Vec2& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }
    // The name the frame cache knows it by ("grass.png"); empty for frames made in code.
    const std::string& getName() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    // Texture coordinates of the corners of a part of the picture, given in picture pixels from the
    // picture's top-left (unturned). Corners in the queue's order: top-left, bottom-left, top-right,
    // bottom-right of the picture as shown.
    void cornerUVs(const Rect& part, Vec2 out[4]) const;
    // The whole picture.
    void cornerUVs(Vec2 out[4]) const { cornerUVs({0, 0, m_rect.size.width, m_rect.size.height}, out); }

    // Where the trimmed picture lies in a box of originalSize, in node space (origin bottom-left, y up).
    Rect placement() const;

    // The quad of the picture as shown with the given flips (a flip mirrors it inside the box, trim
    // offset included). A frame's geometry never changes, so the four variants are worked out once,
    // on first use, and every sprite showing the frame shares them.
    const SpriteQuad& quad(bool flipX, bool flipY) const {
        if (!m_quads) buildQuads();
        return m_quads[(flipX ? 1 : 0) + (flipY ? 2 : 0)];
    }

private:
    SpriteFrame() = default;
    void buildQuads() const;
    mutable std::unique_ptr<SpriteQuad[]> m_quads;  // indexed by flipX + 2 * flipY
    RefPtr<Texture> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
    std::string m_name;
};

}  // namespace vx
