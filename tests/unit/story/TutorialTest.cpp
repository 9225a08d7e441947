// The tutorial pages: when a trigger opens one, how a slow page types out and is skipped, how the
// back key turns a page, where the hand points and what a page with a frame does.
#include <functional>

#include "StoryFixture.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_ObjectList.h"
#include "game/c_TutorialList.h"
#include "screens/hud/c_MainInterface.h"
#include "screens/tutorial/c_Tutorial.h"

using namespace storytest;

namespace {

// Counts journal lines that begin with the given text. A trailing space matters: "Tutorial " does
// not match lines that begin with "TutorialPage" or "TutorialHandTarget".
size_t reports(const char* name) {
    size_t n = 0;
    for (const auto& line : vx::Journal::get("stats").lines()) n += line.rfind(name, 0) == 0;
    return n;
}

}  // namespace

// Adds tutorial pages, screens and an optional HUD to the story fixture. Tests set the texts, load
// pages with readPages, open a screen on one of them and step it with update. Opened screens stay
// in m_open until the teardown, so a test can look at one after it asked to be closed.
class TutorialTest : public Story {
protected:
    void SetUp() override {
        Story::SetUp();
        // Cleared after the base setup, so that lines written while setting up are not counted as
        // reports.
        vx::Journal::get("stats").clear();
    }
    void TearDown() override {
        // The screens go first, while the HUD, the game and the save data they may refer to still
        // exist.
        for (c_Tutorial* t : m_open) t->release();
        // Only a test that points the hand at the HUD sets this; it is released here because the
        // game was given it by hand.
        if (game->m_MainInterface) {
            game->m_MainInterface->release();
            game->m_MainInterface = nullptr;
        }
        Story::TearDown();
    }
    // Pages in file order; each is "<tutorial ...>...</tutorial>".
    void readPages(const std::string& pages) {
        // Tests reach pages by position in m_Tutorials, so they list ids from 0 upwards without
        // gaps.
        c_CatalogueReader reader("tolm_scenes/tutorial.data");
        reader.LoadText("<root><tutorials>" + pages + "</tutorials></root>");
        game->ReadTutorials(reader);
    }
    // A page without trigger, its text the key "t<id>".
    static std::string page(int id, int next, const std::string& extra = "") {
        // The extra text is placed inside the opening tag, so it must be written as attributes. A
        // Next of -1 ends the chain.
        return "<tutorial id=\"" + std::to_string(id) + "\" Next=\"" + std::to_string(next) + "\" " + extra +
               "><text value=\"t" + std::to_string(id) + "\"/></tutorial>";
    }
    c_Tutorial* open(int id, int value2 = 0) {
        auto* t = static_cast<c_Tutorial*>(c_Tutorial::create("tutorial", id, value2));
        if (!t) return nullptr;
        // Retained before the drain, which would otherwise drop the new screen. The reference
        // belongs to m_open, so callers must not release it.
        t->retain();
        t->SetActive(true);
        m_open.push_back(t);
        vx::AutoreleasePool::instance().drain();
        return t;
    }
    // Frames of one typing step each until the page is complete; -1 when it never is.
    static int framesToComplete(c_Tutorial* t, int limit = 2000) {
        // Counting from 1 makes the result the number of updates made, including the one that
        // completed the page.
        for (int i = 1; i <= limit; ++i) {
            t->update(kStep);
            if (t->IsCompleted()) return i;
        }
        return -1;
    }
    static bool shown(c_Tutorial* t, const char* button) {
        // A button the layout does not have counts as not shown, so a false answer does not prove
        // that it exists.
        c_Sprite* b = t->FindButton(button);
        return b && b->isVisible();
    }
    std::string text(c_Tutorial* t) const { return t->FindLabel("TutorialText")->getString(); }
    std::vector<c_Tutorial*> m_open;
};

