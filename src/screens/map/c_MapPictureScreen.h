// What the three map screens share: the picture sprite "MapBackground" inside the clipper
// "backgroundclipper", the markers over it, the contour lines around it, and the view (zoom and
// offsets). The offsets are in unscaled points: x to the right of the picture's place at rest, y
// down from the top as every screen position, so m_BaseY - m_OffsetY is how far the picture moved up.
#pragma once

#include <vector>

#include "core/ui/c_Menu.h"
#include "screens/map/MapPicture.h"

class c_Map;
class c_Sprite;
namespace vx {
class Image;
class Texture;
}

class c_MapPictureScreen : public c_Menu {
public:
    explicit c_MapPictureScreen(const char* name) : c_Menu(name) {}
    ~c_MapPictureScreen() override;

    const char* typeName() const override { return "c_MapPictureScreen"; }

    // The picture's upward displacement from rest, in unscaled points.
    float Up() const { return m_BaseY - m_OffsetY; }
    // Whether a picture was built (a map cropped to nothing or a screen too small gives none).
    bool HasPicture() const { return m_PictureImage != nullptr; }

    s_MapPictureGeometry m_Geometry;
    std::vector<c_Sprite*> m_ContourSprites;  // children of the screen (one reference each)
    std::vector<c_Sprite*> m_Markers;         // children of the picture sprite (one reference each)
    c_Sprite* m_PlayerMarker = nullptr;       // child of the picture sprite, one reference
    vx::Texture* m_PictureTexture = nullptr;  // held by the picture sprite
    vx::Image* m_PictureImage = nullptr;      // one reference
    float m_OffsetX = 0;
    float m_OffsetY = 0;
    float m_BaseY = 0;
    float m_Zoom = 1;
    float m_FitZoom = 1;
    bool m_Pinching = false;

protected:
    // The black backdrop and the picture's clip area.
    void SetUpBackdrop();
    // Removes the markers, the contour lines and the picture.
    void ClearPicture();
    // Sizes the clip area and draws the map into the picture sprite; false when there is no picture.
    bool BuildPicture(c_Map& map, const s_MapPictureGeometry& g, const s_MapPictureOptions& options);
    // A marker over the centre of tile (column, row), `lift` picture pixels higher; null without a
    // picture or when the tile lies outside it.
    c_Sprite* AddMarker(const char* image, int column, int row, float scale, float opacity, float lift = 0,
                        bool animate = false);
    c_Sprite* AddPlayerMarker(int column, int row, float scale);
    // The four contour lines around the clip area.
    void AddContour();
    // Holds the picture inside the clip area.
    void ClampView();
    // Gives the picture sprite the zoom and the offsets.
    void ApplyView();
    c_Sprite* Picture() const;
};
