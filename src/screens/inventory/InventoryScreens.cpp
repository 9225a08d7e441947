/*
 * Ties three screen names to their create functions, so the screen factory can build each by name
 * once this registration has run.
 */
#include "screens/inventory/InventoryScreens.h"

#include "core/c_ScreenFactory.h"
#include "screens/inventory/c_Backpack.h"
#include "screens/inventory/c_Equipment.h"
#include "screens/inventory/c_MenuItemDetail.h"

void RegisterInventoryScreens() {
    c_ScreenFactory::Register("backpack", &c_Backpack::create);
    c_ScreenFactory::Register("equipment", &c_Equipment::create);
    c_ScreenFactory::Register("detailitem", &c_MenuItemDetail::create);
}
