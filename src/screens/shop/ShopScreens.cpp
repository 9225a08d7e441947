/*
 * Ties the shop's screen names to their create functions, which PushMenu's callers rely on.
 */
#include "screens/shop/ShopScreens.h"

#include "core/c_ScreenFactory.h"
#include "screens/shop/c_BuyQuantity.h"
#include "screens/shop/c_MenuNPCShop.h"

void RegisterShopScreens() {
    c_ScreenFactory::Register("menunpcshop", &c_MenuNPCShop::create);
    c_ScreenFactory::Register("buyquantity", &c_BuyQuantity::create);
}
