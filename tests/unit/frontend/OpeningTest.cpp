// The story's pre-intro (four pictures, 22 seconds unless skipped, then the game scene) and the
// title card of a new game (the studio, the title, then one walk to the road's end).
#include "FrontEndFixture.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "screens/story/c_PreIntro.h"

namespace {

// Builds a layout that holds just the named buttons and labels. y grows before it is used, so the
// buttons stand at 40, 80, 120 and so on, while the labels all share one place.
std::string widgets(std::initializer_list<const char*> buttons, std::initializer_list<const char*> labels) {
    std::string w = "<root><buttons>";
    int y = 0;
    for (const char* b : buttons)
        w += "<button name=\"" + std::string(b) + "\" resource=\"button\" posx=\"300\" posy=\"" + std::to_string(y += 40) +
             "\" posxrelative=\"left\" posyrelative=\"top\"/>";
    w += "</buttons><texts>";
    for (const char* l : labels)
        w += "<text name=\"" + std::string(l) + "\" label=\"" + l + "\" font=\"font_small\" x=\"640\" y=\"600\" width=\"600\" "
             "posxrelative=\"left\" posyrelative=\"top\" align=\"center\"/>";
    return w + "</texts></root>";
}

class PreIntro : public fe::Fixture {
protected:
    PreIntro()
        : fe::Fixture("preintro", widgets({"image1", "image2", "image3", "image4"},
                                          {"intro_text1", "intro_text2", "intro_text3", "intro_text4"})) {}
    // Frames of the screen alone until it has switched (at most `limit`); the frames it took.
    static int runUntilSwitched(c_PreIntro* s, int limit) {
        // Returns the limit if the screen has not switched by then, so a caller has to check
        // m_Switched as well.
        int n = 0;
        while (n < limit && !s->m_Switched) {
            s->update(fw::kFrame);
            ++n;
        }
        return n;
    }
};

TEST_F(PreIntro, ThePicturesTakeTwentyTwoSecondsThenTheGameSceneComes) {
    auto* s = open<c_PreIntro>();
    ASSERT_NE(s, nullptr);
    struct s_Mark {
        float seconds;
        int step;
        bool hero;
    };
    const s_Mark marks[] = {{4.9f, 1, false}, {5.2f, 2, false}, {10.3f, 3, false}, {15.4f, 4, true}, {21.8f, 4, true}};
    int frame = 0;
    for (const auto& m : marks) {
        SCOPED_TRACE(m.seconds);
        // The frame count carries over from mark to mark, so each time is counted from the first
        // update here: 4.9 seconds is frame 294, and 5.2 needs only 18 frames more.
        for (; frame < static_cast<int>(m.seconds * 60); ++frame) s->update(fw::kFrame);
        EXPECT_EQ(s->m_Step, m.step);
        EXPECT_EQ(s->m_Hero->isVisible(), m.hero);
        EXPECT_FALSE(s->m_Switched);
    }
    // Each new picture fades in while the one before fades out, per frame.
    EXPECT_NEAR(s->FindButton("image4")->GetOpacity(), 1.0f, 0.01f);
    EXPECT_NEAR(s->FindButton("image3")->GetOpacity(), 0.0f, 0.01f);
    EXPECT_NEAR(s->m_Hero->GetOpacity(), 1.0f, 0.01f);
    // The 120 frames reach well past 22 seconds, so a late switch fails the time check below
    // instead of being cut off at the right moment.
    const int more = runUntilSwitched(s, 120);
    EXPECT_TRUE(s->m_Switched);
    EXPECT_NEAR((frame + more) / 60.0f, 22.0f, 0.1f);
    EXPECT_EQ(m_manager->m_NextScene, m_manager->Find("game"));
}

TEST_F(PreIntro, ASkipSwitchesOnTheNextFrame) {
    auto* s = open<c_PreIntro>();
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 90; ++i) s->update(fw::kFrame);
    s->SkipIntro();
    // SkipIntro only asks for the switch; the next update carries it out.
    EXPECT_FALSE(s->m_Switched);
    s->update(fw::kFrame);
    EXPECT_TRUE(s->m_Switched);
    EXPECT_EQ(m_manager->m_NextScene, m_manager->Find("game"));
}

// The game scene's transit, noted.
class TransitSpy : public c_Game {
public:
    TransitSpy() : c_Game("spy") {}
    // Writes the place down as text, such as "mainmap 32 33". The base method is not called, so no
    // real transit starts.
    void SetTransit(const char* map, int x, int y, float) override {
        transits.push_back(std::string(map) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    std::vector<std::string> transits;
};

class TitleCard : public fe::Fixture {
protected:
    TitleCard() : fe::Fixture("intro", widgets({"orvalune", "title"}, {"presents"})) {}
};

TEST_F(TitleCard, TheStudioThenTheTitleThenOneWalkHome) {
    // The language has to be set before the screen opens, because the title picture is checked
    // right after.
    g_UserData->Language = 4;
    auto* s = open<c_Intro>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->FindButton("title")->m_ImageName, "title_german_in");
    vx::RefPtr<TransitSpy> spy(new TransitSpy());
    // Gives up the reference that came with new, so that spy holds the last one and frees the
    // object at the end of the test.
    spy->release();
    c_Game* game = g_Game;
    // From here to the restore only EXPECT checks are used: an ASSERT would return at once and
    // leave g_Game pointing at the freed spy.
    g_Game = spy.get();
    int frame = 0;
    auto runTo = [&](float seconds) {
        for (; frame < static_cast<int>(seconds * 60); ++frame) s->update(fw::kFrame);
    };
    runTo(0.5f);
    EXPECT_LT(s->FindButton("orvalune")->GetOpacity(), 0.01f);
    runTo(2.5f);
    EXPECT_GT(s->FindLabel("presents")->GetOpacity(), 0.5f);
    EXPECT_FALSE(s->FindButton("title")->isVisible());
    runTo(4.0f);
    EXPECT_TRUE(s->FindButton("title")->isVisible());
    EXPECT_TRUE(spy->transits.empty());
    runTo(6.1f);
    // Running on to 12 seconds gives a second walk time to show; the list compared below must
    // still hold one entry.
    runTo(12.0f);
    EXPECT_EQ(spy->transits, std::vector<std::string>{"mainmap 32 33"});
    EXPECT_EQ(s->m_Timer, 0.0f);
    g_Game = game;
}

}  // namespace
