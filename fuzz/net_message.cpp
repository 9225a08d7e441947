// A received network message: any header and body, then any sequence of takes from its end. Every
// take either yields a value and shrinks the body by exactly its size, or yields 0 / an empty text
// and leaves the body as it was; the length field always matches the body; a text that comes back
// packs and unpacks to itself.
//
// Input: [n][n take codes][8 header bytes][body]. A take code chooses, by its value modulo 5, a
// 16-, 32- or 64-bit integer, a text or a byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "online/Message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t takes = data[0] % 32;
    if (size < 1 + takes + Message::kHeaderSize) return 0;
    const uint8_t* codes = data + 1;
    const uint8_t* header = codes + takes;
    const uint8_t* body = header + Message::kHeaderSize;
    const size_t bodySize = size - (body - data);

    Message m;
    m.ReadHeader(header);
    // The connection reads no more than the header announces, and nothing above the bound.
    const uint32_t announced = m.GetBodySize();
    if (announced > Message::kMaxBody || announced > bodySize) return 0;
    m.SetBody(std::vector<uint8_t>(body, body + announced));

    for (size_t i = 0; i < takes; ++i) {
        const std::vector<uint8_t> before = m.GetBody();
        size_t taken = 0;
        bool zero = false;
        switch (codes[i] % 5) {
            case 0: zero = m.GetShort() == 0, taken = 2; break;
            case 1: zero = m.GetInt() == 0, taken = 4; break;
            case 2: zero = m.GetLong() == 0, taken = 8; break;
            case 3: {
                const std::string text = m.GetString();
                if (text.size() > Message::kMaxText) std::abort();
                if (m.GetBody().size() != before.size()) {
                    Message again(1);
                    if (!again.PushString(text) || again.GetString() != text) std::abort();
                } else if (!text.empty()) {
                    std::abort();
                }
                break;
            }
            default: zero = m.GetByte() == 0, taken = 1; break;
        }
        const size_t now = m.GetBody().size();
        if (m.GetBodySize() != now) std::abort();
        if (taken) {
            const bool took = now + taken == before.size();
            const bool kept = now == before.size();
            if (!took && !kept) std::abort();
            if (kept && (!zero || before.size() >= taken)) std::abort();
            if (took && std::vector<uint8_t>(before.begin(), before.begin() + now) != m.GetBody()) std::abort();
        }
    }
    return 0;
}
