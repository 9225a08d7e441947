// A new game keeps the settings, records, totals and account, and saves once, at the end; a
// downloaded save is installed only when it reads and passes the checks.
#include <pthread.h>

#include <cstring>
#include <functional>

#include "SaveFixture.h"

namespace {

// GenerateXML returns an array the caller must free and puts its length in n. The string is built
// from that length, not from a terminator.
std::string xmlOf(const c_UserData& u) {
    int n = 0;
    std::unique_ptr<char[]> text(u.GenerateXML(n));
    return std::string(text.get(), static_cast<size_t>(n));
}

// Makes an array with its terminator for Reset. The tests do not free it or the block passed
// beside it: both are handed over with the call.
char* copyText(const std::string& s) {
    char* out = new char[s.size() + 1];
    std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

// Runs `work` on a thread of its own with a stack of `bytes`; false when no such thread starts.
bool onStackOf(size_t bytes, std::function<void()> work) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_t thread;
    // The thread is created only if the stack size was accepted, so the work cannot run on a
    // default stack by mistake. It is passed by address, which holds because the join below comes
    // before this function returns.
    const bool started =
        pthread_attr_setstacksize(&attr, bytes) == 0 &&
        pthread_create(&thread, &attr,
                       [](void* w) -> void* {
                           (*static_cast<std::function<void()>*>(w))();
                           return nullptr;
                       },
                       &work) == 0;
    pthread_attr_destroy(&attr);
    if (started) pthread_join(thread, nullptr);
    return started;
}

}  // namespace

using ResetTest = SaveTest;

TEST_F(ResetTest, ANewGameKeepsWhatSurvivesIt) {
    // Both values of FaceBookLiked are run, since the flag survives the new game and decides its
    // starting hit points: 90 with it, 30 without.
    for (bool liked : {false, true}) {
        user = std::make_unique<c_UserData>();
        user->Init();
        // The old object was destroyed by the assignment above, so the global pointer must be
        // moved to the new one before game code uses it.
        g_UserData = user.get();
        vx::Journal::clearAll();
        c_UserData& u = *user;
        u.GameNumber = 4;
        u.Language = 2;
        u.SoundOn = false;
        u.MusicOn = false;
        u.Diamonds = 3;
        u.NetorkPlayerID = 99;
        u.AccountID = "account";
        u.m_BigData.m_NbInventory[2] = 12;
        u.m_BigData.m_NbInventory[40] = 7;
        u.BestTimeNormal = 5000;
        u.BestPercentChallengeHardcore = 70;
        u.CompletionExtraDamDef = 5;
        u.TotalMonsterKilled = 321;
        u.TotalItemCrafted = 123;
        u.KilledOneShot = true;
        u.LastBackup = 1700000000;
        u.MaxHP = 300;
        u.Coin = 500;
        u.Use360Movement = false;
        u.FishingFly = true;
        u.FaceBookLiked = liked;
        u.AddMiniMapPin(1, 2, 3, "pin");
        u.Equipment->AddItem(40, 1, 0);
        // Saves made while the state was being set up are dropped, so the count further down
        // belongs to Reset alone.
        vx::Journal::get("save").clear();

        u.Reset(1, true);
        EXPECT_EQ(u.GameNumber, 5);
        EXPECT_EQ(u.Language, 2);
        EXPECT_FALSE(u.SoundOn);
        EXPECT_FALSE(u.MusicOn);
        EXPECT_EQ(u.Diamonds, 3);
        EXPECT_EQ(u.NetorkPlayerID, 99u);
        EXPECT_EQ(u.AccountID, "account");
        // The inventory is not kept as a whole: the count of object 2 survives, object 1 is back
        // at its single starting piece, and object 40 is gone.
        EXPECT_EQ(u.GetNbInventory(2), 12);
        EXPECT_EQ(u.GetNbInventory(1), 1);
        EXPECT_EQ(u.GetNbInventory(40), 0);
        EXPECT_EQ(u.BestTimeNormal, 5000);
        EXPECT_EQ(u.BestPercentChallengeHardcore, 70);
        EXPECT_EQ(u.CompletionExtraDamDef, 5);
        EXPECT_EQ(u.TotalMonsterKilled, 321);
        EXPECT_EQ(u.TotalItemCrafted, 123);
        EXPECT_TRUE(u.KilledOneShot);
        EXPECT_EQ(u.LastBackup, 1700000000);
        EXPECT_EQ(u.MaxHP, liked ? 90 : 30);
        EXPECT_EQ(u.Hp, u.MaxHP);
        EXPECT_EQ(u.FaceBookLiked, liked);
        EXPECT_EQ(u.Coin, 0);
        // This option does not survive: it was set to false above and is true again in the new
        // game.
        EXPECT_TRUE(u.Use360Movement);
        EXPECT_TRUE(u.FishingFly);
        EXPECT_EQ(u.ChallengeLevel, 1);
        EXPECT_TRUE(u.Hardcore);
        EXPECT_TRUE(u.MiniMapPins.empty());
        EXPECT_EQ(u.Equipment->m_Items[0], -1);
        // One save, with everything that survives already in it.
        EXPECT_EQ(saves(), 1u) << liked;
        // Read back from the file into a fresh object. Had the survivors been restored after the
        // save, memory would look right but this copy would lack them.
        auto loaded = std::make_unique<c_UserData>();
        loaded->Init();
        loaded->LoadUserData();
        EXPECT_EQ(loaded->GameNumber, 5);
        EXPECT_EQ(loaded->BestTimeNormal, 5000);
    }
    // The links object is not cleared between the two rounds, so the numbers are for both: one
    // scale change, one scene and one touch reset per new game, with the sheets of both figures
    // released.
    EXPECT_EQ(links.sheets, (std::vector<std::string>{"-boy", "-girl", "-boy", "-girl"}));
    EXPECT_EQ(links.scales, 2);
    EXPECT_EQ(links.replacedScenes, 2);
    EXPECT_EQ(links.touchCleared, 2);
}

