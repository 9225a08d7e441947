// The quantity popup "buyquantity": the part the application core calls.
#pragma once

#include "core/ui/c_Menu.h"

class c_BuyQuantity : public c_Menu {
public:
    explicit c_BuyQuantity(const char* name) : c_Menu(name) {}
    const char* typeName() const override { return "c_BuyQuantity"; }

    // Steps the purchase quantity by `step`.
    void AddCreationNumber(int step, int unused);

    int m_Quantity = 1;
};
