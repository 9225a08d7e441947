// The item detail popup "detailitem": what one object is, its name, description and picture; for a
// treasure map the map's picture and a button to the quest map; for an amulet its bonuses.
#pragma once

#include "core/ui/c_Menu.h"

class c_MenuItemDetail : public c_Menu {
public:
    // The layout has this many bonus rows; an amulet with more non-zero bonuses shows the first ones.
    static constexpr int kBonusRows = 3;

    static c_Scene* create(const char* name, int value, int value2);
    explicit c_MenuItemDetail(const char* name) : c_Menu(name) {}

    const char* typeName() const override { return "c_MenuItemDetail"; }

    bool init(int id, int value2) override;
    void update(float dt) override;
    // The "Minimap" button: the quest map on the treasure map's place.
    void MenuItemClick(int unused) override;

    // Writes the bonus rows of an amulet into the widgets "<prefix>_<k>".
    void SetAmuletStat(const char* icons, const char* values, const char* names, int id);

    int m_ItemId = -1;
};