// Both -1 and 0 give challenge level 0. The difference is that 0 goes on to open the character
// creation menu, while -1 leaves the menus alone.
TEST_F(ResetTest, ChallengeMinusOneOpensNoCharacterCreation) {
    links.sceneManager = true;
    user->Reset(-1, false);
    EXPECT_EQ(user->ChallengeLevel, 0);
    EXPECT_TRUE(links.menus.empty());
    user->Reset(0, false);
    EXPECT_EQ(links.menus, std::vector<std::string>{"charactercreation"});
}

TEST_F(ResetTest, ACloudSaveIsInstalledWhole) {
    links.game = true;
    c_UserData cloud;
    cloud.Init();
    cloud.Coin = 4321;
    cloud.Sexe = 1;
    cloud.MiniMapPins.push_back({5, 6, 1, "from the cloud"});
    cloud.m_BigData.m_QuestCompleted[3] = 1;
    cloud.TotalMonsterKilled = 150;
    user->AddMiniMapPin(1, 1, 1, "local");
    // Reset takes the block as raw memory of the size of BigData, so the state is copied byte for
    // byte.
    auto* block = new BigData;
    std::memcpy(block, &cloud.m_BigData, sizeof(BigData));

    EXPECT_TRUE(user->Reset(copyText(xmlOf(cloud)), block));
    EXPECT_EQ(user->Coin, 4321);
    // The pins are replaced, not merged: the local one is gone.
    ASSERT_EQ(user->MiniMapPins.size(), 1u);
    EXPECT_EQ(user->MiniMapPins[0].Text, "from the cloud");
    EXPECT_EQ(user->m_BigData.m_QuestCompleted[3], 1);
    // The local figure and the one in the cloud save differ, so one set of sheets is released and
    // the other loaded.
    EXPECT_EQ(links.sheets, (std::vector<std::string>{"-boy", "+girl"}));
    EXPECT_EQ(links.replacedScenes, 1);
    EXPECT_EQ(links.cloudStatus, 1);
    EXPECT_TRUE(links.cloudAllowed);
    EXPECT_EQ(unlocks("kills_100"), 1u);  // earned achievements are unlocked again
    // A fresh object reads the file, which shows that the install was also saved and not just
    // taken into memory.
    auto loaded = std::make_unique<c_UserData>();
    loaded->Init();
    loaded->LoadUserData();
    EXPECT_EQ(loaded->Coin, 4321);

    // The same character: no sheets exchanged.
    links.sheets.clear();
    // The first block went to Reset with the earlier call, so the second install needs its own
    // copy.
    auto* again = new BigData;
    std::memcpy(again, &cloud.m_BigData, sizeof(BigData));
    EXPECT_TRUE(user->Reset(copyText(xmlOf(cloud)), again));
    EXPECT_TRUE(links.sheets.empty());
}

