/*
 * Walks the chunks of a WAVE file or the pages of an Ogg file in memory and derives channels, rate
 * and length from their fields alone. readAudioHeader picks a reader by the first four bytes; both
 * readers test the signature again because they can be called directly. Multi-byte fields go
 * through the little-endian helpers, and a length taken from the file is compared with the bytes
 * left before the walk moves past it. On failure `out` may already be partly filled, so its
 * contents count only when the result is true.
 */
#include "audio/AudioHeader.h"

#include <cstring>

namespace vx {

namespace {

// Assembled byte by byte, so neither alignment nor the byte order of the host matters: 0x44 0xAC
// gives 0xAC44, which is 44100.
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) {
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t le64(const uint8_t* p) { return le32(p) | (static_cast<uint64_t>(le32(p + 4)) << 32); }

bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// The id comes from the file and ends up in an error message, so bytes outside printable ASCII
// become '?'.
std::string chunkName(const uint8_t* p) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += (p[i] >= 0x20 && p[i] < 0x7f) ? static_cast<char>(p[i]) : '?';
    return s;
}

constexpr uint16_t kWavePcm = 1;
constexpr uint16_t kWaveFloat = 3;
constexpr uint16_t kWaveExtensible = 0xFFFE;

}  // namespace

bool readWavHeader(const uint8_t* data, size_t size, AudioHeader& out, std::string* error) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return fail(error, "not a RIFF/WAVE file");
    // The RIFF size does not count the 8 bytes of id and size before it. The sum is 64-bit because
    // a size near 0xFFFFFFFF would wrap in 32 bits.
    uint64_t riffEnd = 8ull + le32(data + 4);
    if (riffEnd > size)
        return fail(error, "truncated: the RIFF header announces " + std::to_string(riffEnd) +
                               " bytes, the file has " + std::to_string(size));
    // The loop below starts at offset 12 and computes `end - pos` unsigned, so a smaller end would
    // wrap to a huge remainder.
    if (riffEnd < 12)
        return fail(error, "RIFF size " + std::to_string(riffEnd - 8) + " leaves no room for chunks");
    size_t end = static_cast<size_t>(riffEnd);

    const uint8_t* fmt = nullptr;
    uint32_t fmtSize = 0;
    bool haveData = false, haveFact = false;
    uint32_t dataSize = 0, factFrames = 0;
    size_t pos = 12;
    // `pos` never passes `end`, so the subtraction cannot wrap. Fewer than 8 leftover bytes cannot
    // hold a chunk header and end the walk without an error.
    while (end - pos >= 8) {
        uint32_t csize = le32(data + pos + 4);
        // Compared by subtraction, since `pos + 8 + csize` could wrap where size_t has 32 bits.
        if (csize > end - pos - 8)
            return fail(error, "chunk '" + chunkName(data + pos) + "' at offset " + std::to_string(pos) +
                                   " claims " + std::to_string(csize) + " bytes, " +
                                   std::to_string(end - pos - 8) + " remain");
        const uint8_t* body = data + pos + 8;
        // The first chunk of each kind counts; a repeated one matches no branch and is stepped
        // over like an unknown chunk.
        if (std::memcmp(data + pos, "fmt ", 4) == 0 && !fmt) {
            if (csize < 16)
                return fail(error, "fmt chunk at offset " + std::to_string(pos) + " is " +
                                       std::to_string(csize) + " bytes, at least 16 needed");
            fmt = body;
            fmtSize = csize;
        } else if (std::memcmp(data + pos, "data", 4) == 0 && !haveData) {
            haveData = true;
            dataSize = csize;
        } else if (std::memcmp(data + pos, "fact", 4) == 0 && csize >= 4 && !haveFact) {
            haveFact = true;
            factFrames = le32(body);
        }
        // Chunks are padded to an even length; the pad of the last one may be missing.
        size_t step = 8 + static_cast<size_t>(csize) + (csize & 1);
        // Header and body are already known to fit, so only a missing pad byte leads here: a
        // 5-byte body with 13 bytes left needs a step of 14.
        if (step > end - pos) break;
        pos += step;
    }
    if (!fmt) return fail(error, "no fmt chunk");
    if (!haveData) return fail(error, "no data chunk");

    uint16_t tag = le16(fmt);
    // In the extensible layout the actual format tag is the first two bytes of the sub-format
    // field at offset 24, hence the 26 bytes needed.
    if (tag == kWaveExtensible && fmtSize >= 26) tag = le16(fmt + 24);
    out.format = "wav";
    out.channels = le16(fmt + 2);
    uint32_t rate = le32(fmt + 4);
    uint32_t byteRate = le32(fmt + 8);
    uint16_t blockAlign = le16(fmt + 12);
    if (out.channels == 0) return fail(error, "fmt chunk: zero channels");
    if (rate == 0 || rate > 1000000) return fail(error, "fmt chunk: bad sample rate " + std::to_string(rate));
    out.sampleRate = static_cast<int>(rate);

    if (tag == kWavePcm || tag == kWaveFloat) {
        if (blockAlign == 0) return fail(error, "fmt chunk: zero block size");
        // The block size covers one sample of every channel: 176400 bytes in blocks of 4 are 44100
        // frames, or 1.0 second at 44100 Hz. An incomplete last block is dropped by the integer
        // division.
        out.frames = dataSize / blockAlign;
        out.seconds = static_cast<double>(out.frames) / rate;
    } else if (haveFact) {
        // Compressed data: the fact chunk holds the length in frames.
        out.frames = factFrames;
        out.seconds = static_cast<double>(out.frames) / rate;
    } else {
        if (byteRate == 0) return fail(error, "fmt chunk: zero byte rate for format " + std::to_string(tag));
        // Without a frame count the length is an estimate from the average byte rate: 32000 bytes
        // at 16000 per second give 2.0 seconds, and at 22050 Hz 44100 frames.
        out.seconds = static_cast<double>(dataSize) / byteRate;
        out.frames = static_cast<uint64_t>(out.seconds * rate);
    }
    return true;
}

