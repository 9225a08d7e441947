#pragma once

// The backpack, the equipment screen and the item detail popup.
void RegisterInventoryScreens();
