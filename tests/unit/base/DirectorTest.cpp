/*
 * Drives the Director singleton through scene changes, single frames and its loop flags, and
 * checks what each leaves behind in the draw list, the autorelease pool and the scenes' reference
 * counts.
 */
#include <gtest/gtest.h>

#include "TestNodes.h"
#include "base/Director.h"

using namespace vx;

namespace {

class DirectorTest : public ::testing::Test {
protected:
    // The director is shared by the whole process, so without this a scene, frame count or ended
    // flag would leak into the next test.
    void TearDown() override { Director::destroyInstance(); }
};

TEST_F(DirectorTest, EachFrameDrawsTheRunningSceneAndDrainsThePool) {
    Director* d = Director::getInstance();
    d->setFrameSize(800, 600);
    Scene* s = Scene::create();
    d->runWithScene(s);
    // The scene has taken the frame size before any frame has run.
    EXPECT_EQ(s->getContentSize(), (Size{800, 600}));
    s->addChild(vxtest::QuadNode::make("a", 1));
    makeAuto<Node>();  // nobody keeps it
    d->mainLoop(1.0f / 60);
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
    EXPECT_EQ(d->getTotalFrames(), 1u);
    EXPECT_EQ(vxtest::drawOrder(d->lastDrawList()), (std::vector<int>{1}));
}

TEST_F(DirectorTest, ReplacingTheSceneExitsTheOldOne) {
    Director* d = Director::getInstance();
    RefPtr<Scene> first = Scene::create();
    d->runWithScene(first.get());
    EXPECT_TRUE(first->isRunning());
    d->runWithScene(Scene::create());
    // Drops the reference the pool still owes from create(); only then does a count of 1 prove
    // that the director let go of the old scene.
    AutoreleasePool::instance().drain();
    EXPECT_FALSE(first->isRunning());
    EXPECT_EQ(first->getReferenceCount(), 1u);
}

TEST_F(DirectorTest, LoopControlFlags) {
    Director* d = Director::getInstance();
    EXPECT_TRUE(d->isAnimating());
    d->stopAnimation();
    EXPECT_FALSE(d->isAnimating());
    d->startAnimation();
    d->end();
    EXPECT_TRUE(d->hasEnded());
    EXPECT_EQ(d->convertToGL({10, 20}), (Vec2{10, d->getVisibleSize().height - 20}));
}

}  // namespace
