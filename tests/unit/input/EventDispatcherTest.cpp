#include "input/EventDispatcher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/Director.h"

using namespace vx;

namespace {

class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        d = Director::getInstance();
        d->setFrameSize(200, 100);  // window y 20 is view y 80
        scene = Scene::create();
        d->runWithScene(scene);
    }
    void TearDown() override {
        AutoreleasePool::instance().drain();
        Director::destroyInstance();
    }

    EventDispatcher& disp() { return d->eventDispatcher(); }

    Node* child(Node* parent, const std::string& name, int localZ = 0, float globalZ = 0) {
        Node* n = Node::create();
        n->setName(name);
        n->setGlobalZOrder(globalZ);
        parent->addChild(n, localZ);
        return n;
    }

    // A touch listener that writes "<name>:<what> <id>" to the log and claims when told to.
    EventListenerTouchOneByOne* touch(const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch* t, Event*) {
            note(name, "began", t);
            return claim;
        };
        l->onTouchMoved = [this, name](Touch* t, Event*) { note(name, "moved", t); };
        l->onTouchEnded = [this, name](Touch* t, Event*) { note(name, "ended", t); };
        l->onTouchCancelled = [this, name](Touch* t, Event*) { note(name, "cancelled", t); };
        return l;
    }

    EventListenerKeyboard* keys(const std::string& name) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyPressed = [this, name](int k, Event*) { log.push_back(name + ":down " + std::to_string(k)); };
        l->onKeyReleased = [this, name](int k, Event*) { log.push_back(name + ":up " + std::to_string(k)); };
        return l;
    }

    void note(const std::string& name, const char* what, const Touch* t) {
        log.push_back(name + ":" + what + " " + std::to_string(t->getId()));
    }

    std::vector<std::string> take() { return std::exchange(log, {}); }

    Director* d = nullptr;
    Scene* scene = nullptr;
    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

TEST_F(Dispatch, AsksFromTheTopMostDrawnNodeDownThenFixedPriorities) {
    // Tree order scene, C, A, P, N, B; C is drawn last by its global z; N (local z -1) is drawn
    // before its parent B.
    Node* c = child(scene, "C", 0, 5);
    Node* a = child(scene, "A");
    Node* b = child(scene, "B");
    Node* p = child(a, "P", 1);
    Node* n = child(b, "N", -1);
    disp().addEventListenerWithFixedPriority(touch("F2", false, false), 2);
    disp().addEventListenerWithFixedPriority(touch("F-1", false, false), -1);
    for (Node* node : {static_cast<Node*>(scene), a, b, c, p, n}) {
        disp().addEventListenerWithSceneGraphPriority(touch(node->getName().empty() ? "S" : node->getName(),
                                                            false, false),
                                                      node);
        disp().addEventListenerWithSceneGraphPriority(keys(node->getName().empty() ? "S" : node->getName()),
                                                      node);
    }
    disp().touchBegan(0, 1, 1, 1);
    EXPECT_EQ(take(), (Lines{"C:began 0", "B:began 0", "N:began 0", "P:began 0", "A:began 0", "S:began 0",
                             "F-1:began 0", "F2:began 0"}));

    // Keys go to every keyboard listener in the same order.
    disp().keyPressed(keyValue(KeyCode::A));
    disp().keyReleased(keyValue(KeyCode::A));
    EXPECT_EQ(take(), (Lines{"C:down 124", "B:down 124", "N:down 124", "P:down 124", "A:down 124",
                             "S:down 124", "C:up 124", "B:up 124", "N:up 124", "P:up 124", "A:up 124",
                             "S:up 124"}));

    // The order follows the tree as it is at the event.
    c->setGlobalZOrder(0);
    n->setLocalZOrder(1);
    disp().touchBegan(1, 1, 1, 1);
    EXPECT_EQ(take(), (Lines{"N:began 1", "B:began 1", "P:began 1", "A:began 1", "C:began 1", "S:began 1",
                             "F-1:began 1", "F2:began 1"}));
}

