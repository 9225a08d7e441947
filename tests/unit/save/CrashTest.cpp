// A child saves in a loop and is killed with SIGKILL at random moments. After each kill the save
// must open, pass the validity check and hold exactly one of the states saved, never one older
// than the last save that returned.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "CrashState.h"
#include "SaveFixture.h"

extern char** environ;

namespace {

std::string xmlOf(const c_UserData& u) {
    int n = 0;
    std::unique_ptr<char[]> text(u.GenerateXML(n));
    return std::string(text.get(), static_cast<size_t>(n));
}

// Runs the child until it is killed; returns the last k it reported saved (first - 1 if none).
int runAndKill(const std::string& dir, int first, int delayMicros, double* savingSeconds) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string firstText = std::to_string(first);
    std::string assets = VANTOR_TEST_DATA_DIR "/save/assets";
    // The child's program, behind the emulator in a cross build.
    std::vector<char*> args;
    for (const char* word : {SAVE_CRASH_CHILD_COMMAND}) args.push_back(const_cast<char*>(word));
    for (const char* a : {dir.c_str(), assets.c_str(), firstText.c_str()}) args.push_back(const_cast<char*>(a));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return -1;
    }
    std::string seen;
    bool ended = false;  // the child closed its output
    auto readSome = [&](int timeoutMs) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return;
        char buf[4096];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n > 0) seen.append(buf, static_cast<size_t>(n));
        if (n == 0) ended = true;
    };
    // Wait for the child to be ready, then let it save for the chosen time and kill it. A child that
    // never gets ready (a program that did not start: under emulation its spawn still succeeds) fails
    // the run at once.
    auto start = std::chrono::steady_clock::now();
    while (seen.find("ready\n") == std::string::npos && !ended &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
        readSome(50);
    if (seen.find("ready\n") == std::string::npos) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(out[0]);
        return -1;
    }
    const auto ready = std::chrono::steady_clock::now();
    usleep(static_cast<useconds_t>(delayMicros));
    kill(pid, SIGKILL);
    *savingSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - ready).count();
    int status = 0;
    waitpid(pid, &status, 0);
    for (int i = 0; i < 50; ++i) readSome(0);
    close(out[0]);
    int last = first - 1;
    for (size_t at = seen.find("saved "); at != std::string::npos; at = seen.find("saved ", at + 1)) {
        if (seen.find('\n', at) == std::string::npos) break;
        last = std::atoi(seen.c_str() + at + 6);
    }
    return last;
}

}  // namespace

using CrashTest = SaveTest;

TEST_F(CrashTest, KilledWhileSavingLosesNothing) {
    constexpr int kKills = 200;
    std::mt19937 random(20240611u);
    // Kills fall anywhere in the first three saves of a run; the time of a save is learnt from the
    // runs so far (sanitizer builds and emulated ones save more slowly). A run that saved nothing in
    // longer than a save was thought to take shows that saves take longer.
    double perSave = 0.02;
    int lastSaved = 0, next = 1, losses = 0, withoutSave = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        std::uniform_int_distribution<int> delay(0, static_cast<int>(3 * perSave * 1e6));
        double saving = 0;
        const int reported = runAndKill(dir(), next, delay(random), &saving);
        if (reported >= next)
            perSave = 0.8 * perSave + 0.2 * saving / (reported - next + 1);
        else
            perSave = std::max(perSave, 1.5 * saving);
        ASSERT_GE(reported, next - 1) << "the child did not run";
        // A save may have finished without its line being printed: one more is allowed.
        auto loaded = std::make_unique<c_UserData>();
        loaded->Init();
        g_UserData = loaded.get();
        vx::Journal::get("save").clear();
        loaded->LoadUserData();
        g_UserData = user.get();
        const bool read = vx::Journal::get("save").contains("loaded");
        const int k = loaded->Coin;
        bool ok = read && loaded->ValidUserData(loaded.get()) && k >= std::max(lastSaved, reported) &&
                  k <= std::max(next, reported + 1) && (k > 0 || lastSaved == 0);
        if (ok && k > 0) {
            c_UserData expected;
            expected.Init();
            MakeCrashState(expected, k);
            ok = xmlOf(*loaded) == xmlOf(expected) &&
                 std::memcmp(&loaded->m_BigData, &expected.m_BigData, sizeof(BigData)) == 0;
        }
        if (!read && lastSaved == 0 && reported < next) ok = true;  // killed before the very first save
        if (!ok) {
            ++losses;
            ADD_FAILURE() << "kill " << kill << ": read " << read << ", holds state " << k << ", last saved "
                          << lastSaved << ", child reported " << reported;
        }
        if (reported < next) ++withoutSave;
        lastSaved = std::max(lastSaved, k);
        next = std::max(reported, k) + 1;
    }
    std::printf("[ crash    ] %d kills, %d losses, %d states saved, %d kills before a save returned\n", kKills,
                losses, next - 1, withoutSave);
    EXPECT_EQ(losses, 0);
    EXPECT_GT(next - 1, kKills / 2);  // the kills did land among saves
}
