// The desktop's cloud service, a folder standing for the store: slots written whole or not at all,
// names that cannot leave the folder, every answer delivered after the call on the frame's pump, and
// the knobs the game's tests use (failures, pending uploads, late answers, answers from a thread).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/Log.h"
#include "platform/java/DesktopCloud.h"
#include "platform/java/DesktopJavaBridge.h"

namespace {

namespace fs = std::filesystem;
using vx::DesktopCloud;
using vx::JavaArg;

// Plays the game's side of the bridge: it registers natives that write each answer to m_got as
// text, calls the service by its Java method names, and compares what one pump delivers.
class DesktopCloudTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("vantor_cloud_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        vx::Journal::clearAll();
        // The store lies one level below m_dir, so a slot name that climbed out with "../" would
        // still land inside m_dir, where the test can find it.
        m_cloud = &m_bridge.useCloudFolder((m_dir / "cloud").string());
        std::vector<vx::NativeMethod> natives;
        for (const char* n : {"CloudLoginSuccessful", "CloudLoginUnsuccessful", "CloudSaveSuccessful",
                              "CloudChangePending", "CloudNoChangePending"})
            natives.push_back({n, "()V", nullptr, [this, n](auto&) { m_got.push_back(n); }});
        for (const char* n : {"CloudSaveUnsuccessful", "CloudLoadUnsuccessful"})
            natives.push_back({n, "(Ljava/lang/String;)V", nullptr,
                               [this, n](auto& a) { m_got.push_back(std::string(n) + ": " + std::get<std::string>(a[0])); }});
        // Recorded as the name, the bytes as text and the reported size, so a load of "second"
        // reads "CloudLoadSuccessful second 6". An empty slot leaves two spaces before the 0.
        natives.push_back({"CloudLoadSuccessful", "([BI)V", nullptr, [this](auto& a) {
                               const auto& bytes = std::get<std::vector<uint8_t>>(a[0]);
                               m_got.push_back("CloudLoadSuccessful " + std::string(bytes.begin(), bytes.end()) + " " +
                                               std::to_string(std::get<int32_t>(a[1])));
                           }});
        ASSERT_TRUE(m_bridge.registerNatives(DesktopCloud::kClass, natives));
    }
    void TearDown() override { fs::remove_all(m_dir); }

    void call(const char* method, const char* signature, std::vector<JavaArg> args = {}) {
        m_bridge.callStaticVoid(DesktopCloud::kClass, method, signature, args);
    }
    void save(const std::string& slot, const std::string& bytes) {
        call("jnicall_Save", "(Ljava/lang/String;[B)V", {slot, std::vector<uint8_t>(bytes.begin(), bytes.end())});
    }
    void load(const std::string& slot) { call("jnicall_Load", "(Ljava/lang/String;)V", {slot}); }
    // What arrived by the next pump.
    std::vector<std::string> answers() {
        // Cleared before the pump, so only answers that this pump delivers are returned. Tests
        // call it and ignore the result to drain answers they don't care about.
        m_got.clear();
        m_bridge.pumpNatives();
        return m_got;
    }

    fs::path m_dir;
    vx::DesktopJavaBridge m_bridge;
    DesktopCloud* m_cloud = nullptr;
    std::vector<std::string> m_got;
};

using Answers = std::vector<std::string>;

TEST_F(DesktopCloudTest, SigningInMakesTheFolderAndSlotsRoundTrip) {
    call("jnicall_Init", "()V");
    EXPECT_EQ(answers(), Answers{"CloudLoginUnsuccessful"});
    // The last argument is the opposite of the expected answer, so the result must come from the
    // service and cannot be a default. The calls below do the same with false and -1.
    EXPECT_FALSE(m_bridge.callStaticBool(DesktopCloud::kClass, "jnicall_IsSignedIn", "()Z", {}, true));
    save("VantorSaveGame", "x");
    // rfind with position 0 matches only at the start, which makes this a prefix test.
    EXPECT_EQ(answers().at(0).rfind("CloudSaveUnsuccessful: not signed in", 0), 0u);

    call("jnicall_Signin", "()V");
    EXPECT_EQ(answers(), Answers{"CloudLoginSuccessful"});
    EXPECT_TRUE(m_bridge.callStaticBool(DesktopCloud::kClass, "jnicall_IsSignedIn", "()Z", {}, false));
    EXPECT_EQ(m_bridge.callStaticLong(DesktopCloud::kClass, "jnicall_GetLastBackupTime", "()J", {}, -1), 0);

    load("VantorSaveGame");  // never written: an empty slot
    EXPECT_EQ(answers(), Answers{"CloudLoadSuccessful  0"});
    save("VantorSaveGame", "first");
    save("VantorSaveGame", "second");
    // Both saves have been made, yet their answers wait in the queue until the pump.
    EXPECT_EQ(m_bridge.pendingNatives(), 2u);  // nothing answers inside the call
    EXPECT_EQ(answers(), (Answers{"CloudSaveSuccessful", "CloudSaveSuccessful"}));
    load("VantorSaveGame");
    EXPECT_EQ(answers(), Answers{"CloudLoadSuccessful second 6"});
    // A finished save must leave no temporary file next to the slot.
    EXPECT_FALSE(fs::exists(m_dir / "cloud" / "VantorSaveGame.bin.tmp"));
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // Allows five seconds between the save and the clock reading above.
    EXPECT_NEAR(m_bridge.callStaticLong(DesktopCloud::kClass, "jnicall_GetLastBackupTime", "()J", {}, 0), now, 5);

    call("jnicall_HasChangePending", "(Ljava/lang/String;)V", {std::string("VantorSaveGame")});
    EXPECT_EQ(answers(), Answers{"CloudNoChangePending"});
}

