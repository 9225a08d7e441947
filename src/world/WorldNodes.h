// How the map makes and ends the sprites it owns. They are made with plain new, so the owner holds
// the first reference and a parent that attaches one holds a second; ending one detaches it from
// wherever it is attached and deletes it.
#pragma once

#include "core/c_Sprite.h"

namespace world {

// A sprite with that animation pace and looping, anchored at its centre.
inline c_Sprite* NewSprite(float duration, bool loop) {
    auto* s = new c_Sprite();
    s->m_AnimDuration = duration;
    s->m_AnimLoop = loop;
    s->setAnchorPoint({0.5f, 0.5f});
    return s;
}

template <class T>
void Destroy(T*& node) {
    if (!node) return;
    node->removeFromParentAndCleanup(true);
    delete node;
    node = nullptr;
}

}  // namespace world
