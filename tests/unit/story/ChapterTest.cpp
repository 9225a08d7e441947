// The chapter cards, the letters, the credits, the end of the game and the records screen.
#include "StoryFixture.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "screens/chapter/c_Chapter.h"
#include "screens/chapter/c_ContinueGame.h"
#include "screens/chapter/c_Credits.h"
#include "screens/chapter/c_Letters.h"
#include "screens/chapter/c_Score.h"
#include "world/c_Map.h"

using namespace storytest;

// Runs screens by hand: open takes one from its factory and makes it active, the test passes
// seconds to update, and the outcome is read from labels, the user state and the calls noted by
// the scene manager. Screens stay alive in m_open until TearDown, so one test can hold several at
// once. The credits also depend on the game's current map, which onMap supplies. As the manager's
// list of calls grows across screens, tests clear it before a step whose calls they compare as a
// whole.
class ChapterTest : public Story {
protected:
    // Screens go first, while the map and the base fixture's state still exist for whatever they
    // touch on their way out.
    void TearDown() override {
        for (c_Menu* m : m_open) m->release();
        if (m_map) {
            // Cleared before the release, so that the game is not left pointing at a destroyed
            // map.
            game->m_CurrentMap = nullptr;
            m_map->release();
        }
        Story::TearDown();
    }
    // Gives null when the factory does, and then nothing is stored. Otherwise m_open owns one
    // reference, which TearDown gives back, so callers must not release the screen themselves.
    template <class T>
    T* open(const char* name, int value, int value2 = 0) {
        auto* s = static_cast<T*>(T::create(name, value, value2));
        if (!s) return nullptr;
        // Must come before the drain below, which drops the pool's reference; without this one the
        // screen could be destroyed there.
        s->retain();
        s->SetActive(true);
        m_open.push_back(s);
        vx::AutoreleasePool::instance().drain();
        return s;
    }
    // Overwrites m_map without releasing it, so a test that changes maps has to release the old
    // one first.
    void onMap(const char* name) {
        m_map = new c_Map(name);
        game->m_CurrentMap = m_map;
    }
    // A label the screen does not have counts as not visible, whereas text below needs the label
    // to exist.
    static bool visible(c_Menu* m, const char* label) {
        c_InterfaceLabel* l = m->FindLabel(label);
        return l && l->isVisible();
    }
    static std::string text(c_Menu* m, const char* label) { return m->FindLabel(label)->getString(); }
    // Counts the journal lines that are exactly "saved"; a test clears the journal first to count
    // from a given point.
    static size_t saves() {
        size_t n = 0;
        for (const auto& line : vx::Journal::get("save").lines()) n += line == "saved";
        return n;
    }
    std::vector<c_Menu*> m_open;
    c_Map* m_map = nullptr;
};

TEST_F(ChapterTest, TheCardFadesInAndOutThenClosesEverything) {
    c_Chapter* card = open<c_Chapter>("chapter", 1);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(text(card, "Chapter_title"), "Chapter 1");
    EXPECT_EQ(text(card, "Chapter_text"), "The Waking Stones");
    const struct {
        float at;  // seconds since opening
        // The values fit a rise over 1.5 s, a hold until 3 s and a fall over the next 1.5 s: 3.75
        // s is halfway down.
        float opacity;
    } rows[] = {{0.75f, 0.5f}, {1.5f, 1.0f}, {2.5f, 1.0f}, {3.75f, 0.5f}, {4.5f, 0.0f}};
    float t = 0;
    for (const auto& r : rows) {
        // update takes the time since the last call, so the step is the difference of two rows,
        // such as 3.75 - 2.5 = 1.25 s.
        card->update(r.at - t);
        t = r.at;
        EXPECT_NEAR(card->FindLabel("Chapter_title")->GetOpacity(), r.opacity, 0.02) << r.at;
        EXPECT_NEAR(card->FindButton("chapter_contour")->GetOpacity(), r.opacity, 0.02) << r.at;
    }
    // At 4.5 s the card is invisible but has not closed yet. The first of the two short steps
    // closes it and the second must not do so again.
    EXPECT_TRUE(manager->calls.empty());
    card->update(0.1f);
    card->update(0.1f);
    EXPECT_EQ(manager->calls, std::vector<std::string>{"close all"}) << "once";

    // After the second start the card asks for a rating, unless it was given or refused.
    const struct {
        int chapter, firstLaunch, rateState;
        std::vector<std::string> calls;
    } ends[] = {
        {1, 2, 0, {"close all", "push popuprategame 0"}},
        {1, 2, 2, {"close all"}},
        {1, 1, 0, {"close all"}},
        {8, 2, 0, {"close all", "push credits 0"}},
    };
    for (const auto& e : ends) {
        user->FirstLaunch = e.firstLaunch;
        user->RateState = e.rateState;
        manager->calls.clear();
        c_Chapter* c = open<c_Chapter>("chapter", e.chapter);
        // One step longer than the whole card, so the end is reached without passing through the
        // fades.
        c->update(5);
        EXPECT_EQ(manager->calls, e.calls) << e.chapter << " " << e.firstLaunch << " " << e.rateState;
    }
}

