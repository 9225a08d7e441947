/*
 * Builds small node trees and checks what the scene graph promises about them: child order,
 * ownership through reference counts, entering and leaving the running tree, transforms, opacity
 * and colour, and drawing order. Two shared helpers turn a tree into something easy to compare,
 * either the stored child names or the marks that come out of a visited and flattened render
 * queue. Many nodes start in the autorelease pool, so tests that count references first drain the
 * pool or give up the reference from new. The pool and the Director are global and are reset after
 * each test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TestNodes.h"
#include "base/Director.h"
#include "render/RenderQueue.h"

using namespace vx;
using vxtest::QuadNode;

namespace {

class NodeTest : public ::testing::Test {
protected:
    // The pool is emptied first, so nodes that die with it still find the Director alive while
    // their destructors run.
    void TearDown() override {
        AutoreleasePool::instance().drain();
        Director::destroyInstance();
    }
    static std::vector<std::string> names(const Node* n) {
        std::vector<std::string> out;
        for (auto* c : n->getChildren()) out.push_back(c->getName());
        return out;
    }
    // Runs the whole drawing path, from visit through the sorted queue to the flat list, so the
    // result shows the order of drawing rather than that of the child list.
    static std::vector<int> order(Node* root) {
        RenderQueue q;
        root->visit(q, Affine{});
        DrawList list;
        q.flatten(list);
        return vxtest::drawOrder(list);
    }
};

TEST_F(NodeTest, ChildrenKeepInsertionOrderWithinLocalZ) {
    RefPtr<Node> root = Node::create();
    root->addChild(QuadNode::make("a", 1));
    root->addChild(QuadNode::make("b", 2), 5);
    root->addChild(QuadNode::make("c", 3));
    root->addChild(QuadNode::make("d", 4), 5);
    root->addChild(QuadNode::make("e", 5), -1);
    // Local z decides first, then insertion: e at -1, a and c at 0, b and d at 5.
    EXPECT_EQ(names(root.get()), (std::vector<std::string>{"e", "a", "c", "b", "d"}));
    EXPECT_EQ(root->getChildByName("c")->getParent(), root.get());
    EXPECT_EQ(root->getChildByName("zz"), nullptr);
}

TEST_F(NodeTest, ReplaceAndSwapEditTheListInPlace) {
    RefPtr<Node> root = Node::create();
    for (const char* n : {"a", "b", "c"}) root->addChild(QuadNode::make(n, 0));
    // Keeps b alive past its replacement, so its parent and count can still be read.
    RefPtr<Node> old = root->getChildByName("b");
    root->replaceChildAt(1, QuadNode::make("x", 0));
    // Drops the creation references held by the pool; without this the count below would be 2.
    AutoreleasePool::instance().drain();
    EXPECT_EQ(names(root.get()), (std::vector<std::string>{"a", "x", "c"}));
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(old->getReferenceCount(), 1u);  // only our RefPtr holds it now
    root->swapLastTwoChildren();
    EXPECT_EQ(names(root.get()), (std::vector<std::string>{"a", "c", "x"}));
    root->replaceChildAt(7, QuadNode::make("y", 0));  // out of range: nothing changes
    EXPECT_EQ(root->getChildrenCount(), 3u);
}

TEST_F(NodeTest, RemoveWithAndWithoutCleanup) {
    RefPtr<Node> root = Node::create();
    RefPtr<Node> child = Node::create();
    root->addChild(child.get());
    AutoreleasePool::instance().drain();
    // One reference is the local RefPtr and the other the parent's, as the pool has given up its
    // own.
    EXPECT_EQ(child->getReferenceCount(), 2u);
    child->scheduleUpdate();
    root->removeChild(child.get(), false);
    EXPECT_TRUE(child->isScheduled());
    // The child comes back still scheduled, so the second removal shows that cleanup is what
    // unschedules it.
    root->addChild(child.get());
    root->removeChild(child.get(), true);
    EXPECT_FALSE(child->isScheduled());
    EXPECT_EQ(child->getReferenceCount(), 1u);
    root->addChild(Node::create());
    root->addChild(Node::create());
    root->removeAllChildren();
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

// Detaching many children in one pass leaves the tree as removing them one by one would.
TEST_F(NodeTest, RemoveChildrenDetachesTheListedOnesInOnePass) {
    struct Noting : Node {
        explicit Noting(std::vector<std::string>& log) : m_log(log) {}
        // A null parent marks the detaching; the base call comes first, so an entry means the
        // change has been made.
        void setParent(Node* parent) override {
            Node::setParent(parent);
            if (!parent) m_log.push_back(getName() + " left");
        }
        void onExit() override {
            Node::onExit();
            m_log.push_back(getName() + " exit");
        }
        std::vector<std::string>& m_log;
    };
    // Declared before the nodes that refer to it, so it outlives them and a late setParent or
    // onExit can still write to it.
    std::vector<std::string> log;
    RefPtr<Node> root = Node::create();
    // Entered by hand, as no scene runs here; children added from now on start running at once.
    root->onEnter();
    std::vector<RefPtr<Node>> kids;
    for (const char* n : {"a", "b", "c", "d", "e", "f"}) {
        auto* k = new Noting(log);
        k->setName(n);
        root->addChild(k, n[0] == 'e' ? 3 : 0);
        kids.emplace_back(k);
        // new left a count of 1, and the tree and kids each added one; this gives up the first,
        // leaving 2.
        k->release();
        k->scheduleUpdate();
    }
    RefPtr<Node> stranger = Node::create();
    // The list is out of order, names d twice and includes a node that is no child. The stored
    // order is a, b, c, d, f, e, as e has z 3, so a, c and f stay.
    root->removeChildren({kids[3].get(), kids[1].get(), kids[3].get(), stranger.get(), kids[4].get()}, false);
    EXPECT_EQ(names(root.get()), (std::vector<std::string>{"a", "c", "f"}));
    for (size_t i : {1u, 3u, 4u}) {
        EXPECT_EQ(kids[i]->getParent(), nullptr);
        EXPECT_FALSE(kids[i]->isRunning());
        EXPECT_TRUE(kids[i]->isScheduled());  // without cleanup
        EXPECT_EQ(kids[i]->getReferenceCount(), 1u);
    }
    // Listed twice, d is still detached once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "d left"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b exit"), 1);
    EXPECT_TRUE(kids[0]->isRunning());
    root->removeChildren({kids[0].get(), kids[5].get()}, true);
    EXPECT_EQ(names(root.get()), (std::vector<std::string>{"c"}));
    EXPECT_FALSE(kids[0]->isScheduled());
    root->removeChildren({}, true);
    EXPECT_EQ(root->getChildrenCount(), 1u);
    root->onExit();
}

// Appending leaves the list as removing and adding each listed node again would, but a listed child
// stays in the tree meanwhile: it neither exits nor enters, and keeps its references.
TEST_F(NodeTest, AppendChildrenMovesChildrenWithoutLeavingTheTree) {
    struct Noting : Node {
        explicit Noting(std::vector<std::string>& log) : m_log(log) {}
        void setParent(Node* parent) override {
            Node::setParent(parent);
            // Both directions are logged, so a node moved by detaching and adding again would show
            // up as left and joined.
            m_log.push_back(getName() + (parent ? " joined" : " left"));
        }
        void onEnter() override {
            Node::onEnter();
            m_log.push_back(getName() + " enter");
        }
        void onExit() override {
            Node::onExit();
            m_log.push_back(getName() + " exit");
        }
        std::vector<std::string>& m_log;
    };
    std::vector<std::string> log;
    RefPtr<Node> root = Node::create();
    root->onEnter();
    auto make = [&](const char* name, int z) {
        auto* k = new Noting(log);
        k->setName(name);
        k->setLocalZOrder(z);
        // Taken before the release below, which would otherwise drop the count from 1 to 0 and
        // destroy the node.
        RefPtr<Node> held(k);
        k->release();
        return held;
    };
    RefPtr<Node> a = make("a", 0), b = make("b", 0), c = make("c", 0), top = make("top", 5), d = make("d", 0),
                 e = make("e", 0);
    for (Node* n : {a.get(), b.get(), c.get(), top.get(), d.get()}) root->addChild(n);
    RefPtr<Node> other = Node::create();
    RefPtr<Node> elsewhere = make("x", 0);
    other->addChild(elsewhere.get());
    // Forgets the setup events, so the log holds just what appendChildren causes.
    log.clear();

    // b and a move, e is new, b listed twice and a stranger's child are passed over.
    root->appendChildren({b.get(), e.get(), a.get(), b.get(), elsewhere.get(), root.get(), nullptr});
    // c and d keep their places, b, e and a follow in list order, and top stays last through its z
    // of 5. Counting b's second mention would have put it after a.
    EXPECT_EQ(names(root.get()), (std::vector<std::string>{"c", "d", "b", "e", "a", "top"}));
    EXPECT_EQ(log, (std::vector<std::string>{"e joined", "e enter"}));
    EXPECT_EQ(a->getReferenceCount(), 2u);
    EXPECT_EQ(e->getReferenceCount(), 2u);
    EXPECT_EQ(e->getParent(), root.get());
    EXPECT_TRUE(e->isRunning() && a->isRunning());
    EXPECT_EQ(elsewhere->getParent(), other.get());

    // The same list through removeChildren and addChild ends in the same order.
    RefPtr<Node> twin = Node::create();
    std::vector<RefPtr<Node>> copies;
    for (const char* n : {"a", "b", "c", "top", "d"}) {
        copies.push_back(make(n, n[0] == 't' ? 5 : 0));
        twin->addChild(copies.back().get());
    }
    RefPtr<Node> e2 = make("e", 0);
    // b and a leave first and return around the new e, the same b, e, a sequence that
    // appendChildren was given.
    twin->removeChildren({copies[1].get(), copies[0].get()}, false);
    for (Node* n : {copies[1].get(), e2.get(), copies[0].get()}) twin->addChild(n);
    EXPECT_EQ(names(twin.get()), names(root.get()));
    root->onExit();
}

TEST_F(NodeTest, DeletingAnAttachedNodeLeavesItsParentConsistent) {
    RefPtr<Node> root = Node::create();
    auto* owned = new Node();  // game code may own nodes with plain new/delete
    owned->retain();           // the parent's reference will be dropped by delete, not release
    root->addChild(owned);
    // The pool still holds this grandchild, so it outlives owned and goes when TearDown drains.
    owned->addChild(Node::create());
    // The destructor has to take the node out of root's list; a pointer left there would be
    // released again when root dies.
    delete owned;
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(NodeTest, DrawOrderIsGlobalZThenTreeOrder) {
    RefPtr<Node> root = Node::create();
    auto* a = QuadNode::make("a", 1);
    auto* b = QuadNode::make("b", 2);
    auto* c = QuadNode::make("c", 3);
    auto* d = QuadNode::make("d", 4);
    root->addChild(a);
    root->addChild(b);
    b->addChild(c);
    root->addChild(d);
    EXPECT_EQ(order(root.get()), (std::vector<int>{1, 2, 3, 4}));
    a->setGlobalZOrder(3);  // a jumps over everything at 0
    c->setGlobalZOrder(-1); // c goes below all
    // c at -1 comes first, b and d at 0 keep tree order, and a at 3 comes last.
    EXPECT_EQ(order(root.get()), (std::vector<int>{3, 2, 4, 1}));
    auto* under = QuadNode::make("under", 5);
    d->addChild(under, -1);  // negative local z draws before its parent
    a->setGlobalZOrder(0);
    c->setGlobalZOrder(0);
    // Back at global 0, all follow the tree again, with under (5) just ahead of its parent d (4).
    EXPECT_EQ(order(root.get()), (std::vector<int>{1, 2, 3, 5, 4}));
    b->setVisible(false);  // hides its subtree
    EXPECT_EQ(order(root.get()), (std::vector<int>{1, 5, 4}));
}

TEST_F(NodeTest, BoundingBoxAndTransforms) {
    RefPtr<Node> n = Node::create();
    n->setContentSize({50, 40});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 200);
    n->setScale(2, 1);
    Rect bb = n->getBoundingBox();
    // Scaling works around the anchor: 50 x 2 is 100 wide, so the left edge is 100 - 0.5 x 100 =
    // 50, and the lower one 200 - 0.5 x 40 = 180.
    EXPECT_FLOAT_EQ(bb.minX(), 50);
    EXPECT_FLOAT_EQ(bb.minY(), 180);
    EXPECT_FLOAT_EQ(bb.size.width, 100);
    EXPECT_FLOAT_EQ(bb.size.height, 40);

    RefPtr<Node> parent = Node::create();
    parent->setPosition(10, 20);
    parent->addChild(n.get());
    // The node's origin is its lower left corner, (50, 180) in the parent, and the parent's (10,
    // 20) is added.
    Vec2 w = n->convertToWorldSpace({0, 0});
    EXPECT_FLOAT_EQ(w.x, 60);
    EXPECT_FLOAT_EQ(w.y, 200);
    Vec2 back = n->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);

    n->setScale(1);
    n->setRotation(90);  // clockwise: the content's x axis points down
    // The anchor is at (25, 20) in the content, and turning clockwise sends the 10 units right of
    // it downwards, from (100, 200) to (100, 190).
    Vec2 r = n->getNodeToParentTransform().apply({35, 20});  // 10 right of the anchor
    EXPECT_NEAR(r.x, 100, 1e-4);
    EXPECT_NEAR(r.y, 190, 1e-4);
}

// A subclass that stores positions top-down, the way the game's sprite wrapper does.
class TopDown : public Node {
public:
    void setPosition(float x, float y) override {
        float h = getParent() ? getParent()->getContentSize().height : 0;
        // The flip needs the parent and its height to be set already; without a parent y is stored
        // as given.
        Node::setPosition(x, getParent() ? h - y : y);
        ++calls;
    }
    // Shows which setters pass through the override.
    int calls = 0;
};

TEST_F(NodeTest, SetPositionYGoesThroughTheVirtualSetter) {
    RefPtr<Node> parent = Node::create();
    parent->setContentSize({100, 600});
    auto* t = makeAuto<TopDown>();
    parent->addChild(t);
    t->setPosition(5, 20);
    EXPECT_FLOAT_EQ(t->getPosition().y, 580);
    t->setPositionY(30);
    EXPECT_EQ(t->calls, 2);
    EXPECT_FLOAT_EQ(t->getPosition().x, 5);  // the override received (current x, y)
    EXPECT_FLOAT_EQ(t->getPosition().y, 570);
    // Passing the stored 570 through the override would flip it back to 600 - 570 = 30, so the
    // call count must stay at 2.
    t->setPositionX(7);  // base setPositionX keeps the engine y as it is
    EXPECT_FLOAT_EQ(t->getPosition().x, 7);
    EXPECT_EQ(t->calls, 2);
}

TEST_F(NodeTest, OpacityIsEightBitAndCascadesOnlyWhenAsked) {
    RefPtr<Node> parent = Node::create();
    auto* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(static_cast<uint8_t>(0.5f * 255));  // callers truncate to 127
    child->setOpacity(200);
    EXPECT_EQ(parent->getOpacity(), 127);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    parent->setCascadeOpacityEnabled(true);
    // 25400 / 255 is cut to 99.
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * 127 / 255);
    parent->setColor({255, 0, 128});
    parent->setCascadeColorEnabled(true);
    child->setColor({100, 100, 100});
    // Each channel is own x parent / 255, cut down: 100 x 128 / 255 gives 50.
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{100, 0, 50}));
}

TEST_F(NodeTest, TreeDumpShowsStateLines) {
    RefPtr<Node> root = Node::create();
    root->setName("root");
    auto* q = QuadNode::make("quad", 1);
    q->setPosition(1.5f, 2);
    q->setVisible(false);
    q->setGlobalZOrder(3);
    root->addChild(q);
    std::string d = dumpTree(root.get());
    // Whole numbers print without decimals and others with two, hence 0,0 here and 1.50,2 below.
    EXPECT_NE(d.find("root Node visible pos=0,0"), std::string::npos) << d;
    // Two spaces mark one level of depth, and z is the global order set above.
    EXPECT_NE(d.find("  quad Node hidden pos=1.50,2 scale=1,1 opacity=255 color=255,255,255 z=3"),
              std::string::npos)
        << d;
}

}  // namespace
