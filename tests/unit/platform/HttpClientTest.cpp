#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
