// One network client against loopback servers: framing and order both ways, cut and oversized
// frames, refused and unresolvable peers, the queue bound, stale runs after a close, and a bounded,
// leak-free teardown.
#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <mutex>
#include <random>

#include "LoopbackServer.h"
#include "base/Log.h"
#include "online/Network.h"

namespace {

using namespace nettest;
using namespace std::chrono_literals;

// Records what the client delivers, on the frame thread.
struct Recorder : NetworkListener {
    // Parallel to from: entry i of both belongs to the same delivery. The shared pointers in from
    // keep those connections alive as long as the recorder holds them.
    std::vector<Frame> got;
    std::vector<std::shared_ptr<connection>> from;
    void OnMessage(const std::shared_ptr<owned_message>& m) override {
        got.push_back({m->Msg.GetId(), m->Msg.GetBody()});
        from.push_back(m->Remote);
    }
};

class Client : public ::testing::Test {
protected:
    // The journal is shared by the whole process, so it is emptied first. Otherwise a line from an
    // earlier test could satisfy a contains or spoil a count.
    void SetUp() override {
        vx::Journal::clearAll();
        net.m_pListener = &rec;
    }
    // Polls without calling Update, so waiting for readiness hands nothing to the recorder. Tests
    // can therefore rely on rec being untouched until they pump.
    bool ready() {
        return eventually([&] { return net.IsReady(); });
    }
    // Delivers until n messages came, or two seconds pass.
    bool receive(size_t n) {
        // Update runs between the checks on the test's own thread, and so does OnMessage, which is
        // why the recorder needs no lock. More than n messages may have come by the time this
        // returns true.
        return eventually([&] { return rec.got.size() >= n; }, [&] { net.Update(0); });
    }
    // The server took the connection (so the client's socket was open) and the client has since lost it.
    bool dropped(const LoopbackServer& server, int connections = 1) {
        return eventually([&] { return server.accepted() >= connections && !net.IsConnected(); });
    }
    // Declared before net, so it is destroyed after it and the listener pointer in net stays valid
    // until the client is gone.
    Recorder rec;
    Network net;
};

// Counts directory entries, so ".", ".." and the descriptor that opendir itself holds are
// included. Only the difference between two calls means something. Returns 0 where the directory
// cannot be opened.
int openFiles() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d)) ++n;
        ::closedir(d);
    }
    return n;
}

TEST_F(Client, AThousandMessagesEachWayArriveInOrderWithTheirBodies) {
    std::vector<Frame> heard;
    // The peer reads all 1001 frames before it sends its first one. Once the client has received
    // replies, heard is no longer written, so the test can read it without a lock.
    LoopbackServer server([&](Peer& peer, int) {
        for (int i = 0; i < 1001; ++i) {
            auto f = peer.read();
            if (!f) return;
            heard.push_back(*f);
        }
        // Ids run from 3000 to 3999, and each body carries its index, so a swapped, lost or
        // repeated frame shows up as a mismatch at its position.
        for (int i = 0; i < 1000; ++i) peer.send(static_cast<uint16_t>(3000 + i), Body().i32(i));
        // An empty message right after a non-empty one arrives empty.
        peer.send(4000);
        // Returning from the handler ends the connection. Waiting for the client's close keeps it
        // open for the IsCurrent check at the end.
        peer.closedByClient();
    });
    net.Start("127.0.0.1", server.port());
    ASSERT_TRUE(ready());
    for (int i = 0; i < 1000; ++i) {
        auto m = std::make_shared<Message>(static_cast<uint16_t>(i + 1));
        // Every third message goes out empty: i = 3 gives id 4 with no body, i = 4 gives id 5 with
        // the integer 4. Bytes left over from a neighbouring frame would show in the empty ones.
        if (i % 3) m->PushInt(i);
        net.Send(m);
    }
    // The 1001st frame, without which the peer would not begin to answer.
    net.Send(std::make_shared<Message>(9999));
    ASSERT_TRUE(receive(1001));
    ASSERT_EQ(heard.size(), 1001u);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(heard[i].id, i + 1);
        EXPECT_EQ(heard[i].body, i % 3 ? Body().i32(i).b : Bytes{}) << i;
    }
    EXPECT_EQ(heard[1000].id, 9999);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(rec.got[i].id, 3000 + i);
        EXPECT_EQ(rec.got[i].body, Body().i32(i).b);
    }
    EXPECT_EQ(rec.got[1000].id, 4000);
    EXPECT_TRUE(rec.got[1000].body.empty());
    EXPECT_TRUE(net.IsCurrent(rec.from[0]));
}

