// The treasure-maps tab of the journal "menumap": the maps the player owns, two a row in a
// dragged window; a tap shows the map's detail, its help icon its place on the quest map.
#pragma once

#include <vector>

#include "core/ui/c_Menu.h"

class c_MenuMap : public c_Menu {
public:
    explicit c_MenuMap(const char* name);
    // The maps have been seen.
    ~c_MenuMap() override;
    const char* typeName() const override { return "c_MenuMap"; }

    bool init(int value, int value2) override;
    void LoadPage(int page) override;
    void update(float dt) override;
    void MenuItemClick(int object) override;
    void MenuItemInfo(int object) override;

    void InitiateScroll(int delta);
    void ShowExclamations();
    // The lowest offset the maps drag to.
    int LowestOffset() const;

    std::vector<int> m_Maps;  // owned treasure maps, ascending
    int m_ScrollOffset = 0;   // unscaled points, 0 at the top, negative when dragged
};
