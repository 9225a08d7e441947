#include "core/c_DataFile.h"

#include <lz4.h>

#include <cstring>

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
constexpr size_t kKeyLength = sizeof(kKey) - 1;
static_assert(kKeyLength == 203, "the scrambler key has 203 characters");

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

void c_DataFile::Scramble(uint8_t* data, size_t length, int32_t seed) {
    const auto s = static_cast<uint8_t>(seed);
    if (s == 0) return;
    for (size_t i = 1; i < length; ++i) {
        auto k = static_cast<uint8_t>(kKey[i % kKeyLength]);
        data[i] ^= static_cast<uint8_t>(k * static_cast<uint8_t>(i) * s);
    }
}

void c_DataFile::Unscramble(uint8_t* data, size_t length) {
    if (length < 5) return;
    Scramble(data, length - 4, static_cast<int32_t>(data[length - 4]));
}

std::vector<uint8_t> c_DataFile::Pack(const void* data, size_t length, int32_t seed) {
    if (length > kMaxUnpackedSize) return {};
    const int bound = LZ4_compressBound(static_cast<int>(length));
    std::vector<uint8_t> out(4 + static_cast<size_t>(bound) + 4);
    int packed = LZ4_compress_default(static_cast<const char*>(data), reinterpret_cast<char*>(out.data() + 4),
                                      static_cast<int>(length), bound);
    if (packed <= 0 && length > 0) return {};
    out.resize(4 + static_cast<size_t>(packed) + 4);
    writeLE32(out.data(), static_cast<uint32_t>(length));
    writeLE32(out.data() + out.size() - 4, static_cast<uint32_t>(seed));
    Scramble(out.data(), out.size() - 4, seed);
    return out;
}

bool c_DataFile::Unpack(const uint8_t* blob, size_t length, std::vector<uint8_t>& out, std::string* why,
                        size_t maxSize) {
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        out.clear();
        return false;
    };
    if (length < 8) return fail("shorter than 8 bytes");
    if (length - 8 > static_cast<size_t>(LZ4_compressBound(static_cast<int>(std::min(maxSize, kMaxUnpackedSize))) + 0))
        return fail("larger than any packed text may be");
    std::vector<uint8_t> copy(blob, blob + length);
    Unscramble(copy.data(), copy.size());
    const auto raw = static_cast<int32_t>(readLE32(copy.data()));
    if (raw < 0 || static_cast<size_t>(raw) > maxSize) return fail("its size field is out of range");
    out.resize(static_cast<size_t>(raw));
    const int got = LZ4_decompress_safe(reinterpret_cast<const char*>(copy.data() + 4),
                                        reinterpret_cast<char*>(out.data()), static_cast<int>(length - 8), raw);
    if (got != raw) return fail("its block does not decompress to the stated size");
    return true;
}

char* c_DataFile::Load(const char* path) {
    if (!path) return textCopy(nullptr, 0);
    auto& files = vx::FileUtils::instance();
    const std::string packedName = std::string(path) + "c";
    std::vector<uint8_t> packed = files.getDataFromFile(packedName);
    if (!packed.empty()) {
        std::vector<uint8_t> text;
        std::string why;
        if (Unpack(packed.data(), packed.size(), text, &why)) return textCopy(text.data(), text.size());
        SendStatistic("BadPackedFile", packedName + ": " + why);
    }
    std::vector<uint8_t> plain = files.getDataFromFile(path);
    return textCopy(plain.data(), plain.size());
}