TEST_F(ChapterTest, ALetterShowsItsTextOrItsPages) {
    c_Letters* one = open<c_Letters>("letter", 1);
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(visible(one, "Text"));
    // Finding the phrase at position 0 means that the text starts with it.
    EXPECT_EQ(text(one, "Text").rfind("My dear", 0), 0u);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(visible(one, ("Text" + std::to_string(i)).c_str()));

    // Letter 0 and a letter the catalogue lacks fill nothing.
    for (int letter : {0, 77}) {
        c_Letters* none = open<c_Letters>("letter", letter);
        // An unfilled text is a single space, not an empty string.
        EXPECT_EQ(text(none, "Text"), " ") << letter;
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(visible(none, ("Text" + std::to_string(i)).c_str())) << letter;
        none->update(3.5f);  // a letter's timer does nothing at its end
    }
    EXPECT_TRUE(manager->calls.empty());
}

TEST_F(ChapterTest, CreditsEndOnceAndLeadToTheEndOnlyAtTheEnd) {
    const struct {
        const char* map;
        std::vector<std::string> calls;
    } rows[] = {{"mainmap", {"pop 1"}}, {"empty2", {"pop 1", "push popupcontinuegame 0"}}};
    for (const auto& r : rows) {
        // The second row replaces the first row's map, and onMap would lose the reference to it.
        if (m_map) {
            game->m_CurrentMap = nullptr;
            m_map->release();
        }
        onMap(r.map);
        manager->calls.clear();
        c_Credits* credits = open<c_Credits>("credits", 0);
        ASSERT_NE(credits, nullptr);
        const float y0 = credits->FindLabel("menu_Credits")->getPositionY();
        for (int i = 0; i < 98; ++i) credits->update(1);
        EXPECT_TRUE(manager->calls.empty()) << r.map;
        // The position falls as the text goes up, at 60 points a second: 98 steps of 1 s make
        // 5880.
        EXPECT_NEAR(credits->FindLabel("menu_Credits")->getPositionY(), y0 - 98 * 60, 1) << "they scroll up";
        // The end lies within these two steps. Whichever of them reaches it, the calls must appear
        // once.
        credits->update(1.5f);
        credits->update(1.5f);
        EXPECT_EQ(manager->calls, r.calls) << r.map;
    }
    // Ended by the button, the timer does not end them again.
    manager->calls.clear();
    // The map is still "empty2" from the last row, so ending by the button leads on to the final
    // popup as well.
    c_Credits* credits = open<c_Credits>("credits", 0);
    credits->MenuItemInfo(0);
    for (int i = 0; i < 100; ++i) credits->update(1);
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"pop 1", "push popupcontinuegame 0"}));
}

TEST_F(ChapterTest, TimesAndRecordsAsTheyAreShown) {
    const struct {
        // Shown as days, hours and minutes: 307 minutes are 5 hours and 7 minutes. The days are
        // padded to two digits but not cut to them, as 100 days show.
        int minutes;
        const char* shown;
    } times[] = {{5 * 60 + 7, "00:05:07"}, {12 * 1440 + 1, "12:00:01"}, {0, "00:00:00"}, {100 * 1440 + 23 * 60 + 59, "100:23:59"}};
    for (const auto& t : times) EXPECT_EQ(c_Score::GenerateTime(t.minutes), t.shown) << t.minutes;
    // The percentage is kept in tenths, so 423 reads 42.3. A time other than 0 goes before it, and
    // with neither to show, or with the last argument false, the record is two dashes.
    EXPECT_EQ(c_Score::Record(0, 423, true), "42.3 %");
    EXPECT_EQ(c_Score::Record(0, 423, false), "- -");
    EXPECT_EQ(c_Score::Record(0, 0, true), "- -");
    EXPECT_EQ(c_Score::Record(61, 423, true), "00:01:01");
    EXPECT_EQ(c_Score::Rank(0), "- -");
    EXPECT_EQ(c_Score::Rank(17), "17");

    EXPECT_EQ(c_ContinueGame::BonusLine(3), "Bonus: +3 %");

    // One mode gets a time, another a percentage and the challenge mode nothing, so that each form
    // of a record appears on the screen.
    user->BestTimeNormal = 61;
    user->BestPercentNormalHardcore = 423;
    c_Score* score = open<c_Score>("menuscore", 0);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(text(score, "TimeNormal"), "00:01:01");
    EXPECT_EQ(text(score, "TimeNormalHardcore"), "42.3 %");
    EXPECT_EQ(text(score, "TimeChallenge"), "- -");
    // Offline: a mark in place of the rank of each mode with a record.
    EXPECT_TRUE(score->FindButton("RankNormalInternet")->isVisible());
    EXPECT_FALSE(score->FindButton("RankChallengeInternet")->isVisible());
    EXPECT_FALSE(visible(score, "RankNormal"));
    EXPECT_TRUE(visible(score, "NoInternet"));
    EXPECT_FALSE(visible(score, "NoServer"));
}

