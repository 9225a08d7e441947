// The pause popup "paused": it stops the game while it is open and cannot be closed during its first
// two seconds, so that the tap that opened it cannot close it too.
#pragma once

#include "core/ui/c_Menu.h"

class c_Pause : public c_Menu {
public:
    static constexpr float kCloseGuard = 2;

    static c_Scene* create(const char* name, int value, int value2);
    explicit c_Pause(const char* name) : c_Menu(name) {}

    const char* typeName() const override { return "c_Pause"; }

    bool init(int value, int value2) override;
    void update(float dt) override;
    // Closes the popup once the guard has run out; before that nothing happens.
    void Close();

    float m_CloseGuard = kCloseGuard;
};