TEST_F(Dispatch, SwallowingClaimStopsTheSearchAndOnlyClaimersFollowTheTouch) {
    Node* low = child(scene, "low");
    Node* mid = child(scene, "mid");
    Node* top = child(scene, "top");
    disp().addEventListenerWithSceneGraphPriority(touch("top", true, false), top);   // claims, passes on
    disp().addEventListenerWithSceneGraphPriority(touch("mid", false, true), mid);   // declines
    disp().addEventListenerWithSceneGraphPriority(touch("low", true, true), low);    // claims, swallows
    disp().addEventListenerWithFixedPriority(touch("fixed", true, false), 1);        // never asked

    disp().touchBegan(3, 10, 10, 1);
    disp().touchMoved(3, 11, 10, 1);
    disp().touchEnded(3, 11, 10, 0);
    disp().touchMoved(3, 12, 10, 0);  // after the end: nobody
    EXPECT_EQ(take(), (Lines{"top:began 3", "mid:began 3", "low:began 3", "top:moved 3", "low:moved 3",
                             "top:ended 3", "low:ended 3"}));

    // A swallowing claim at the top keeps the touch from everyone below.
    auto* only = touch("only", true, true);
    disp().addEventListenerWithSceneGraphPriority(only, child(scene, "cover"));
    disp().touchBegan(4, 10, 10, 1);
    disp().touchCancelled(4, 10, 10, 0);
    EXPECT_EQ(take(), (Lines{"only:began 4", "only:cancelled 4"}));
}

TEST_F(Dispatch, TouchCarriesViewLocationsAndButtons) {
    std::vector<std::string> seen;
    auto* l = EventListenerTouchOneByOne::create();
    auto rec = [&seen](const char* what, Touch* t) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s id=%d at %g,%g prev %g,%g start %g,%g buttons %d", what,
                      t->getId(), t->getLocation().x, t->getLocation().y, t->getPreviousLocation().x,
                      t->getPreviousLocation().y, t->getStartLocation().x, t->getStartLocation().y,
                      t->getButtons());
        seen.push_back(buf);
    };
    l->onTouchBegan = [rec](Touch* t, Event*) {
        rec("began", t);
        return true;
    };
    l->onTouchMoved = [rec](Touch* t, Event*) { rec("moved", t); };
    l->onTouchEnded = [rec](Touch* t, Event*) { rec("ended", t); };
    disp().addEventListenerWithSceneGraphPriority(l, scene);

    disp().touchBegan(1, 10, 20, 2);
    disp().touchMoved(1, 15, 30, 3);
    disp().touchMoved(1, 16, 31, 1);
    disp().touchEnded(1, 17, 32, 0);
    EXPECT_EQ(seen, (Lines{"began id=1 at 10,80 prev 10,80 start 10,80 buttons 2",
                           "moved id=1 at 15,70 prev 10,80 start 10,80 buttons 3",
                           "moved id=1 at 16,69 prev 15,70 start 10,80 buttons 1",
                           "ended id=1 at 17,68 prev 16,69 start 10,80 buttons 0"}));
}

TEST_F(Dispatch, CancelAllTouchesEndsThemNowAndDropsTheirLaterEvents) {
    disp().addEventListenerWithSceneGraphPriority(touch("a", true, false), child(scene, "a"));
    disp().addEventListenerWithSceneGraphPriority(touch("b", true, false), child(scene, "b"));
    disp().touchBegan(0, 1, 1, 1);
    disp().touchBegan(1, 2, 2, 1);
    take();

    disp().cancelAllTouches();
    EXPECT_EQ(take(), (Lines{"b:cancelled 0", "a:cancelled 0", "b:cancelled 1", "a:cancelled 1"}));

    disp().touchMoved(0, 5, 5, 1);
    disp().touchEnded(0, 5, 5, 0);
    disp().touchMoved(1, 5, 5, 1);
    disp().cancelAllTouches();  // nothing left to cancel
    EXPECT_EQ(take(), Lines{});

    // A new press of the same id is a new touch, delivered in full.
    disp().touchBegan(0, 3, 3, 1);
    disp().touchMoved(0, 4, 4, 1);
    disp().touchEnded(0, 4, 4, 0);
    EXPECT_EQ(take(), (Lines{"b:began 0", "a:began 0", "b:moved 0", "a:moved 0", "b:ended 0", "a:ended 0"}));

    // Still held from before the cancel (id 1 never went up): the next press of it starts afresh.
    disp().touchBegan(1, 3, 3, 1);
    EXPECT_EQ(take(), (Lines{"b:began 1", "a:began 1"}));
}

