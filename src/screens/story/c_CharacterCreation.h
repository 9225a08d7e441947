// The character creation "charactercreation": sex, skin, hair and its colour, shirt and trouser
// colours, a random look and a preview that turns on the spot. The look is written straight into
// the save; accepting stores the sex, loads that sex's sheets and opens the pre-intro.
#pragma once

#include "core/ui/c_Menu.h"

class c_CharacterCreation : public c_Menu {
public:
    explicit c_CharacterCreation(const char* name) : c_Menu(name) {}
    const char* typeName() const override { return "c_CharacterCreation"; }

    static c_Scene* create(const char* name, int value, int value2);

    void update(float dt) override;
    void MenuItemClick(int item) override;
    bool init(int value, int value2) override;

    void DisplayImages();
    // type: 0 skin, 1 hair, 2 hair colour, 4 shirt colour, 6 trouser colour (delta +1 or -1, with
    // wrap-around), 7 the sex (delta is the sex: 1 girl, 2 boy; anything else is refused).
    void ChangeCaracteristic(int type, int delta);
    void Random();
    void Accept();

    // The preview's facing: the animation word and the sign of the horizontal scale.
    struct s_Facing {
        const char* word;
        float scaleX;
    };
    static s_Facing Facing(int facing);
    // How many values a look type has (0 for a type that is not a look).
    static int LookCount(int type);

    int m_Sexe = 2;  // 1 girl, 2 boy
    int m_Value = 0;
    int m_Facing = 2;  // 0 back, 1 right, 2 front, 3 left
};
