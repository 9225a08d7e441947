// The scene manager: the order in which requests are carried out, the fade and its frame counts,
// pops and close-all with the pause, the reset and reload slots, and scene replacement.
#include "FrameworkFixture.h"
#include "core/c_ScreenFactory.h"
#include "core/ui/c_Menu.h"

namespace {

class SceneManager : public fw::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        for (const char* n : {"screen_a", "screen_b", "screen_c"}) c_ScreenFactory::Register(n, &c_ScreenFactory::Make<c_Menu>);
        makeManager();
    }
    // From the start: the first switch to the title scene, settled.
    void toTitle() {
        m_manager->SwitchTo("introscreen");
        settle();
    }
    void toGame() {
        toTitle();
        m_manager->SwitchTo("game");
        settle();
        ASSERT_EQ(m_manager->m_CurrentScene, g_Game);
    }
    std::string top() const { return m_manager->GetTopScene() ? m_manager->GetTopScene()->getName() : ""; }
};

TEST_F(SceneManager, FadeFrameCountsFollowTheEightBitOpacity) {
    // The first switch starts at 0.96 and is black on the second update.
    m_manager->SwitchTo("introscreen");
    step();
    EXPECT_EQ(m_manager->m_CurrentScene, nullptr);
    step();
    EXPECT_EQ(m_manager->m_CurrentScene, m_manager->Find("introscreen"));
    EXPECT_TRUE(m_manager->m_CurrentScene->m_Active);
    settle();

    // From a clear screen: black on the 37th update, clear on the 32nd after that.
    m_manager->SwitchTo("game");
    int toBlack = 0;
    while (m_manager->m_CurrentScene != g_Game && toBlack < 100) {
        step();
        ++toBlack;
    }
    EXPECT_EQ(toBlack, 37);
    EXPECT_FALSE(m_manager->Find("introscreen")->m_Active);
    EXPECT_FALSE(m_manager->Find("introscreen")->isVisible());
    int toClear = 0;
    while (m_manager->m_Fading && toClear < 100) {
        step();
        ++toClear;
    }
    EXPECT_EQ(toClear, 32);
    step();
    EXPECT_FALSE(m_manager->m_TopFilter->isVisible());
}

TEST_F(SceneManager, AnUnknownSceneNameDoesNothing) {
    toTitle();
    c_Scene* current = m_manager->m_CurrentScene;
    m_manager->SwitchTo("Game");
    m_manager->SwitchTo("nowhere");
    EXPECT_FALSE(m_manager->m_Fading);
    step(5);
    EXPECT_EQ(m_manager->m_CurrentScene, current);
}

TEST_F(SceneManager, SwitchingToTheTitleClosesScreensAtBlackAndTellsTheGameServer) {
    toGame();
    m_manager->PushMenu("screen_a", 0, 0, false, nullptr);
    step();
    ASSERT_EQ(m_manager->m_MenuCount, 1);

    // Before the networks exist nothing is sent.
    m_manager->SwitchTo("introscreen");
    step();
    EXPECT_EQ(m_manager->m_MenuCount, 1);  // still there until black
    settle();
    EXPECT_EQ(m_manager->Find("screen_a"), nullptr);

    g_GameNetwork = new Network();
    m_manager->SwitchTo("game");
    settle();
    EXPECT_EQ(g_GameNetwork->m_SendCount, 0);
    m_manager->SwitchTo("introscreen");
    EXPECT_EQ(g_GameNetwork->m_SendCount, 1);
}

TEST_F(SceneManager, RequestsRunInTheirFixedOrder) {
    toGame();
    // Two pushes before an update: only the second is built.
    m_manager->PushMenu("screen_a", 0, 0, false, nullptr);
    m_manager->PushMenu("screen_b", 0, 0, false, nullptr);
    step();
    EXPECT_EQ(top(), "screen_b");
    EXPECT_EQ(m_manager->Find("screen_a"), nullptr);
    EXPECT_EQ(m_manager->m_MenuCount, 1);
    EXPECT_TRUE(g_Game->m_GamePaused);

    // A pop and a push in the same frame: the pop first, then the new screen on what remains.
    m_manager->PushMenu("screen_c", 0, 0, false, nullptr);
    m_manager->PopMenu(1);
    step();
    EXPECT_EQ(top(), "screen_c");
    EXPECT_EQ(m_manager->Find("screen_b"), nullptr);
    EXPECT_EQ(m_manager->m_MenuCount, 1);

    // Popping two with one open closes it, resumes the game, and the second pop does nothing.
    m_manager->PopMenu(2);
    step();
    EXPECT_EQ(m_manager->m_MenuCount, 0);
    EXPECT_EQ(top(), "game");
    EXPECT_FALSE(g_Game->m_GamePaused);
    EXPECT_EQ(m_manager->getChildrenCount(), 3u);  // fade, title, game: nothing else was removed

    // Close-all resumes the game even with nothing open.
    g_Game->SetGamePaused(true);
    m_manager->RemoveAllMenus();
    step();
    EXPECT_FALSE(g_Game->m_GamePaused);
}

TEST_F(SceneManager, APopActivatesAndShowsTheScreenBelow) {
    toGame();
    m_manager->PushMenu("screen_a", 0, 0, false, nullptr);
    step();
    m_manager->PushMenu("screen_b", 0, 0, false, nullptr);
    step();
    c_Scene* a = m_manager->Find("screen_a");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->m_Active);
    EXPECT_FALSE(a->isVisible());
    m_manager->PopMenu(1);
    step();
    EXPECT_TRUE(a->m_Active);
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(g_Game->m_GamePaused);
}

