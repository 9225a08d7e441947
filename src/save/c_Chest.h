// A container of item slots: one object id (-1 empty) and one amount per slot. The one instance in
// the game is the player's 16-slot equipment, owned by the player state and carried through the
// save as its "Equipment" element.
#pragma once

#include <string>
#include <vector>

class c_Chest {
public:
    // bagItemId slots of (-1, 0); Coin, PosX and PosY 0, Map empty. Type is set by the creator.
    c_Chest(int bagItemId, int count);
    ~c_Chest();

    // Every slot (-1, 0).
    void Empty();
    // The slot becomes (id, amount). While a gameplay scene exists, an id that names none of its
    // objects (below 0, 1000 or more, or not in its catalogue) leaves the slot as it was and is
    // reported; without one (the save being read) the slot is written. A slot outside the chest
    // is ignored.
    void AddItem(int id, int amount, int slot);
    // The amount of the id over all slots.
    int GetItemAmountTotal(int id) const;
    // Removes amount units of the id from the slot or, with slot -1, from the lowest slots holding
    // it; what the slots lack is dropped. The HUD redraws its items afterwards.
    void RemoveItem(int id, int amount, int slot);
    // Empties the slots whose ids the object catalogue lacks (after the catalogues load: a save
    // read before them could carry anything); the number emptied.
    int RemoveUncatalogued();
    int Size() const { return static_cast<int>(m_Items.size()); }

    int Type = 0;
    int PosX = 0;
    int PosY = 0;
    std::string Map;  // at most 49 characters
    int BagItemID = 0;
    int Coin = 0;
    std::vector<int> m_Items;    // object id per slot, -1 empty
    std::vector<int> m_Amounts;  // amount per slot, 0 when empty
};
