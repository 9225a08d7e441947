#include <gtest/gtest.h>

#include <vector>

#include "TestNodes.h"
#include "base/Action.h"
#include "base/Director.h"
#include "input/EventDispatcher.h"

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

// Writes its number to a shared log at each step: the order targets are stepped in.
class Stamp : public Probe {
public:
    static Stamp* make(int id, std::vector<int>* log) {
        auto* s = new Stamp();
        s->initInterval(100.0f);
        s->m_id = id;
        s->m_log = log;
        s->autorelease();
        return s;
    }
    void update(float) override { m_log->push_back(m_id); }
    int m_id = 0;
    std::vector<int>* m_log = nullptr;
};

TEST_F(ActionTest, TargetsKeepTheirOrderWhileOthersLoseTheirActionsOrGo) {
    std::vector<int> log;
    std::vector<Node*> nodes;
    for (int i = 0; i < 100; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(Stamp::make(i, &log));
        nodes.push_back(n);
    }
    // Enough targets lose everything for the gaps they leave to be swept part way through.
    for (int i = 0; i < 100; ++i) {
        if (i % 3 == 0) continue;
        if (i % 2)
            nodes[i]->stopAllActions();
        else
            nodes[i]->removeFromParent();  // cleaned up and destroyed
    }
    nodes[1]->runAction(Stamp::make(1, &log));  // a target that lost its actions keeps its place
    EXPECT_EQ(Director::getInstance()->actionManager().totalActions(), 35u);
    frames(1);
    std::vector<int> expected;
    for (int i = 0; i < 100; i += 3) expected.push_back(i);
    expected.insert(expected.begin() + 1, 1);
    EXPECT_EQ(log, expected);
    EXPECT_EQ(nodes[3]->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(nodes[5]->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, StoppingAnActionThatHoldsOtherAnimatedNodesLetsThemGoCleanly) {
    // The action keeps the only references to nodes with actions of their own: releasing it destroys
    // them, and their destructors remove their actions while the first removal is under way.
    class Holder : public Probe {
    public:
        std::vector<RefPtr<Node>> held;
    };
    const int64_t before = Ref::liveCount();
    auto* holder = new Holder();
    holder->setDuration(1);
    for (int i = 0; i < 80; ++i) {
        Node* n = Node::create();
        n->runAction(Probe::make(1.0f));
        holder->held.emplace_back(n);
    }
    node->runAction(holder);
    holder->release();
    AutoreleasePool::instance().drain();
    ActionManager& actions = Director::getInstance()->actionManager();
    EXPECT_EQ(actions.totalActions(), 81u);
    node->stopAllActions();
    EXPECT_EQ(actions.totalActions(), 0u);
    EXPECT_EQ(Ref::liveCount(), before);
    node->runAction(Probe::make(1.0f));
    frames(2);
    EXPECT_EQ(actions.totalActions(), 1u);
}

TEST_F(ActionTest, ADeletedNodeLeavesTheManagerTheSchedulerAndTheDispatcher) {
    Director* d = Director::getInstance();
    auto* doomed = new Node();
    scene->addChild(doomed);
    doomed->release();  // the scene holds it alone
    doomed->runAction(Probe::make(1.0f));
    doomed->scheduleUpdate();
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    const size_t listeners = d->eventDispatcher().listenerCount();
    d->eventDispatcher().addEventListenerWithSceneGraphPriority(listener, doomed);
    auto* plain = new Node();  // none of the three: destroyed without asking them
    scene->addChild(plain);
    plain->release();
    EXPECT_EQ(d->scheduler().count(), 1u);
    doomed->removeFromParentAndCleanup(false);  // destroyed with its action, schedule and listener
    plain->removeFromParent();
    EXPECT_EQ(d->actionManager().totalActions(), 0u);
    EXPECT_EQ(d->scheduler().count(), 0u);
    EXPECT_EQ(d->eventDispatcher().listenerCount(), listeners);
    d->mainLoop(1.0f / 60);
}

// Each node keeps the place of its entry in the manager: it finds its actions again after the
// entries of others are swept away under it, after all actions are removed, and after the manager
// itself has gone and another took its place.
TEST_F(ActionTest, NodesFindTheirActionsAfterSweepsAndANewManager) {
    std::vector<Node*> nodes;
    for (int i = 0; i < 80; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        Action* a = Probe::make(10.0f);
        a->setTag(i);
        n->runAction(a);
        nodes.push_back(n);
    }
    for (int i = 0; i < 80; ++i)
        if (i % 4 != 0) nodes[i]->removeFromParent();  // 60 entries go: the sweep moves the rest
    ActionManager& m = Director::getInstance()->actionManager();
    for (int i = 0; i < 80; i += 4) {
        EXPECT_EQ(nodes[i]->getNumberOfRunningActions(), 1u) << i;
        EXPECT_NE(m.getActionByTag(i, nodes[i]), nullptr) << i;
        EXPECT_EQ(m.getActionByTag(i + 1, nodes[i]), nullptr) << i;
    }
    nodes[8]->runAction(Probe::make(1.0f));
    EXPECT_EQ(nodes[8]->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(m.totalActions(), 21u);

    m.removeAllActions();
    EXPECT_EQ(nodes[4]->getNumberOfRunningActions(), 0u);
    nodes[4]->runAction(Probe::make(1.0f));
    EXPECT_EQ(nodes[4]->getNumberOfRunningActions(), 1u);

    // A node that outlives the director starts afresh with the next one.
    Node* survivor = nodes[4];
    survivor->retain();
    survivor->removeFromParent();
    AutoreleasePool::instance().drain();
    Director::destroyInstance();
    scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    EXPECT_EQ(survivor->getNumberOfRunningActions(), 0u);
    auto* probe = Probe::make(1.0f);
    scene->addChild(survivor);
    survivor->runAction(probe);
    frames(2);
    EXPECT_EQ(survivor->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(probe->seen.size(), 2u);
    survivor->removeFromParent();
    survivor->release();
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
