// The quantity popup "buyquantity": how many units of one good to buy from a shop, the total and the
// purchase. Its screen value packs the good: object id x 1,000,000 + unit price x 1,000 + currency.
#pragma once

#include <cstdint>

#include "core/ui/c_Menu.h"

class c_ObjectList;

class c_BuyQuantity : public c_Menu {
public:
    static constexpr int kGold = 150;
    static constexpr int kUnlimited = 9999999;
    static constexpr int kPackedPart = 1000;  // each packed part lies in 0..999
    static constexpr int kCountTop = 32767;   // an owned count is 16-bit

    static c_Scene* create(const char* name, int value, int value2);
    // The screen value of a good; -1 when a part lies outside 0..999 and cannot be packed.
    static int Pack(int item, int price, int currency);
    // What the player holds of a currency: the gold, or the owned count of that object.
    static int64_t Held(int currency);

    explicit c_BuyQuantity(const char* name) : c_Menu(name) {}
    const char* typeName() const override { return "c_BuyQuantity"; }

    bool init(int value, int value2) override;
    void update(float dt) override;
    // The buy button.
    void MenuItemClick(int item) override;

    // Steps the purchase quantity by `step` within 1..MaxQuantity(); nothing for a one-unit good.
    void AddCreationNumber(int step, int unused);
    // Goods bought one at a time (no quantity controls): a gather limit of 1, and goods whose grant is
    // a one-time bonus (maximum HP, a spell, a permanent attack bonus), which a quantity would charge
    // for many times over.
    bool OneUnitOnly() const;
    // The most units one purchase may take: what is left of the gather limit, what the held currency
    // pays for, and what the granted object's count has room for. At least 1, so that the popup always
    // shows a quantity; the buy itself refuses a quantity beyond what can be paid or kept.
    int MaxQuantity() const;
    int64_t Total() const { return static_cast<int64_t>(m_Price) * m_Quantity; }

    int m_ItemId = -1;
    int m_Price = 0;
    int m_Quantity = 1;
    int m_Currency = kGold;

private:
    const c_ObjectList* item() const;
    // The object the purchase grants: the good's GiveItem, or the good itself.
    const c_ObjectList* granted() const;
    int grantedId() const;
    // Units of the granted object the inventory can still take for one unit bought; kUnlimited when
    // the purchase adds nothing to the inventory.
    int64_t roomFor() const;
    int64_t gatherLimit() const;
    void showTotal();
    void grant(const c_ObjectList& m, int mId);
};
