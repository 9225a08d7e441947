// The movement choice "movementselection": the stick or the arrow pad, and where the left and
// right controls sit on the screen (two sliders, hidden on a device with a keyboard).
#pragma once

#include "core/ui/c_Menu.h"

class c_MovementSelection : public c_Menu {
public:
    explicit c_MovementSelection(const char* name) : c_Menu(name) {}
    const char* typeName() const override { return "c_MovementSelection"; }

    static c_Scene* create(const char* name, int value, int value2);

    void update(float dt) override;
    void MenuItemClick(int item) override;
    bool init(int value, int value2) override;

    // Moves a slider's knob to the pointer's x and stores its place (0..1). right: the right one.
    void AdjustScale(int right, int x);
    // Closes the screen, shows the chosen control and saves; needs no screen object.
    static void AcceptMovementSystem();

    // Where a slider's track starts, in points, and how long it is.
    static float TrackStart(bool right);
    static float TrackLength();

private:
    void refresh();
};
