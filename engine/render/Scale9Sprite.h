// A nine-slice picture: the corners keep their size, the edges stretch along one axis and the centre
// along both, so a small panel frame fills any content size.
//
// The cap insets give the centre slice as a rectangle of the picture in pixels, from the picture's
// top-left (a zero rectangle takes the middle third each way). Insets are measured on the picture as
// stored, so panels are best packed without transparent margins; any trim offset is not used. When the
// content is smaller than the two caps of an axis, the caps shrink in proportion and the centre
// vanishes.
//
// Drawn as nine quads, row by row from the top-left: top-left, top, top-right, left, centre, right,
// bottom-left, bottom, bottom-right. An empty nine-slice (no picture) draws nothing: edit boxes use
// one as a blank background.
#pragma once

#include <string>

#include "base/Node.h"
#include "render/RenderQueue.h"
#include "render/SpriteFrame.h"

namespace vx {

class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = {});
    // nullptr (and a warning) when no loaded sheet has the frame.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = {});

    Scale9Sprite();
    const char* typeName() const override { return "Scale9Sprite"; }
    std::string describe() const override;

    // Content size becomes the picture's size.
    void setSpriteFrame(SpriteFrame* frame, const Rect& capInsets = {});
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return m_insets; }
    void setContentSize(const Size& size) override;
    void setBlendMode(BlendMode mode) { m_material.blend = mode; }

    void draw(RenderQueue& queue, const Affine& world) override;

    // Node-space corners and texture coordinates of quad i (0..8), queue order.
    const Vec2* sliceCorners(int i) const { return m_corners + 4 * i; }
    const Vec2* sliceUVs(int i) const { return m_uvs + 4 * i; }

private:
    void layout();
    RefPtr<SpriteFrame> m_frame;
    Rect m_insets;
    Material m_material;
    Vec2 m_corners[36];
    Vec2 m_uvs[36];
};

}  // namespace vx
