#include "online/Message.h"

namespace {
uint16_t swap16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }
}  // namespace

void Message::SetId(uint16_t id) { m_Id = swap16(id); }
uint16_t Message::GetId() const { return swap16(m_Id); }
uint32_t Message::GetBodySize() const { return static_cast<uint32_t>(m_Body.size()); }
