#include "save/c_Chest.h"

#include "save/c_SaveLinks.h"

c_Chest::c_Chest(int bagItemId, int count) : BagItemID(bagItemId) {
    if (count < 0) count = 0;
    m_Items.assign(static_cast<size_t>(count), -1);
    m_Amounts.assign(static_cast<size_t>(count), 0);
}

c_Chest::~c_Chest() = default;

void c_Chest::Empty() {
    for (size_t i = 0; i < m_Items.size(); ++i) {
        m_Items[i] = -1;
        m_Amounts[i] = 0;
    }
}

void c_Chest::AddItem(int id, int amount, int slot) {
    if (slot < 0 || slot >= Size()) return;
    c_SaveLinks& links = c_SaveLinks::current();
    if (links.HasGame() && !links.FindObject(id).found) return;
    m_Items[static_cast<size_t>(slot)] = id;
    m_Amounts[static_cast<size_t>(slot)] = amount;
}
