// The picture of a map that the map screens show: its geometry (the crop, the fit to the screen,
// the way back from a tap to a tile), the explored cells under the fog, and the drawing of a map's
// cells into one render target read back as an image.
//
// Picture space: one tile is P pixels; cell (c, r) is tile (L + c, T + r), row T at the top and
// column L at the left. The positions the drawing uses are in 96 units per tile, top-down.
#pragma once

#include <functional>
#include <string>
#include <vector>

class c_Map;
class c_UserData;
namespace vx {
class Image;
}

struct s_MapPictureGeometry {
    int L = 0, T = 0;  // first column and row shown
    int W = 0, H = 0;  // columns and rows shown
    int P = 0;         // picture pixels per tile
    int F = 0;         // screen points per tile at the fit zoom
    int iface = 1;     // interface scale
    int visW = 0, visH = 0;

    // A map cropped to nothing, or a screen too small for one point per tile, has no picture.
    bool Valid() const { return W > 0 && H > 0 && F > 0 && P > 0 && iface > 0; }
    // The zoom at which the picture fills the clip area exactly; 1 without a picture.
    float FitZoom() const;
    // The clip area in unscaled points.
    int ClipWidth() const { return Valid() ? F * W / iface : 0; }
    int ClipHeight() const { return Valid() ? F * H / iface : 0; }
    int PictureWidth() const { return Valid() ? W * P : 0; }
    int PictureHeight() const { return Valid() ? H * P : 0; }
    // Whether a screen point (y up) lies on the clip area, edges included.
    bool InsideClip(int x, int y) const;
    // The tile under a screen point (y up) with the picture shown at `zoom`, moved by offsetX
    // (right) and up (upward), in unscaled points from its place at rest. False off the picture,
    // off the clip area, or without a picture.
    bool TapToTile(int x, int y, float zoom, float offsetX, float up, int& column, int& row) const;
    // The screen point (y up) at the centre of a tile, the inverse of TapToTile.
    void TileCentre(int column, int row, float zoom, float offsetX, float up, float& x, float& y) const;
};

// The geometry of a sizeX x sizeY map cropped by (left, right, bottom, top) tiles, at P pixels a tile,
// fitted into the visible size less the margins (in unscaled points, times the interface scale).
s_MapPictureGeometry MakeMapPictureGeometry(int sizeX, int sizeY, int left, int right, int bottom, int top, int P,
                                            int visW, int visH, int iface, int marginX, int marginY);

// Whether the explored-cell table holds tile (column, row) of map mapId as explored. Tiles the
// tables cannot record (an inner map wider or taller than they are, an id without a table) are not.
bool IsTileExplored(c_UserData& user, int mapId, int column, int row);

// The centres of the fog sprites, in picture units (96 a tile, top-down): one every `step` tiles
// over each unexplored cell, then the two strips along the last column and the last row.
struct s_FogPoint {
    float x = 0, y = 0;
};
std::vector<s_FogPoint> FogPoints(const s_MapPictureGeometry& g, int step,
                                  const std::function<bool(int column, int row)>& explored);

// The image a base tile is drawn with in the full map's picture: the bridge and plank tiles show
// the ground under them. Empty: the tile's own image.
std::string PictureImageOfTile(int tileNumber);

// What a picture draws besides the base and layer-2 tiles.
struct s_MapPictureOptions {
    bool remapTiles = false;   // PictureImageOfTile
    bool things = false;       // objects, monsters and NPC tops on explored cells
    int fogStep = 4;
    float fogScale = 1;
    std::function<bool(int column, int row)> explored;  // none: every cell is
};

// Draws the map into a render target and reads it back (rows top-down); null when the geometry
// has no picture or the renderer cannot make or read the target. Every node drawn gets back its
// position, scale, anchor, visibility, order, opacity and image.
vx::Image* DrawMapPicture(c_Map& map, const s_MapPictureGeometry& g, const s_MapPictureOptions& options);
