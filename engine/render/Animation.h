// Frame animations: an Animation is a list of frames, each shown for a number of delay units; one
// pass lasts (sum of units) x delayPerUnit seconds, and `loops` passes make the whole animation.
// Animate is the action that plays one on a Sprite.
//
// An Animation may be shared by many sprites and its delay changed after it was made; an Animate takes
// the timing that holds when it is created (its duration, like any interval action's, is fixed then),
// so a change of delay reaches the Animate actions made after it.
#pragma once

#include <vector>

#include "base/Action.h"
#include "base/Ref.h"
#include "render/SpriteFrame.h"

namespace vx {

class Sprite;

struct AnimationFrame {
    RefPtr<SpriteFrame> frame;
    float delayUnits = 1;
};

class Animation : public Ref {
public:
    // Autoreleased. Each frame gets one delay unit.
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0,
                                             unsigned loops = 1);

    // Frames without a picture are ignored; units below zero count as zero.
    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1);
    const std::vector<AnimationFrame>& getFrames() const { return m_frames; }
    size_t getFrameCount() const { return m_frames.size(); }

    float getDelayPerUnit() const { return m_delayPerUnit; }
    void setDelayPerUnit(float seconds) { m_delayPerUnit = seconds > 0 ? seconds : 0; }
    unsigned getLoops() const { return m_loops; }
    void setLoops(unsigned loops) { m_loops = loops ? loops : 1; }
    float getTotalDelayUnits() const { return m_totalUnits; }
    // One pass.
    float getDuration() const { return m_totalUnits * m_delayPerUnit; }

    // Whether the sprite gets back the frame it showed before, when the Animate stops.
    void setRestoreOriginalFrame(bool restore) { m_restore = restore; }
    bool getRestoreOriginalFrame() const { return m_restore; }

private:
    Animation() = default;
    std::vector<AnimationFrame> m_frames;
    float m_delayPerUnit = 0;
    float m_totalUnits = 0;
    unsigned m_loops = 1;
    bool m_restore = false;
};

class Animate : public ActionInterval {
public:
    // Autoreleased; nullptr without an animation. Lasts the animation's duration times its loops.
    static Animate* create(Animation* animation);
    ~Animate() override;

    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    // Shows the frame due at progress t (0..1 over every loop).
    void update(float t) override;

    Animation* getAnimation() const { return m_animation.get(); }
    // Whether its timing is still the one create would give it now: false once the animation's
    // pace, loops or frames changed.
    bool isCurrent() const;
    // The index of the frame last shown, -1 before the first update.
    int getCurrentFrameIndex() const { return m_shown; }

private:
    Animate() = default;
    RefPtr<Animation> m_animation;
    std::vector<float> m_starts;  // where each frame begins within one pass, 0..1
    unsigned m_loops = 1;
    Sprite* m_sprite = nullptr;
    RefPtr<SpriteFrame> m_original;
    int m_shown = -1;
};

}  // namespace vx
