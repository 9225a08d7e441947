// The cloud, booted for real over the desktop cloud folder. The start-up decision: whatever the
// slot holds (nothing, an older or a newer save, a damaged blob) and whatever the service does
// (refuses the sign-in, fails, answers late or never), the title's wait ends with the right game
// and the right permission to upload, and a blob that does not verify never touches the local
// save. The backup screens: the date, the restore and the backup, each failure and each silence.
#include <cstring>
#include <fstream>
#include <iterator>

#include "BootFixture.h"
#include "core/ui/c_InterfaceLabel.h"
#include "platform/java/DesktopCloud.h"
#include "screens/popup/c_PopUpBackupRestore.h"
#include "save/c_CloudPayload.h"

namespace {

// Every answer the listener is given, in words.
class Recorder : public CloudListener {
public:
    void ChangePending() override { got.push_back("change pending"); }
    void NoChangePending() override { got.push_back("no change pending"); }
    void LoginSuccessful() override { got.push_back("login"); }
    void LoginUnsuccessful() override { got.push_back("login failed"); }
    void SaveSuccessful() override { got.push_back("save"); }
    void SaveUnsuccessful(const char* text) override { got.push_back(std::string("save failed: ") + text); }
    // The bytes come with a length and need not end in a zero, so the text is built from both. A
    // null pointer is spelled out because a std::string must not be built from one. The size is
    // added so that a cut shows: three bytes delivered with size 2 read "load ab 2".
    void LoadSuccessful(const char* data, int size) override {
        got.push_back("load " + (data ? std::string(data, static_cast<size_t>(size)) : std::string("(null)")) + " " +
                      std::to_string(size));
    }
    void LoadUnsuccessful(const char* text) override { got.push_back(std::string("load failed: ") + text); }
    std::vector<std::string> got;
};

using CloudBridge = fw::Fixture;

TEST_F(CloudBridge, TheCallbacksReachTheListenerOnThePumpWhateverTheServiceSends) {
    auto& bridge = dynamic_cast<vx::DesktopJavaBridge&>(vx::JavaBridge::current());
    c_Cloud::Init();
    // Held by pointer, not as a local object, so that the test can destroy the listener while an
    // answer is still waiting.
    auto recorder = std::make_unique<Recorder>();
    c_Cloud::SetListener(recorder.get());
    using Bytes = std::vector<uint8_t>;
    const struct {
        const char* native;
        std::vector<vx::JavaArg> args;
        std::string heard;
    } rows[] = {
        {"CloudLoginSuccessful", {}, "login"},
        {"CloudLoginUnsuccessful", {}, "login failed"},
        {"CloudSaveSuccessful", {}, "save"},
        {"CloudSaveUnsuccessful", {std::string("quota")}, "save failed: quota"},
        {"CloudSaveUnsuccessful", {std::string()}, "save failed: Cloud save failed"},  // a null string
        {"CloudLoadUnsuccessful", {std::string()}, "load failed: Cloud load failed"},
        {"CloudLoadSuccessful", {Bytes{'a', 'b', 'c'}, int32_t(3)}, "load abc 3"},
        {"CloudLoadSuccessful", {Bytes{'a', 'b', 'c'}, int32_t(2)}, "load ab 2"},
        {"CloudLoadSuccessful", {Bytes{'a', 'b'}, int32_t(9)}, "load ab 2"},  // never past the array
        {"CloudLoadSuccessful", {Bytes{'a'}, int32_t(0)}, "load (null) 0"},   // an empty slot
        {"CloudLoadSuccessful", {Bytes{}, int32_t(4)}, "load failed: Cloud load failed"},
        {"CloudLoadSuccessful", {Bytes{'a'}, int32_t(-1)}, "load failed: Cloud load failed"},
        {"CloudChangePending", {}, "change pending"},
        {"CloudNoChangePending", {}, "no change pending"},
    };
    for (const auto& row : rows) {
        // Emptied for each row, so that the comparison with a one-entry list also proves that a
        // native is heard exactly once.
        recorder->got.clear();
        ASSERT_TRUE(bridge.deliverNative(c_Cloud::kCloudClass, row.native, row.args)) << row.native;
        // Delivery just queues the answer; the listener must hear nothing until the pump runs on
        // the next line.
        EXPECT_TRUE(recorder->got.empty()) << row.native;
        bridge.pumpNatives();
        EXPECT_EQ(recorder->got, std::vector<std::string>{row.heard}) << row.native;
    }
    // A listener deleted while its answer is on the way hears nothing, and nothing breaks.
    bridge.deliverNative(c_Cloud::kCloudClass, "CloudLoginSuccessful", {});
    recorder.reset();
    // Nobody has called SetListener with null here: destroying the listener must itself clear the
    // shared pointer, or the pump below would call into freed memory.
    EXPECT_EQ(c_Cloud::m_pListener, nullptr);
    bridge.pumpNatives();
}

// Fixture for a boot with a cloud behind it. A test puts the slot, the local save and the
// service's faults in place first and calls bootToTitle last, because loading and the wait on the
// title act on what they find. Repeating SetUp replaces m_cloud, so settings such as held answers
// have to be made again after it.
class CloudStart : public fw::Boot {
protected:
    void SetUp() override {
        Boot::SetUp();
        m_cloud = &bridge().useCloudFolder((m_dir / "cloud").string());
        // The folder stands for the signed-in account: tests remove it to be signed out, and
        // putSlot needs it to exist.
        std::filesystem::create_directories(m_dir / "cloud");
    }