TEST_F(Client, OneUpdateHandsOnABoundedShareAndTheRestWaits) {
    LoopbackServer server([&](Peer& peer, int) {
        for (int i = 0; i < 200; ++i) peer.send(7);
        peer.closedByClient();
    });
    net.Start("127.0.0.1", server.port());
    // All 200 must be queued before the single Update, otherwise a small delivery could just mean
    // that little had arrived. The test needs kDeliveredPerUpdate to be no more than 200.
    ASSERT_TRUE(eventually([&] { return net.QueuedCount() == 200; }));
    net.Update(0);
    EXPECT_EQ(rec.got.size(), static_cast<size_t>(Network::kDeliveredPerUpdate));
    EXPECT_TRUE(receive(200));
}

TEST_F(Client, AFrameCutAtAnyByteDeliversNothingAndEndsTheConnection) {
    // Any valid frame with a body of mixed fields will do. Cuts 0 to 7 end inside the 8-byte
    // header, cut 8 leaves a full header without its body, and later cuts end inside the body.
    const Bytes whole = frame(101, Body().i64(7).u16(5001).text("127.0.0.1").i64(1).text("tok").b);
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        // A new server for each cut starts its accepted count at zero, which dropped needs to tell
        // this connection from the one before.
        LoopbackServer server([&](Peer& peer, int) { peer.write(Bytes(whole.begin(), whole.begin() + cut)); });
        net.Start("127.0.0.1", server.port());
        EXPECT_TRUE(dropped(server)) << cut;
        // The frame would only reach the recorder through an Update, so one must run before an
        // empty recorder proves anything.
        net.Update(0);
        EXPECT_TRUE(rec.got.empty()) << cut;
        EXPECT_FALSE(net.IsReady()) << cut;
        net.Close();
    }
}

TEST_F(Client, ABodyAboveTheBoundEndsTheConnectionWithoutReadingIt) {
    struct Case {
        uint32_t announced;
        // The bound itself is allowed and one byte more is not. The largest 32-bit value also
        // catches a length that is handled as a negative number.
        bool delivered;
    } cases[] = {{0xFFFFFFFF, false}, {Message::kMaxBody + 1, false}, {Message::kMaxBody, true}};
    for (const Case& c : cases) {
        rec.got.clear();
        LoopbackServer server([&](Peer& peer, int) {
            // The refused cases announce a huge body but send only 16 bytes and then keep the
            // socket open. A client that waited for the rest would hang here, so a drop shows that
            // it decided from the header alone.
            peer.write(frame(2000, Bytes(c.delivered ? c.announced : 16, 1), c.announced));
            peer.closedByClient();
        });
        net.Start("127.0.0.1", server.port());
        if (c.delivered) {
            EXPECT_TRUE(receive(1));
            ASSERT_EQ(rec.got.size(), 1u);
            EXPECT_EQ(rec.got[0].body.size(), c.announced);
        } else {
            EXPECT_TRUE(dropped(server)) << c.announced;
            net.Update(0);
            EXPECT_TRUE(rec.got.empty()) << c.announced;
            // The journal is not cleared between the cases, so the announced number is part of the
            // text looked for.
            EXPECT_TRUE(vx::Journal::get("net").contains("announces a body of " + std::to_string(c.announced)));
        }
        net.Close();
    }
}

TEST_F(Client, ARefusedConnectQueuesOneFailureMessage) {
    // Unlike a name that does not resolve, a refused connect reaches the listener, as a message
    // with id 51.
    net.Start("127.0.0.1", closedPort());
    ASSERT_TRUE(receive(1));
    EXPECT_EQ(rec.got[0].id, 51);
    EXPECT_TRUE(eventually([&] { return !net.IsConnected(); }));
    // Gives the network thread time to queue a second failure, which the next Update would then
    // deliver.
    std::this_thread::sleep_for(50ms);
    net.Update(0);
    EXPECT_EQ(rec.got.size(), 1u);
}

