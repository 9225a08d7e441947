// The generic popup: a menu whose whole content comes from its layout file, serving the
// confirmation, warning and information popups. Its code only adjusts a few optional widgets some of
// these layouts have, fills the "%s" of a message with what the code knows (a file path), and runs
// two hooks when a popup with a "paused" label or a "postcard" button closes.
#pragma once

#include <string>
#include <vector>

#include "core/ui/c_Menu.h"

class c_ConfirmReset : public c_Menu {
public:
    static c_Scene* create(const char* name, int value, int value2);
    // The names of the popups it serves.
    static const std::vector<std::string>& PopupNames();

    explicit c_ConfirmReset(const char* name);
    ~c_ConfirmReset() override;

    const char* typeName() const override { return "c_ConfirmReset"; }

    void update(float dt) override;
    bool init(int value, int value2) override;
    void SkipIntro() override;

    // The first "%s" in the message ("menu_text") of every later popup of that name reads `fill`;
    // a message with a "%s" and no fill set loses the placeholder.
    static void SetMessageFill(const std::string& popup, const std::string& fill);

    // Seconds before a postcard popup shows its "close" button.
    float m_CloseTimer = 3;
};
