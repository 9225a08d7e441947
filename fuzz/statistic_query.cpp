// The statistics request address from any name, value and version: it is the full address cut to
// its limit and no shorter than it must be, a cut never splits an escape, and where the texts are whole UTF-8 characters the cut
// leaves whole characters too.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "save/StatisticQuery.h"
#include "text/Utf8.h"

namespace {

bool wholeUtf8(const std::string& s) { return vx::encodeUtf8(vx::decodeUtf8(s)) == s; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes an encoded text stands for; false when it holds anything but unreserved characters and
// whole escapes.
bool decode(const std::string& encoded, std::string& out) {
    out.clear();
    for (size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '%') {
            if (i + 2 >= encoded.size()) return false;
            const int hi = hexValue(encoded[i + 1]), lo = hexValue(encoded[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                   c == '_' || c == '.' || c == '~' || c == '=' || c == '&') {
            out += c;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const bool textValue = in.ConsumeBool();
    const int user = in.ConsumeIntegral<int>();
    const std::string address = in.ConsumeRandomLengthString(80);
    const std::string name = in.ConsumeRandomLengthString(600);
    const std::string version = in.ConsumeRandomLengthString(40);
    std::string value = in.ConsumeRemainingBytesAsString();
    // A text value is short unless it is made long: then it reaches the longer limit.
    if (textValue && !value.empty() && static_cast<unsigned char>(value[0]) % 8 == 0)
        value = std::string(24900, 'a').append(value);

    for (const std::string& t : {name, value, version}) {
        std::string back;
        if (!decode(PercentEncode(t), back) || back != t) __builtin_trap();
    }

    const std::string url = StatisticQueryUrl(address, name, value, textValue, version, user);
    const std::string full = address + "?statname=" + PercentEncode(name) + "&statvalue=" + PercentEncode(value) +
                             "&statos=Android&statversion=" + PercentEncode(version) +
                             "&app=5&user=" + std::to_string(user);
    const size_t limit = textValue ? 24989 : 399;
    if (url.size() > limit || full.compare(0, url.size(), url) != 0) __builtin_trap();
    // A cut takes off no more than a split escape and the escapes of one split character.
    if (url.size() < full.size() && (full.size() <= limit || url.size() + 11 < limit)) __builtin_trap();
    const size_t queryStart = address.size() + 1;
    if (url.size() <= queryStart) return 0;
    std::string query;
    if (!decode(url.substr(queryStart), query)) __builtin_trap();
    if (wholeUtf8(name) && wholeUtf8(value) && wholeUtf8(version) && !wholeUtf8(query)) __builtin_trap();
    return 0;
}