TEST_F(DesktopCloudTest, ASlotNameNeverLeavesTheFolder) {
    call("jnicall_Signin", "()V");
    answers();
    // The length limit is tested on both sides, 64 allowed and 65 refused. The name with a zero
    // byte is built with an explicit length of 3, as the literal alone would end after the "a".
    const struct {
        std::string slot;
        bool allowed;
    } rows[] = {
        {"VantorSaveGame", true},     {"slot_2-b", true},   {std::string(64, 'a'), true},
        {std::string(65, 'a'), false}, {"", false},          {"../escape", false},
        {"a/b", false},               {"..", false},        {"name.bin", false},
        {std::string("a\0b", 3), false}, {"tab\there", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(!m_cloud->slotPath(row.slot).empty(), row.allowed) << row.slot;
        // Saved even when the name is refused, since the point is that the service answers with a
        // failure and writes nothing.
        save(row.slot, "data");
        const Answers got = answers();
        ASSERT_EQ(got.size(), 1u) << row.slot;
        EXPECT_EQ(got[0] == "CloudSaveSuccessful", row.allowed) << row.slot << ": " << got[0];
        load(row.slot);
        EXPECT_EQ(answers().at(0).rfind(row.allowed ? "CloudLoadSuccessful data" : "CloudLoadUnsuccessful: the slot name", 0), 0u)
            << row.slot;
    }
    // Only the allowed slots were written, each inside the folder.
    size_t files = 0;
    // Walks m_dir and not just the store, so a file that escaped by one level would be counted.
    // The three allowed rows account for the three files.
    for (const auto& e : fs::recursive_directory_iterator(m_dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 3u);
}

TEST_F(DesktopCloudTest, TheKnobsFailHoldAndAnswerFromAThread) {
    call("jnicall_Signin", "()V");
    answers();
    // The failure applies to one call only: the first save gets the reason given here and the
    // second goes through.
    m_cloud->failNext(DesktopCloud::Call::Save, "quota exceeded");
    save("VantorSaveGame", "kept");
    save("VantorSaveGame", "written");
    EXPECT_EQ(answers(), (Answers{"CloudSaveUnsuccessful: quota exceeded", "CloudSaveSuccessful"}));
    // Without a reason the service gives its own default text.
    m_cloud->failNext(DesktopCloud::Call::Load);
    load("VantorSaveGame");
    load("VantorSaveGame");
    EXPECT_EQ(answers(), (Answers{"CloudLoadUnsuccessful: the cloud service failed", "CloudLoadSuccessful written 7"}));

    // Two of the three questions are answered as pending and the third falls back to no change.
    m_cloud->reportPending(2);
    for (int i = 0; i < 3; ++i) call("jnicall_HasChangePending", "(Ljava/lang/String;)V", {std::string("VantorSaveGame")});
    EXPECT_EQ(answers(), (Answers{"CloudChangePending", "CloudChangePending", "CloudNoChangePending"}));

    // While held, answers do not even reach the bridge's queue, so the pump below delivers nothing
    // and the service counts both of them.
    m_cloud->holdAnswers(true);
    load("VantorSaveGame");
    call("jnicall_Init", "()V");
    EXPECT_TRUE(answers().empty());
    EXPECT_EQ(m_cloud->heldAnswers(), 2u);
    m_cloud->holdAnswers(false);
    m_cloud->answerFromThread(true);
    // Turning the hold off does not deliver what was already held; this call does. The thread
    // option is set before it so that it applies to these answers. They must be queued by the time
    // it returns, in their original order, because a single pump follows.
    m_cloud->releaseAnswers();
    EXPECT_EQ(answers(), (Answers{"CloudLoadSuccessful written 7", "CloudLoginSuccessful"}));

    // A folder that cannot be read any more: the load says where.
    if (::geteuid() != 0) {
        ::chmod((m_dir / "cloud" / "VantorSaveGame.bin").c_str(), 0);
        // The file has lost all its permissions. Root could read it regardless, so the step is
        // skipped for that user.
        load("VantorSaveGame");
        // The failure text has to name the file that could not be read.
        EXPECT_NE(answers().at(0).find("VantorSaveGame.bin"), std::string::npos);
    }
}

}  // namespace
