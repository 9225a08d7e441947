// A node whose children show only where its stencil draws (or only outside it, inverted).
//
// The stencil is a node of its own, retained by the clipper but not its child: it is drawn in the
// clipper's space into the stencil buffer and never shows. It enters and leaves the scene with the
// clipper, so actions on it run. With an alpha threshold below 1, stencil pixels whose alpha is at or
// under the threshold do not count (a round picture clips round); 1, the default, counts the whole
// geometry. A clipper without a stencil draws its children unclipped.
#pragma once

#include "base/Node.h"
#include "render/RenderQueue.h"

namespace vx {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    ClippingNode();
    explicit ClippingNode(Node* stencil);
    ~ClippingNode() override;

    const char* typeName() const override { return "ClippingNode"; }

    void setStencil(Node* stencil);
    Node* getStencil() const { return m_stencil; }
    void setAlphaThreshold(float threshold) { m_alphaThreshold = threshold; }
    float getAlphaThreshold() const { return m_alphaThreshold; }
    void setInverted(bool inverted) { m_inverted = inverted; }
    bool isInverted() const { return m_inverted; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(RenderQueue& queue, const Affine& parent) override;

private:
    Node* m_stencil = nullptr;  // retained
    float m_alphaThreshold = 1.0f;
    bool m_inverted = false;
};

}  // namespace vx
