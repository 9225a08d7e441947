// The crafting detail screen "detailcreation": the part the application core calls (the scroll keys
// and the held counter buttons step the craft quantity).
#pragma once

#include "core/ui/c_Menu.h"

class c_MenuCreationDetail : public c_Menu {
public:
    explicit c_MenuCreationDetail(const char* name) : c_Menu(name) {}
    const char* typeName() const override { return "c_MenuCreationDetail"; }

    // Steps the craft quantity by `step`.
    void AddCreationNumber(int step, int unused);
    void ShowTowardItem(int index);

    int m_RecipeIndex = -1;
    int m_Quantity = 1;
};