// The run takes 3187 minutes. That beats a best time of 5000 but not one of 100, and a best time
// of 0 counts as no record, so any run sets one. The speed bonus stops at 25: from 25 nothing is
// added, and from 24 there is room for 1. The other bonus starts at 10 and grows by 2 to 7
// depending on the mode.
TEST_F(ChapterTest, TheFirstCompletionRecordsEverythingInOneSave) {
    const struct {
        const char* what;
        int challenge;
        bool hardcore;
        int speedBefore, best;  // the recorded best time of the mode (minutes); 0 none
        int damDefGain, speedGain;
        bool newRecord;
    } rows[] = {
        {"normal, first record", 0, false, 0, 0, 2, 1, true},
        {"normal, speed at its cap", 0, false, 25, 0, 2, 0, true},
        {"challenge, faster", 1, false, 0, 5000, 3, 2, true},
        {"normal hardcore, slower", 0, true, 24, 100, 5, 1, false},
        {"challenge hardcore", 1, true, 0, 0, 7, 4, true},
    };
    for (const auto& r : rows) {
        // Clears the completion and the bonuses left by the row before; otherwise the popup would
        // not see a first completion.
        user->Init();
        user->IntroCompleted = true;
        user->ChallengeLevel = r.challenge;
        user->Hardcore = r.hardcore;
        user->CompletionExtraSpeed = r.speedBefore;
        user->CompletionExtraDamDef = 10;
        user->TotalMonsterKilled = 0;  // known: no recount of its own to save
        user->CurrentDay = 2;
        user->Time = 3600 * 5 + 7 * 60;  // 2 days, 5 hours and 7 minutes
        // BestTime gives a reference to the record of the mode being played, so the challenge
        // level and hardcore flag must be set before it.
        c_ContinueGame::BestTime() = r.best;
        const int t = 2 * 1440 + 5 * 60 + 7;
        // Leaves in the journal only what opening the popup saves.
        vx::Journal::get("save").clear();

        // Opening is enough to record the completion; no click is needed.
        c_ContinueGame* end = open<c_ContinueGame>("popupcontinuegame", 0);
        ASSERT_NE(end, nullptr);
        EXPECT_TRUE(end->m_FirstCompletion) << r.what;
        EXPECT_TRUE(user->GameIsComplete && user->GameCompletedOnce) << r.what;
        EXPECT_EQ(user->CompletedDay, t) << r.what;
        EXPECT_EQ(c_ContinueGame::BestTime(), r.newRecord ? t : r.best) << r.what;
        EXPECT_EQ(visible(end, "BestTime"), r.newRecord) << r.what;
        EXPECT_EQ(visible(end, "YouCompleted"), !r.newRecord) << r.what;
        EXPECT_EQ(user->CompletionExtraDamDef, 10 + r.damDefGain) << r.what;
        EXPECT_EQ(user->CompletionExtraSpeed, r.speedBefore + r.speedGain) << r.what;
        EXPECT_EQ(visible(end, "textbonus2"), r.speedGain != 0) << r.what;
        EXPECT_EQ(text(end, "CalenderTime"), "02:05:07") << r.what;
        EXPECT_EQ(saves(), 1u) << r.what << ": one save, with the record and the bonuses in it";

        // What was saved is all of it.
        c_UserData saved;
        saved.Init();
        // The global points at the copy while it loads and has to be set back right after: the
        // next popup must work on the real user, and the copy is gone at the end of the row.
        g_UserData = &saved;
        saved.LoadUserData();
        g_UserData = user.get();
        EXPECT_TRUE(saved.GameIsComplete) << r.what;
        EXPECT_EQ(saved.CompletedDay, t) << r.what;
        EXPECT_EQ(saved.CompletionExtraDamDef, 10 + r.damDefGain) << r.what;
        EXPECT_EQ(saved.CompletionExtraSpeed, r.speedBefore + r.speedGain) << r.what;

        // Shown again: nothing more is recorded or given.
        manager->calls.clear();
        c_ContinueGame* again = open<c_ContinueGame>("popupcontinuegame", 0);
        EXPECT_FALSE(again->m_FirstCompletion);
        EXPECT_EQ(user->CompletionExtraDamDef, 10 + r.damDefGain) << r.what;
        EXPECT_EQ(user->CompletedDay, t) << r.what;
        EXPECT_FALSE(visible(again, "textbonus")) << r.what;
        // The click goes to the first popup. Since the calls were cleared before the second one
        // opened, the comparison also shows that opening it asked for nothing.
        end->MenuItemClick(0);
        EXPECT_EQ(manager->calls, std::vector<std::string>{"push popupsecretactivated 0"}) << r.what;
    }
}
