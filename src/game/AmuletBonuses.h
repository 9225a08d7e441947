// The nine bonuses an amulet can give, in the order the screens list them (movement speed follows
// mana, which is not the order of the catalogue's fields): the field, its icon, whether it is a
// percentage, and the text key of its name.
#pragma once

#include <cstdint>

#include "game/c_ObjectList.h"

struct s_AmuletBonus {
    int16_t c_ObjectList::*field;
    const char* icon;
    bool percent;
    const char* nameKey;
};

inline constexpr s_AmuletBonus kAmuletBonuses[] = {
    {&c_ObjectList::AmuletDam, "amulet_damage", false, "Damage"},
    {&c_ObjectList::AmuletDef, "amulet_defense", false, "Defense"},
    {&c_ObjectList::AmuletCrit, "amulet_crit", true, "Critical strike"},
    {&c_ObjectList::AmuletCritDam, "amulet_crit_damage", false, "Critical strike damage"},
    {&c_ObjectList::AmuletAttSpeed, "amulet_attack_speed", true, "Attack speed"},
    {&c_ObjectList::AmuletHeal, "amulet_heal", true, "Food heal"},
    {&c_ObjectList::AmuletMana, "amulet_mana", false, "Mana"},
    {&c_ObjectList::AmuletSpeed, "amulet_run", true, "Movement speed"},
    {&c_ObjectList::AmuletInv, "amulet_invisible", false, "Invisibility"},
};
