/*
 * Builds the address of one statistics request. StatisticQueryUrl joins the server address, the
 * fixed keys and the values passed through PercentEncode, and then cutUrl shortens the whole to
 * its limit. cutUrl can take a '%' after queryStart as the start of an escape, because
 * PercentEncode writes a literal percent sign as "%25".
 */
#include "save/StatisticQuery.h"

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The byte an escape at url[i] stands for, or -1 when there is none.
int escapedByte(const std::string& url, size_t i) {
    if (i + 2 >= url.size() || url[i] != '%') return -1;
    int hi = hexValue(url[i + 1]), lo = hexValue(url[i + 2]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// Cuts `url` to at most `limit` characters without splitting an escape of the query, nor the
// escapes of one UTF-8 character.
void cutUrl(std::string& url, size_t limit, size_t queryStart) {
    if (url.size() <= limit) return;
    // A cut right after "%" or "%E" would leave a broken escape, so the end moves back one or two
    // characters to drop it whole.
    size_t n = limit;
    if (n >= queryStart + 1 && url[n - 1] == '%')
        n -= 1;
    else if (n >= queryStart + 2 && url[n - 2] == '%')
        n -= 2;
    url.resize(n);
    // Escapes at the end are read backwards, three characters each, counting continuation bytes
    // until the lead byte tells how many it needs. When "%E2%82%AC" was cut to "%E2%82", one
    // continuation is found where 0xE2 needs two, so all six characters go.
    size_t i = url.size();
    int continuation = 0;
    while (i >= queryStart + 3) {
        int b = escapedByte(url, i - 3);
        if (b < 0) return;  // a plain character ends a whole one
        if ((b & 0xC0) == 0x80) {
            ++continuation;
            i -= 3;
            continue;
        }
        if (b >= 0xC0) {
            int need = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
            if (continuation < need) url.resize(i - 3);
        }
        return;
    }
}

}  // namespace

std::string PercentEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // The unsigned type keeps bytes from 0x80 up positive; a negative value would index before
    // kHex.
    for (unsigned char c : text) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string StatisticQueryUrl(const std::string& address, const std::string& name, const std::string& value,
                              bool textValue, const std::string& version, int user) {
    std::string url = address;
    url += '?';
    const size_t queryStart = url.size();
    url += "statname=" + PercentEncode(name);
    url += "&statvalue=" + PercentEncode(value);
    url += "&statos=Android";
    url += "&statversion=" + PercentEncode(version);
    url += "&app=5";
    url += "&user=" + std::to_string(user);
    cutUrl(url, textValue ? 24989 : 399, queryStart);
    return url;
}
