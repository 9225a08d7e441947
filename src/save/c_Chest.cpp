/*
 * Keeps ids and amounts in two parallel vectors, where one index is one slot and an empty slot is
 * (-1, 0). AddItem overwrites a slot, and RemoveItem drains slots and empties those that reach
 * zero. Ids are judged against the object catalogue only while a gameplay scene exists, so what
 * was written before that is checked later by RemoveUncatalogued.
 */
#include "save/c_Chest.h"

#include <cstdio>

#include "save/BigData.h"
#include "save/c_SaveLinks.h"
#include "save/c_UserData.h"

namespace {

// A report is dropped while there is no player state to send it.
void report(const char* name, int value) {
    if (g_UserData) g_UserData->SendStat(name, value);
}
void report(const char* name, const char* value) {
    if (g_UserData) g_UserData->SendStat(name, value);
}

// A removal that visits this many slots is stopped: it cannot be making progress.
constexpr int kMaxRemoveVisits = 500;

}  // namespace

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
    // While the save is read there is no catalogue to judge by: the save's own check reports and
    // repairs what does not belong.
    c_SaveLinks& links = c_SaveLinks::current();
    if (links.HasGame() && (id < 0 || id >= BigData::kObjects || !links.FindObject(id).found)) {
        report("WrongChestItem", id);
        return;
    }
    // The slot is replaced, not added to: whatever it held before is lost.
    m_Items[static_cast<size_t>(slot)] = id;
    m_Amounts[static_cast<size_t>(slot)] = amount;
}

int c_Chest::GetItemAmountTotal(int id) const {
    int total = 0;
    for (size_t i = 0; i < m_Items.size(); ++i)
        if (m_Items[i] == id) total += m_Amounts[i];
    return total;
}

void c_Chest::RemoveItem(int id, int amount, int slot) {
    if (id == -1) {
        if (g_UserData) g_UserData->SendStat("removing_item_negatif", 0, 0);
        return;
    }
    // A negative amount would add units: it removes nothing.
    int left = amount > 0 ? amount : 0;
    // Each pass takes from one slot and either finishes or empties it. Removing 4 from slots of 3
    // and 5 empties the first, leaves 1 to take and ends with 4 in the second. With a fixed slot,
    // the second pass no longer finds the id there and the loop ends.
    for (int visits = 0; left != 0;) {
        int at = -1;
        if (slot != -1) {
            if (slot >= 0 && slot < Size() && m_Items[static_cast<size_t>(slot)] == id) at = slot;
        } else {
            for (int i = 0; i < Size() && at == -1; ++i)
                if (m_Items[static_cast<size_t>(i)] == id) at = i;
        }
        if (at == -1) break;
        const size_t s = static_cast<size_t>(at);
        if (m_Amounts[s] >= left) {
            m_Amounts[s] -= left;
            if (m_Amounts[s] == 0) m_Items[s] = -1;
            left = 0;
        } else {
            left -= m_Amounts[s];
            m_Items[s] = -1;
            m_Amounts[s] = 0;
        }
        if (++visits >= kMaxRemoveVisits) {
            char text[64];
            std::snprintf(text, sizeof text, "Item_%i_Nb_%i_Location_%i", id, left, slot);
            report("ProtectionChestCounterRemove", text);
            return;
        }
    }
    c_SaveLinks& links = c_SaveLinks::current();
    if (links.HasHud()) links.ShowItems();
}

int c_Chest::RemoveUncatalogued() {
    c_SaveLinks& links = c_SaveLinks::current();
    // The base links find no object at all, so going on without a scene would empty every filled
    // slot.
    if (!links.HasGame()) return 0;
    int emptied = 0;
    for (size_t i = 0; i < m_Items.size(); ++i) {
        if (m_Items[i] == -1 || links.FindObject(m_Items[i]).found) continue;
        report("WrongChestItem", m_Items[i]);
        m_Items[i] = -1;
        m_Amounts[i] = 0;
        ++emptied;
    }
    return emptied;
}
