/*
 * Defines the shared scales with their starting values and asks the director for the visible size
 * at each call.
 */
#include "core/Scales.h"

#include "base/Director.h"

int g_GlobalScalingInterface = 1;
int g_GlobalScalingGame = 1;
int g_TileSize = 64;

int GetVisibleWidth() { return static_cast<int>(vx::Director::getInstance()->getVisibleSize().width); }
int GetVisibleHeight() { return static_cast<int>(vx::Director::getInstance()->getVisibleSize().height); }