bool readOggHeader(const uint8_t* data, size_t size, AudioHeader& out, std::string* error) {
    if (size < 4 || std::memcmp(data, "OggS", 4) != 0) return fail(error, "not an Ogg file");

    bool found = false;
    uint32_t serial = 0;
    uint64_t lastGranule = 0;
    size_t pos = 0;
    while (pos < size) {
        std::string at = " at offset " + std::to_string(pos);
        // The fixed part of a page header is 27 bytes, the last of which is the segment count.
        if (size - pos < 27) return fail(error, "truncated page header" + at);
        const uint8_t* page = data + pos;
        if (std::memcmp(page, "OggS", 4) != 0) return fail(error, "no Ogg page" + at);
        if (page[4] != 0) return fail(error, "unknown page version " + std::to_string(page[4]) + at);
        uint8_t flags = page[5];
        uint64_t granule = le64(page + 6);
        uint32_t pageSerial = le32(page + 14);
        size_t segments = page[26];
        if (size - pos - 27 < segments) return fail(error, "truncated segment table" + at);
        const uint8_t* lacing = page + 27;
        size_t bodySize = 0;
        for (size_t i = 0; i < segments; ++i) bodySize += lacing[i];
        size_t headerSize = 27 + segments;
        if (size - pos - headerSize < bodySize) return fail(error, "truncated page body" + at);
        const uint8_t* body = page + headerSize;

        // Flag 0x02 marks the first page of a logical stream. Pages of other streams are passed
        // over, and once a Vorbis stream is found its serial number selects the pages that count.
        if ((flags & 0x02) && !found) {
            // The first packet of a stream's first page tells what the stream holds.
            size_t firstPacket = 0;
            for (size_t i = 0; i < segments; ++i) {
                // A packet goes on while its lacing values are 255, so 255 then 10 means 265
                // bytes. The sum never exceeds the body size, which keeps the reads below inside
                // the page.
                firstPacket += lacing[i];
                if (lacing[i] < 255) break;
            }
            if (firstPacket >= 7 && body[0] == 1 && std::memcmp(body + 1, "vorbis", 6) == 0) {
                if (firstPacket < 30) return fail(error, "short Vorbis identification header" + at);
                uint32_t version = le32(body + 7);
                int channels = body[11];
                uint32_t rate = le32(body + 12);
                if (version != 0)
                    return fail(error, "unknown Vorbis version " + std::to_string(version) + at);
                if (channels == 0) return fail(error, "Vorbis identification header: zero channels" + at);
                if (rate == 0 || rate > 1000000)
                    return fail(error,
                                "Vorbis identification header: bad sample rate " + std::to_string(rate) + at);
                if ((body[29] & 1) == 0)
                    return fail(error, "Vorbis identification header: framing bit not set" + at);
                found = true;
                serial = pageSerial;
                out.channels = channels;
                out.sampleRate = static_cast<int>(rate);
            }
        } else if (found && pageSerial == serial && granule != ~0ull) {
            // ~0 marks a page on which no packet ends.
            if (granule >> 63) return fail(error, "negative granule position" + at);
            // Overwritten by each matching page, so the last one decides. For Vorbis it counts
            // samples per channel: 96000 at 48000 Hz is 2.0 seconds. A stream with no later page
            // keeps 0.
            lastGranule = granule;
        }
        pos += headerSize + bodySize;
    }
    if (!found) return fail(error, "no Vorbis stream in the Ogg file");
    out.format = "ogg";
    out.frames = lastGranule;
    out.seconds = static_cast<double>(lastGranule) / out.sampleRate;
    return true;
}

bool readAudioHeader(const uint8_t* data, size_t size, AudioHeader& out, std::string* error) {
    if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0) return readWavHeader(data, size, out, error);
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) return readOggHeader(data, size, out, error);
    if (size == 0) return fail(error, "empty file");
    return fail(error, "unknown sound format (neither RIFF/WAVE nor Ogg)");
}

}  // namespace vx
