// A network message: a 16-bit id and a body used as a stack (the writer appends, the reader takes
// from the end). On the wire it is an 8-byte header (id, two zero bytes, body length; big-endian)
// followed by the body. Integers travel big-endian; a text travels as one LZ4 block followed by its
// unpacked and packed lengths as little-endian words. The header is kept in wire order so that it
// can be sent as it lies.
//
// Nothing here trusts a received body: a value the body does not hold reads as 0 (an integer) or
// empty (a text), and the body is then left as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class connection;

class Message {
public:
    static constexpr size_t kHeaderSize = 8;
    // A received body longer than this ends the connection: three texts at their largest packed
    // size are under 100 KB, and nothing the servers send comes near.
    static constexpr uint32_t kMaxBody = 128 * 1024;
    // A text's packed block, as every reader of the protocol bounds it.
    static constexpr int32_t kMaxBlock = 32000;
    // A text's unpacked length: far above any host, token or account id.
    static constexpr uint32_t kMaxText = 64 * 1024;

    Message() = default;
    explicit Message(uint16_t id) { SetId(id); }

    void SetId(uint16_t id);
    uint16_t GetId() const;
    // The length field (always the body's size).
    uint32_t GetBodySize() const;
    const std::vector<uint8_t>& GetBody() const { return m_Body; }

    void PushByte(uint8_t value);
    void PushShort(uint16_t value);
    void PushInt(int32_t value);
    void PushLong(int64_t value);
    // False, with an empty text pushed in its place, for a text no reader would take (longer than
    // kMaxText, or packing beyond kMaxBlock): the values below it stay where the reader expects them.
    bool PushString(const std::string& text);

    // Each takes a value from the end of the body; 0 with the body unchanged when it is too short.
    uint8_t GetByte();
    uint16_t GetShort();
    int32_t GetInt();
    int64_t GetLong();
    // The text at the end of the body, up to its first NUL byte; empty, with the body unchanged, when
    // the end of the body is not a whole text that unpacks to exactly its stated length.
    std::string GetString();

    // The 8 header bytes as they go on the wire.
    void WriteHeader(uint8_t out[kHeaderSize]) const;
    // Takes the id and length of a received header; the body is emptied, to be filled by the reader.
    void ReadHeader(const uint8_t in[kHeaderSize]);
    // The whole message as it goes on the wire.
    std::vector<uint8_t> Wire() const;
    // Sets the body (and the length field) as received.
    void SetBody(std::vector<uint8_t> body);

    // Header in wire order: id, two zero bytes, body length.
    uint16_t m_Id = 0;
    uint16_t m_Spare = 0;
    uint32_t m_BodyLength = 0;
    std::vector<uint8_t> m_Body;

private:
    void StoreLength();
    // The last n bytes as a big-endian number, removed; 0 and nothing removed when fewer remain.
    uint64_t TakeBigEndian(size_t n);
};

// A received message with the connection it came on; the connection lives while the message waits.
class owned_message : public std::enable_shared_from_this<owned_message> {
public:
    std::shared_ptr<connection> Remote;
    Message Msg;
};
