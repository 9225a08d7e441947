#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>

#include "LoopbackServer.h"
#include "base/Log.h"
#include "platform/Http.h"

namespace {

vx::Journal& journal() { return vx::Journal::get("http"); }

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { journal().clear(); }
};

}  // namespace

TEST_F(HttpClientTest, SendsExactPathAndQueryAndRecordsTheStatus) {
    LoopbackServer server;
    ASSERT_GT(server.port(), 0);
    vx::HttpClient client;
    struct Case {
        std::string path;     // what the client is given after the host
        std::string status;   // the journal line it ends with
        std::string arrived;  // request line(s) the server must see
    } cases[] = {
        {"/stats/"
         "report.php?statname=NoSoundName&statvalue=music_99&statos=Android&statversion=unknown&app=vantor&"
         "user=12",
         "204",
         "GET "
         "/stats/"
         "report.php?statname=NoSoundName&statvalue=music_99&statos=Android&statversion=unknown&app=vantor&"
         "user=12 HTTP/1.1"},
        {"/stats/report.php?statname=Wrong%20Cloud%20save%20bigdata%20size&statvalue=-3", "204",
         "GET /stats/report.php?statname=Wrong%20Cloud%20save%20bigdata%20size&statvalue=-3 HTTP/1.1"},
        {"/missing?x=1", "404", "GET /missing?x=1 HTTP/1.1"},
        {"/moved", "204", "GET /landed?from=moved HTTP/1.1"},
    };
    for (auto& c : cases) EXPECT_TRUE(client.get(server.url(c.path)));
    ASSERT_TRUE(client.flush(30));
    auto lines = server.requestLines();
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.arrived), lines.end());
        EXPECT_EQ(journal().count("GET " + server.url(c.path)), 1u);
        EXPECT_EQ(journal().count(c.status + " " + server.url(c.path)), 1u);
    }
    EXPECT_EQ(lines.size(), 5u);  // the redirect made one more request
    EXPECT_EQ(client.droppedCount(), 0u);
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreSpokenEvenAfterARedirect) {
    LoopbackServer server;
    vx::HttpClient client;
    const std::string file = "file:///etc/hostname";
    const std::string moved = server.url("/moved-to-file");
    client.get(file);
    client.get(moved);
    ASSERT_TRUE(client.flush(30));
    auto lines = journal().lines();
    auto endsWith = [&](const std::string& url) {
        for (auto& l : lines)
            if (l.rfind("error ", 0) == 0 && l.find("\"file\"") != std::string::npos &&
                l.size() > url.size() && l.compare(l.size() - url.size(), url.size(), url) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(endsWith(file));
    EXPECT_TRUE(endsWith(moved));
    EXPECT_EQ(server.requestLines().size(), 1u);
}

TEST_F(HttpClientTest, UnreachablePortGivesAnErrorLine) {
    // A bound socket that does not listen: connections to it are refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/stats?statname=x";

    vx::HttpClient client;
    EXPECT_TRUE(client.get(url));
    ASSERT_TRUE(client.flush(30));
    ::close(fd);
    auto lines = journal().lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "GET " + url);
    EXPECT_EQ(lines[1].rfind("error ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(url), std::string::npos);
}

TEST_F(HttpClientTest, QueueIsBoundedAndDropsAreCounted) {
    LoopbackServer server(true);
    vx::HttpClient client;
    ASSERT_TRUE(client.get(server.url("/q?n=0")));
    ASSERT_TRUE(server.waitForRequests(1, 30));  // the first one is in flight, held by the server
    for (int i = 1; i <= 64; ++i) EXPECT_TRUE(client.get(server.url("/q?n=" + std::to_string(i)))) << i;
    for (int i = 65; i <= 67; ++i) EXPECT_FALSE(client.get(server.url("/q?n=" + std::to_string(i)))) << i;
    EXPECT_EQ(client.droppedCount(), 3u);
    EXPECT_EQ(client.pendingCount(), 65u);
    EXPECT_EQ(journal().count("(queue full)"), 3u);
    EXPECT_TRUE(journal().contains("dropped " + server.url("/q?n=67") + " (queue full)"));

    server.release();
    ASSERT_TRUE(client.flush(60));
    EXPECT_EQ(server.requestLines().size(), 65u);
    EXPECT_EQ(journal().count("204 "), 65u);
    EXPECT_TRUE(client.get(server.url("/q?after")));  // room again
    EXPECT_TRUE(client.flush(30));
}

TEST_F(HttpClientTest, ShutdownAbortsTheTransferUnderWayAndDropsTheRest) {
    LoopbackServer server(true);  // never answers while the client runs
    vx::HttpClient client;
    client.get(server.url("/slow"));
    ASSERT_TRUE(server.waitForRequests(1, 30));
    client.get(server.url("/queued1"));
    client.get(server.url("/queued2"));
    EXPECT_FALSE(client.flush(0.05));
    client.shutdown();
    client.shutdown();
    EXPECT_TRUE(journal().contains("error Callback aborted " + server.url("/slow")));
    EXPECT_TRUE(journal().contains("dropped " + server.url("/queued1") + " (shut down)"));
    EXPECT_TRUE(journal().contains("dropped " + server.url("/queued2") + " (shut down)"));
    EXPECT_FALSE(client.get(server.url("/late")));
    EXPECT_EQ(client.droppedCount(), 3u);
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_TRUE(client.flush(0));
}

TEST_F(HttpClientTest, RequestsFromManyThreadsAllArrive) {
    LoopbackServer server;
    vx::HttpClient client;
    std::vector<std::thread> threads;
    std::atomic<int> accepted{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i)
                if (client.get(server.url("/t" + std::to_string(t) + "?i=" + std::to_string(i)))) ++accepted;
        });
    for (auto& th : threads) th.join();
    ASSERT_TRUE(client.flush(60));
    EXPECT_EQ(accepted.load(), 40);
    EXPECT_EQ(server.requestLines().size(), 40u);
}

namespace {

// Runs `body` in a child process whose /etc/resolv.conf names one nameserver: a UDP socket on a
// loopback address that takes the queries and never answers, as a resolver that is down does.
// The child's mount namespace is its own, so the machine's resolver settings are untouched. `body`
// gets the socket and returns the child's result; the parent gets that result, or nullopt with
// `why` when this machine cannot make such a child (no right to a mount namespace).
std::optional<double> withSilentResolver(const std::function<double(int)>& body, std::string& why) {
    int out[2];
    if (::pipe(out) != 0) {
        why = "no pipe";
        return std::nullopt;
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        auto report = [&](double v) {
            (void)!::write(out[1], &v, sizeof v);
            ::_exit(0);
        };
        char conf[] = "/tmp/vantor-resolv-XXXXXX";
        int fd = ::mkstemp(conf);
        const char text[] = "nameserver 127.83.71.1\noptions timeout:5 attempts:2\n";
        int dns = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(53);
        ::inet_pton(AF_INET, "127.83.71.1", &addr.sin_addr);
        bool ready = fd >= 0 && ::write(fd, text, sizeof text - 1) == static_cast<ssize_t>(sizeof text - 1) &&
                     ::unshare(CLONE_NEWNS) == 0 &&
                     ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                     ::mount(conf, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0 && dns >= 0 &&
                     ::bind(dns, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        if (fd >= 0) ::unlink(conf);
        if (!ready) report(-1);
        report(body(dns));
    }
    ::close(out[1]);
    double v = -2;
    pollfd p{out[0], POLLIN, 0};
    if (pid < 0 || ::poll(&p, 1, 60000) <= 0 || ::read(out[0], &v, sizeof v) != sizeof v) v = -2;
    ::close(out[0]);
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    if (v == -1) why = "no mount namespace or loopback DNS socket here (needs root)";
    if (v == -2) why = "the child gave no answer";
    if (v < 0) return std::nullopt;
    return v;
}

}  // namespace

// A statistics request whose name lookup gets no answer must not hold up the exit: the resolver
// would wait 5 s per attempt.
TEST_F(HttpClientTest, ShutdownDoesNotWaitForANameLookupThatGetsNoAnswer) {
    std::string why;
    std::optional<double> seconds = withSilentResolver(
        [](int dns) {
            vx::HttpClient client;
            client.get("http://stats.vantor.test/report?x=1");
            // Shut down only once the lookup is under way: its query has reached the silent server.
            pollfd p{dns, POLLIN, 0};
            if (::poll(&p, 1, 10000) != 1) return -3.0;
            auto start = std::chrono::steady_clock::now();
            client.shutdown();
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        },
        why);
    if (!seconds) GTEST_SKIP() << why;
    EXPECT_LT(*seconds, 2.5) << "the exit waited for the lookup";
}

// Whatever holds the worker up, shutdown waits its bound and no longer; the worker left behind
// finishes later without sending or writing anything.
TEST_F(HttpClientTest, ShutdownAbandonsAWorkerStuckInItsLookup) {
    LoopbackServer server;
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false, released = false;
    vx::HttpClient::Options o;
    o.shutdownWaitSeconds = 0.2;
    o.beforeLookup = [&] {  // a resolver that answers only when the test lets it
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(30), [&] { return released; });
    };
    auto client = std::make_unique<vx::HttpClient>(o);
    ASSERT_TRUE(client->get(server.url("/stuck")));
    ASSERT_TRUE(client->get(server.url("/queued")));
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return entered; }));
    }

    auto start = std::chrono::steady_clock::now();
    client->shutdown();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 2.0);
    EXPECT_TRUE(
        journal().contains("abandoned " + server.url("/stuck") + " (still under way 0.2 s after shutdown)"));
    EXPECT_TRUE(journal().contains("dropped " + server.url("/queued") + " (shut down)"));
    EXPECT_EQ(vx::HttpClient::abandonedWorkers(), 1u);
    EXPECT_EQ(client->pendingCount(), 0u);
    EXPECT_TRUE(client->flush(0));
    client.reset();  // the worker keeps what it uses

    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
    }
    changed.notify_all();
    for (int i = 0; i < 1000 && vx::HttpClient::abandonedWorkers() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(vx::HttpClient::abandonedWorkers(), 0u);
    EXPECT_TRUE(server.requestLines().empty());            // the stop came first: the lookup never ran
    EXPECT_EQ(journal().count(server.url("/stuck")), 2u);  // "GET" and "abandoned" only
}
