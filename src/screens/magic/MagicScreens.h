// The spell, attack-spell and arrow menus, the spell help, the amulet choice and the level-up popup:
// their factory entries and the button actions that act on them.
#pragma once

void RegisterMagicScreens();