    vx::DesktopJavaBridge& bridge() { return dynamic_cast<vx::DesktopJavaBridge&>(vx::JavaBridge::current()); }

    // A save whose coins tell it apart, and its backup blob.
    static std::vector<uint8_t> blobOf(int coins, int damDef) {
        // A separate object, so that building a blob leaves the game in g_UserData alone.
        c_UserData u;
        u.Init();
        u.Coin = coins;
        // This value, not the coins, makes a backup newer or older: against a local save with 50
        // coins, blobOf(900, 1) is installed while blobOf(900, 0) is passed over, though both hold
        // 900.
        u.CompletionExtraDamDef = damDef;
        int n = 0;
        // The caller owns the generated text, which is an array, hence char[]; its length comes
        // back in n and is handed on to Pack.
        std::unique_ptr<char[]> xml(u.GenerateXML(n));
        return c_CloudPayload::Pack(xml.get(), static_cast<size_t>(n), u.m_BigData, 777);
    }
    void putSlot(const std::vector<uint8_t>& bytes) {
        // Binary mode keeps the bytes unchanged. The stream is a temporary, so the file is flushed
        // and closed by the end of the statement and complete when the boot reads it.
        std::ofstream(m_cloud->slotPath(c_CloudPayload::kSlotName), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> slot() {
        std::ifstream in(m_cloud->slotPath(c_CloudPayload::kSlotName), std::ios::binary);
        // A slot that was never written gives an empty vector, since a stream that failed to open
        // is at its end at once.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The local save as a first run writes it, with these coins.
    void putLocalSave(int coins) {
        auto user = std::make_unique<c_UserData>();
        user->Init();
        user->Coin = coins;
        g_UserData = user.get();  // the save is written for the state in use
        user->SaveUserData();
        // Cleared before `user` is destroyed at the end of this function, so that the global never
        // points at a freed object and the boot starts without a game.
        g_UserData = nullptr;
    }
    // Loading, then the title until the wait has surely ended, or `frames` of it.
    void bootToTitle(int titleFrames = 6 * 60) {
        launch();
        // The 181 loading frames come first. The default adds 360 on the title, six seconds at 60
        // frames a second, one more than the five seconds the wait can last.
        frames(181 + titleFrames);
    }

    vx::DesktopCloud* m_cloud = nullptr;
};

// Boots once per state of the slot and compares the game in memory, the game on disk and the
// permission to upload. A missing or older backup keeps the local 50 coins with uploads allowed, a
// newer one brings 900, and a damaged one keeps the 50 but leaves uploads forbidden.
TEST_F(CloudStart, TheSlotDecidesWhetherTheLocalGameStays) {
    const std::vector<uint8_t> newer = blobOf(900, 1), older = blobOf(900, 0);
    std::vector<uint8_t> truncated = newer, resized = newer, fourBytes = {1, 2, 3, 4};
    truncated.resize(truncated.size() / 2);
    resized[2] ^= 0x40;  // the stated size of the save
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
        {"a blob that states another size", &resized, 50, false},
        {"a blob of four bytes", &fourBytes, 50, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // gtest has already run SetUp before the body, so each row first undoes the previous
        // fixture and builds a fresh one. The last row's fixture is left for gtest's own TearDown.
        // Both saves must be written after this point and before the boot.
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
        // Read back into a fresh object, because g_UserData would show just what is in memory and
        // not whether it was saved.
        onDisk->Init();
        onDisk->LoadUserData();
        EXPECT_EQ(onDisk->Coin, row.coins);
        // The decision was made on the answer, not by the end of the wait.
        EXPECT_EQ(m_boot->m_CloudWaitTimer, 0);
        // Nothing may be left waiting: the downloaded pair was either installed or dropped by the
        // time the wait ended.
        EXPECT_EQ(m_boot->m_PendingCloudXML, nullptr);
        EXPECT_EQ(m_boot->m_PendingCloudBigData, nullptr);
    }
}

TEST_F(CloudStart, AnUnreadableLocalSaveIsNeitherOverwrittenNorJudgedAgainst) {
    // A proper save is written first and then overwritten in place, so that the boot meets an
    // existing but unreadable file and not a missing one.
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
    // The new name of the damaged file is not assumed; it is recognised by its 4096 bytes at a
    // path other than save.db. The regular-file test comes before file_size, which can throw for a
    // directory.
    for (const auto& e : std::filesystem::directory_iterator(m_dir / "save"))
        setAside = setAside || (e.path() != db && e.is_regular_file() && std::filesystem::file_size(e.path()) == 4096);
    EXPECT_TRUE(setAside);
}

// The slot holds a newer save in each case, yet it must not be installed and uploads must stay
// forbidden, because no case delivers the download.
TEST_F(CloudStart, TheServiceDecidesAtOnceOnFailureAndTheWaitEndsWithoutAnAnswer) {
    enum Fault { kSignedOut, kLoginRefused, kLoadFails, kNoAnswer };
    for (Fault fault : {kSignedOut, kLoginRefused, kLoadFails, kNoAnswer}) {
        SCOPED_TRACE(fault);
        TearDown();
        SetUp();
        putSlot(blobOf(900, 1));
        // This has to follow putSlot, which writes into the folder being removed.
        if (fault == kSignedOut) std::filesystem::remove_all(m_dir / "cloud");
        if (fault == kLoginRefused) m_cloud->failNext(vx::DesktopCloud::Call::Init);
        if (fault == kLoadFails) m_cloud->failNext(vx::DesktopCloud::Call::Load, "disk gone");
        if (fault == kNoAnswer) m_cloud->holdAnswers(true);
        // One second on the title is four short of the wait's end, so a status of 1 here can only
        // come from the service's answer. With the answers held it must still be 0.
        bootToTitle(60);
        EXPECT_EQ(m_boot->m_CloudStatus.load(), fault == kNoAnswer ? 0 : 1);
        // With the 60 frames above this makes 360, past the five-second wait, so the silent case
        // has been decided by the timer as well.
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
            // A menu pushed over the title stands for being in play, where the game must not be
            // swapped under the player.
            g_SceneManager->PushMenu("menu", 0, 0, false, nullptr);
            frames(2);
        }
        // The sign-in answer arrives, then the download it asks for.
        m_cloud->releaseAnswers();
        // Answers stay held between releases. These frames let the game handle the sign-in and ask
        // for the download, whose answer then needs a release of its own.
        frames(2);
        m_cloud->releaseAnswers();
        frames(3);
        // Both checks compare truth values: on the title the 900 coins are in and nothing is
        // pending; in play the coins are not 900 and the download is kept.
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
    // The first pass delivers the sign-in and download begun by the boot, the second those begun
    // by the Signin at the end of the first. The Signin that closes the second pass stays
    // unanswered.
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

// The backup screens over the title, after a start-up that found no backup.
class CloudPopups : public CloudStart {
protected:
    void SetUp() override {
        CloudStart::SetUp();
        // The shipped layouts of the three screens, with the frames and texts they show.
        for (const char* file : {"tolm_scenes/popupbackuprestore.data", "tolm_scenes/popuprestorebackup.data",
                                 "tolm_scenes/popupbackup.data", "tolm_scenes/text.datac", "tolm_res/main_gameplay0.plist",
                                 "tolm_res/main_gameplay0.png", "tolm_res/wheel.plist", "tolm_res/wheel.png"}) {
            std::ifstream in(std::string(VANTOR_ASSET_DIR) + "/" + file, std::ios::binary);
            writeAsset(file, {std::istreambuf_iterator<char>(in), {}});
        }
        // No slot has been written yet, so the start-up finds no backup and keeps its own game.
        // Tests fill the slot afterwards, which lets the screens meet a backup that the start-up
        // decision never saw.
        bootToTitle();
        m_boot->m_InternetConnected = true;
        m_title = g_UserData->Coin;
    }
    template <class T = c_Menu>
    T* open(const char* name) {
        // Null means either that no such screen is open or that it has another type, so comparing
        // with null serves as the test for a closed screen.
        return dynamic_cast<T*>(g_SceneManager->Find(name));
    }
    c_PopUpBackupRestore* openHub() {
        g_SceneManager->PushMenu("popupbackuprestore", 0, 0, false, nullptr);
        // Enough frames for the pushed screen to open and, unless answers are held, to receive the
        // reply about the last backup.
        frames(3);
        return open<c_PopUpBackupRestore>("popupbackuprestore");
    }
    static std::string label(c_Menu* screen, const char* name) {
        // A missing screen, a missing label and an invisible label all read as "(hidden)", so a
        // caller needs no null checks of its own.
        c_InterfaceLabel* l = screen ? screen->FindLabel(name) : nullptr;
        return l && l->isVisible() ? l->getString() : std::string("(hidden)");
    }
    static size_t natives(const char* name) {
        // Counts from the last time the journal was cleared; a test that wants the calls of one
        // action clears it just before.
        return vx::Journal::get("java").count(std::string("native ") + vx::DesktopCloud::kClass + "." + name);
    }
    int m_title = 0;
};

TEST_F(CloudPopups, TheHubShowsTheDateOfTheLastBackupOrNever) {
    const struct {
        const char* name;
        bool slot;
        // The fallback when the service gives no date: with 1700000000 remembered, a failed or
        // silent download still shows a date, while 0 after a failure shows "Never".
        int64_t localBackup;  // what the save remembers
        bool loadFails, silent;
        bool dated;
    } rows[] = {
        {"a backup in the cloud", true, 0, false, false, true},
        {"no backup", false, 0, false, false, false},
        {"the download fails, the save remembers one", false, 1700000000, true, false, true},
        {"the download fails, none remembered", false, 0, true, false, false},
        {"no answer at all", false, 1700000000, false, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        if (row.slot) putSlot(blobOf(1, 0));
        // Set before the hub opens, since opening it starts the query and an immediate failure
        // falls back on this value.
        g_UserData->LastBackup = row.localBackup;
        if (row.loadFails) m_cloud->failNext(vx::DesktopCloud::Call::Load);
        if (row.silent) m_cloud->holdAnswers(true);
        c_PopUpBackupRestore* hub = openHub();
        ASSERT_NE(hub, nullptr);
        if (row.silent) {
            EXPECT_EQ(label(hub, "LastBackupResult"), "(hidden)");
            EXPECT_TRUE(hub->IsSpinningWheelOn());
            // Runs two frames beyond the hub's time limit; until then the label stays hidden and
            // the wheel turns.
            frames(static_cast<int>(c_PopUpBackupRestore::kAnswerSeconds * 60) + 2);
        }
        EXPECT_FALSE(hub->IsSpinningWheelOn());
        const std::string shown = label(hub, "LastBackupResult");
        if (row.dated) {
            // Just the shape is checked, ten characters with dashes as in 2024-03-07, because the
            // day itself depends on the clock and the time zone.
            EXPECT_TRUE(shown.size() == 10 && shown[4] == '-' && shown[7] == '-') << shown;
        } else {
            EXPECT_EQ(shown, g_Localization->GetString("Never"));
        }
        EXPECT_EQ(label(hub, "NoInternet"), "(hidden)");
    }
}

TEST_F(CloudPopups, ADateIsTheLocalDayOfTheBackup) {
    c_PopUpBackupRestore* hub = openHub();
    ASSERT_NE(hub, nullptr);
    // tm counts years from 1900 and months from 0, so 124 and 2 mean March 2024; tm_isdst at -1
    // lets mktime work out summer time. One minute before midnight exposes a conversion in UTC,
    // which west of Greenwich would already give the 8th.
    std::tm day{};
    day.tm_year = 2024 - 1900;
    day.tm_mon = 2;
    day.tm_mday = 7;
    day.tm_hour = 23;
    day.tm_min = 59;
    day.tm_isdst = -1;
    const struct {
        int64_t seconds;
        std::string shown;
    } rows[] = {
        {static_cast<int64_t>(std::mktime(&day)), "2024-03-07"},
        {1, ""},  // the first second of 1970 is a date, whatever the zone
        {0, g_Localization->GetString("Never")},
        {-5, g_Localization->GetString("Never")},
    };
    for (const auto& row : rows) {
        hub->ShowLastBackup(row.seconds);
        const std::string shown = label(hub, "LastBackupResult");
        if (row.shown.empty()) {
            // One second after the epoch is 1970-01-01 or, west of Greenwich, 1969-12-31, so only
            // the first two digits can be compared.
            EXPECT_EQ(shown.substr(0, 2), "19") << row.seconds;
        } else {
            EXPECT_EQ(shown, row.shown) << row.seconds;
        }
    }
}

TEST_F(CloudPopups, TheButtonsSayWhyTheyCannotGoOn) {
    c_PopUpBackupRestore* hub = openHub();
    ASSERT_NE(hub, nullptr);
    // No backup known: a restore is refused before anything else.
    hub->TryRestoreBackup();
    EXPECT_EQ(label(hub, "Explanation"), g_Localization->GetString("code_52"));
    m_boot->m_InternetConnected = false;
    // Giving the hub a date gets the restore past the "no backup" check, so that the missing
    // connection is what stops it now.
    hub->ShowLastBackup(1700000000);
    hub->TryRestoreBackup();
    EXPECT_EQ(label(hub, "Explanation"), g_Localization->GetString("code_49"));
    hub->TryToBackup();
    EXPECT_EQ(label(hub, "Explanation"), g_Localization->GetString("code_80"));
    frames(2);
    // A pushed screen would have opened within those two frames; the hub still on top shows that
    // the refusals pushed nothing.
    EXPECT_EQ(g_SceneManager->GetTopScene(), hub);

    // Signed out: the button signs in, the hub asks again and shows the date once more.
    m_boot->m_InternetConnected = true;
    std::filesystem::remove_all(m_dir / "cloud");
    hub->TryToBackup();
    frames(3);
    EXPECT_TRUE(m_cloud->signedIn());
    EXPECT_EQ(g_SceneManager->GetTopScene(), hub);
    // The hub was last given a date by hand, so "Never" shows that it asked again after the
    // sign-in and found the slot empty.
    EXPECT_EQ(label(hub, "LastBackupResult"), g_Localization->GetString("Never"));
    hub->TryToBackup();
    frames(2);
    EXPECT_NE(open("popupbackup"), nullptr);
}

TEST_F(CloudPopups, ARestoreReplacesTheGameOnlyWithABackupThatVerifies) {
    // The blob carries no checksum: damage shows where its sizes no longer agree.
    std::vector<uint8_t> good = blobOf(900, 0), corrupt = good;
    corrupt[1] ^= 0x11;
    enum Outcome { kInstalled, kEmpty, kFailed };
    const struct {
        const char* name;
        const std::vector<uint8_t>* slot;
        bool loadFails, silent;
        Outcome outcome;
    } rows[] = {
        {"a good backup", &good, false, false, kInstalled},
        {"an empty slot", nullptr, false, false, kEmpty},
        {"a corrupt backup", &corrupt, false, false, kFailed},
        {"a failed download", &good, true, false, kFailed},
        {"no answer", &good, false, true, kFailed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        c_PopUpBackupRestore* hub = openHub();
        ASSERT_NE(hub, nullptr);
        // The hub opened over an empty slot and would refuse a restore. The date lets it through,
        // while the slot and the faults are set only after the restore screen is open, so that
        // they meet its download and not the hub's query.
        hub->ShowLastBackup(1700000000);
        hub->TryRestoreBackup();
        frames(2);
        auto* restore = open<c_PopUpRestoreBackup>("popuprestorebackup");
        ASSERT_NE(restore, nullptr);
        if (row.slot) putSlot(*row.slot);
        if (row.loadFails) m_cloud->failNext(vx::DesktopCloud::Call::Load, "the slot is locked");
        if (row.silent) m_cloud->holdAnswers(true);
        // Cleared so that a FailedLoadCloud found below belongs to this restore.
        vx::Journal::clearAll();
        restore->RestoreBackup();
        frames(row.silent ? static_cast<int>(c_PopUpRestoreBackup::kAnswerSeconds * 60) + 2 : 2);
        frames(4);
        EXPECT_EQ(g_UserData->Coin == 900, row.outcome == kInstalled);
        EXPECT_EQ(open("popuprestorebackup"), nullptr);
        // An installed backup closes the hub too. In the other outcomes it stays open to explain,
        // which is why `hub` is read below just for those.
        EXPECT_EQ(open("popupbackuprestore") != nullptr, row.outcome != kInstalled);
        EXPECT_EQ(c_Cloud::m_pListener, nullptr);
        if (row.outcome == kEmpty) {
            EXPECT_EQ(label(hub, "Explanation"), g_Localization->GetString("code_52"));
        }
        if (row.outcome == kFailed) {
            EXPECT_EQ(label(hub, "Explanation"), g_Localization->GetString("code_50"));
            EXPECT_TRUE(vx::Journal::get("stats").contains("FailedLoadCloud"));
        }
    }
}

TEST_F(CloudPopups, ABackupIsDatedOnlyOnceTheServiceHasIt) {
    const struct {
        const char* name;
        int pending;  // answers that the upload is still under way
        bool saveFails, silent;
        bool done;
    } rows[] = {
        {"at once", 0, false, false, true},
        {"after three pending answers", 3, false, false, true},
        {"the upload fails", 0, true, false, false},
        {"no answer", 0, false, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        // Starts from "never", so that a non-zero value afterwards can only be the date set by
        // this backup.
        g_UserData->LastBackup = 0;
        c_PopUpBackupRestore* hub = openHub();
        ASSERT_NE(hub, nullptr);
        hub->TryToBackup();
        frames(2);
        auto* backup = open<c_PopUpBackup>("popupbackup");
        ASSERT_NE(backup, nullptr);
        m_cloud->reportPending(row.pending);
        if (row.saveFails) m_cloud->failNext(vx::DesktopCloud::Call::Save, "quota exceeded");
        if (row.silent) m_cloud->holdAnswers(true);
        vx::Journal::clearAll();
        backup->Backup();
        // Each pending answer costs one poll interval plus two frames for the question and its
        // reply, on top of four frames for the upload itself. The silent case runs two frames past
        // the screen's time limit instead.
        frames(row.silent ? static_cast<int>(c_PopUpBackup::kAnswerSeconds * 60) + 2
                          : 4 + static_cast<int>(row.pending * c_PopUpBackup::kPollSeconds * 60) + row.pending * 2);
        frames(3);
        // One pending answer per poll and no more: the screen must stop asking once the upload is
        // reported done, and must not have asked after a failure.
        EXPECT_EQ(natives("CloudChangePending"), static_cast<size_t>(row.pending));
        EXPECT_EQ(g_UserData->LastBackup != 0, row.done);
        EXPECT_EQ(open("popupbackup"), nullptr);
        EXPECT_EQ(open("popupbackuprestore") != nullptr, !row.done);
        if (!row.done) {
            EXPECT_TRUE(vx::Journal::get("stats").contains("FailedSaveCloud"));
        } else {
            // What the service holds is the game as it stands, dated.
            char* xml = nullptr;
            BigData* block = nullptr;
            const std::vector<uint8_t> held = slot();
            // On success the decoder hands over a text and a block that the caller must free, the
            // text as an array. The assertion stops the test on failure, before either pointer is
            // used.
            ASSERT_TRUE(c_Cloud::DecodeBackup(reinterpret_cast<const char*>(held.data()), static_cast<int>(held.size()),
                                              xml, block, nullptr));
            c_UserData up;
            up.Init();
            EXPECT_TRUE(up.ParseXML(xml, static_cast<int>(std::strlen(xml))));
            // The uploaded copy must already carry the date that the local game ends up with, so a
            // later restore knows when it was made; after a failed upload the local value stays 0.
            EXPECT_EQ(up.LastBackup, g_UserData->LastBackup);
            delete[] xml;
            delete block;
        }
    }
}

}  // namespace
