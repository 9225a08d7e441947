// The start-up cloud decision, booted for real over the desktop cloud folder: whatever the slot
// holds (nothing, an older or a newer save, a damaged blob) and whatever the service does (refuses
// the sign-in, fails, answers late or never), the title's wait ends with the right game and the
// right permission to upload, and a blob that does not verify never touches the local save.
#include <cstring>
#include <fstream>
#include <iterator>

#include "BootFixture.h"
#include "platform/java/DesktopCloud.h"
#include "save/c_CloudPayload.h"

namespace {

class CloudStart : public fw::Boot {
protected:
    void SetUp() override {
        Boot::SetUp();
        m_cloud = &bridge().useCloudFolder((m_dir / "cloud").string());
        std::filesystem::create_directories(m_dir / "cloud");
    }

    vx::DesktopJavaBridge& bridge() { return dynamic_cast<vx::DesktopJavaBridge&>(vx::JavaBridge::current()); }

    // A save whose coins tell it apart, and its backup blob.
    static std::vector<uint8_t> blobOf(int coins, int damDef) {
        c_UserData u;
        u.Init();
        u.Coin = coins;
        u.CompletionExtraDamDef = damDef;
        int n = 0;
        std::unique_ptr<char[]> xml(u.GenerateXML(n));
        return c_CloudPayload::Pack(xml.get(), static_cast<size_t>(n), u.m_BigData, 777);
    }
    void putSlot(const std::vector<uint8_t>& bytes) {
        std::ofstream(m_cloud->slotPath(c_CloudPayload::kSlotName), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> slot() {
        std::ifstream in(m_cloud->slotPath(c_CloudPayload::kSlotName), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The local save as a first run writes it, with these coins.
    void putLocalSave(int coins) {
        makeSingletons();
        g_UserData->Coin = coins;
        g_UserData->SaveUserData();
        delete g_UserData;
        g_UserData = nullptr;
    }
    // Loading, then the title until the wait has surely ended, or `frames` of it.
    void bootToTitle(int titleFrames = 6 * 60) {
        launch();
        frames(181 + titleFrames);
    }

    vx::DesktopCloud* m_cloud = nullptr;
};

TEST_F(CloudStart, TheSlotDecidesWhetherTheLocalGameStays) {
    const std::vector<uint8_t> newer = blobOf(900, 1), older = blobOf(900, 0);
    std::vector<uint8_t> truncated = newer, flipped = newer, fourBytes = {1, 2, 3, 4};
    truncated.resize(truncated.size() / 2);
    flipped[flipped.size() / 2] ^= 0x40;
    const struct {
        const char* name;
        const std::vector<uint8_t>* slot;  // null: never written
        int coins;                         // of the game played after the decision
        bool uploadsAllowed;
    } rows[] = {
        {"no cloud save", nullptr, 50, true},
        {"an older cloud save", &older, 50, true},
        {"a newer cloud save", &newer, 900, true},
        {"a truncated blob", &truncated, 50, false},
        {"a blob with a flipped byte", &flipped, 50, false},
        {"a blob of four bytes", &fourBytes, 50, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        putLocalSave(50);
        if (row.slot) putSlot(*row.slot);
        bootToTitle();
        EXPECT_EQ(m_boot->m_CloudStatus.load(), 1);
        EXPECT_EQ(m_boot->m_CloudSaveAllowed.load(), row.uploadsAllowed);
        ASSERT_NE(g_UserData, nullptr);
        EXPECT_EQ(g_UserData->Coin, row.coins);
        // The save on disk holds the game that was kept or installed.
        auto onDisk = std::make_unique<c_UserData>();
        onDisk->Init();
        onDisk->LoadUserData();
        EXPECT_EQ(onDisk->Coin, row.coins);
        // The decision was made on the answer, not by the end of the wait.
        EXPECT_EQ(m_boot->m_CloudWaitTimer, 0);
        EXPECT_EQ(m_boot->m_PendingCloudXML, nullptr);
        EXPECT_EQ(m_boot->m_PendingCloudBigData, nullptr);
    }
}

TEST_F(CloudStart, AnUnreadableLocalSaveIsNeitherOverwrittenNorJudgedAgainst) {
    putLocalSave(50);
    const std::filesystem::path db = m_dir / "save" / "save.db";
    // Damaged beyond reading: the game moves it aside and starts anew; the newer backup installs.
    std::ofstream(db, std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
    putSlot(blobOf(900, 1));
    bootToTitle();
    ASSERT_NE(g_UserData, nullptr);
    EXPECT_EQ(g_UserData->Coin, 900);
    EXPECT_TRUE(m_boot->m_CloudSaveAllowed.load());
    bool setAside = false;
    for (const auto& e : std::filesystem::directory_iterator(m_dir / "save"))
        setAside = setAside || (e.path() != db && e.is_regular_file() && std::filesystem::file_size(e.path()) == 4096);
    EXPECT_TRUE(setAside);
}

TEST_F(CloudStart, TheServiceDecidesAtOnceOnFailureAndTheWaitEndsWithoutAnAnswer) {
    enum Fault { kSignedOut, kLoginRefused, kLoadFails, kNoAnswer };
    for (Fault fault : {kSignedOut, kLoginRefused, kLoadFails, kNoAnswer}) {
        SCOPED_TRACE(fault);
        TearDown();
        SetUp();
        putSlot(blobOf(900, 1));
        if (fault == kSignedOut) std::filesystem::remove_all(m_dir / "cloud");
        if (fault == kLoginRefused) m_cloud->failNext(vx::DesktopCloud::Call::Init);
        if (fault == kLoadFails) m_cloud->failNext(vx::DesktopCloud::Call::Load, "disk gone");
        if (fault == kNoAnswer) m_cloud->holdAnswers(true);
        bootToTitle(60);
        EXPECT_EQ(m_boot->m_CloudStatus.load(), fault == kNoAnswer ? 0 : 1);
        frames(5 * 60);
        EXPECT_EQ(m_boot->m_CloudStatus.load(), 1);
        EXPECT_FALSE(m_boot->m_CloudSaveAllowed.load());
        EXPECT_NE(g_UserData->Coin, 900);
    }
}

TEST_F(CloudStart, ALateNewerSaveIsInstalledOnTheTitleAndKeptPendingDuringPlay) {
    for (bool onTitle : {true, false}) {
        SCOPED_TRACE(onTitle ? "on the title" : "in play");
        TearDown();
        SetUp();
        putSlot(blobOf(900, 1));
        m_cloud->holdAnswers(true);
        bootToTitle();
        ASSERT_EQ(m_boot->m_CloudStatus.load(), 1);  // the wait ran out
        if (!onTitle) {
            g_SceneManager->PushMenu("menu", 0, 0, false, nullptr);
            frames(2);
        }
        // The sign-in answer arrives, then the download it asks for.
        m_cloud->releaseAnswers();
        frames(2);
        m_cloud->releaseAnswers();
        frames(3);
        EXPECT_EQ(g_UserData->Coin == 900, onTitle);
        EXPECT_EQ(m_boot->m_PendingCloudXML != nullptr, !onTitle);
        EXPECT_FALSE(m_boot->m_CloudDataReady.load());
    }
}

TEST_F(CloudStart, ASecondDownloadReplacesThePendingOne) {
    putSlot(blobOf(900, 1));
    m_cloud->holdAnswers(true);
    bootToTitle();
    g_SceneManager->PushMenu("menu", 0, 0, false, nullptr);
    frames(2);
    for (int i = 0; i < 2; ++i) {
        m_cloud->releaseAnswers();
        frames(2);
        m_cloud->releaseAnswers();
        frames(2);
        // A sign-in now loads again: the pair pending before is freed (the leak checker watches).
        c_Cloud::Signin();
    }
    EXPECT_NE(m_boot->m_PendingCloudXML, nullptr);
}

}  // namespace