TEST_F(SceneManager, PageTurnsReachOnlyAMenu) {
    toGame();
    // No screen open: the top is the game scene, which has no pages.
    m_manager->NextPage();
    m_manager->PreviousPage();
    m_manager->PushMenu("screen_a", 0, 0, false, nullptr);
    step();
    auto* menu = dynamic_cast<c_Menu*>(m_manager->GetTopScene());
    ASSERT_NE(menu, nullptr);
    m_manager->NextPage();
    m_manager->NextPage();
    m_manager->PreviousPage();
    EXPECT_EQ(menu->m_Page, 1);
}

TEST_F(SceneManager, RateRequestFollowsTheArrivalAtTheGame) {
    struct Case {
        int rateState;
        bool owned;
        bool opens;
    } cases[] = {{0, true, true}, {1, true, true}, {2, true, false}, {0, false, false}};
    for (const Case& c : cases) {
        toTitle();
        g_UserData->RateState = c.rateState;
        g_UserData->m_BigData.m_NbInventory[601] = c.owned ? 0 : -1;
        m_manager->SwitchTo("game");
        settle();
        step();
        EXPECT_EQ(m_manager->Find("popuprategame") != nullptr, c.opens) << c.rateState << " " << c.owned;
        m_manager->RemoveAllMenus();
        step();
    }
}

TEST_F(SceneManager, AResetWaitsForTheSwapOfARunningFade) {
    toGame();
    m_manager->SwitchTo("introscreen");
    step();
    m_manager->m_ResetRequested = true;
    m_manager->m_ResetChallenge = 0;
    int frames = 0;
    while (m_manager->m_ResetRequested && frames < 100) {
        EXPECT_TRUE(m_manager->m_FadeStep > 0);
        step();
        ++frames;
    }
    EXPECT_EQ(frames, 36);  // the 37th update of the fade is the swap; the first ran above
    EXPECT_EQ(m_manager->m_CurrentScene, m_manager->Find("introscreen"));

    // With no fade running it is done in the same update.
    settle();
    m_manager->m_ResetRequested = true;
    step();
    EXPECT_FALSE(m_manager->m_ResetRequested);
}

TEST_F(SceneManager, APendingCloudSaveIsHandedOverOnceAndForgotten) {
    toTitle();
    m_manager->m_PendingCloudXML = new char[8]{'<', 'x', '/', '>', 0, 0, 0, 0};
    m_manager->m_PendingCloudData = OwnedBigData(new BigData());
    m_manager->m_ResetRequested = true;
    step();
    // The reset took both buffers; the manager keeps no pointer to them.
    EXPECT_EQ(m_manager->m_PendingCloudXML, nullptr);
    EXPECT_EQ(m_manager->m_PendingCloudData, nullptr);
    EXPECT_FALSE(m_manager->m_ResetRequested);
    // A later new-game reset is a new-game reset, not a second cloud install.
    m_manager->m_ResetRequested = true;
    m_manager->m_ResetChallenge = 1;
    step();
    EXPECT_FALSE(m_manager->m_ResetRequested);
}

TEST_F(SceneManager, AReloadDuringPlayTakesThreePhases) {
    toGame();
    m_manager->m_ReloadRequested = true;
    step();
    // Phase 1: back to the title scene.
    EXPECT_TRUE(m_manager->m_Fading);
    EXPECT_TRUE(m_manager->m_SwitchToGameRequested);
    int frames = 1;
    while (m_manager->m_ReloadRequested && frames < 100) {
        step();
        ++frames;
    }
    // Phase 2: the rebuild in the update of the swap.
    EXPECT_EQ(m_manager->m_CurrentScene, m_manager->Find("introscreen"));
    EXPECT_TRUE(m_manager->m_SwitchToGameRequested);
    // Phase 3: the switch back one update later.
    step();
    EXPECT_FALSE(m_manager->m_SwitchToGameRequested);
    EXPECT_EQ(m_manager->m_NextScene, m_manager->Find("game"));
}

TEST_F(SceneManager, ReplacingTheShownGameKeepsTheCurrentSceneValid) {
    toGame();
    m_manager->PushMenu("screen_a", 0, 0, false, nullptr);
    step();
    c_Scene* old = g_Game;  // a new scene's init makes itself the gameplay scene
    c_Game* fresh = c_Game::create("game");
    fresh->init();
    m_manager->ReplaceScene(fresh, old);
    EXPECT_EQ(g_Game, fresh);
    EXPECT_EQ(m_manager->m_MenuCount, 0);
    EXPECT_EQ(m_manager->m_CurrentScene, m_manager->Find("introscreen"));
    EXPECT_TRUE(m_manager->m_CurrentScene->m_Active);
    EXPECT_EQ(childNames(), (std::vector<std::string>{"_TopFilter", "introscreen", "game"}));
    EXPECT_TRUE(m_manager->m_MenuRequested);
    EXPECT_EQ(m_manager->m_MenuName, "mainmenu");
    // The fades go on from a valid scene.
    m_manager->SwitchTo("game");
    settle();
    EXPECT_EQ(m_manager->m_CurrentScene, fresh);
}

TEST_F(SceneManager, ReplacingASceneThatIsNotAChildRemovesNoScene) {
    toTitle();
    c_Game* stray = c_Game::create("game");
    c_Game* fresh = c_Game::create("game");
    vx::RefPtr<c_Game> keep(stray);
    c_Scene* title = m_manager->Find("introscreen");
    m_manager->ReplaceScene(fresh, stray);
    EXPECT_EQ(m_manager->Find("introscreen"), title);
    EXPECT_EQ(m_manager->m_TopFilter, m_manager->getChildren().front());
    EXPECT_EQ(m_manager->getChildren().back(), fresh);
}

}  // namespace
