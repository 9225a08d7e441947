/*
 * Checks when reference-counted objects die: at a pool drain, with their parent, or through a
 * plain delete that has to take them out of the pool first. The pool is global and no fixture
 * empties it, so each test drains what it added.
 */
#include <gtest/gtest.h>

#include "base/Node.h"
#include "base/Ref.h"

using namespace vx;

namespace {

class Tracked : public Node {
public:
    explicit Tracked(int* deaths) : m_deaths(deaths) {}
    // Counts through a pointer, so the number can be read once the object is gone.
    ~Tracked() override { ++*m_deaths; }
    int* m_deaths;
};

TEST(Ref, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    int deaths = 0;
    auto* a = makeAuto<Tracked>(&deaths);
    auto* b = makeAuto<Tracked>(&deaths);
    b->retain();
    EXPECT_EQ(AutoreleasePool::instance().size(), 2u);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(b->getReferenceCount(), 1u);
    b->release();
    EXPECT_EQ(deaths, 2);
    (void)a;
}

TEST(Ref, ParentHoldsChildrenAndReleasesThemWithItself) {
    int deaths = 0;
    auto* parent = makeAuto<Tracked>(&deaths);
    parent->addChild(makeAuto<Tracked>(&deaths));
    parent->addChild(makeAuto<Tracked>(&deaths));
    AutoreleasePool::instance().drain();  // the parent goes, and with it the children
    EXPECT_EQ(deaths, 3);
}

TEST(Ref, DeletingAPooledObjectTakesItOutOfThePool) {
    int deaths = 0;
    auto* a = makeAuto<Tracked>(&deaths);
    delete a;  // plain ownership: the later drain must not touch it
    EXPECT_FALSE(AutoreleasePool::instance().contains(a));
    AutoreleasePool::instance().drain();
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, DrainSurvivesADestructorThatDeletesALaterPooledObject) {
    int deaths = 0;
    struct Owner : Ref {
        // Runs in the middle of a drain, while the owned node is still waiting in the pool; one
        // death means the drain did not release it again.
        ~Owner() override { delete owned; }
        Node* owned = nullptr;
    };
    auto* owner = new Owner();
    owner->autorelease();
    owner->owned = makeAuto<Tracked>(&deaths);  // pooled after the owner, deleted by it
    AutoreleasePool::instance().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
}

TEST(Ref, ObjectsAutoreleasedDuringDrainWaitForTheNextOne) {
    struct Chain : Ref {
        ~Chain() override {
            // Hands over the reference from new during the drain, so second waits for the next
            // pass.
            if (next) next->autorelease();
        }
        Ref* next = nullptr;
    };
    auto* first = new Chain();
    auto* second = new Chain();
    first->next = second;
    first->autorelease();
    // Both chain objects are counted here, and each drain takes away one.
    int64_t before = Ref::liveCount();
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Ref::liveCount(), before - 1);
    EXPECT_TRUE(AutoreleasePool::instance().contains(second));
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Ref::liveCount(), before - 2);
}

}  // namespace