TEST_F(Dispatch, CancelFromInsideADispatchReachesEveryClaimerOnce) {
    // The top listener opens a screen when pressed, and the screen cancels every touch.
    auto* opener = touch("opener", true, false);
    opener->onTouchBegan = [this](Touch* t, Event*) {
        note("opener", "began", t);
        if (t->getId() == 8) disp().cancelAllTouches();
        return true;
    };
    disp().addEventListenerWithSceneGraphPriority(touch("low", true, false), child(scene, "low"));
    disp().addEventListenerWithSceneGraphPriority(opener, child(scene, "opener"));
    disp().addEventListenerWithSceneGraphPriority(touch("held", true, false), child(scene, "held"));

    disp().touchBegan(7, 1, 1, 1);  // claimed by all three
    take();
    disp().touchBegan(8, 1, 1, 1);
    disp().touchMoved(7, 2, 2, 1);
    disp().touchEnded(8, 2, 2, 0);
    // The cancel inside "opener" ends touch 7 for its claimers and touch 8 for "held" (which had
    // claimed it already); "opener"'s own claim of 8, made on the way out, is cancelled at once; "low"
    // is never asked about 8. Nothing of 7 or 8 follows.
    EXPECT_EQ(take(), (Lines{"held:began 8", "opener:began 8", "held:cancelled 7", "opener:cancelled 7",
                             "low:cancelled 7", "held:cancelled 8", "opener:cancelled 8"}));
}

TEST_F(Dispatch, BeganAgainWithoutAnEndCancelsTheOldTouchFirst) {
    disp().addEventListenerWithSceneGraphPriority(touch("a", true, true), scene);
    disp().touchBegan(0, 1, 1, 1);
    disp().touchBegan(0, 2, 2, 1);
    disp().touchEnded(0, 2, 2, 0);
    EXPECT_EQ(take(), (Lines{"a:began 0", "a:cancelled 0", "a:began 0", "a:ended 0"}));
}

TEST_F(Dispatch, HoverSendsChangedCoordinatesAsClampedKeyCodes) {
    disp().addEventListenerWithSceneGraphPriority(keys("k"), scene);
    struct Case {
        int x, y;
        Lines codes;
    };
    const Case cases[] = {
        {5, 7, {"k:down 100005", "k:down 200007"}},   // first position: both
        {5, 8, {"k:down 200008"}},                    // only what changed
        {5, 8, {}},
        {-3, 8, {"k:down 100000"}},                   // x below 0
        {150000, -1, {"k:down 199999", "k:down 200000"}},  // x stays below the y codes
        {99999, 0, {}},
        {0, 2147483647, {"k:down 100000", "k:down 2147483647"}},  // no overflow
    };
    for (const Case& c : cases) {
        disp().hover(c.x, c.y);
        EXPECT_EQ(take(), c.codes) << "hover " << c.x << "," << c.y;
    }
}

TEST_F(Dispatch, OnlyEnabledListenersOfRunningNodesAreAsked) {
    Node* kept = child(scene, "kept");
    Node* detached = Node::create();  // never in the tree
    Scene* other = Scene::create();   // a scene that is not running
    Node* inOther = child(other, "other");
    Node* removed = child(scene, "removed");
    removed->retain();
    removed->removeFromParent();
    auto* off = touch("off", true, false);
    off->setEnabled(false);

    disp().addEventListenerWithSceneGraphPriority(touch("kept", true, false), kept);
    disp().addEventListenerWithSceneGraphPriority(off, child(scene, "off"));
    disp().addEventListenerWithSceneGraphPriority(touch("detached", true, false), detached);
    disp().addEventListenerWithSceneGraphPriority(touch("other", true, false), inOther);
    disp().addEventListenerWithSceneGraphPriority(touch("removed", true, false), removed);
    disp().addEventListenerWithSceneGraphPriority(keys("okeys"), inOther);
    disp().addEventListenerWithSceneGraphPriority(keys("skeys"), scene);

    disp().touchBegan(0, 1, 1, 1);
    disp().keyPressed(1);
    EXPECT_EQ(take(), (Lines{"kept:began 0", "skeys:down 1"}));

    // A claimer whose node leaves the scene hears nothing more of the touch.
    kept->retain();
    kept->removeFromParent();
    disp().touchEnded(0, 1, 1, 0);
    EXPECT_EQ(take(), Lines{});

    // Enabling again takes effect at the next event.
    off->setEnabled(true);
    disp().touchBegan(1, 1, 1, 1);
    EXPECT_EQ(take(), Lines{"off:began 1"});
    kept->release();
    removed->release();
}

