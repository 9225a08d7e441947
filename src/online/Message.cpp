/*
 * Builds and reads messages made of an 8-byte header and a body used as a stack. Push calls append
 * and Get calls take from the end, so a reader must ask for values in the reverse order of
 * writing. Numbers lie in the body big-endian, but the two lengths behind a string are
 * little-endian. The id and body length are held in wire order, and each change of the body must
 * end in StoreLength to keep the header right.
 */
#include "online/Message.h"

#include <lz4.h>

#include <cstring>

namespace {

// Swapping twice restores the value, so GetId uses it as well: 0x1234 becomes 0x3412 and back.
// This gives big-endian order on a little-endian machine.
uint16_t toWire16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }

uint32_t toWire32(uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v)};
    uint32_t out;
    std::memcpy(&out, b, 4);
    return out;
}

uint32_t fromWire32(uint32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

void appendLittle32(std::vector<uint8_t>& body, uint32_t v) {
    for (int i = 0; i < 4; ++i) body.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t readLittle32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void appendBigEndian(std::vector<uint8_t>& body, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) body.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

void Message::SetId(uint16_t id) { m_Id = toWire16(id); }
uint16_t Message::GetId() const { return toWire16(m_Id); }
uint32_t Message::GetBodySize() const { return fromWire32(m_BodyLength); }
void Message::StoreLength() { m_BodyLength = toWire32(static_cast<uint32_t>(m_Body.size())); }

void Message::PushByte(uint8_t value) {
    m_Body.push_back(value);
    StoreLength();
}

void Message::PushShort(uint16_t value) {
    appendBigEndian(m_Body, value, 2);
    StoreLength();
}

void Message::PushInt(int32_t value) {
    appendBigEndian(m_Body, static_cast<uint32_t>(value), 4);
    StoreLength();
}

void Message::PushLong(int64_t value) {
    appendBigEndian(m_Body, static_cast<uint64_t>(value), 8);
    StoreLength();
}

bool Message::PushString(const std::string& text) {
    // Text over the limit is not compressed at all, which also keeps the size within the int that
    // LZ4 takes.
    bool whole = text.size() <= kMaxText;
    std::vector<uint8_t> block;
    int packed = 0;
    if (whole) {
        const int length = static_cast<int>(text.size());
        block.resize(static_cast<size_t>(LZ4_compressBound(length)));
        packed = LZ4_compress_default(text.data(), reinterpret_cast<char*>(block.data()), length,
                                      static_cast<int>(block.size()));
        whole = packed > 0 && packed <= kMaxBlock;
    }
    // A refused text still goes in as an empty one, so the reader finds a string in its place and
    // the values around it stay in step. The false result is the only sign.
    if (!whole) {
        // The empty text: a block of one zero byte.
        block.assign(1, 0);
        packed = 1;
    }
    // The lengths follow the block because GetString works from the end: block size first, then
    // text size, then the block.
    m_Body.insert(m_Body.end(), block.begin(), block.begin() + packed);
    appendLittle32(m_Body, whole ? static_cast<uint32_t>(text.size()) : 0);
    appendLittle32(m_Body, static_cast<uint32_t>(packed));
    StoreLength();
    return whole;
}

uint64_t Message::TakeBigEndian(size_t n) {
    // Too short a body gives 0 and stays untouched, which the caller cannot tell from a real 0.
    if (m_Body.size() < n) return 0;
    uint64_t v = 0;
    // The first of the n bytes is the highest: 01 02 at the end gives 258.
    for (size_t i = m_Body.size() - n; i < m_Body.size(); ++i) v = (v << 8) | m_Body[i];
    m_Body.resize(m_Body.size() - n);
    StoreLength();
    return v;
}

uint8_t Message::GetByte() { return static_cast<uint8_t>(TakeBigEndian(1)); }
uint16_t Message::GetShort() { return static_cast<uint16_t>(TakeBigEndian(2)); }
int32_t Message::GetInt() { return static_cast<int32_t>(static_cast<uint32_t>(TakeBigEndian(4))); }
int64_t Message::GetLong() { return static_cast<int64_t>(TakeBigEndian(8)); }

std::string Message::GetString() {
    const size_t size = m_Body.size();
    // Every failed check returns an empty text and leaves the body as it was, so the next Get call
    // meets the same bytes.
    if (size < 8) return {};
    const uint8_t* end = m_Body.data() + size;
    const int32_t packed = static_cast<int32_t>(readLittle32(end - 4));
    // The sign is tested before the cast to size_t, where a negative size would turn huge. The 8
    // stands for the two lengths.
    if (packed <= 0 || packed > kMaxBlock || static_cast<size_t>(packed) + 8 > size) return {};
    const uint32_t length = readLittle32(end - 8);
    if (length > kMaxText) return {};
    // One spare byte: a zero-length buffer has no address to give the decoder.
    std::vector<char> text(length + 1, 0);
    const char* block = reinterpret_cast<const char*>(end - 8 - packed);
    const int got = LZ4_decompress_safe(block, text.data(), packed, static_cast<int>(length));
    if (got < 0 || static_cast<uint32_t>(got) != length) return {};
    m_Body.resize(size - static_cast<size_t>(packed) - 8);
    StoreLength();
    // The text ends at its first zero byte, so one with a zero inside comes back shorter; the
    // spare byte guarantees an end.
    return std::string(text.data(), std::strlen(text.data()));
}

void Message::WriteHeader(uint8_t out[kHeaderSize]) const {
    std::memcpy(out, &m_Id, 2);
    std::memcpy(out + 2, &m_Spare, 2);
    std::memcpy(out + 4, &m_BodyLength, 4);
}

void Message::ReadHeader(const uint8_t in[kHeaderSize]) {
    std::memcpy(&m_Id, in, 2);
    m_Spare = 0;
    // Until SetBody runs, GetBodySize gives the size the header announced though the body is
    // empty; SetBody then replaces it with the real size.
    std::memcpy(&m_BodyLength, in + 4, 4);
    m_Body.clear();
}

std::vector<uint8_t> Message::Wire() const {
    std::vector<uint8_t> out(kHeaderSize + m_Body.size());
    WriteHeader(out.data());
    if (!m_Body.empty()) std::memcpy(out.data() + kHeaderSize, m_Body.data(), m_Body.size());
    return out;
}

void Message::SetBody(std::vector<uint8_t> body) {
    m_Body = std::move(body);
    StoreLength();
}
