// Cost of one login reply (message 101: player id, port, host, ticket, token) through the codec,
// against the plainest work that moves the same bytes.
//
//   BM_Message101  each iteration: the message built by pushes (the two texts packed), laid out for
//                  the wire, read back as received (header, body) and taken apart by pops (the two
//                  texts unpacked). Beside it, in the same iteration, the limit: the same wire bytes
//                  written with memcpy, value by value (the texts ready-packed), into one buffer,
//                  copied into a received buffer, and each value's bytes copied back out into a
//                  buffer of its own. No game code.
//
// ratio_to_limit: the median of the codec's times over the median of the limit's, both taken in
// the same iterations, so that they see the same machine at the same moment.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "online/Message.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kHost = "game-7.vantor.test";
const std::string kToken = "0f3c9a7e41d2b8650f3c9a7e41d2b865";

double median(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_Message101(benchmark::State& state) {
    // The wire bytes of each value as the codec lays them out (the texts packed), for the limit to
    // copy as they are.
    Message model(101);
    std::vector<size_t> ends = {0};
    auto mark = [&] { ends.push_back(model.GetBody().size()); };
    model.PushLong(7), mark();
    model.PushShort(5001), mark();
    model.PushString(kHost), mark();
    model.PushLong(0x0102030405060708), mark();
    model.PushString(kToken), mark();
    const std::vector<uint8_t> wire = model.Wire();
    std::vector<std::vector<uint8_t>> pieces;
    for (size_t i = 1; i < ends.size(); ++i)
        pieces.emplace_back(wire.begin() + 8 + ends[i - 1], wire.begin() + 8 + ends[i]);
    std::vector<double> codec, limit;
    const int64_t player = 7, ticket = 0x0102030405060708;
    uint8_t sink = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            Message out(101);
            out.PushLong(player);
            out.PushShort(5001);
            out.PushString(kHost);
            out.PushLong(ticket);
            out.PushString(kToken);
            const std::vector<uint8_t> sent = out.Wire();
            Message in;
            in.ReadHeader(sent.data());
            in.SetBody(std::vector<uint8_t>(sent.begin() + Message::kHeaderSize, sent.end()));
            const std::string token = in.GetString();
            const int64_t t = in.GetLong();
            const std::string host = in.GetString();
            const uint16_t port = in.GetShort();
            const int64_t p = in.GetLong();
            sink ^= static_cast<uint8_t>(token.size() + host.size() + port + t + p);
        }
        const auto t1 = Clock::now();
        {
            std::vector<uint8_t> sent(wire.size());
            std::memcpy(sent.data(), wire.data(), Message::kHeaderSize);
            size_t at = Message::kHeaderSize;
            for (const auto& piece : pieces) {
                std::memcpy(sent.data() + at, piece.data(), piece.size());
                at += piece.size();
            }
            std::vector<uint8_t> received(sent.size());
            std::memcpy(received.data(), sent.data(), sent.size());
            for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
                at -= it->size();
                std::vector<uint8_t> value(it->size());
                std::memcpy(value.data(), received.data() + at, value.size());
                sink ^= value.back();
            }
        }
        const auto t2 = Clock::now();
        codec.push_back(std::chrono::duration<double>(t1 - t0).count());
        limit.push_back(std::chrono::duration<double>(t2 - t1).count());
        benchmark::DoNotOptimize(sink);
    }
    const double c = median(codec), l = median(limit);
    state.counters["ratio_to_limit"] = l > 0 ? c / l : 0;
    state.counters["codec_ns"] = c * 1e9;
    state.counters["limit_ns"] = l * 1e9;
    state.counters["wire_bytes"] = static_cast<double>(wire.size());
}
BENCHMARK(BM_Message101);

}  // namespace

BENCHMARK_MAIN();
