// The backpack "backpack": the grid of one category tab (items, food, tools, equipment) on the left
// half of the screen, the equipment screen on the right. Its tab marks show where new objects are.
#pragma once

#include "screens/inventory/c_DynamicInventory.h"

class c_Backpack : public c_DynamicInventory {
public:
    static c_Scene* create(const char* name, int value, int value2);
    explicit c_Backpack(const char* name);
    // Closes the HUD's food selector and clears the "new" flags of the tab shown, when the game
    // and its HUD are still there (the screen may outlive the game scene while it is torn down).
    ~c_Backpack() override;

    const char* typeName() const override { return "c_Backpack"; }

    bool init(int tab, int value2) override;
    void update(float dt) override;

    void ShowExclamations();
    void CreateElements();

    // How far the backpack panel moves left of the centre at the current size and scale.
    static int PanelOffset();
};
