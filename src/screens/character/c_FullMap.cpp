/*
 * Stores the map's zoom factor exactly as it is passed in.
 */
#include "screens/character/c_FullMap.h"

void c_FullMap::SetZoom(float zoom) { m_Zoom = zoom; }
