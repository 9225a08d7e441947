/*
 * Steps the purchase quantity and keeps it at 1 or more.
 */
#include "screens/hud/c_BuyQuantity.h"

void c_BuyQuantity::AddCreationNumber(int step, int) {
    m_Quantity += step;
    if (m_Quantity < 1) m_Quantity = 1;
}
