/*
 * Brackets the children's drawing in a clip and keeps the stencil in step with the clipper. As the
 * stencil is not in m_children, enter, exit and cleanup are forwarded to it by hand, with
 * isRunning checked so that enter and exit are not sent twice. visit has to call beginClip,
 * beginClipContent and endClip in that order.
 */
#include "render/ClippingNode.h"

namespace vx {

ClippingNode* ClippingNode::create() { return makeAuto<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) { return makeAuto<ClippingNode>(stencil); }

ClippingNode::ClippingNode() = default;

ClippingNode::ClippingNode(Node* stencil) { setStencil(stencil); }

ClippingNode::~ClippingNode() {
    if (m_stencil) {
        if (m_stencil->isRunning()) m_stencil->onExit();
        m_stencil->release();
    }
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == m_stencil) return;
    // Retained before the old stencil is let go, in case releasing that one drops the last other
    // reference to the new one.
    if (stencil) stencil->retain();
    if (m_stencil) {
        if (m_stencil->isRunning()) m_stencil->onExit();
        m_stencil->release();
    }
    m_stencil = stencil;
    if (m_stencil && isRunning() && !m_stencil->isRunning()) m_stencil->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (m_stencil && !m_stencil->isRunning()) m_stencil->onEnter();
}

void ClippingNode::onExit() {
    if (m_stencil && m_stencil->isRunning()) m_stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    Node::cleanup();
    if (m_stencil) m_stencil->cleanup();
}

void ClippingNode::visit(RenderQueue& queue, const Affine& parent) {
    if (!m_visible) return;
    if (!m_stencil) {
        Node::visit(queue, parent);
        return;
    }
    Affine world = parent * getNodeToParentTransform();
    queue.beginClip(m_globalZ, m_alphaThreshold, m_inverted);
    m_stencil->visit(queue, world);
    queue.beginClipContent();
    size_t i = 0, n = m_children.size();
    // Needs m_children ordered by local z: with -2, 0, 3 the first goes under the clipper's own
    // draw and the others over it.
    for (; i < n && m_children[i]->getLocalZOrder() < 0; ++i) m_children[i]->visit(queue, world);
    draw(queue, world);
    for (; i < n; ++i) m_children[i]->visit(queue, world);
    queue.endClip();
}

}  // namespace vx
