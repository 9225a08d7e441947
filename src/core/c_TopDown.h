// The game's positions on any engine node: they count from the parent's top-left corner with y
// downward, where the engine counts y upward from the parent's bottom. A position given before the
// node has a parent is turned top-down when it is attached: once for sprites and clipping nodes
// (kOncePlaced), at every attach for labels.
#pragma once

#include "base/Node.h"

template <class Base, bool kOncePlaced>
class c_TopDown : public Base {
public:
    using Base::Base;

    using vx::Node::setPosition;
    void setPosition(float x, float y) override {
        if (vx::Node* p = this->getParent()) {
            Base::setPosition(x, p->getContentSize().height - y);
            m_PlacedInParent = true;
        } else {
            Base::setPosition(x, y);
        }
    }
    void setPositionX(float x) override { Base::setPosition(x, this->getPosition().y); }
    // Without a parent the height counts as 0.
    float getPositionY() const override {
        const float h = this->getParent() ? this->getParent()->getContentSize().height : 0;
        return h - this->getPosition().y;
    }
    void setParent(vx::Node* parent) override {
        Base::setParent(parent);
        if (!kOncePlaced || !m_PlacedInParent) setPosition(this->getPosition().x, this->getPosition().y);
    }

    // A top-down position has been set under a parent.
    bool m_PlacedInParent = false;
};
