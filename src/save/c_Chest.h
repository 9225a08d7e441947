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
    // The slot becomes (id, amount). While a gameplay scene exists an id its object catalogue
    // lacks leaves the slot as it was; a slot outside the chest is ignored.
    void AddItem(int id, int amount, int slot);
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
