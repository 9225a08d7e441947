// A network message: a 16-bit id and a body written and read as a stack. The header is kept in wire
// order (big-endian) so that it can be sent as it lies.
#pragma once

#include <cstdint>
#include <vector>

class Message {
public:
    Message() = default;
    explicit Message(uint16_t id) { SetId(id); }

    void SetId(uint16_t id);
    uint16_t GetId() const;
    uint32_t GetBodySize() const;
    const std::vector<uint8_t>& GetBody() const { return m_Body; }

    // Header in wire order: id, two zero bytes, body length.
    uint16_t m_Id = 0;
    uint16_t m_Spare = 0;
    uint32_t m_BodyLength = 0;
    std::vector<uint8_t> m_Body;
};