TEST_F(TutorialTest, EachTriggerOpensItsPageByItsRule) {
    // The types matter here: 701 has type 8 and satisfies the "firstitemtype" row for 8, while 700
    // has type 5 and satisfies "firsttreasuremap". The "enoughmaterial" rows count object 200.
    readObjects(R"(<Object id="200" Resource="item_200" Label="obj_200" Type="0" Max="-1"/>
                   <Object id="603" Resource="item_603" Label="obj_603" Type="3" Max="-1"/>
                   <Object id="700" Resource="item_700" Label="obj_700" Type="5" Max="-1"/>
                   <Object id="701" Resource="item_701" Label="obj_701" Type="8" Max="-1"/>)");
    // Most limits are tested from both sides: 4 pieces of material open the page and 3 do not,
    // health 119 counts as low and 120 does not. For "lowlight" the number of candles decides too:
    // 45 left on the only candle is low, 10 with a second in the bag is not.
    const struct {
        const char* trigger;
        int value;
        int asked;  // the event's value
        // Left empty where the new-game state will do; calling an empty std::function would throw,
        // so it is tested before use.
        std::function<void(c_UserData&)> state;
        bool ready;
    } rows[] = {
        {"firstpickup", 200, 200, {}, true},
        {"firstpickup", 200, 201, {}, false},
        {"enoughmaterial", 0, 0, [](c_UserData& u) { u.m_BigData.m_NbInventory[200] = 4; }, true},
        {"enoughmaterial", 0, 0, [](c_UserData& u) { u.m_BigData.m_NbInventory[200] = 3; }, false},
        {"aftercreate", 800, 800, {}, true},
        {"firsttime", 30000, 29999, {}, false},
        {"firsttime", 30000, 30000, {}, true},
        {"firstdeath", 0, 0, {}, true},
        {"talk", 30, 30, {}, true},
        {"talk", 30, 31, {}, false},
        {"questcompleted", 12, 0, [](c_UserData& u) { u.m_BigData.m_QuestCompleted[12] = 1; }, true},
        {"questcompleted", 12, 0, {}, false},
        {"hplow", 0, 0, [](c_UserData& u) { u.Hp = 119; }, true},
        {"hplow", 0, 0, [](c_UserData& u) { u.Hp = 120; }, false},
        {"outofitem", 603, 0, [](c_UserData& u) { u.m_BigData.m_NbInventory[603] = 0; }, true},
        {"outofitem", 603, 0, [](c_UserData& u) { u.m_BigData.m_NbInventory[603] = 1; }, false},
        {"lowlight", 0, 0, [](c_UserData& u) { u.m_BigData.m_NbInventory[603] = 1; u.CandleTimeLeft = 45; }, true},
        {"lowlight", 0, 0, [](c_UserData& u) { u.m_BigData.m_NbInventory[603] = 2; u.CandleTimeLeft = 10; }, false},
        {"enterbackpack", 0, 0, [](c_UserData& u) { u.m_BigData.m_NbInventory[200] = 0; }, true},
        {"orb", 603, 0, [](c_UserData& u) { u.m_BigData.m_NbInventory[603] = 1; }, true},
        {"raiselevel", 5, 0, [](c_UserData& u) { u.Level = 5; }, true},
        {"raiselevel", 5, 0, [](c_UserData& u) { u.Level = 4; }, false},
        {"toolowlevel", 0, 6, [](c_UserData& u) { u.Level = 5; }, true},
        {"readyforamulet", 0, 0, [](c_UserData& u) { u.Level = 4; }, false},
        {"firstitemtype", 8, 701, {}, true},
        {"firstitemtype", 8, 700, {}, false},
        {"firsttreasuremap", 0, 700, {}, true},
        {"firsttreasuremap", 0, 701, {}, false},
        // These name events that never open a page by themselves.
        {"gamestart", 0, 0, {}, false},
        {"thirddeath", 0, 0, {}, false},
        {"firsttimehouse", 0, 0, {}, false},
        {"afterintro", 0, 0, {}, false},
        {"readytoleave", 0, 0, {}, false},
        {"firsttimevillage", 0, 0, {}, false},
    };
    for (const auto& r : rows) {
        // Starts over for each row, which also clears the seen mark that the previous row set on
        // page 7.
        user->Init();
        if (r.state) r.state(*user);
        c_TutorialList t;
        t.init(7, -1, 0, false, false, "t7", r.trigger, r.value, 0, nullptr);
        // The event is passed as a number, so the row's name is translated the same way for the
        // page and for the question.
        const int code = c_TutorialList::TriggerCode(r.trigger);
        EXPECT_EQ(t.IsReady(code, r.asked, 0, nullptr), r.ready) << r.trigger << " " << r.value << " " << r.asked;
        // Never for another event, and never once seen.
        EXPECT_FALSE(t.IsReady(code == 1 ? 2 : 1, r.asked, 0, nullptr)) << r.trigger;
        // Slot 7 belongs to the page under test, whose id is the first argument of init. A trigger
        // that held a moment ago must now fail.
        user->m_BigData.m_TutorialSeen[7] = 1;
        EXPECT_FALSE(t.IsReady(code, r.asked, 0, nullptr)) << r.trigger;
    }
}

