#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestUtil.h"
#include "render/Animation.h"
#include "render/Sprite.h"

namespace {

// Four frames a..d of one texture; the sprite runs in a live scene so the action manager steps it.
class AnimationTiming : public vxtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        vx::Texture* tex = vx::Texture::createWithData(64, 16, nullptr);
        for (int i = 0; i < 4; ++i) {
            vx::SpriteFrame* f = vx::SpriteFrame::createWithTexture(tex, {16.0f * static_cast<float>(i), 0, 16, 16});
            f->setName(std::string(1, static_cast<char>('a' + i)));
            frames.push_back(f);
        }
        director = vx::Director::getInstance();
        vx::Scene* scene = vx::Scene::create();
        director->runWithScene(scene);
        sprite = vx::Sprite::createWithSpriteFrame(vx::SpriteFrame::createWithTexture(tex, {0, 0, 2, 2}));
        sprite->getSpriteFrame()->setName("start");
        scene->addChild(sprite);
    }
    // Steps the actions `n` times by dt and returns the frame names seen after each step.
    std::string run(int n, float dt) {
        std::string seen;
        for (int i = 0; i < n; ++i) {
            director->actionManager().update(dt);
            seen += sprite->getSpriteFrame()->getName();
        }
        return seen;
    }
    vx::Animation* animation(float delay, unsigned loops = 1) {
        return vx::Animation::createWithSpriteFrames(frames, delay, loops);
    }

    std::vector<vx::SpriteFrame*> frames;
    vx::Director* director = nullptr;
    vx::Sprite* sprite = nullptr;
};

TEST_F(AnimationTiming, DurationIsUnitsTimesDelay) {
    vx::Animation* a = animation(0.25f, 3);
    EXPECT_FLOAT_EQ(a->getTotalDelayUnits(), 4);
    EXPECT_FLOAT_EQ(a->getDuration(), 1.0f);
    a->addSpriteFrame(frames[0], 2);
    EXPECT_FLOAT_EQ(a->getDuration(), 1.5f);
    a->setDelayPerUnit(0.5f);
    EXPECT_FLOAT_EQ(a->getDuration(), 3.0f);
    EXPECT_FLOAT_EQ(vx::Animate::create(a)->getDuration(), 9.0f);  // times the loops
}

TEST_F(AnimationTiming, FirstStepShowsFrameZeroThenEachFrameForItsDelay) {
    vx::Animate* act = vx::Animate::create(animation(0.25f));
    sprite->runAction(act);
    // The first step shows frame 0 and starts the clock; 0.125 s later each step, 0.25 s a frame.
    EXPECT_EQ(run(9, 0.125f), "aabbccddd");
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimationTiming, LoopsRepeatAndRepeatForever) {
    sprite->runAction(vx::Animate::create(animation(0.25f, 2)));
    EXPECT_EQ(run(9, 0.25f), "abcdabcdd");

    sprite->stopAllActions();
    sprite->runAction(vx::Repeat::create(vx::Animate::create(animation(0.25f)), 3));
    EXPECT_EQ(run(14, 0.25f), "abcdabcdabcddd");

    sprite->stopAllActions();
    sprite->runAction(vx::RepeatForever::create(vx::Animate::create(animation(0.25f))));
    EXPECT_EQ(run(12, 0.25f), "abcdabcdabcd");
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
}

TEST_F(AnimationTiming, SpeedChangesWhileRunning) {
    auto* speed = vx::Speed::create(vx::RepeatForever::create(vx::Animate::create(animation(0.5f))), 1);
    sprite->runAction(speed);
    EXPECT_EQ(run(5, 0.25f), "aabbc");
    speed->setSpeed(2);  // now a frame per step, and the loop starts over after d
    EXPECT_EQ(run(4, 0.25f), "dabc");
    speed->setSpeed(0);
    EXPECT_EQ(run(3, 0.25f), "ccc");
}

// A shared animation's delay may change after Animate actions were made from it: those keep their
// timing, the ones made afterwards take the new one.
TEST_F(AnimationTiming, DelaySetLaterReachesNewAnimateActions) {
    vx::Animation* shared = animation(0.25f);
    vx::Animate* before = vx::Animate::create(shared);
    shared->setDelayPerUnit(0.5f);
    vx::Animate* after = vx::Animate::create(shared);
    EXPECT_FLOAT_EQ(before->getDuration(), 1.0f);
    EXPECT_FLOAT_EQ(after->getDuration(), 2.0f);
    sprite->runAction(after);
    EXPECT_EQ(run(5, 0.5f), "abcdd");
}

TEST_F(AnimationTiming, UnevenUnitsAndRestoringTheOriginalFrame) {
    vx::Animation* a = vx::Animation::create();
    a->addSpriteFrame(frames[0], 1);
    a->addSpriteFrame(frames[1], 3);
    a->addSpriteFrame(nullptr, 5);  // ignored
    a->setDelayPerUnit(0.25f);
    a->setRestoreOriginalFrame(true);
    sprite->runAction(vx::Animate::create(a));
    EXPECT_EQ(run(4, 0.25f), "abbb");
    run(1, 0.25f);  // done: the sprite gets its first picture back
    EXPECT_EQ(sprite->getSpriteFrame()->getName(), "start");
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimationTiming, AnimateOnANodeThatIsNotASpriteDoesNothing) {
    vx::Node* plain = vx::Node::create();
    director->getRunningScene()->addChild(plain);
    plain->runAction(vx::Animate::create(animation(0.25f)));
    for (int i = 0; i < 6; ++i) director->actionManager().update(0.25f);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimationTiming, ASpriteDestroyedMidAnimationStopsCleanly) {
    vx::Animation* a = animation(0.25f);
    a->setRestoreOriginalFrame(true);
    vx::Sprite* s = vx::Sprite::createWithSpriteFrame(frames[0]);
    director->getRunningScene()->addChild(s);
    s->runAction(vx::RepeatForever::create(vx::Animate::create(a)));
    director->actionManager().update(0.25f);
    s->removeFromParentAndCleanup(false);  // actions kept, node goes with the pool
    drain();
    EXPECT_EQ(director->actionManager().totalActions(), 0u);
}

}  // namespace
