// The credits "credits": their lines scroll up over 99 seconds; at the end of the game they lead to
// the end-of-game popup, from the settings they simply close.
#pragma once

#include <string>
#include <vector>

#include "core/ui/c_Menu.h"

class c_Credits : public c_Menu {
public:
    static c_Scene* create(const char* name, int value, int value2);
    static constexpr float kSeconds = 99;
    static constexpr float kSpeed = 60;       // points a second at scale 1
    static constexpr float kTop = -8000;      // where the first line stops (points at scale 1)

    explicit c_Credits(const char* name) : c_Menu(name) {}

    const char* typeName() const override { return "c_Credits"; }

    bool init(int value, int value2) override;
    void update(float dt) override;
    // Ends the credits.
    void MenuItemInfo(int item) override;

    // The names of the scrolling labels, in layout order.
    static const std::vector<std::string>& LabelNames();

    float m_Timer = kSeconds;
};
