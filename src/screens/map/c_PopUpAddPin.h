// The pin popup "popupaddpin": places a coloured pin with an optional text on the outside map, or
// changes or removes one. Opened over the full map with value 0 and kPinNew for a new pin at the
// player's tile, or with the pin's encoded position and kPinExisting.
#pragma once

#include "core/ui/c_Menu.h"

class c_PopUpAddPin : public c_Menu {
public:
    static constexpr int kColours = 5;

    static c_Scene* create(const char* name, int value, int value2);
    explicit c_PopUpAddPin(const char* name) : c_Menu(name) {}

    const char* typeName() const override { return "c_PopUpAddPin"; }

    bool init(int value, int value2) override;
    void update(float dt) override;
    void SetPinSelected(int colour);
    // Confirm: stores the pin.
    void MenuItemClick(int item) override;
    // Delete: removes the pin.
    void MenuItemInfo(int item) override;

    int m_Color = 0;
    int m_PosX = 0;
    int m_PosY = 0;
    bool m_Existing = false;

private:
    void closeAndRebuild();
};
