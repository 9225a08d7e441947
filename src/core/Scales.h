// The screen's scales and the tile size, shared by every screen and map. The boot scene sets them
// from the visible size (Vantor::CalculateScales); everything else reads them.
#pragma once

// Interface scale (1 to 4): every screen coordinate and widget size is multiplied by it.
extern int g_GlobalScalingInterface;
// Game scale (1 to 4) and tile size in points (64 or 96): a map position is its column or row
// times g_TileSize times g_GlobalScalingGame.
extern int g_GlobalScalingGame;
extern int g_TileSize;

// The engine's visible size in points, truncated to whole points.
int GetVisibleWidth();
int GetVisibleHeight();