// The rows cover both ways to fail: text that reads but breaks a validity rule, and text that does
// not read. In both, Reset returns false before it changes the state, the scene or the file.
TEST_F(ResetTest, ACloudSaveThatFailsTheChecksIsRefusedAndTheLocalGameKept) {
    links.sceneManager = true;
    user->Coin = 88;
    user->SaveUserData();
    const struct {
        const char* name;
        std::function<void(c_UserData&)> change;
        bool badText;
    } rows[] = {
        {"PlayerPosX 500", [](c_UserData& u) { u.PlayerPosX = 500; }, false},
        {"a map outside the map folder", [](c_UserData& u) { u.CurrentMap = "../../save"; }, false},
        {"an equipped id out of range", [](c_UserData& u) { u.Equipment->m_Items[0] = 70000; }, false},
        {"level 0", [](c_UserData& u) { u.Level = 0; }, false},
        {"text that is no save", [](c_UserData&) {}, true},
    };
    for (const auto& row : rows) {
        links.menus.clear();
        c_UserData cloud;
        cloud.Init();
        // Different from the local 88, so even a partly installed save would show in the coin
        // check.
        cloud.Coin = 1;
        row.change(cloud);
        auto* block = new BigData;
        // Copied after the change, so the block and the text describe the same altered state.
        std::memcpy(block, &cloud.m_BigData, sizeof(BigData));
        EXPECT_FALSE(user->Reset(copyText(row.badText ? "<root><UserData" : xmlOf(cloud)), block)) << row.name;
        EXPECT_EQ(user->Coin, 88) << row.name;
        // The backup is refused and the game the player has stays: no new game was started.
        EXPECT_EQ(links.menus, std::vector<std::string>{"popuprestorefailed"}) << row.name;
        EXPECT_EQ(links.replacedScenes, 0) << row.name;
    }
    EXPECT_EQ(stats("CloudSaveRefused"), 5u);
    // With either half missing, there is nothing to install and Reset returns false.
    EXPECT_FALSE(user->Reset(nullptr, new BigData));
    EXPECT_FALSE(user->Reset(copyText("<root/>"), nullptr));
    // The one save is the local one made at the top: neither the refused saves nor the calls with
    // a null half wrote anything.
    EXPECT_EQ(saves(), 1u);
}

TEST_F(ResetTest, AZoomChangeRebuildsTheSceneAndSaves) {
    user->ReloadGame();
    EXPECT_EQ(links.scales, 1);
    EXPECT_EQ(links.replacedScenes, 1);
    EXPECT_EQ(saves(), 1u);
}

TEST_F(ResetTest, EveryResetRunsOnAHalfMegabyteThreadStack) {
    // Far less stack than a desktop's main thread, as on a phone's worker threads; the save state
    // alone is nearly that large.
    constexpr size_t kStack = 512 * 1024;
    auto cloud = std::make_unique<c_UserData>();
    cloud->Init();
    cloud->Coin = 777;
    const std::string good = xmlOf(*cloud);
    // 200000 nested elements on this stack leave under three bytes per level, so a reader that
    // calls itself for each level would overflow. The text must be refused instead, and its 5
    // coins must not appear in the state.
    std::string deep = "<root><UserData Coin=\"5\"/>";
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    for (int i = 0; i < 200000; ++i) deep += "</a>";
    deep += "</root>";
    auto block = [&] {
        auto* b = new BigData;
        std::memcpy(b, &cloud->m_BigData, sizeof(BigData));
        return b;
    };
    // The starting values are the opposite of what is expected, so work that did not run cannot
    // pass.
    bool installed = false, deepInstalled = true;
    int coinAfterInstall = 0, coinAfterDeep = 0;
    ASSERT_TRUE(onStackOf(kStack, [&] {
        installed = user->Reset(copyText(good), block());
        coinAfterInstall = user->Coin;
        deepInstalled = user->Reset(copyText(deep), block());
        coinAfterDeep = user->Coin;
        user->Reset(0, false);
    }));
    EXPECT_TRUE(installed);
    EXPECT_EQ(coinAfterInstall, 777);
    EXPECT_FALSE(deepInstalled);
    EXPECT_EQ(coinAfterDeep, 777);
    EXPECT_EQ(user->Coin, 0);
    // The install brought in the cloud's game number, the refused text left it alone, and the new
    // game added one.
    EXPECT_EQ(user->GameNumber, cloud->GameNumber + 1);
}

