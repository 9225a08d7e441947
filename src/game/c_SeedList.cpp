#include "game/c_SeedList.h"

#include <cmath>

#include "save/c_UserData.h"

namespace {

s_SeedState* slotOf(int id) {
    if (!g_UserData || id < 0 || id >= BigData::kSeedSlots) return nullptr;
    return &g_UserData->m_BigData.m_SeedSlots[id];
}

}  // namespace

c_SeedList::c_SeedList(int slot) : m_Id(slot) {}

void c_SeedList::Init() {
    m_ObjectId = 0;
    m_Total = 0;
    m_NbSteps = 0;
    const s_SeedState* saved = slotOf(m_Id);
    if (!saved || saved->m_Remaining > kMaxTimer) {
        m_Remaining = 0;
        m_Empty = true;
        return;
    }
    m_Empty = false;
    m_ObjectId = saved->m_Plant;
    m_Total = static_cast<int8_t>(saved->m_Total);
    m_NbSteps = static_cast<int8_t>(saved->m_NbSteps);
    m_Remaining = saved->m_Remaining;
}

void c_SeedList::update(float dt) {
    if (m_Remaining > 0) {
        m_Remaining -= dt;
        if (m_Remaining <= 0) m_Remaining = 0;
    }
    s_SeedState* saved = slotOf(m_Id);
    if (!saved) return;
    if (m_Remaining >= 0 && !m_Empty) {
        saved->m_Remaining = static_cast<uint8_t>(m_Remaining);
        saved->m_Plant = static_cast<int16_t>(m_ObjectId);
        saved->m_Total = static_cast<uint8_t>(m_Total);
        saved->m_NbSteps = static_cast<uint8_t>(m_NbSteps);
    } else {
        saved->m_Total = 0;
        saved->m_Remaining = 255;
        saved->m_Plant = -1;
        saved->m_NbSteps = 0;
    }
}

int c_SeedList::GetTile() const {
    // A slot from a foreign save may claim time left of a total of 0: no stage can be read from it.
    if (m_Remaining == 0 || m_Total <= 0) return 0;
    return static_cast<int>(static_cast<float>(m_NbSteps) -
                            std::ceil(m_Remaining * static_cast<float>(m_NbSteps) / static_cast<float>(m_Total)));
}