TEST_F(TutorialTest, ASlowPageTypesOutAndShowsItsButtonsOnlyWhenDone) {
    readPages(page(0, -1, "SlowOutput=\"true\"") + page(1, 2, "SlowOutput=\"true\"") + page(2, 3, "SlowOutput=\"true\"") +
              page(3, -1));
    const struct {
        int id;
        const char* text;
        // The count is the characters, plus one step that completes the page, plus 12 steps of
        // pause after a full stop with text behind it. So "ab" takes 2 + 1 = 3, "a.b" takes 3 + 1
        // + 12 = 16, and the empty text takes 1.
        int frames;  // typing steps until complete: one per character, a longer pause after a sentence
    } rows[] = {
        {0, "ab", 3},
        {0, "a.b", 16},           // 0.5 s after the full stop
        {0, "\xC3\xA9", 2},       // one character of two bytes: shorter than any wide stop
        {0, "\xE3\x80\x82" "a", 15},  // after a wide full stop
        {0, "", 1},
    };
    for (const auto& r : rows) {
        links.texts["t0"] = r.text;
        // The wrapped text is made once and kept, so without this reset later rows would type the
        // first row's text.
        game->m_Tutorials[0]->m_WrappedText.reset();
        c_Tutorial* t = open(r.id);
        ASSERT_NE(t, nullptr);
        // Even the empty text is not complete before the first update.
        EXPECT_FALSE(t->IsCompleted()) << r.text;
        EXPECT_FALSE(shown(t, "arrownext") || shown(t, "menuclose")) << r.text;
        EXPECT_EQ(framesToComplete(t), r.frames) << r.text;
        // The typed text must match byte for byte, which also shows that no wide character was
        // left half written.
        EXPECT_EQ(t->m_Shown, r.text);
        EXPECT_TRUE(shown(t, "menuclose")) << "the last page ends with the close button";
        EXPECT_FALSE(shown(t, "arrownext"));
    }
    // A page with a next page shows the arrow; page 2 ends with the close button even so.
    links.texts["t1"] = "one";
    links.texts["t2"] = "two";
    c_Tutorial* one = open(1);
    // The count does not matter here; the page only has to be complete, because its buttons stay
    // hidden until then.
    framesToComplete(one);
    EXPECT_TRUE(shown(one, "arrownext"));
    EXPECT_FALSE(shown(one, "menuclose"));
    c_Tutorial* two = open(2);
    framesToComplete(two);
    EXPECT_FALSE(shown(two, "arrownext"));
    EXPECT_TRUE(shown(two, "menuclose"));
}

TEST_F(TutorialTest, SkippingShowsTheWholeTextAndTheBackKeyThenTurnsThePage) {
    links.texts["t0"] = "A long explanation. With two sentences.";
    links.texts["t1"] = "An ordinary page.";
    readPages(page(0, 1, "SlowOutput=\"true\"") + page(1, -1));
    c_Tutorial* t = open(0);
    t->update(kStep);
    t->update(kStep);
    // Two steps have typed the letter and the space after it.
    EXPECT_EQ(t->m_Shown, "A ");
    t->SkipText();
    EXPECT_EQ(t->m_Shown, game->m_Tutorials[0]->GetText());
    // Skipping must change the label on the screen as well as the stored text.
    EXPECT_EQ(text(t), game->m_Tutorials[0]->GetText());
    EXPECT_FALSE(t->IsCompleted()) << "complete on the next step";
    // The text has 39 characters, so 20 steps could not finish it by typing. Completing within
    // them shows that the skip counted.
    EXPECT_NE(framesToComplete(t, 20), -1);

    // An ordinary page is read once it shows: the back key turns it instead of showing it again.
    t->LoadPage(1);
    EXPECT_EQ(t->m_TutorialId, 1);
    // Page 1 has no SlowOutput, so it is complete without a single update.
    EXPECT_TRUE(t->IsCompleted());
    EXPECT_EQ(text(t), "An ordinary page.");
    EXPECT_TRUE(shown(t, "menuclose"));
    manager->calls.clear();
    t->LoadPage(2);
    EXPECT_EQ(manager->calls, std::vector<std::string>{"pop 1"}) << "the end of the chain closes the screen";
    // Reaching the end of the chain is normal and leaves no report, unlike opening a page that is
    // not there.
    EXPECT_EQ(reports("Tutorial "), 0u);
}