TEST_F(Dispatch, ChangesDuringADispatchAreSafe) {
    Node* low = child(scene, "low");
    Node* gone = child(scene, "gone");
    Node* top = child(scene, "top");
    auto* victim = touch("victim", true, false);
    auto* lowL = touch("low", true, false);
    disp().addEventListenerWithSceneGraphPriority(lowL, low);
    disp().addEventListenerWithSceneGraphPriority(victim, gone);
    auto* boss = touch("boss", true, false);
    EventListenerTouchOneByOne* late = nullptr;
    boss->onTouchBegan = [&, this](Touch* t, Event*) {
        note("boss", "began", t);
        if (t->getId() == 0) {
            gone->removeFromParent();  // the node goes away with its listener, right now
            late = touch("late", true, false);
            disp().addEventListenerWithSceneGraphPriority(late, top);  // waits for the next event
        }
        return true;
    };
    boss->onTouchMoved = [&, this](Touch* t, Event*) {
        note("boss", "moved", t);
        disp().removeEventListener(boss);  // itself, mid-call
        disp().removeEventListener(lowL);  // a claimer still to come
    };
    disp().addEventListenerWithSceneGraphPriority(boss, top);
    AutoreleasePool::instance().drain();  // the tree and the dispatcher hold the only references

    disp().touchBegan(0, 1, 1, 1);
    EXPECT_EQ(take(), (Lines{"boss:began 0", "low:began 0"}));
    EXPECT_EQ(disp().listenerCount(), 3u);

    disp().touchMoved(0, 2, 2, 1);
    disp().touchEnded(0, 2, 2, 0);
    EXPECT_EQ(take(), (Lines{"boss:moved 0"}));
    EXPECT_EQ(disp().listenerCount(), 1u);

    disp().touchBegan(1, 1, 1, 1);
    EXPECT_EQ(take(), (Lines{"late:began 1"}));
}

TEST_F(Dispatch, ListenersAreHeldWhileRegisteredAndGoWithTheirNode) {
    Node* n = child(scene, "n");
    auto* l = touch("n", true, false);
    disp().addEventListenerWithSceneGraphPriority(l, n);
    disp().addEventListenerWithSceneGraphPriority(keys("n"), n);
    disp().addEventListenerWithSceneGraphPriority(keys("s"), scene);
    AutoreleasePool::instance().drain();  // only the dispatcher holds the listeners now
    EXPECT_EQ(l->getReferenceCount(), 1u);
    EXPECT_EQ(disp().listenerCount(), 3u);

    int64_t before = Ref::liveCount();
    n->removeFromParent();  // the last reference: the node and both its listeners are freed
    EXPECT_EQ(Ref::liveCount(), before - 3);
    EXPECT_EQ(disp().listenerCount(), 1u);
    disp().touchBegan(0, 1, 1, 1);
    disp().keyPressed(2);
    EXPECT_EQ(take(), Lines{"s:down 2"});

    // Removing by target takes only that node's listeners, not those of its children.
    Node* parent = child(scene, "parent");
    disp().addEventListenerWithSceneGraphPriority(keys("p"), parent);
    disp().addEventListenerWithSceneGraphPriority(keys("c"), child(parent, "c"));
    disp().removeEventListenersForTarget(parent);
    disp().keyPressed(3);
    EXPECT_EQ(take(), (Lines{"c:down 3", "s:down 3"}));

    disp().removeAllEventListeners();
    EXPECT_EQ(disp().listenerCount(), 0u);
}

TEST_F(Dispatch, StopPropagationEndsTheRound) {
    auto* stopper = keys("stop");
    stopper->onKeyPressed = [this](int k, Event* e) {
        log.push_back("stop:down " + std::to_string(k));
        e->stopPropagation();
    };
    disp().addEventListenerWithSceneGraphPriority(keys("low"), child(scene, "low"));
    disp().addEventListenerWithSceneGraphPriority(stopper, child(scene, "top"));
    disp().keyPressed(9);
    disp().keyReleased(9);
    EXPECT_EQ(take(), (Lines{"stop:down 9", "stop:up 9", "low:up 9"}));
}

class Field : public TextInputTarget {
public:
    explicit Field(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void insertText(const std::string& s) override { m_log->push_back(m_name + " insert " + s); }
    void deleteBackward() override { m_log->push_back(m_name + " backspace"); }
    void returnPressed() override { m_log->push_back(m_name + " return"); }
    void focusLost() override { m_log->push_back(m_name + " lost"); }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

TEST_F(Dispatch, TextGoesToTheFocusedTarget) {
    Field a(&log, "a"), b(&log, "b");
    disp().textInput("x");  // no focus: dropped
    EXPECT_FALSE(disp().wantsTextInput());
    disp().setTextInputTarget(&a);
    EXPECT_TRUE(disp().wantsTextInput());
    disp().textInput("h\xc3\xa9");
    disp().textBackspace();
    disp().setTextInputTarget(&b);
    disp().textReturn();
    disp().setTextInputTarget(nullptr);
    disp().textInput("y");
    EXPECT_EQ(take(), (Lines{"a insert h\xc3\xa9", "a backspace", "a lost", "b return", "b lost"}));
}

}  // namespace
