// The game's positions on any engine node: they count from the parent's top-left corner with y
// downward, where the engine counts y upward from the parent's bottom. A position given before the
// node has a parent is turned top-down when it is attached: once for sprites and clipping nodes
// (kOncePlaced), at every attach for labels.
#pragma once

#include <cstdint>

#include "base/Node.h"

// The bits of the engine node's spare byte that the game's nodes use.
enum : uint8_t {
    kNodePlacedInParent = 1,     // c_TopDown: a top-down position has been set under a parent
    kNodeAnimationPending = 2,   // c_Sprite: an animation is set and not running
    kNodeSpecialCell = 4,        // c_Tile: the cell has its special info
};

template <class Base, bool kOncePlaced>
class c_TopDown : public Base {
public:
    using Base::Base;

    using vx::Node::setPosition;
    void setPosition(float x, float y) override {
        if (vx::Node* p = this->getParent()) {
            Base::setPosition(x, p->getContentSize().height - y);
            this->m_subclassBits |= kNodePlacedInParent;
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
        if (!kOncePlaced || !PlacedInParent()) setPosition(this->getPosition().x, this->getPosition().y);
    }

    // A top-down position has been set under a parent. Kept in the node's spare bits: the view
    // attaches and detaches tiles by the hundred, and this is all it asks of them besides the tree.
    bool PlacedInParent() const { return this->m_subclassBits & kNodePlacedInParent; }
    // The spare bits, for the walks that read them.
    uint8_t NodeBits() const { return this->m_subclassBits; }
};
