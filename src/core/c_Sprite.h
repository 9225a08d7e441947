// The one image class of the game. Every drawn thing that is not a text label is a c_Sprite or
// derives from it (player layers, tiles, map objects, monsters, buttons).
//
// What it adds to the engine sprite:
// - positions count from the parent's top-left corner with y downward (the engine counts y upward
//   from the parent's bottom); a position given before the sprite has a parent is turned top-down
//   when it is attached;
// - an image set by name: a single sheet frame "<name>.png", or the numbered animation
//   "<name>_001.png", "<name>_002.png", ... ("f_"/"m_" layer names pick their "_top" or "_bottom"
//   half);
// - while a gameplay scene exists, the frame lists and animations looked up by SetImage are shared
//   through its caches, so thousands of tiles cost one frame-cache walk per image.
#pragma once

#include <string>
#include <vector>

#include "render/Animation.h"
#include "render/Sprite.h"
#include "render/SpriteFrame.h"
#include "core/c_TopDown.h"

// A list of sheet frames; the list holds a reference to each.
using c_SpriteFrameList = std::vector<vx::RefPtr<vx::SpriteFrame>>;

class c_Sprite : public c_TopDown<vx::Sprite, true> {
public:
    // Autoreleased.
    static c_Sprite* create();
    static c_Sprite* create(const char* name, float duration, bool loop);

    // Empty, anchored at its top-left corner, looping, no duration.
    c_Sprite();
    // Shows the image at once, without the shared caches: the numbered frames animate over
    // `duration` (forever when `loop`), else the single frame is shown.
    c_Sprite(const char* name, float duration, bool loop);
    ~c_Sprite() override;

    const char* typeName() const override { return "c_Sprite"; }

    void update(float dt) override;

    // Replaces the image. `top` picks the upper half of an "f_"/"m_" layer image; `randomStart`
    // starts the animation at a random frame (and keeps it out of the caches); `noStart` builds
    // the animation but leaves it stopped.
    void SetImage(const char* name, bool top = false, bool randomStart = false, bool noStart = false);
    // The frames named by `pattern` (a printf pattern with one %03d) for 1, 2, ... up to the first
    // one the frame cache lacks, at most 100.
    static c_SpriteFrameList getAnimation(const char* pattern);
    // Rotates the list to start at a random frame, keeping the cyclic order.
    static void RandomizeFrames(c_SpriteFrameList& frames);
    void StartAnimation();
    void StopAnimation();
    // Index in the animation of the frame shown now (matched by sheet rectangle origin); 0 if none.
    int frameOfAnimation() const;
    // 0..1, clamped.
    void SetOpacity(float opacity);
    float GetOpacity() const;

    std::string m_ImageName;
    float m_AnimDuration = 0;
    vx::Action* m_AnimAction = nullptr;    // retained
    // Last, beside what a tile adds: the map's culling reads these of every cell in view. Whoever
    // sets m_Animation or m_Animating calls SyncAnimationPending after it.
    vx::Animation* m_Animation = nullptr;  // retained
    bool m_Animating = false;
    bool m_AnimLoop = true;

    // Whether an animation is set and not running, from the node's spare bits (what the culling
    // asks first of every cell in view).
    bool AnimationPending() const { return NodeBits() & kNodeAnimationPending; }
    void SyncAnimationPending() {
        if (m_Animation && !m_Animating)
            m_subclassBits |= kNodeAnimationPending;
        else
            m_subclassBits &= static_cast<uint8_t>(~kNodeAnimationPending);
    }

    // Distinct image names reported missing in this run (each is reported once).
    static size_t MissingImageReports();
    static void ResetReports();

private:
    void setAnimation(vx::Animation* animation);
    void setAnimAction(vx::Action* action);
};
