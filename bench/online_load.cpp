// The online services under load, on loopback.
//
//   BM_ServerHolds2000Clients  our login and game servers on one thread (one core) with 2,000 of
//                              our network clients in this process: each registers, is handed to
//                              the game server, logs in there, sends a keep-alive and a score and
//                              gets its ranks back, all 2,000 connected to the game server at the
//                              end. Reports the wall time, the server thread's CPU time and its
//                              share of one core, and the game connections open at the peak.
//   BM_ClientRoundTrip         one of our clients against a bare echo server (each frame answered
//                              with a canned rank reply): per iteration a score sent and the frame
//                              loop's Update polled until the reply is delivered. Beside it, in the
//                              same iteration, the limit: a bare asio socket writing the same frame
//                              and reading the reply from the same server. ratio_p50 and ratio_p99
//                              are the subject's over the limit's; the target is 2 or below.
#include <benchmark/benchmark.h>
#include <pthread.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "c_ScoreServer.h"
#include "c_ServerTransport.h"
#include "online/Network.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Reads the CPU clock of the thread `t`, which must not have been joined yet. Whole seconds and
// nanoseconds are added up, so 2 s and 500,000,000 ns give 2.5. If the clock can't be had, the
// result is 0.
double threadCpu(pthread_t t) {
    clockid_t id;
    timespec ts{};
    if (pthread_getcpuclockid(t, &id) != 0 || clock_gettime(id, &ts) != 0) return 0;
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// The last message a client delivered.
struct Last : NetworkListener {
    // Each delivery replaces the one before, so a waiter sees just the newest message and has to
    // check its id.
    std::shared_ptr<owned_message> message;
    void OnMessage(const std::shared_ptr<owned_message>& m) override { message = m; }
};

// The network holds a raw pointer to this object's own `last`, so a Player must stay at one
// address. The callers therefore keep players behind unique_ptr, which lets the vector grow
// without moving them.
struct Player {
    Network net;
    Last last;
    std::string account, token;
    int64_t id = 0, ticket = 0;
    Player() { net.m_pListener = &last; }
};

// Polls every client's Update until `done` holds for all, or the time runs out.
template <class Done>
bool all(std::vector<std::unique_ptr<Player>>& players, Done done, int seconds = 60) {
    // The deadline is tested after a whole pass, so at least one pass is made, and a pass that
    // finds everyone done counts even when it ends late.
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        bool every = true;
        for (auto& p : players) {
            p->net.Update(0);
            // Once one player isn't done, `done` is skipped for the rest of the pass, but Update
            // still runs for every player so that all connections progress.
            every = every && done(*p);
        }
        if (every) return true;
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// False while nothing has arrived, so a caller may use the message freely after a true result.
bool got(const Player& p, uint16_t id) { return p.last.message && p.last.message->Msg.GetId() == id; }

void BM_ServerHolds2000Clients(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // The process id in the name keeps two runs at the same time off each other's database.
    const std::string db = (std::filesystem::temp_directory_path() / ("vantor_bench_load_" + std::to_string(::getpid()) + ".db")).string();
    for (auto _ : state) {
        // The side files go with the database, so that each iteration starts from an empty store.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db + suffix);
        c_ScoreServer server;
        c_ServerTransport transport(server);
        std::string error;
        c_ServerTransport::s_Ports ports;
        // Port 0 lets the system pick free ports; the real ones are asked of the transport after
        // Listen.
        ports.m_Login = ports.m_Game = 0;
        c_ScoreServer::s_Options options;
        options.m_DatabasePath = db;
        // The order matters: the game port is known only after Listen has succeeded, and the
        // server's options need it before Open. The comma expression puts the assignment between
        // the two.
        if (!transport.Listen(ports, error) || (options.m_GamePort = transport.GamePort(), !server.Open(options, error))) {
            state.SkipWithError(error.c_str());
            return;
        }
        std::thread serving([&] { transport.Run(); });
        const double cpu0 = threadCpu(serving.native_handle());
        const auto t0 = Clock::now();

        std::vector<std::unique_ptr<Player>> players;
        for (int i = 0; i < n; ++i) players.push_back(std::make_unique<Player>());
        for (auto& p : players) p->net.Start("127.0.0.1", transport.LoginPort());
        // `ok` carries the first failure on: later waits are short-circuited, so a stuck run costs
        // one timeout and not one for each stage.
        bool ok = all(players, [](Player& p) { return p.net.IsReady(); });
        for (auto& p : players) p->net.Send(std::make_shared<Message>(1));
        ok = ok && all(players, [](Player& p) { return got(p, 100); });
        for (auto& p : players) {
            if (!got(*p, 100)) continue;
            Message& m = p->last.message->Msg;
            // Values come off in the reverse of the order they were pushed, so the token is first
            // and the account last. The string and the short between ticket and id are popped only
            // to reach the id, as the game port is taken from the transport.
            p->token = m.GetString();
            p->ticket = m.GetLong();
            m.GetString();
            m.GetShort();
            p->id = m.GetLong();
            p->account = m.GetString();
            // The same Network is used again for the game server. The old reply stays in `last`,
            // which does no harm because the next wait looks for id 103.
            p->net.Close();
            p->net.Start("127.0.0.1", transport.GamePort());
        }
        ok = ok && all(players, [](Player& p) { return p.net.IsReady(); });
        for (auto& p : players) {
            auto login = std::make_shared<Message>(3);
            login->PushLong(p->ticket);
            login->PushString(p->token);
            login->PushLong(p->id);
            login->PushString(p->account);
            p->net.Send(login);
        }
        ok = ok && all(players, [](Player& p) { return got(p, 103); });
        for (auto& p : players) {
            p->net.Send(std::make_shared<Message>(50));
            auto score = std::make_shared<Message>(1001);
            score->PushByte(1);
            for (int32_t v : {1, 2}) score->PushInt(v);
            for (uint8_t b : {1, 0, 1}) score->PushByte(b);
            // The last value differs between players: id 12345 sends 345.
            for (int32_t v : {3, 4, 5, 30, static_cast<int32_t>(p->id % 1000)}) score->PushInt(v);
            score->PushByte(0);
            p->net.Send(score);
        }
        ok = ok && all(players, [](Player& p) { return got(p, 2001); });
        const double wall = seconds(Clock::now() - t0);
        // Must be read before the join below, while the thread's handle is still valid.
        const double cpu = threadCpu(serving.native_handle()) - cpu0;
        // Counted before the players are cleared, since destroying them ends their connections.
        const int peak = transport.Open();
        players.clear();
        transport.Stop();
        serving.join();
        if (!ok) {
            state.SkipWithError("not every client got through in time");
            return;
        }
        state.counters["clients"] = n;
        state.counters["wall_s"] = wall;
        state.counters["server_cpu_s"] = cpu;
        // CPU time over wall time: 0.5 s of work in 2 s is a share of 0.25.
        state.counters["server_core_share"] = wall > 0 ? cpu / wall : 0;
        state.counters["game_connections_at_end"] = peak;
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db + suffix);
}
BENCHMARK(BM_ServerHolds2000Clients)->Arg(2000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Answers every frame it reads with the same canned rank reply.
struct EchoServer {
    asio::io_context context;
    asio::ip::tcp::acceptor acceptor{context, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::vector<uint8_t> reply;
    std::thread thread;

    EchoServer() {
        Message r(2001);
        for (int32_t v : {1, 2, 3, 4}) r.PushInt(v);
        reply = r.Wire();
        // The first accept is queued before the thread starts, because run() returns at once when
        // the context has no work.
        Accept();
        thread = std::thread([this] { context.run(); });
    }
    ~EchoServer() {
        asio::post(context, [this] { context.stop(); });
        thread.join();
    }
    uint16_t port() const { return acceptor.local_endpoint().port(); }

    struct Session : std::enable_shared_from_this<Session> {
        asio::ip::tcp::socket socket;
        // Refers to the EchoServer's own buffer, which must outlive the session's pending writes.
        const std::vector<uint8_t>& reply;
        std::array<uint8_t, 8> header{};
        std::vector<uint8_t> body;
        Session(asio::ip::tcp::socket s, const std::vector<uint8_t>& r) : socket(std::move(s)), reply(r) {}
        void Read() {
            // Each pending handler holds `self`, which keeps the session alive. On an error the
            // handler returns without starting another operation, the last reference goes and the
            // socket closes.
            auto self = shared_from_this();
            asio::async_read(socket, asio::buffer(header), [self](const asio::error_code& e, size_t) {
                if (e) return;
                // The body length is in header bytes 4 to 7, highest byte first: 0, 0, 1, 2 means
                // 258 bytes.
                self->body.resize(uint32_t{self->header[4]} << 24 | uint32_t{self->header[5]} << 16 |
                                  uint32_t{self->header[6]} << 8 | self->header[7]);
                asio::async_read(self->socket, asio::buffer(self->body), [self](const asio::error_code& e2, size_t) {
                    if (e2) return;
                    asio::async_write(self->socket, asio::buffer(self->reply), [self](const asio::error_code& e3, size_t) {
                        // The next frame is read only after the reply is written, so one header
                        // and body buffer serve the whole session.
                        if (!e3) self->Read();
                    });
                });
            });
        }
    };
    void Accept() {
        acceptor.async_accept([this](const asio::error_code& e, asio::ip::tcp::socket s) {
            if (e) return;
            asio::ip::tcp::no_delay nd(true);
            s.set_option(nd);
            std::make_shared<Session>(std::move(s), reply)->Read();
            // Queues the next accept, as one call takes one connection and the benchmark opens
            // two.
            Accept();
        });
    }
};

void BM_ClientRoundTrip(benchmark::State& state) {
    EchoServer echo;
    Network client;
    Last last;
    client.m_pListener = &last;
    client.Start("127.0.0.1", echo.port());
    while (!client.IsReady()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // This context is never run: the bare socket uses blocking calls only.
    asio::io_context bareContext;
    asio::ip::tcp::socket bare(bareContext);
    bare.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), echo.port()));
    // Small frames go out without waiting to be merged, as on the server's side.
    bare.set_option(asio::ip::tcp::no_delay(true));

    Message score(1001);
    for (int32_t v : {1, 2, 3, 4, 5, 6, 7, 8}) score.PushInt(v);
    const std::vector<uint8_t> frame = score.Wire();
    // Sized to the whole reply, so the blocking read returns exactly when the full frame is in.
    std::vector<uint8_t> answer(echo.reply.size());

    std::vector<double> ours, limit;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Without this the poll below would end at once on the previous iteration's reply.
        last.message.reset();
        // Send gets a fresh copy each time, and the cost of making it counts towards the client's
        // time.
        client.Send(std::make_shared<Message>(score));
        while (!last.message) client.Update(0);
        const auto t1 = Clock::now();
        asio::write(bare, asio::buffer(frame));
        asio::read(bare, asio::buffer(answer));
        const auto t2 = Clock::now();
        ours.push_back(seconds(t1 - t0));
        limit.push_back(seconds(t2 - t1));
    }
    // Takes the vector by value because it sorts it. With 20,000 samples, 0.5 picks index 10,000
    // and 0.99 index 19,800; the min keeps a `q` of 1 inside the array.
    auto at = [](std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
    };
    const double o50 = at(ours, 0.5), l50 = at(limit, 0.5), o99 = at(ours, 0.99), l99 = at(limit, 0.99);
    state.counters["ours_p50_us"] = o50 * 1e6;
    state.counters["limit_p50_us"] = l50 * 1e6;
    state.counters["ours_p99_us"] = o99 * 1e6;
    state.counters["limit_p99_us"] = l99 * 1e6;
    // A ratio of two percentiles, not a percentile of the ratios of single iterations.
    state.counters["ratio_p50"] = l50 > 0 ? o50 / l50 : 0;
    state.counters["ratio_p99"] = l99 > 0 ? o99 / l99 : 0;
}
// The fixed count leaves about 200 samples above the 99th percentile, so a few outliers don't set
// it.
BENCHMARK(BM_ClientRoundTrip)->Iterations(20000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