TEST_F(TutorialTest, PagesAreMarkedSeenWhenShownAndUnknownPagesClose) {
    links.texts["t0"] = "zero";
    readPages(page(0, 1) + page(1, 5));
    c_Tutorial* t = open(0);
    // The mark is set as soon as the page opens, and the next page stays unmarked until it is
    // loaded itself.
    EXPECT_TRUE(user->m_BigData.m_TutorialSeen[0]);
    EXPECT_FALSE(user->m_BigData.m_TutorialSeen[1]);
    t->LoadPage(1);
    EXPECT_TRUE(user->m_BigData.m_TutorialSeen[1]);
    manager->calls.clear();
    t->LoadPage(2);  // page 1 names page 5, which is not there
    EXPECT_EQ(manager->calls, std::vector<std::string>{"pop 1"});
    // The spy only notes the request to close, so the screen is still there and must bear another
    // update without a page.
    t->update(kStep);  // nothing left to show

    // One id below the range, one just past the two loaded pages and one far beyond them.
    for (int id : {-1, 2, 49}) {
        vx::Journal::get("stats").clear();
        manager->calls.clear();
        c_Tutorial* none = open(id);
        // An unknown page still gives a screen and not null; that screen asks to be closed on its
        // own.
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(manager->calls, std::vector<std::string>{"pop 1"}) << id;
        // Both prefixes are counted, so each unknown id must leave exactly one line of either
        // kind. The journal is cleared in every round to keep the counts separate.
        EXPECT_EQ(reports("Tutorial "), 1u) << id;
        EXPECT_EQ(reports("TutorialPage 0"), 1u) << id;
        // Neither typing nor skipping may rely on a page being present.
        none->update(kStep);
        none->SkipText();
    }
}

TEST_F(TutorialTest, TheHandPointsAtItsHudButtonOrIsLeftOut) {
    std::string pages;
    // Makes 41 pages, so that the highest id used below, 40, lies at its own position.
    for (int id = 0; id <= 40; ++id) pages += page(id, -1);
    readPages(pages);
    // Without a HUD there is nothing to point at: no hand, said once for the page.
    for (int i = 0; i < 2; ++i) {
        c_Tutorial* t = open(16);
        EXPECT_FALSE(shown(t, "hand"));
    }
    // The page was opened twice, yet the missing target is reported once.
    EXPECT_EQ(reports("TutorialHandTarget 16 TaskList"), 1u);
    // The ingredient's hand needs the recipe screen open.
    EXPECT_FALSE(shown(open(40, 2), "hand"));
    // The screen's second value, 2, ends the name of the widget it looks for.
    EXPECT_EQ(reports("TutorialHandTarget 40 Ingredient2"), 1u);

    // Set before the pages below are opened, as the hand gets its place on opening. The fixture's
    // teardown releases it.
    game->m_MainInterface = new c_MainInterface("interface");
    game->m_MainInterface->init(0, 0);
    const struct {
        int id;
        const char* widget;
        // Tells whether the widget is looked up among the HUD's labels or its buttons.
        bool label;
        // Where the hand stands relative to its target: for "TaskList" 55 further in x and 86 in
        // y.
        float dx, dy;
    } rows[] = {{16, "TaskList", false, 55, 86}, {27, "Backpack", false, 55, 86}, {29, "Spell", false, 50, 90},
                {30, "Position", true, 105, 80}, {11, "action_spot_0", false, 25, 65}};
    for (const auto& r : rows) {
        c_Tutorial* t = open(r.id);
        // The two lookups return different pointer types, so one is cast to the common base to let
        // the conditional compile.
        const vx::Node* target = r.label ? static_cast<const vx::Node*>(game->m_MainInterface->FindLabel(r.widget))
                                         : game->m_MainInterface->FindButton(r.widget);
        // Stops the test before the null target would be read for its position.
        ASSERT_NE(target, nullptr) << r.widget;
        ASSERT_TRUE(shown(t, "hand")) << r.id;
        c_Sprite* hand = t->FindButton("hand");
        EXPECT_FLOAT_EQ(hand->getPositionX(), target->getPositionX() + r.dx) << r.id;
        EXPECT_FLOAT_EQ(hand->getPositionY(), target->getPositionY() + r.dy) << r.id;
    }
    EXPECT_FALSE(shown(open(5), "hand")) << "a page without a hand";
}

