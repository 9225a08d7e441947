// Drawing nodes into a texture instead of the window, for pictures built once and shown many times
// (the map screens draw a whole map into one).
//
//   rt->beginWithClear(0, 0, 0, 1);
//   someNode->visit();        // any visits in between draw into the target
//   rt->end();                // drawn now, before end returns
//   Image* img = rt->newImage();
//
// `begin` makes the target's own queue the current one, so `Node::visit()` without arguments lands
// there with no parent transform (world points = target pixels, y up from the bottom-left). `end`
// restores the previous queue and renders at once, so the pixels can be read back right away. Targets
// nest: one can begin while another is drawing.
//
// The node itself shows the texture upright through its sprite (a child, anchored at the centre of
// the node's content size, which is the target's size).
#pragma once

#include "base/Node.h"
#include "render/Image.h"
#include "render/RenderQueue.h"
#include "render/Sprite.h"

namespace vx {

class RenderTexture : public Node {
public:
    // Autoreleased; nullptr (and a warning) for a size the renderer cannot make or read back.
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;
    const char* typeName() const override { return "RenderTexture"; }

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    bool isDrawing() const { return m_drawing; }

    // The pixels as they are now, rows top-down; the caller owns the image (one reference, not
    // autoreleased). nullptr when the target cannot be read.
    Image* newImage() const;
    Texture* getTexture() const { return m_texture.get(); }
    Sprite* getSprite() const { return m_sprite; }
    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }

private:
    RenderTexture() = default;
    void start(bool clear, const Color4F& color);

    RefPtr<Texture> m_texture;
    Sprite* m_sprite = nullptr;  // a child
    TargetHandle m_target = 0;
    int m_width = 0, m_height = 0;
    RenderQueue m_queue;
    DrawList m_list;
    bool m_drawing = false;
    bool m_clear = false;
    Color4F m_clearColor{0, 0, 0, 0};
};

}  // namespace vx
