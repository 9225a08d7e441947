/*
 * Plays a list of sprite frames of relative lengths as an interval action. Animation gathers the
 * frames and sums their units. Animate::create derives from them the duration, the loop count and
 * each frame's start within a pass, and update searches those starts to choose the frame to show.
 * The timings are copies, so isCurrent compares loops, frame count and duration with the Animation
 * as it is now.
 */
#include "render/Animation.h"

#include <algorithm>
#include <cmath>

#include "render/Sprite.h"

namespace vx {

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f, 1);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) return;
    // Written as a negation so that NaN becomes 0 too, which keeps the starts in ascending order
    // for the search in update.
    if (!(delayUnits > 0)) delayUnits = 0;
    m_frames.push_back({frame, delayUnits});
    m_totalUnits += delayUnits;
}

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* a = new Animate();
    a->m_animation = animation;
    a->m_loops = animation->getLoops();
    a->initInterval(animation->getDuration() * static_cast<float>(a->m_loops));
    float total = animation->getTotalDelayUnits();
    float acc = 0;
    // Delays of 1, 2 and 1 units give starts of 0, 0.25 and 0.75.
    for (const auto& f : animation->getFrames()) {
        a->m_starts.push_back(total > 0 ? acc / total : 0.0f);
        acc += f.delayUnits;
    }
    a->autorelease();
    return a;
}

Animate::~Animate() = default;

bool Animate::isCurrent() const {
    const Animation* a = m_animation.get();
    return a && m_loops == a->getLoops() && m_starts.size() == a->getFrameCount() &&
           m_duration == std::max(a->getDuration() * static_cast<float>(m_loops), 0.0f);
}

Action* Animate::clone() const { return create(m_animation.get()); }

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_sprite = dynamic_cast<Sprite*>(target);
    m_original = m_sprite ? m_sprite->getSpriteFrame() : nullptr;
    // Matches no index, so the first update always sets a frame.
    m_shown = -1;
}

void Animate::stop() {
    if (m_sprite && m_animation->getRestoreOriginalFrame() && m_original) m_sprite->setSpriteFrame(m_original.get());
    m_sprite = nullptr;
    m_original.reset();
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!m_sprite || m_starts.empty()) return;
    t = std::clamp(t, 0.0f, 1.0f);
    // Position inside the current pass; the very end shows the last frame, not the next pass's first.
    float pass = t * static_cast<float>(m_loops);
    // With two loops and starts 0, 0.25 and 0.75, t = 0.7 gives pass 1.4 and within 0.4; the first
    // later start is at 2, so frame 1 shows.
    float within = pass - std::floor(pass);
    if (t >= 1.0f) within = 1.0f;
    auto it = std::upper_bound(m_starts.begin(), m_starts.end(), within);
    int index = static_cast<int>(it - m_starts.begin()) - 1;
    if (index < 0) index = 0;
    // Frames of zero length are passed over by upper_bound; at the very end take the last frame.
    if (within >= 1.0f) index = static_cast<int>(m_starts.size()) - 1;
    if (index == m_shown) return;
    m_shown = index;
    m_sprite->setSpriteFrame(m_animation->getFrames()[static_cast<size_t>(index)].frame.get());
}

}  // namespace vx
