/*
 * Packs and unpacks the game's data format: a 4-byte text size, an LZ4 block and a 4-byte seed,
 * both numbers little-endian. Everything before the seed is XORed with a mask made from the key
 * and the seed's low byte. Pack compresses and then scrambles; Unpack and Load unscramble first,
 * then check the sizes and decompress. Load prefers the packed form of a file and falls back to
 * the plain one. The texts it returns are new[] arrays that end in NUL and belong to the caller.
 */
#include "core/c_DataFile.h"

#include <lz4.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/Log.h"
#include "core/Statistics.h"
#include "platform/FileUtils.h"

namespace {

#ifdef VANTOR_SCRAMBLER_KEY
constexpr char kKey[] = VANTOR_SCRAMBLER_KEY;
#else
constexpr char kKey[] =
    "hexhor0qgptzo8yhqm0v23ke56g4w7bpr909ipuvn74v7f7nc5ldrqzyjw3q5ksydj2ngc2gjpyriyttvizui4gsgoof2jdyxd97yl"
    "0irpett8a6iwuahl2obteturw4kkey28cat1qwo3w9utovltg2w45f629jgotiuklkwbt5ya9zhw0z33j2igyoy6qakg9oe9ovwf8";
#endif
// sizeof counts the literal's closing NUL, which is not part of the key.
constexpr size_t kKeyLength = sizeof(kKey) - 1;
static_assert(kKeyLength == 203, "the scrambler key has 203 characters");
static_assert(c_DataFile::kMaxPackedSize == 8 + LZ4_COMPRESSBOUND(c_DataFile::kMaxUnpackedSize),
              "the packed bound is the block bound of the largest text");

// Built byte by byte, so it gives the same value on any byte order and needs no aligned pointer.
uint32_t readLE32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void writeLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

char* textCopy(const uint8_t* data, size_t n) {
    char* out = new char[n + 1];
    if (n) std::memcpy(out, data, n);
    out[n] = '\0';
    return out;
}

}  // namespace

const char* c_DataFile::Key() { return kKey; }

// The mask does not depend on the data, so a second call with the same seed and length restores
// the bytes.
void c_DataFile::Scramble(uint8_t* data, size_t length, int32_t seed) {
    // Only the low byte of the seed counts: 256 acts like 0 and leaves the data as it is. A single
    // byte would not change either, since its mask is 0.
    const auto s = static_cast<uint8_t>(seed);
    if (s == 0 || length < 2) return;
    // The mask of byte i depends on i mod 203 (the key) and i mod 256 (the product), so it repeats
    // every 203 * 256 bytes: build one period (or the part the data needs) and XOR it across, a loop
    // the compiler vectorises. The mask of byte 0 is 0.
    constexpr size_t kPeriod = kKeyLength * 256;
    const size_t tableSize = length < kPeriod ? length : kPeriod;
    std::vector<uint8_t> mask(tableSize);
    size_t k = 0;
    for (size_t i = 0; i < tableSize; ++i) {
        // The product is cut to its low byte. With a key byte of 100, i = 3 and s = 2 it is 600,
        // so the mask is 88.
        mask[i] = static_cast<uint8_t>(static_cast<uint8_t>(kKey[k]) * static_cast<uint8_t>(i) * s);
        if (++k == kKeyLength) k = 0;
    }
    // The last piece may be short: 60000 bytes take one full period of 51968 and then 8032.
    for (size_t start = 0; start < length; start += tableSize) {
        const size_t n = length - start < tableSize ? length - start : tableSize;
        uint8_t* p = data + start;
        const uint8_t* m = mask.data();
        for (size_t i = 0; i < n; ++i) p[i] ^= m[i];
    }
}

void c_DataFile::Unscramble(uint8_t* data, size_t length) {
    if (length < 5) return;
    // The seed's four bytes lie outside the scrambled range, so its low byte, stored first, can be
    // read before anything is unscrambled.
    Scramble(data, length - 4, static_cast<int32_t>(data[length - 4]));
}

std::vector<uint8_t> c_DataFile::Pack(const void* data, size_t length, int32_t seed) {
    if (length > kMaxUnpackedSize) return {};
    const int bound = LZ4_compressBound(static_cast<int>(length));
    // The buffer has LZ4's worst-case size, so even a text that does not compress fits; the resize
    // below trims it.
    std::vector<uint8_t> out(4 + static_cast<size_t>(bound) + 4);
    int packed = LZ4_compress_default(static_cast<const char*>(data), reinterpret_cast<char*>(out.data() + 4),
                                      static_cast<int>(length), bound);
    // 0 is LZ4's failure value. For an empty text it is let through and gives a blob of 8 bytes,
    // which unpackText accepts.
    if (packed <= 0 && length > 0) return {};
    out.resize(4 + static_cast<size_t>(packed) + 4);
    writeLE32(out.data(), static_cast<uint32_t>(length));
    writeLE32(out.data() + out.size() - 4, static_cast<uint32_t>(seed));
    // Scrambling comes last because it must cover the finished size field and block. The seed
    // stays readable, as Unscramble needs it.
    Scramble(out.data(), out.size() - 4, seed);
    return out;
}

