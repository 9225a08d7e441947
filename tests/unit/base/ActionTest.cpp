#include <gtest/gtest.h>

#include "TestNodes.h"
#include "base/Action.h"
#include "base/Director.h"

using namespace vx;

namespace {

// Records the progress values it is given.
class Probe : public ActionInterval {
public:
    static Probe* make(float d) {
        auto* p = new Probe();
        p->initInterval(d);
        p->autorelease();
        return p;
    }
    Action* clone() const override { return make(m_duration); }
    void update(float t) override { seen.push_back(t); }
    std::vector<float> seen;
};

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override {
        AutoreleasePool::instance().drain();
        Director::destroyInstance();
    }
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) Director::getInstance()->actionManager().update(dt);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

TEST_F(ActionTest, IntervalShowsTheStartThenCountsTime) {
    auto* p = Probe::make(0.5f);
    node->runAction(p);
    frames(1, 0.25f);
    ASSERT_EQ(p->seen.size(), 1u);
    EXPECT_FLOAT_EQ(p->seen[0], 0);  // first step: the start state
    p->retain();
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(p->seen.back(), 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);  // done actions leave
    p->release();
}

TEST_F(ActionTest, RepeatPlaysTheInnerActionNTimes) {
    auto* inner = Probe::make(1.0f);
    inner->retain();
    node->runAction(Repeat::create(inner, 3));
    frames(1, 0.5f);   // start
    frames(7, 0.5f);   // 3.5 s of time: past the end
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    int ends = 0;
    for (float t : inner->seen) ends += t == 1.0f;
    EXPECT_EQ(ends, 3);
    inner->release();
}

TEST_F(ActionTest, RepeatForeverNeverEndsAndCarriesOverflow) {
    auto* inner = Probe::make(1.0f);
    inner->retain();
    node->runAction(RepeatForever::create(inner));
    frames(1, 0.7f);
    frames(2, 0.7f);  // 1.4 s: into the second round
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_NEAR(inner->seen.back(), 0.4f, 1e-5);
    inner->release();
}

TEST_F(ActionTest, SpeedScalesTimeAndCanChangeWhileRunning) {
    auto* inner = Probe::make(1.0f);
    inner->retain();
    auto* s = Speed::create(inner, 2.0f);
    node->runAction(s);
    frames(1, 0.1f);
    frames(1, 0.1f);
    EXPECT_NEAR(inner->seen.back(), 0.2f, 1e-5);
    s->setSpeed(0.5f);
    frames(1, 0.2f);
    EXPECT_NEAR(inner->seen.back(), 0.3f, 1e-5);
    inner->release();
}

TEST_F(ActionTest, PausedAndDetachedNodesDoNotAdvance) {
    auto* p = Probe::make(1.0f);
    node->runAction(p);
    node->pause();
    frames(5);
    EXPECT_TRUE(p->seen.empty());
    node->resume();
    frames(1);
    EXPECT_EQ(p->seen.size(), 1u);
    RefPtr<Node> keep = node;
    node->removeFromParentAndCleanup(false);  // off the running scene: actions wait
    frames(3);
    EXPECT_EQ(p->seen.size(), 1u);
    scene->addChild(node);
    frames(1);
    EXPECT_EQ(p->seen.size(), 2u);
}

TEST_F(ActionTest, StopAllDuringAnUpdateIsSafe) {
    class Stopper : public Probe {
    public:
        void update(float t) override {
            Probe::update(t);
            if (getTarget()) getTarget()->stopAllActions();
        }
    };
    auto* s = new Stopper();
    s->setDuration(1);
    s->autorelease();
    auto* other = Probe::make(1.0f);
    other->retain();
    node->runAction(s);
    node->runAction(other);
    frames(2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(other->seen.empty());
    other->release();
}

TEST_F(ActionTest, DeletingATargetDropsItsActions) {
    auto* doomed = new Node();
    scene->addChild(doomed);
    doomed->release();  // the scene holds it alone
    doomed->runAction(Probe::make(1.0f));
    EXPECT_EQ(Director::getInstance()->actionManager().totalActions(), 1u);
    doomed->removeFromParent();
    EXPECT_EQ(Director::getInstance()->actionManager().totalActions(), 0u);
    frames(2);
}

TEST(Scheduler, OnlyScheduledRunningNodesUpdate) {
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    auto* a = makeAuto<vxtest::CountingNode>();
    auto* b = makeAuto<vxtest::CountingNode>();
    scene->addChild(a);
    scene->addChild(b);
    a->scheduleUpdate();
    for (int i = 0; i < 3; ++i) d->mainLoop(1.0f / 60);
    EXPECT_EQ(a->updates, 3);
    EXPECT_EQ(b->updates, 0);
    d->pause();
    d->mainLoop(1.0f / 60);
    EXPECT_EQ(a->updates, 3);
    d->resume();
    a->unscheduleUpdate();
    d->mainLoop(1.0f / 60);
    EXPECT_EQ(a->updates, 3);
    Director::destroyInstance();
}

}  // namespace
