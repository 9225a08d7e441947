// The boot scene: the 181 loading steps with the bar, what loading creates and in which step, the
// frame order afterwards (the title, the cloud wait, the connectivity query, the network upkeep),
// and the delegate's moves to and from the background.
#include "BootFixture.h"
#include "app/GameNetworkListener.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "render/Image.h"

namespace {

using fw::Boot;

TEST_F(Boot, LoadingTakesOneHundredEightyOneFramesAndFillsTheBar) {
    launch();
    EXPECT_EQ(g_Vantor, m_boot);
    EXPECT_EQ(m_boot->m_LoadingStep, 0);
    const float s = static_cast<float>(g_GlobalScalingInterface);
    EXPECT_FLOAT_EQ(m_boot->m_LoadingBar->getScaleX(), s * 1.1111112f);
    // The bar grows from its left end; its end piece and frame share its line.
    EXPECT_FLOAT_EQ(m_boot->m_LoadingBar->getPositionX(), 640 - 200 * s + m_boot->m_LoadingBar->getScaleX());
    EXPECT_FLOAT_EQ(m_boot->m_LoadingBarEnd->getPositionX(), 640 - 193 * s);
    EXPECT_FLOAT_EQ(m_boot->m_LoadingFrame->getPositionY(), m_boot->m_LoadingBar->getPositionY());
    EXPECT_FLOAT_EQ(m_boot->m_LoadingBarEnd->getPositionY(), 360 + 100 * s);
    EXPECT_FLOAT_EQ(m_boot->m_LoadingLabel->getPositionY(), 360 + 25 * s);

    frames(1);
    EXPECT_EQ(m_boot->m_LoadingStep, 1);
    EXPECT_NEAR(m_boot->m_LoadingBar->getScaleX(), s * 2.2099448f, 1e-5);
    EXPECT_TRUE(vx::Journal::get("java").contains("InitSDKs"));

    frames(50);  // steps 1..50
    ASSERT_NE(g_UserData, nullptr);
    EXPECT_EQ(g_Sound, nullptr);
    g_UserData->Sexe = 2;
    frames(40);  // through 90
    EXPECT_NE(g_Sound, nullptr);
    ASSERT_NE(g_SceneManager, nullptr);
    EXPECT_EQ(g_SceneManager->getParent(), m_boot);
    frames(40);  // through 130
    EXPECT_TRUE(loaded("tolm_res/boy_marche.plist"));
    EXPECT_TRUE(loaded("tolm_res/boy_attack.plist"));
    EXPECT_FALSE(loaded("tolm_res/girl_marche.plist"));
    ASSERT_NE(g_Game, nullptr);
    ASSERT_NE(g_Input, nullptr);
    EXPECT_EQ(g_SceneManager->Find("introscreen"), m_boot->m_IntroScreen);
    // The manager is not updated while loading: the switch to the title waits.
    EXPECT_EQ(g_SceneManager->m_CurrentScene, nullptr);

    frames(49);  // through 179
    EXPECT_FLOAT_EQ(m_boot->m_LoadingBar->getScaleX(), 200 * s);
    EXPECT_TRUE(m_boot->m_LoadingBar->isVisible());
    frames(1);
    EXPECT_EQ(m_boot->m_LoadingStep, -1);
    EXPECT_TRUE(loaded("tolm_res/boy_coucher.plist"));
    for (vx::Node* n : {static_cast<vx::Node*>(m_boot->m_LoadingBar), static_cast<vx::Node*>(m_boot->m_LoadingBarEnd),
                        static_cast<vx::Node*>(m_boot->m_LoadingFrame), static_cast<vx::Node*>(m_boot->m_LoadingLabel)})
        EXPECT_FALSE(n->isVisible());

    // Then the title, with its music.
    frames(4);
    EXPECT_EQ(g_SceneManager->m_CurrentScene, m_boot->m_IntroScreen);
    ASSERT_NE(g_SceneManager->GetTopScene(), nullptr);
    EXPECT_EQ(g_SceneManager->GetTopScene()->getName(), "mainmenu");
    EXPECT_EQ(g_Sound->m_MusicName, "music_10");
}

TEST_F(Boot, WithoutACharacterNoCharacterSheetIsLoaded) {
    launch();
    frames(181);
    for (const char* sex : {"boy", "girl"})
        for (const char* kind : {"marche", "attack", "obtient", "bow", "work", "tools", "coucher"})
            EXPECT_FALSE(loaded((std::string("tolm_res/") + sex + "_" + kind + ".plist").c_str()));
    EXPECT_NE(g_Game, nullptr);
    EXPECT_EQ(m_boot->m_LoadingStep, -1);
}

TEST_F(Boot, TheCloudWaitRunsFiveSecondsOfTitleThenTheNetworksStart) {
    launch();
    frames(181);
    EXPECT_EQ(m_boot->m_CloudStatus.load(), 0);
    EXPECT_EQ(g_GameNetwork, nullptr);
    frames(4);  // the title becomes active on the second manager update
    const float left = m_boot->m_CloudWaitTimer;
    EXPECT_LT(left, 5.0f);
    EXPECT_GT(left, 4.9f);
    frames(static_cast<int>(left * 60) + 2);
    EXPECT_EQ(m_boot->m_CloudWaitTimer, 0);
    EXPECT_EQ(m_boot->m_CloudStatus.load(), 1);
    ASSERT_NE(g_GameNetwork, nullptr);
    ASSERT_NE(g_MainNetwork, nullptr);
    EXPECT_EQ(g_GameNetwork->m_pListener, static_cast<NetworkListener*>(m_boot->m_pNetworkListener));
}

TEST_F(Boot, ConnectivityIsAskedAtStartThenEveryThreeHundredFrames) {
    launch();
    auto asked = [] { return vx::Journal::get("java").count("isConnectedToInternet"); };
    EXPECT_EQ(asked(), 1u);
    EXPECT_TRUE(m_boot->m_InternetConnected);
    frames(181);
    EXPECT_EQ(asked(), 1u);
    frames(1);
    EXPECT_EQ(asked(), 2u);
    frames(299);
    EXPECT_EQ(asked(), 2u);
    frames(1);
    EXPECT_EQ(asked(), 3u);
}

TEST_F(Boot, TheUpkeepRunsEveryFifthFrameWithTheNetworks) {
    launch();
    frames(185);  // the upkeep counter at a multiple of five
    // Offline, so that no login starts.
    m_boot->m_InternetConnected = false;
    m_boot->SetCloudStatus(1);
    ASSERT_NE(g_GameNetwork, nullptr);
    // Nothing ready, nothing pending: both are closed and a 24-second countdown starts, counting
    // down at once by one frame's time per five frames.
    frames(4);
    EXPECT_EQ(g_GameNetwork->m_CloseCount, 0);
    frames(1);
    EXPECT_EQ(g_GameNetwork->m_CloseCount, 1);
    EXPECT_EQ(g_MainNetwork->m_CloseCount, 1);
    EXPECT_NEAR(m_boot->m_ConnectionTimer, 24 - fw::kFrame, 1e-4);
    frames(5);
    EXPECT_NEAR(m_boot->m_ConnectionTimer, 24 - 2 * fw::kFrame, 1e-4);
    EXPECT_EQ(g_GameNetwork->m_CloseCount, 1);

    // A stuck attempt below 12 seconds is closed and the countdown set to 1.
    m_boot->m_MainConnecting = true;
    m_boot->m_ConnectionTimer = 11.5f;
    frames(5);
    EXPECT_FALSE(m_boot->m_MainConnecting);
    EXPECT_EQ(g_MainNetwork->m_CloseCount, 2);
    EXPECT_NEAR(m_boot->m_ConnectionTimer, 1 - fw::kFrame, 1e-4);

    // The keep-alive is due after 60 s of upkeep time; it is dropped when the game server is not ready.
    m_boot->m_KeepAliveTimer = 60;
    frames(5);
    EXPECT_EQ(m_boot->m_KeepAliveTimer, 0);
    EXPECT_EQ(g_GameNetwork->m_SendCount, 0);
}

class DeviceLevel : public Boot, public ::testing::WithParamInterface<int> {
protected:
    vx::DeviceProfile profile() const override {
        vx::DeviceProfile p;
        p.apiLevel = GetParam();
        return p;
    }
};

TEST_P(DeviceLevel, TheFrameLoopStopsInTheBackgroundFromApiLevel29) {
    launch();
    frames(181);
    vx::Director* d = vx::Director::getInstance();
    m_app->applicationDidEnterBackground();
    EXPECT_TRUE(d->isPaused());
    EXPECT_TRUE(g_Sound->m_Paused);
    EXPECT_EQ(d->isAnimating(), GetParam() < 29);
    // Back before the networks exist: nothing is sent, nothing retried.
    m_app->applicationWillEnterForeground();
    EXPECT_FALSE(d->isPaused());
    EXPECT_TRUE(d->isAnimating());
    EXPECT_FALSE(g_Sound->m_Paused);
    EXPECT_FALSE(m_boot->m_MainConnecting);

    // With the networks (offline, so that no login is under way): the game server hears of it,
    // and the unconnected pair retries.
    m_boot->m_InternetConnected = false;
    m_boot->SetCloudStatus(1);
    m_app->applicationDidEnterBackground();
    m_app->applicationWillEnterForeground();
    EXPECT_EQ(g_GameNetwork->m_SendCount, 1);
    EXPECT_TRUE(m_boot->m_MainConnecting);
    EXPECT_TRUE(m_boot->m_GameConnecting);
    EXPECT_FLOAT_EQ(m_boot->m_ConnectionTimer, 13);
}

INSTANTIATE_TEST_SUITE_P(Levels, DeviceLevel, ::testing::Values(28, 29));

TEST_F(Boot, TheBootSceneDeletesTheSingletonsItMade) {
    launch();
    frames(185);
    m_boot->SetCloudStatus(1);
    vx::Director::destroyInstance();
    for (const void* p : {static_cast<const void*>(g_Vantor), static_cast<const void*>(g_Input),
                          static_cast<const void*>(g_UserData), static_cast<const void*>(g_Sound),
                          static_cast<const void*>(g_Resources), static_cast<const void*>(g_Localization),
                          static_cast<const void*>(g_SceneManager), static_cast<const void*>(g_Game),
                          static_cast<const void*>(g_MainNetwork), static_cast<const void*>(g_GameNetwork),
                          static_cast<const void*>(c_Cloud::m_pListener)})
        EXPECT_EQ(p, nullptr);
}

}  // namespace