TEST_F(Client, AHostThatDoesNotResolveIsReportedOnce) {
    net.Start("nowhere.vantor.invalid", 5000);
    // The .invalid domain is reserved and never resolves, but a resolver may take a while to say
    // so, hence the longer limit.
    ASSERT_TRUE(eventually([] { return vx::Journal::get("net").contains("DNS resolution failed: "); }, 5000));
    EXPECT_EQ(vx::Journal::get("net").count("DNS resolution failed: "), 1u);
    EXPECT_FALSE(net.IsConnected());
    // A failed lookup is only written to the journal. The Update shows that no message was queued
    // for it.
    net.Update(0);
    EXPECT_TRUE(rec.got.empty());
}

TEST_F(Client, CloseReturnsAtOnceWhenNeverStartedAndAStartAfterItRunsAgain) {
    net.Close();
    EXPECT_FALSE(net.HasThread());
    LoopbackServer server([&](Peer& peer, int) { peer.closedByClient(); });
    for (int run = 0; run < 3; ++run) {
        net.Start("127.0.0.1", server.port());
        EXPECT_TRUE(net.HasThread());
        EXPECT_TRUE(ready()) << run;
        net.Close();
        // Checked without polling: the thread must already be gone when Close returns.
        EXPECT_FALSE(net.HasThread());
        EXPECT_FALSE(net.IsConnected());
    }
    // A connect completes in the kernel before the server's accept returns: count once it has.
    EXPECT_TRUE(eventually([&] { return server.accepted() == 3; })) << server.accepted();
}

TEST_F(Client, AStartAfterACloseEndsUpOnTheNewServerAndTheOldSocketIsClosed) {
    std::atomic<bool> oldClosed{false};
    std::atomic<int> oldHeard{0}, newHeard{0};
    LoopbackServer a([&](Peer& peer, int) {
        while (peer.read(300)) ++oldHeard;
        // Reached once a read yields no frame, which includes the client closing its end.
        oldClosed = true;
    });
    LoopbackServer b([&](Peer& peer, int) {
        while (peer.read(3000)) ++newHeard;
    });
    for (int i = 0; i < 20; ++i) {
        // Close catches the first run at any point: looking up, connecting or connected.
        net.Start("127.0.0.1", a.port());
        // Odd rounds wait 100 µs in round 1 up to 1900 µs in round 19, while even rounds close
        // right after the start. This spreads the closes over the stages of a connect.
        if (i % 2) std::this_thread::sleep_for(std::chrono::microseconds(100 * i));
        net.Close();
    }
    net.Start("127.0.0.1", b.port());
    ASSERT_TRUE(ready());
    net.Send(std::make_shared<Message>(1));
    ASSERT_TRUE(eventually([&] { return newHeard == 1; }));
    EXPECT_EQ(oldHeard, 0);
    // Leaves time for a stale run to connect late. The count of b must still be 1 afterwards.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(b.accepted(), 1);
    // Every round may have been closed before its connect reached a, and then there is no old
    // socket to wait for.
    EXPECT_TRUE(eventually([&] { return a.accepted() == 0 || oldClosed; }));
}

TEST_F(Client, AStartOnARunningClientLeavesOneSocketFeedingTheQueue) {
    LoopbackServer server([&](Peer& peer, int index) {
        // The first connection keeps talking; only the second may be heard.
        while (peer.send(static_cast<uint16_t>(index == 0 ? 1 : 2))) std::this_thread::sleep_for(2ms);
    });
    net.Start("127.0.0.1", server.port());
    ASSERT_TRUE(ready());
    // Started again without a Close, so Start itself has to end the first run.
    net.Start("127.0.0.1", server.port());
    ASSERT_TRUE(ready());
    // The first connection's leftovers were dropped with its run.
    rec.got.clear();
    ASSERT_TRUE(receive(20));
    for (const Frame& f : rec.got) EXPECT_EQ(f.id, 2);
    // from was not cleared along with got. It still holds only the second run's connection,
    // because no Update ran before the second Start.
    for (const auto& from : rec.from) EXPECT_TRUE(net.IsCurrent(from));
}

