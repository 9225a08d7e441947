// A node that shows one picture: a sheet frame, or a rectangle of a texture.
//
// The content size is the frame's original (untrimmed) size and the anchor defaults to the centre;
// changing the frame keeps the anchor. The picture is one quad placed inside the content box where
// the trim offset says, turned back when the frame is stored turned, mirrored by the flips, tinted
// by the displayed colour and opacity, at the node's global z.
//
// Tile layers make and draw tens of thousands of sprites, so a sprite does not work out its quad: it
// points at the one its frame keeps for the flips it shows (shared by every sprite of the frame), and
// drawing only transforms four points and adds them to the queue.
#pragma once

#include <string>

#include "base/Node.h"
#include "render/RenderQueue.h"
#include "render/ShaderProgram.h"
#include "render/SpriteFrame.h"

namespace vx {

class Sprite : public Node {
public:
    // Autoreleased. An empty sprite shows nothing until it gets a frame or texture.
    static Sprite* create();
    // The whole picture of an image file, through the texture cache; nullptr when it cannot be read.
    static Sprite* create(const std::string& imageFile);
    static Sprite* createWithTexture(Texture* texture);
    // `rect` in texture pixels, origin top-left.
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // nullptr (and a warning) when no loaded sheet has the frame.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;

    const char* typeName() const override { return "Sprite"; }
    // "frame=<name>" for sheet frames, "texture=<path>" for pictures of a file.
    std::string describe() const override;

    // Shows the whole texture: rectangle, content size and original size become the texture's.
    // Flips, colour, anchor and position are kept. False (and nothing changes) without a texture.
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated = false);

    // Shows the frame; content size becomes its original size. nullptr clears the picture.
    void setSpriteFrame(SpriteFrame* frame);
    // Looks the name up in the frame cache; false (and the picture stays) when it is missing.
    bool setSpriteFrame(const std::string& name);
    // Shows the frame `other` shows, as setSpriteFrame(other.getSpriteFrame()) does, taking the
    // quad and texture the other sprite found for it: tile grids give one frame to thousands.
    void setSpriteFrameOf(const Sprite& other);
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    // Whether the sprite shows `frame` (same texture and rectangle).
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    // Keeps the current rectangle on the new texture (the whole texture when there was none).
    void setTexture(Texture* texture);
    Texture* getTexture() const { return m_frame ? m_frame->getTexture() : nullptr; }
    // Shows another rectangle of the current texture, untrimmed; content size becomes its size.
    void setTextureRect(const Rect& rect, bool rotated = false);
    const Rect& getTextureRect() const;
    bool isTextureRectRotated() const { return m_frame && m_frame->isRotated(); }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return m_flipX; }
    bool isFlippedY() const { return m_flipY; }

    void setBlendMode(BlendMode mode) { m_material.blend = mode; }
    BlendMode getBlendMode() const { return m_material.blend; }
    // nullptr or the default program draw with the renderer's default. The program is retained.
    void setShaderProgram(ShaderProgram* program);
    ShaderProgram* getShaderProgram() const { return m_program ? m_program.get() : ShaderProgram::getDefault(); }

    void draw(RenderQueue& queue, const Affine& world) override;

    // Node-space corners (top-left, bottom-left, top-right, bottom-right) and their texture
    // coordinates as drawn: for tests and for nodes that reuse the geometry.
    const Vec2* quadCorners() const { return m_quad->corners; }
    const Vec2* quadUVs() const { return m_quad->uvs; }

private:
    void updateQuad();
    void updateMaterial();

    RefPtr<SpriteFrame> m_frame;
    RefPtr<ShaderProgram> m_program;
    Material m_material;
    const SpriteQuad* m_quad;  // the frame's, or an empty one without a frame
    bool m_flipX = false;
    bool m_flipY = false;
};

}  // namespace vx
