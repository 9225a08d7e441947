// The sprite wrapper: top-down positions, images by name (single frames, numbered animations, layer
// halves), the shared caches of the gameplay scene, and the missing-image reports.
#include "UiFixture.h"

#include "core/c_ClippingNode.h"
#include "render/Animation.h"

namespace uitest {
namespace {

class SpriteTest : public UiFixture {};

vx::Node* NodeOfHeight(float h) {
    vx::Node* n = vx::Node::create();
    n->setContentSize({100, h});
    return n;
}

TEST_F(SpriteTest, PositionsCountDownFromTheParentsTop) {
    vx::RefPtr<vx::Node> tall(NodeOfHeight(600)), short_(NodeOfHeight(400));
    vx::RefPtr<c_Sprite> s(c_Sprite::create());

    s->setPosition(10, 20);  // no parent yet: kept as given
    EXPECT_FLOAT_EQ(s->getPosition().y, 20);
    EXPECT_FLOAT_EQ(s->getPositionY(), -20);  // no parent: height 0
    tall->addChild(s.get());
    EXPECT_FLOAT_EQ(s->getPosition().y, 580);  // turned top-down on attach
    EXPECT_FLOAT_EQ(s->getPositionY(), 20);
    s->setPosition(10, 20);
    EXPECT_FLOAT_EQ(s->getPosition().y, 580);

    // Once placed in a parent, moving to another keeps the engine position.
    s->removeFromParent();
    short_->addChild(s.get());
    EXPECT_FLOAT_EQ(s->getPosition().y, 580);

    // setPositionY goes through the top-down setPosition and keeps x; setPositionX keeps y.
    s->setPositionY(20);
    EXPECT_FLOAT_EQ(s->getPosition().x, 10);
    EXPECT_FLOAT_EQ(s->getPosition().y, 380);
    s->setPositionX(33);
    EXPECT_FLOAT_EQ(s->getPosition().y, 380);
    EXPECT_FLOAT_EQ(s->getPosition().x, 33);

    // The clipping node places itself the same way.
    vx::RefPtr<c_ClippingNode> clip(vx::makeAuto<c_ClippingNode>());
    clip->setPosition(5, 30);
    tall->addChild(clip.get());
    EXPECT_FLOAT_EQ(clip->getPosition().y, 570);
    EXPECT_FLOAT_EQ(clip->getPositionY(), 30);
}

TEST_F(SpriteTest, DefaultSpriteIsAnchoredTopLeftAndLoops) {
    vx::RefPtr<c_Sprite> s(c_Sprite::create());
    EXPECT_EQ(s->getAnchorPoint().x, 0);
    EXPECT_EQ(s->getAnchorPoint().y, 1);
    EXPECT_TRUE(s->m_AnimLoop);
    EXPECT_EQ(s->m_AnimDuration, 0);
}

TEST_F(SpriteTest, FramesAreFoundByNameAndNumber) {
    AddFrame("rock.png", 10, 12);
    AddFrames("x", 2);
    AddFrame("x_004.png", 8, 8, 200, 200);  // after the gap: not part of the animation
    AddFrames("many", 101, 4, 4);
    AddFrame("f_body_2_top.png", 20, 10);
    AddFrames("f_body_2_bottom", 3);

    struct Case {
        const char* image;
        bool top;
        size_t frames;        // 0: a single frame
        const char* shown;    // frame name shown first
    } cases[] = {
        {"rock", false, 0, "rock.png"},
        {"x", false, 2, "x_001.png"},
        {"many", false, 100, "many_001.png"},
        {"f_body_2", true, 0, "f_body_2_top.png"},
        {"f_body_2", false, 3, "f_body_2_bottom_001.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        vx::RefPtr<c_Sprite> s(c_Sprite::create());
        s->SetImage(c.image, c.top);
        ASSERT_NE(s->getSpriteFrame(), nullptr);
        EXPECT_EQ(s->getSpriteFrame(), vx::SpriteFrameCache::instance().getSpriteFrameByName(c.shown));
        if (c.frames == 0) {
            EXPECT_EQ(s->m_Animation, nullptr);
            EXPECT_FALSE(s->m_Animating);
        } else {
            ASSERT_NE(s->m_Animation, nullptr);
            EXPECT_EQ(s->m_Animation->getFrameCount(), c.frames);
            EXPECT_TRUE(s->m_Animating);
        }
        EXPECT_EQ(s->getAnchorPoint().y, 1);  // a new frame keeps the anchor
    }
    EXPECT_EQ(StatCount("NoImage"), 0u);

    // Names come from data files: a '%' in one is a character like any other.
    AddFrames("50%s_%n", 2);
    vx::RefPtr<c_Sprite> odd(vx::makeAuto<c_Sprite>("50%s_%n", 1.0f, true));
    EXPECT_EQ(odd->getSpriteFrame(), vx::SpriteFrameCache::instance().getSpriteFrameByName("50%s_%n_001.png"));
    odd->SetImage("%s%s%n%n");
    EXPECT_EQ(StatCount("NoImage %s%s%n%n.png"), 1u);
}

TEST_F(SpriteTest, MissingImageKeepsThePictureAndIsReportedOncePerName) {
    AddFrame("rock.png", 10, 12);
    vx::RefPtr<c_Sprite> s(c_Sprite::create());
    s->SetImage("rock");
    for (int i = 0; i < 50; ++i) s->SetImage("nothing_here");
    s->SetImage("other_missing");
    EXPECT_EQ(s->getSpriteFrame(), vx::SpriteFrameCache::instance().getSpriteFrameByName("rock.png"));
    EXPECT_EQ(StatCount("NoImage nothing_here.png"), 1u);
    EXPECT_EQ(StatCount("NoImage other_missing.png"), 1u);
    EXPECT_EQ(c_Sprite::MissingImageReports(), 2u);

    // With no picture at all there is no texture: reported, at most ten times in a run.
    for (int i = 0; i < 15; ++i) {
        vx::RefPtr<c_Sprite> empty(c_Sprite::create());
        empty->SetImage("never");
    }
    EXPECT_EQ(StatCount("NoTexture"), 10u);
}

TEST_F(SpriteTest, GameCachesShareFramesAndAnimations) {
    AddFrames("tree", 4);
    AddFrames("beep", 2);
    MakeGame();

    vx::RefPtr<c_Sprite> a(c_Sprite::create()), b(c_Sprite::create()), c(c_Sprite::create());
    a->m_AnimDuration = 1;
    a->SetImage("tree");
    ASSERT_EQ(g_Game->GetSpriteFrames("tree_%03d.png").size(), 4u);
    vx::Animation* shared = g_Game->GetSpriteAnimation("tree_%03d.png");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(a->m_Animation, shared);
    EXPECT_FLOAT_EQ(shared->getDuration(), 1);

    // A second user with another duration changes the shared animation's pace for everyone.
    b->m_AnimDuration = 2;
    b->SetImage("tree");
    EXPECT_EQ(b->m_Animation, shared);
    EXPECT_FLOAT_EQ(shared->getDuration(), 2);
    c->m_AnimDuration = 1;
    c->SetImage("tree");
    EXPECT_FLOAT_EQ(shared->getDuration(), 1);

    // "beep" sprites each keep an animation of their own; a random start bypasses the caches.
    vx::RefPtr<c_Sprite> beep1(c_Sprite::create()), beep2(c_Sprite::create()), random(c_Sprite::create());
    beep1->SetImage("beep");
    beep2->SetImage("beep");
    EXPECT_NE(beep1->m_Animation, beep2->m_Animation);
    EXPECT_EQ(g_Game->GetSpriteAnimation("beep_%03d.png"), nullptr);
    random->SetImage("tree", false, true);
    EXPECT_NE(random->m_Animation, shared);
    EXPECT_EQ(random->m_Animation->getFrameCount(), 4u);

    // Missing patterns are cached as empty and simply miss again.
    a->SetImage("rockless");
    EXPECT_EQ(g_Game->m_SpriteFrames.count("rockless_%03d.png"), 1u);
}

TEST_F(SpriteTest, NoCachingWithoutAGameScene) {
    AddFrames("tree", 3);
    vx::RefPtr<c_Sprite> a(c_Sprite::create()), b(c_Sprite::create());
    a->SetImage("tree");
    b->SetImage("tree");
    EXPECT_NE(a->m_Animation, b->m_Animation);
}

TEST_F(SpriteTest, NoStartBuildsTheAnimationStopped) {
    AddFrames("tree", 3);
    vx::RefPtr<c_Sprite> s(c_Sprite::create());
    s->SetImage("tree", false, false, true);
    ASSERT_NE(s->m_Animation, nullptr);
    EXPECT_FALSE(s->m_Animating);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

TEST_F(SpriteTest, StartAndStopOnlyActOnLoopingSpritesWithAParent) {
    AddFrames("tree", 3);
    vx::RefPtr<vx::Node> parent(NodeOfHeight(100));

    vx::RefPtr<c_Sprite> once(c_Sprite::create());
    once->m_AnimLoop = false;
    once->SetImage("tree", false, false, true);
    parent->addChild(once.get());
    once->StartAnimation();  // stops its actions and starts nothing
    EXPECT_TRUE(once->m_Animating);
    EXPECT_EQ(once->getNumberOfRunningActions(), 0u);
    once->StopAnimation();  // play-once: left as it is
    EXPECT_TRUE(once->m_Animating);

    vx::RefPtr<c_Sprite> loop(c_Sprite::create());
    loop->SetImage("tree", false, false, true);
    loop->StartAnimation();  // no parent: the action is made but not run
    EXPECT_TRUE(loop->m_Animating);
    EXPECT_EQ(loop->getNumberOfRunningActions(), 0u);
    loop->StopAnimation();  // no parent: nothing happens
    EXPECT_TRUE(loop->m_Animating);
    parent->addChild(loop.get());
    loop->StopAnimation();
    EXPECT_FALSE(loop->m_Animating);
    loop->StartAnimation();
    EXPECT_TRUE(loop->m_Animating);
    EXPECT_EQ(loop->getNumberOfRunningActions(), 1u);
}

// The loop a culled sprite had is played again when it comes back, from its first frame; once the
// animation's pace changed (a shared one, set by another user), a loop of the new pace is made.
TEST_F(SpriteTest, ARestartReplaysTheLoopUnlessThePaceChanged) {
    AddFrames("tree", 4);
    vx::RefPtr<vx::Node> parent(NodeOfHeight(100));
    vx::RefPtr<c_Sprite> s(c_Sprite::create());
    s->m_AnimDuration = 1;
    s->SetImage("tree", false, false, true);
    parent->addChild(s.get());
    auto animateOf = [&]() -> vx::Animate* {
        auto* speed = dynamic_cast<vx::Speed*>(s->m_AnimAction);
        auto* loop = speed ? dynamic_cast<vx::RepeatForever*>(speed->getInner()) : nullptr;
        return loop ? dynamic_cast<vx::Animate*>(loop->getInner()) : nullptr;
    };
    s->StartAnimation();
    vx::Action* first = s->m_AnimAction;
    ASSERT_NE(animateOf(), nullptr);
    s->m_AnimAction->step(0);
    s->m_AnimAction->step(0.6f);
    EXPECT_EQ(animateOf()->getCurrentFrameIndex(), 2);

    s->StopAnimation();
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    s->StartAnimation();
    EXPECT_EQ(s->m_AnimAction, first);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(animateOf()->getCurrentFrameIndex(), -1);  // starts over
    s->m_AnimAction->step(0);
    EXPECT_EQ(animateOf()->getCurrentFrameIndex(), 0);

    s->StopAnimation();
    s->m_Animation->setDelayPerUnit(0.5f);  // two seconds a pass now
    s->StartAnimation();
    EXPECT_NE(s->m_AnimAction, first);
    ASSERT_NE(animateOf(), nullptr);
    EXPECT_FLOAT_EQ(animateOf()->getDuration(), 2);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
}

TEST_F(SpriteTest, FrameOfAnimationMatchesBySheetPlace) {
    AddFrames("tree", 4);
    vx::RefPtr<c_Sprite> s(c_Sprite::create());
    EXPECT_EQ(s->frameOfAnimation(), 0);
    s->SetImage("tree", false, false, true);
    s->setSpriteFrame("tree_003.png");
    EXPECT_EQ(s->frameOfAnimation(), 2);
}

TEST_F(SpriteTest, RandomizeFramesRotatesTheList) {
    AddFrames("tree", 5);
    c_SpriteFrameList list = c_Sprite::getAnimation("tree_%03d.png");
    ASSERT_EQ(list.size(), 5u);
    c_SpriteFrameList original = list;
    std::srand(7);
    c_Sprite::RandomizeFrames(list);
    size_t start = 0;
    while (start < 5 && original[start] != list[0]) ++start;
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(list[i], original[(start + i) % 5]);

    c_SpriteFrameList single(original.begin(), original.begin() + 1), empty;
    c_Sprite::RandomizeFrames(single);
    c_Sprite::RandomizeFrames(empty);
    EXPECT_EQ(single[0], original[0]);
    EXPECT_TRUE(empty.empty());
}

TEST_F(SpriteTest, OpacityIsClampedAndTruncated) {
    vx::RefPtr<c_Sprite> s(c_Sprite::create());
    const std::pair<float, int> cases[] = {{1.5f, 255}, {-1.f, 0}, {0.5f, 127}, {1.f, 255}};
    for (auto [in, engine] : cases) {
        s->SetOpacity(in);
        EXPECT_EQ(s->getOpacity(), engine) << in;
    }
    s->setOpacity(127);
    EXPECT_FLOAT_EQ(s->GetOpacity(), 127.0f / 255.0f);
}

TEST_F(SpriteTest, TexturesAreSampledNearestExceptSoftPictures) {
    AddFrame("rock.png", 10, 12);
    AddFrame("candleeffect.png", 10, 12, 100, 100);
    vx::RefPtr<c_Sprite> s(c_Sprite::create());
    s->SetImage("rock");
    EXPECT_EQ(m_Texture->filter(), vx::TextureFilter::Nearest);
    s->SetImage("candleeffect");
    EXPECT_EQ(m_Texture->filter(), vx::TextureFilter::Linear);
}

TEST_F(SpriteTest, NamedConstructorAnimatesWithoutTheCaches) {
    AddFrames("torch", 4);
    AddFrame("rock.png", 10, 12);
    MakeGame();
    vx::RefPtr<c_Sprite> t(vx::makeAuto<c_Sprite>("torch", 2.0f, true));
    EXPECT_EQ(t->getSpriteFrame(), vx::SpriteFrameCache::instance().getSpriteFrameByName("torch_001.png"));
    EXPECT_NE(t->m_AnimAction, nullptr);
    EXPECT_EQ(t->m_Animation, nullptr);
    EXPECT_FALSE(t->m_Animating);
    EXPECT_TRUE(g_Game->m_SpriteFrames.empty());
    vx::RefPtr<c_Sprite> r(vx::makeAuto<c_Sprite>("rock", 1.0f, true));
    EXPECT_EQ(r->getSpriteFrame(), vx::SpriteFrameCache::instance().getSpriteFrameByName("rock.png"));
    EXPECT_EQ(r->getAnchorPoint().y, 1);
}

}  // namespace
}  // namespace uitest
