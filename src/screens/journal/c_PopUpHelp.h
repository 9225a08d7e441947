// The hint popup "popuphelp": one hint's explanation over the hints list, with a button to its
// places on the quest map when it has any.
#pragma once

#include "core/ui/c_Menu.h"

class c_HelpList;

class c_PopUpHelp : public c_Menu {
public:
    explicit c_PopUpHelp(const char* name) : c_Menu(name) {}
    const char* typeName() const override { return "c_PopUpHelp"; }

    // value: the hint id; value2: the mode. A hint that does not exist closes the popup.
    bool init(int value, int value2) override;
    void update(float dt) override;
    void MenuItemClick(int item) override;

    // The hint shown: the active hints first, then the catalogue; null when neither has it.
    static const c_HelpList* Find(int id);

    int m_HelpId = -1;
    int m_Mode = 0;

private:
    void place();
};
