// Statistics are real GET requests: a server on loopback checks the query keys and the encoding.
#include "SaveFixture.h"
#include "core/Statistics.h"
#include "platform/Http.h"
#include "unit/platform/LoopbackServer.h"

// Sends statistics over plain HTTP to a server run by the test and compares whole request lines.
// pointAt directs the shared report settings to that server's port, so it has to run before the
// statistic is sent. TearDown flushes the client first, then resets the settings and lets the base
// fixture clean up.
class StatisticsNetTest : public SaveTest {
protected:
    void pointAt(const LoopbackServer& server) {
        c_ReportSettings& s = c_ReportSettings::instance();
        s.m_StatsScheme = "http";
        s.m_StatsHost = "127.0.0.1:" + std::to_string(server.port());
        s.m_StatsPath = "/stats.php";
    }
    void TearDown() override {
        vx::HttpClient::instance().flush(5);
        c_ReportSettings::instance().Reset();
        SaveTest::TearDown();
    }
};

TEST_F(StatisticsNetTest, TheRequestCarriesItsKeysInOrderPercentEncoded) {
    LoopbackServer server;
    pointAt(server);
    user->UniqueUser = 777;
    user->SendStat("Wrong Cloud save bigdata size", 1000);
    // The third argument takes the place of UniqueUser, so this request carries user=55 and the
    // other user=777.
    user->SendStat("NoImage", "tile 12&13/é", 55);
    ASSERT_TRUE(server.waitForRequests(2, 10));
    auto lines = server.requestLines();
    // The two requests may arrive in either order. Sorting puts NoImage ahead of Wrong.
    std::sort(lines.begin(), lines.end());
    // The version reads "unknown" because links.game is false; the next test turns it on and gets
    // the recorder's version.
    EXPECT_EQ(lines[0], "GET /stats.php?statname=NoImage&statvalue=tile%2012%2613%2F%C3%A9&statos=Android"
                        "&statversion=unknown&app=5&user=55 HTTP/1.1");
    EXPECT_EQ(lines[1], "GET /stats.php?statname=Wrong%20Cloud%20save%20bigdata%20size&statvalue=1000"
                        "&statos=Android&statversion=unknown&app=5&user=777 HTTP/1.1");
}

TEST_F(StatisticsNetTest, CodeBelowThePlayerStateReportsThroughIt) {
    LoopbackServer server;
    pointAt(server);
    links.game = true;
    links.version = "3.1 beta";
    user->UniqueUser = 12;
    SendStatistic("BadPackedFile", "tolm_scenes/x.datac: short");
    ASSERT_TRUE(server.waitForRequests(1, 10));
    EXPECT_EQ(server.requestLines()[0],
              "GET /stats.php?statname=BadPackedFile&statvalue=tolm_scenes%2Fx.datac%3A%20short&statos=Android"
              "&statversion=3.1%20beta&app=5&user=12 HTTP/1.1");
}

TEST_F(StatisticsNetTest, WithNoServerSetNothingIsSent) {
    LoopbackServer server;
    user->SendStat("Quiet", 1);
    EXPECT_FALSE(server.waitForRequests(1, 0.5));
    // The statistic is still written to the journal when no request goes out.
    EXPECT_EQ(stats("Quiet", "1"), 1u);
}
