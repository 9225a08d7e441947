/*
 * Packs the save text and the world-state block into one payload for c_DataFile to compress and
 * scramble, and takes such a blob apart again. Unpack checks the sizes in order, each check making
 * the next subtraction or read possible, and writes its outputs only after the last one.
 */
#include "save/c_CloudPayload.h"

#include <cstring>
#include <memory>

#include "core/Statistics.h"
#include "core/c_DataFile.h"

namespace {

constexpr size_t kBlock = sizeof(BigData);

uint32_t readLE32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void writeLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

std::vector<uint8_t> c_CloudPayload::Pack(const char* xml, size_t n, const BigData& block, int32_t seed) {
    // A text over the limit is refused here because Unpack would reject the blob.
    if ((!xml && n) || n > kMaxXml) return {};
    std::vector<uint8_t> payload(4 + n + kBlock);
    writeLE32(payload.data(), static_cast<uint32_t>(n));
    if (n) std::memcpy(payload.data() + 4, xml, n);
    std::memcpy(payload.data() + 4 + n, &block, kBlock);
    return c_DataFile::Pack(payload.data(), payload.size(), seed);
}

bool c_CloudPayload::Unpack(const uint8_t* blob, size_t size, std::string& xml, BigData& block, std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (!blob) return fail("no blob");
    std::vector<uint8_t> payload;
    std::string reason;
    // The last argument caps the unpacked size at the largest payload Pack can build: 4 +
    // 1,048,576 + 461,952 = 1,510,532 bytes.
    if (!c_DataFile::Unpack(blob, size, payload, &reason, 4 + kMaxXml + kBlock)) return fail(reason);
    if (payload.size() < 4) return fail("its payload has no length of the save text");
    const uint32_t n = readLE32(payload.data());
    if (n > kMaxXml || n > payload.size() - 4) return fail("its save text length is out of range");
    // Cannot wrap, since n was just held to size - 4. A payload of 462,056 bytes with n = 100
    // leaves exactly 461,952; bytes beyond the block are ignored.
    const size_t after = payload.size() - 4 - n;
    if (after < kBlock) {
        SendStatistic("Wrong Cloud save bigdata size", std::to_string(after));
        return fail("its world block has " + std::to_string(after) + " bytes");
    }
    xml.assign(reinterpret_cast<const char*>(payload.data() + 4), n);
    std::memcpy(&block, payload.data() + 4 + n, kBlock);
    return true;
}

bool c_CloudPayload::Unpack(const uint8_t* blob, size_t size, char*& xml, BigData*& block, std::string* why) {
    xml = nullptr;
    block = nullptr;
    std::string text;
    // The unique_ptr frees the block if unpacking fails or the text allocation throws; it is
    // released to the caller last.
    auto data = std::make_unique<BigData>();
    if (!Unpack(blob, size, text, *data, why)) return false;
    xml = new char[text.size() + 1];
    std::memcpy(xml, text.data(), text.size());
    xml[text.size()] = '\0';
    block = data.release();
    return true;
}