TEST_F(TutorialTest, AFramedPageFlashesAndWaitsForItsText) {
    links.texts["t0"] = "Look here.";
    // The frame runs from (100,50) to (228,114), which is 128 by 64. Measured from the left and
    // top, its corner is where the flash is expected.
    readPages(page(0, -1, R"(topleftX="100" topleftY="50" bottomrightX="228" bottomrightY="114" posxrelative="left" posyrelative="top")"));
    c_Tutorial* t = open(0);
    c_Sprite* flash = t->FindButton("flash");
    ASSERT_TRUE(flash && flash->isVisible());
    EXPECT_NEAR(flash->GetOpacity(), 0.8, 0.01);
    // An ordinary page shows its button at once, but a framed one holds it back at first.
    EXPECT_FALSE(shown(t, "arrownext") || shown(t, "menuclose"));
    EXPECT_FLOAT_EQ(flash->getPositionX(), 100);
    EXPECT_FLOAT_EQ(flash->getPositionY(), 50);
    // Down to nothing in 40 frames, then up again.
    float lowest = 1;
    // Falling from 0.8 to 0 in 40 frames is 0.02 a frame, which is also the tolerance below. The
    // lowest value is kept because the turn need not fall on the last frame.
    for (int i = 0; i < 40; ++i) {
        t->update(1.0f / 60);
        lowest = std::min(lowest, flash->GetOpacity());
    }
    EXPECT_NEAR(lowest, 0, 0.02);
    // At the same pace five frames up give about 0.1, clearly above the 0.05 asked for, and the
    // flash must not pass its starting value.
    for (int i = 0; i < 5; ++i) t->update(1.0f / 60);
    EXPECT_GT(flash->GetOpacity(), 0.05);
    EXPECT_LE(flash->GetOpacity(), 0.8);
}

TEST_F(TutorialTest, AWordLongerThanTheBoxIsWrappedWithoutEnd) {
    // A first word with no space before it, a word wider than the box, and both in a sentence.
    const std::string wide(600, 'w');
    // The last text puts a word of 2100 letters first, so there is no earlier space at which to
    // break.
    for (const std::string& t : {wide, "Go " + wide + " now.", std::string(2100, 'x') + " y"}) {
        links.texts["t0"] = t;
        c_TutorialList page;
        page.init(0, -1, 0, false, false, "t0");
        const std::string& wrapped = page.GetText();
        // A copy, because GetText returns a reference to the page's own string and the comparison
        // below needs that one untouched.
        std::string single = wrapped;
        // Wrapping may widen a gap with further spaces. Taking one from each pair until none is
        // left brings every gap back to a single space, so a space put inside a word would still
        // show up as a difference.
        for (size_t at = single.find("  "); at != std::string::npos; at = single.find("  ")) single.erase(at, 1);
        EXPECT_EQ(single, t) << "no letter is lost or written twice";
        // The same address both times shows that the text is stored and not wrapped again.
        EXPECT_EQ(&page.GetText(), &wrapped) << "made once";
    }
}

TEST_F(TutorialTest, AZoneNameIsCutToItsRoomOnACharacterBoundary) {
    const struct {
        std::string given;
        // Counted in bytes, of which at most 299 are kept. With 298 letters and a two-byte accent
        // the total is 300, so the whole accent goes and 298 remain. With 297 letters the
        // three-byte character would end at 300, so it is dropped together with the letter after
        // it.
        size_t kept;
    } rows[] = {
        {"0_glimmer_cave", 14},
        {std::string(299, 'a'), 299},
        {std::string(320, 'a'), 299},
        {std::string(298, 'a') + "\xC3\xA9", 298},            // the accent would be split
        {std::string(297, 'a') + "\xE3\x80\x82" "b", 297},    // so would a wide character
    };
    for (const auto& r : rows) {
        c_TutorialList t;
        // The zone name is the last argument and ends up in valuetext, the field compared below.
        t.init(0, -1, 0, false, false, "t0", "enterzone", 0, 0, r.given.c_str());
        EXPECT_EQ(t.valuetext, r.given.substr(0, r.kept)) << r.given.size();
    }
}