namespace {

// Checks and unpacks a packed blob whose bytes are already unscrambled, into a new NUL-terminated
// array; null, with the reason, when it is damaged.
char* unpackText(const uint8_t* blob, size_t length, size_t maxSize, size_t* textLength, std::string* why) {
    auto fail = [&](const char* reason) -> char* {
        if (why) *why = reason;
        return nullptr;
    };
    if (length < 8) return fail("shorter than 8 bytes");
    const size_t cap = std::min(maxSize, c_DataFile::kMaxUnpackedSize);
    // The block's length is checked as size_t here, before the decompressor gets it as an int.
    if (length - 8 > static_cast<size_t>(LZ4_compressBound(static_cast<int>(cap))))
        return fail("larger than any packed text may be");
    const auto raw = static_cast<int32_t>(readLE32(blob));
    // A size field with its top bit set turns negative in the cast. Both cases are refused before
    // the array is allocated.
    if (raw < 0 || static_cast<size_t>(raw) > maxSize) return fail("its size field is out of range");
    // An empty text may be packed as no block at all, which the decompressor refuses to read.
    if (raw == 0 && length == 8) {
        if (textLength) *textLength = 0;
        return textCopy(nullptr, 0);
    }
    char* out = new char[static_cast<size_t>(raw) + 1];
    const int got = LZ4_decompress_safe(reinterpret_cast<const char*>(blob + 4), out, static_cast<int>(length - 8), raw);
    // The decompressor writes at most raw bytes and returns a negative number for a malformed
    // block, so this one comparison catches damage as well as a text shorter than stated.
    if (got != raw) {
        delete[] out;
        return fail("its block does not decompress to the stated size");
    }
    out[raw] = '\0';
    if (textLength) *textLength = static_cast<size_t>(raw);
    return out;
}

}  // namespace

bool c_DataFile::Unpack(const uint8_t* blob, size_t length, std::vector<uint8_t>& out, std::string* why,
                        size_t maxSize) {
    out.clear();
    if (length < 8) {
        if (why) *why = "shorter than 8 bytes";
        return false;
    }
    // Unscrambling works in place, so it runs on a copy and the caller's blob stays unchanged.
    std::vector<uint8_t> copy(blob, blob + length);
    Unscramble(copy.data(), copy.size());
    size_t n = 0;
    std::unique_ptr<char[]> text(unpackText(copy.data(), copy.size(), maxSize, &n, why));
    if (!text) return false;
    out.assign(text.get(), text.get() + n);
    return true;
}

char* c_DataFile::Load(const char* path) { return Load(path, nullptr); }

char* c_DataFile::Load(const char* path, size_t* length) {
    // Set first, so that each path that ends in an empty text also reports a length of 0.
    if (length) *length = 0;
    if (!path) return textCopy(nullptr, 0);
    auto& files = vx::FileUtils::instance();
    // The packed form has a "c" added to the full name: "items.txt" is looked for as "items.txtc".
    const std::string packedName = std::string(path) + "c";
    // Each form is read in one read into a buffer of its size: the packed bytes into a buffer that
    // is unscrambled in place and decompressed straight into the result, the plain text into the
    // result itself.
    std::unique_ptr<uint8_t[]> packed;
    size_t packedSize = 0;
    std::string why;
    const auto packedRead = files.readFile(
        packedName, kMaxPackedSize,
        [&](size_t n) {
            packedSize = n;
            packed.reset(new uint8_t[n ? n : 1]);
            return packed.get();
        },
        &why);
    // A packed file that is read but has no bytes is passed over without a report; a damaged one
    // is reported. Both go on to the plain file.
    if (packedRead == vx::FileUtils::ReadOutcome::Read && packedSize > 0) {
        why = "shorter than 8 bytes";
        if (packedSize >= 8) {
            Unscramble(packed.get(), packedSize);
            if (char* text = unpackText(packed.get(), packedSize, kMaxUnpackedSize, length, &why)) return text;
        }
        SendStatistic("BadPackedFile", packedName + ": " + why);
    } else if (packedRead == vx::FileUtils::ReadOutcome::Refused) {
        vx::logAt(vx::LogLevel::Warning, "refused %s: %s", packedName.c_str(), why.c_str());
        SendStatistic("BadPackedFile", packedName + ": " + why);
    }
    // Frees the packed bytes before the plain text is read, so the two buffers are not held
    // together.
    packed.reset();

    char* text = nullptr;
    size_t n = 0;
    const auto plainRead = files.readFile(
        path, kMaxUnpackedSize,
        [&](size_t size) {
            n = size;
            // The extra byte is for the closing NUL; the reader is told only of size bytes.
            text = new char[size + 1];
            return reinterpret_cast<uint8_t*>(text);
        },
        &why);
    if (plainRead != vx::FileUtils::ReadOutcome::Read) {
        // The read can fail after the callback has allocated the buffer; if it never ran, text is
        // null and delete[] does nothing. The caller gets an empty text, which looks the same as
        // an empty file.
        delete[] text;
        if (plainRead == vx::FileUtils::ReadOutcome::Refused)
            vx::logAt(vx::LogLevel::Warning, "refused %s: %s", path, why.c_str());
        return textCopy(nullptr, 0);
    }
    text[n] = '\0';
    if (length) *length = n;
    return text;
}
