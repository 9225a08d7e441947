// The size of the view in cells, from the engine's visible size and the tile size on the screen,
// asked afresh at every use: the culling windows, the monster window and the NPC rule all start
// from it.
#pragma once

#include "core/Scales.h"

namespace world {

struct s_ViewCells {
    int W = 1;  // columns, odd
    int H = 1;  // rows, odd
};

// ceil(visible / tile), made odd by setting its lowest bit, for each axis.
inline s_ViewCells ViewCells() {
    const int t = g_TileSize * g_GlobalScalingGame;
    s_ViewCells v;
    if (t <= 0) return v;
    const int vw = GetVisibleWidth(), vh = GetVisibleHeight();
    v.W = ((vw > 0 ? vw : 0) + t - 1) / t | 1;
    v.H = ((vh > 0 ? vh : 0) + t - 1) / t | 1;
    return v;
}

}  // namespace world
