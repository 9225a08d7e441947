/*
 * Steps the craft quantity and keeps it at 1 or more.
 */
#include "screens/hud/c_MenuCreationDetail.h"

void c_MenuCreationDetail::AddCreationNumber(int step, int) {
    m_Quantity += step;
    if (m_Quantity < 1) m_Quantity = 1;
}
void c_MenuCreationDetail::ShowTowardItem(int) {}