TEST_F(Client, APeerThatFloodsIsCutOffAtTheQueueBound) {
    LoopbackServer server([&](Peer& peer, int) {
        // The peer offers up to 1000 blocks of 1000 such frames, a million in all, and stops early
        // when a write fails.
        const Bytes one = frame(4242);
        Bytes many;
        for (int i = 0; i < 1000; ++i) many.insert(many.end(), one.begin(), one.end());
        for (int i = 0; i < 1000 && peer.write(many); ++i) {
        }
    });
    net.Start("127.0.0.1", server.port());
    // No Update runs during this wait, so the queue can only grow. A drop would also follow if the
    // peer simply ran out of frames, so the journal line below tells the two apart.
    ASSERT_TRUE(dropped(server));
    EXPECT_LE(net.QueuedCount(), Network::kMaxQueued);
    EXPECT_TRUE(vx::Journal::get("net").contains("faster than the game takes them"));
    while (net.QueuedCount()) net.Update(0);
    EXPECT_LE(rec.got.size(), Network::kMaxQueued);
}

// What a correct reader makes of a byte stream: the whole frames, up to the first one above the bound.
std::vector<Frame> framesIn(const Bytes& s) {
    std::vector<Frame> out;
    size_t at = 0;
    // The subtraction cannot wrap: a frame is only stepped over when it fits, so at never passes
    // the end of s.
    while (s.size() - at >= 8) {
        // The length is big-endian in bytes 4 to 7, so 0, 0, 0, 20 means 20 bytes of body. Bytes 2
        // and 3 are skipped.
        const uint32_t n = uint32_t{s[at + 4]} << 24 | uint32_t{s[at + 5]} << 16 | uint32_t{s[at + 6]} << 8 | s[at + 7];
        if (n > Message::kMaxBody || s.size() - at - 8 < n) break;
        out.push_back({static_cast<uint16_t>(s[at] << 8 | s[at + 1]), Bytes(s.begin() + at + 8, s.begin() + at + 8 + n)});
        at += 8 + n;
    }
    return out;
}

TEST_F(Client, GarbageStreamsYieldExactlyTheWholeFramesTheyHold) {
    // The fixed seed makes each run produce the same streams, so a failing stream number can be
    // run again.
    std::mt19937 rng(1234);
    for (int stream = 0; stream < 200; ++stream) {
        // Sizes run from 8 to 1024 bytes, so each stream holds at least one full header.
        Bytes s(8 + rng() % 1017);
        for (uint8_t& b : s) b = static_cast<uint8_t>(rng());
        // Small length fields now and then, so that some streams hold whole frames.
        for (size_t at = 0; at + 8 <= s.size(); at += 8 + rng() % 40)
            if (rng() % 2) s[at + 4] = s[at + 5] = s[at + 6] = 0, s[at + 7] = static_cast<uint8_t>(rng() % 24);
        rec.got.clear();
        LoopbackServer server([&](Peer& peer, int) { peer.write(s); });
        net.Start("127.0.0.1", server.port());
        // The peer closes after its last byte, so the connection ends whether the stream broke the
        // bound or just stopped. Frames queued before that must survive the drop, since they are
        // only delivered below.
        ASSERT_TRUE(dropped(server)) << stream;
        while (net.QueuedCount()) net.Update(0);
        const std::vector<Frame> expected = framesIn(s);
        ASSERT_EQ(rec.got.size(), expected.size()) << stream;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(rec.got[i].id, expected[i].id) << stream;
            EXPECT_EQ(rec.got[i].body, expected[i].body) << stream;
        }
        net.Close();
    }
}

