// Small sound files built in memory: PCM WAV, and a silent Ogg Vorbis stream that a decoder accepts
// (one two-entry codebook, a floor that marks every channel unused, short blocks only).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
inline void put64(Bytes& b, uint64_t v) {
    put32(b, static_cast<uint32_t>(v));
    put32(b, static_cast<uint32_t>(v >> 32));
}
inline void putText(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

inline Bytes chunk(const std::string& id, const Bytes& body) {
    Bytes c;
    putText(c, id);
    put32(c, static_cast<uint32_t>(body.size()));
    c.insert(c.end(), body.begin(), body.end());
    if (body.size() & 1) c.push_back(0);
    return c;
}

inline Bytes fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    Bytes f;
    uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    put16(f, tag);
    put16(f, channels);
    put32(f, rate);
    put32(f, rate * align);
    put16(f, align);
    put16(f, bits);
    return f;
}

inline Bytes riff(const std::vector<Bytes>& chunks) {
    Bytes body;
    putText(body, "WAVE");
    for (auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes out;
    putText(out, "RIFF");
    put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A PCM WAV of `frames` silent frames.
inline Bytes wav(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t frames) {
    return riff({chunk("fmt ", fmtBody(1, channels, rate, bits)),
                 chunk("data", Bytes(frames * channels * bits / 8))});
}

// --- Ogg ---

inline uint32_t oggCrc(const Bytes& page) {
    uint32_t crc = 0;
    for (uint8_t byte : page) {
        crc ^= static_cast<uint32_t>(byte) << 24;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// One page holding whole packets. flags: 2 first page, 4 last page.
inline Bytes oggPage(uint8_t flags, uint64_t granule, uint32_t serial, uint32_t seq,
                     const std::vector<Bytes>& packets) {
    Bytes lacing, body;
    for (auto& p : packets) {
        size_t n = p.size();
        while (n >= 255) {
            lacing.push_back(255);
            n -= 255;
        }
        lacing.push_back(static_cast<uint8_t>(n));
        body.insert(body.end(), p.begin(), p.end());
    }
    Bytes page;
    putText(page, "OggS");
    page.push_back(0);
    page.push_back(flags);
    put64(page, granule);
    put32(page, serial);
    put32(page, seq);
    put32(page, 0);  // crc, filled below
    page.push_back(static_cast<uint8_t>(lacing.size()));
    page.insert(page.end(), lacing.begin(), lacing.end());
    page.insert(page.end(), body.begin(), body.end());
    uint32_t crc = oggCrc(page);
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
    return page;
}

class BitWriter {
public:
    void put(uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i) {
            if (m_bit == 0) m_bytes.push_back(0);
            if ((value >> i) & 1) m_bytes.back() |= static_cast<uint8_t>(1 << m_bit);
            m_bit = (m_bit + 1) & 7;
        }
    }
    Bytes bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
    int m_bit = 0;
};

inline Bytes vorbisIdent(uint8_t channels, uint32_t rate) {
    Bytes p{1};
    putText(p, "vorbis");
    put32(p, 0);  // version
    p.push_back(channels);
    put32(p, rate);
    put32(p, 0);
    put32(p, 0);
    put32(p, 0);
    p.push_back(0xB8);  // block sizes 256 and 2048
    p.push_back(1);     // framing
    return p;
}

inline Bytes vorbisComment() {
    Bytes p{3};
    putText(p, "vorbis");
    put32(p, 6);
    putText(p, "vantor");
    put32(p, 0);
    p.push_back(1);
    return p;
}

inline Bytes vorbisSetup() {
    BitWriter w;
    w.put(5, 8);
    for (char c : std::string("vorbis")) w.put(static_cast<uint8_t>(c), 8);
    w.put(0, 8);  // one codebook
    w.put(0x564342, 24);
    w.put(1, 16);  // dimensions
    w.put(2, 24);  // entries
    w.put(0, 1);   // not ordered
    w.put(0, 1);   // not sparse
    w.put(0, 5);   // two codewords of length 1
    w.put(0, 5);
    w.put(0, 4);  // no lookup table
    w.put(0, 6);  // one time-domain slot
    w.put(0, 16);
    w.put(0, 6);  // one floor, type 1, no partitions
    w.put(1, 16);
    w.put(0, 5);
    w.put(0, 2);  // multiplier 1
    w.put(8, 4);  // range bits
    w.put(0, 6);  // one residue, type 0, empty range
    w.put(0, 16);
    w.put(0, 24);
    w.put(0, 24);
    w.put(15, 24);
    w.put(0, 6);
    w.put(0, 8);
    w.put(0, 3);
    w.put(0, 1);
    w.put(0, 6);  // one mapping, type 0
    w.put(0, 16);
    w.put(0, 1);  // one submap
    w.put(0, 1);  // no coupling
    w.put(0, 2);
    w.put(0, 8);
    w.put(0, 8);  // floor 0
    w.put(0, 8);  // residue 0
    w.put(0, 6);  // one mode: short blocks, mapping 0
    w.put(0, 1);
    w.put(0, 16);
    w.put(0, 16);
    w.put(0, 8);
    w.put(1, 1);  // framing
    return w.bytes();
}

// A silent stream of `samples` samples per channel, split over audio pages of at most
// `packetsPerPage` packets (each short-block packet adds 128 samples after the first).
inline Bytes ogg(uint32_t rate, uint8_t channels, uint64_t samples, size_t packetsPerPage = 200) {
    const uint32_t serial = 0x5eed;
    Bytes out = oggPage(2, 0, serial, 0, {vorbisIdent(channels, rate)});
    Bytes headers = oggPage(0, 0, serial, 1, {vorbisComment(), vorbisSetup()});
    out.insert(out.end(), headers.begin(), headers.end());
    uint64_t packets = (samples + 127) / 128 + 1;
    uint32_t seq = 2;
    uint64_t done = 0;
    while (done < packets) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(packetsPerPage, packets - done));
        done += n;
        bool last = done == packets;
        uint64_t granule = last ? samples : (done - 1) * 128;
        Bytes page = oggPage(last ? 4 : 0, granule, serial, seq++, std::vector<Bytes>(n, Bytes{0}));
        out.insert(out.end(), page.begin(), page.end());
    }
    return out;
}

}  // namespace fixtures