// The keys are compared in order: first the completion bonus, then the game number, then the
// progress. A later key counts only when the earlier ones are equal, and a tie on all three keeps
// the local save.
TEST_F(ResetTest, ADownloadedSaveIsJudgedAgainstTheLocalOne) {
    links.game = true;
    links.object(7).ProgressType = 1;  // each one made is worth 10
    links.objects[7].Progress = 10;
    // The third row is the exception to that order: while both saves are in their first game, more
    // progress does not make the cloud one newer. The same lead in game 2 does.
    const struct {
        const char* name;
        int damDef[2], game[2], made[2];  // {cloud, local}
        c_UserData::e_CloudVerdict verdict;
    } rows[] = {
        {"a higher completion bonus, less of all else", {2, 1}, {1, 5}, {0, 9}, c_UserData::e_CloudVerdict::Newer},
        {"a lower completion bonus, more of all else", {1, 2}, {9, 1}, {9, 0}, c_UserData::e_CloudVerdict::Older},
        {"two first games, more progress", {0, 0}, {1, 1}, {5, 1}, c_UserData::e_CloudVerdict::Older},
        {"a later game, less progress", {0, 0}, {3, 2}, {0, 5}, c_UserData::e_CloudVerdict::Newer},
        {"an earlier game, more progress", {0, 0}, {2, 3}, {5, 0}, c_UserData::e_CloudVerdict::Older},
        {"the same game, more progress", {0, 0}, {2, 2}, {3, 2}, c_UserData::e_CloudVerdict::Newer},
        {"the same game, less progress", {0, 0}, {2, 2}, {2, 3}, c_UserData::e_CloudVerdict::Older},
        {"equal on every key", {1, 1}, {2, 2}, {4, 4}, c_UserData::e_CloudVerdict::Older},
    };
    for (const auto& row : rows) {
        c_UserData cloud;
        cloud.Init();
        cloud.CompletionExtraDamDef = row.damDef[0];
        cloud.GameNumber = row.game[0];
        // With 10 points for each one made, 5 made against 1 gives a progress of 50 against 10.
        cloud.m_BigData.m_NbCreated[7] = static_cast<int16_t>(row.made[0]);
        user->CompletionExtraDamDef = row.damDef[1];
        user->GameNumber = row.game[1];
        user->m_BigData.m_NbCreated[7] = static_cast<int16_t>(row.made[1]);
        std::string why;
        EXPECT_EQ(user->JudgeCloudSave(xmlOf(cloud).c_str(), &cloud.m_BigData, &why), row.verdict) << row.name;
        // Older is a verdict, not a fault: a reason is given only when the save is refused.
        EXPECT_TRUE(why.empty()) << row.name;
    }

    // What cannot be installed is never newer, however far ahead it claims to be.
    c_UserData ahead;
    ahead.Init();
    // The highest bonus would win on the first key, so the refusal shows that validity is judged
    // before any comparison.
    ahead.CompletionExtraDamDef = 99;
    ahead.CurrentMap = "../../save";
    std::string why;
    EXPECT_EQ(user->JudgeCloudSave(xmlOf(ahead).c_str(), &ahead.m_BigData, &why), c_UserData::e_CloudVerdict::Refused);
    EXPECT_EQ(why, "it fails the validity check");
    EXPECT_EQ(user->JudgeCloudSave("<root><UserData", &ahead.m_BigData, &why), c_UserData::e_CloudVerdict::Refused);
    EXPECT_EQ(why, "its save text does not read");
    EXPECT_EQ(user->JudgeCloudSave(xmlOf(ahead).c_str(), nullptr, &why), c_UserData::e_CloudVerdict::Refused);
    EXPECT_EQ(user->JudgeCloudSave(nullptr, &ahead.m_BigData, &why), c_UserData::e_CloudVerdict::Refused);
}