TEST_F(Client, SendingBeforeTheConnectOrAfterADropLosesTheMessageQuietly) {
    net.Send(std::make_shared<Message>(1));
    std::atomic<int> heard{0};
    LoopbackServer server([&](Peer& peer, int) {
        auto f = peer.read();
        // Only the first frame is read and then the handler returns, dropping the client. Seeing 2
        // here proves that message 1 was not kept and sent after the connect.
        if (f) heard = f->id;
    });
    net.Start("127.0.0.1", server.port());
    ASSERT_TRUE(ready());
    net.Send(std::make_shared<Message>(2));
    ASSERT_TRUE(eventually([&] { return heard == 2; }));
    ASSERT_TRUE(dropped(server));
    net.Send(std::make_shared<Message>(3));
    // Counts the calls to Send, including the two whose messages were lost.
    EXPECT_EQ(net.m_SendCount, 3);
}

TEST_F(Client, AThrowingHandlerIsReportedAndTheClientCarriesOn) {
    LoopbackServer server([&](Peer& peer, int) { peer.closedByClient(); });
    net.Start("127.0.0.1", server.port());
    ASSERT_TRUE(ready());
    // Thrown on the network thread, where an uncaught exception would end the process. The client
    // has to log it and drop the connection instead.
    net.RunOnNetworkThread([] { throw std::runtime_error("handler broke"); });
    ASSERT_TRUE(eventually([] { return vx::Journal::get("net").contains("*********Client Exception: handler broke"); }));
    EXPECT_TRUE(dropped(server));
    net.Start("127.0.0.1", server.port());
    EXPECT_TRUE(ready());
}

TEST(ClientTeardown, ChurnLeavesNoSocketNoThreadAndNoConnectionBehind) {
    LoopbackServer server([&](Peer& peer, int) { peer.close(); });
    std::vector<double> cycles;
    double slowestClose = 0;
    // Taken once the server exists, so that its listening socket is in both counts.
    const int filesBefore = openFiles();
    std::weak_ptr<connection> last;
    {
        Network net;
        struct Keep : NetworkListener {
            std::weak_ptr<connection>* last;
            void OnMessage(const std::shared_ptr<owned_message>& m) override { *last = m->Remote; }
        } keep;
        keep.last = &last;
        net.m_pListener = &keep;
        for (int i = 0; i < 200; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            net.Start("127.0.0.1", server.port());
            // The server closes at once, so the ready state may pass between two polls. The accept
            // count is the second sign: cycle 0 needs 1, cycle 1 needs 2.
            ASSERT_TRUE(eventually([&] { return net.IsReady() || server.accepted() > i; }));
            ASSERT_TRUE(eventually([&] { return !net.IsConnected(); }));
            const auto t1 = std::chrono::steady_clock::now();
            net.Close();
            const auto t2 = std::chrono::steady_clock::now();
            // A cycle runs from the start to the end of Close, while slowestClose below times
            // Close alone.
            cycles.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
            slowestClose = std::max(slowestClose, std::chrono::duration<double, std::milli>(t2 - t1).count());
            EXPECT_FALSE(net.HasThread());
        }
    }
    EXPECT_LT(slowestClose, 500.0);
    // The server closes its ends on its own threads.
    EXPECT_TRUE(eventually([&] { return openFiles() == filesBefore; })) << openFiles() << " files open, " << filesBefore << " before";
    EXPECT_TRUE(last.expired());
    // A client destroyed mid-connect, or while looking a name up, returns within a bounded time.
    for (const char* host : {"127.0.0.1", "slow.vantor.invalid"}) {
        auto late = std::make_unique<Network>();
        late->Start(host, server.port());
        const auto t0 = std::chrono::steady_clock::now();
        // Destroyed without a Close, so the destructor has to stop the run by itself.
        late.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s) << host;
    }
    std::sort(cycles.begin(), cycles.end());
    // With 200 sorted cycles the median is entry 100 and the 99th percentile is entry 198.
    RecordProperty("cycle_p50_ms", std::to_string(cycles[cycles.size() / 2]));
    RecordProperty("cycle_p99_ms", std::to_string(cycles[cycles.size() * 99 / 100]));
    RecordProperty("close_max_ms", std::to_string(slowestClose));
    std::printf("churn: p50 %.2f ms, p99 %.2f ms per cycle, slowest close %.2f ms\n", cycles[cycles.size() / 2],
                cycles[cycles.size() * 99 / 100], slowestClose);
}

}  // namespace
