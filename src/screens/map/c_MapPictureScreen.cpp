/*
 * Holds the drawn picture of a map with its markers, frame lines and view. BuildPicture must
 * succeed before markers or frame lines can be added, and ClearPicture takes everything down again
 * before the next build. Markers are children of the picture and follow its zoom and position,
 * while the frame lines are children of the screen and stay put. Changes to m_Zoom and the offsets
 * have no effect on screen until ApplyView runs, normally after ClampView.
 */
#include "screens/map/c_MapPictureScreen.h"

#include <algorithm>
#include <cmath>

#include "core/c_ClippingNode.h"
#include "core/c_Sprite.h"
#include "render/DrawNode.h"
#include "render/Image.h"
#include "render/Texture.h"
#include "world/c_Map.h"

c_MapPictureScreen::~c_MapPictureScreen() { ClearPicture(); }

c_Sprite* c_MapPictureScreen::Picture() const { return FindButton("MapBackground"); }

void c_MapPictureScreen::SetUpBackdrop() {
    // The layout stretches the backdrop over the screen.
    if (c_Sprite* behind = FindButton("MapBackgroundBehind")) behind->setColor(vx::Color3B(0, 0, 0));
}

// Safe to call repeatedly: the lists are emptied and the pointers nulled, so a second call finds
// nothing to release. The sprites were made with new and the reference is held here, so each is
// detached from its parent and then released.
void c_MapPictureScreen::ClearPicture() {
    for (c_Sprite* s : m_ContourSprites) {
        s->removeFromParent();
        s->release();
    }
    m_ContourSprites.clear();
    for (c_Sprite* s : m_Markers) {
        s->removeFromParent();
        s->release();
    }
    m_Markers.clear();
    if (m_PlayerMarker) {
        m_PlayerMarker->removeFromParent();
        m_PlayerMarker->release();
        m_PlayerMarker = nullptr;
    }
    if (m_PictureImage) {
        m_PictureImage->release();
        m_PictureImage = nullptr;
    }
    // The sprite itself belongs to the layout and stays; it is given another image so that it
    // stops showing the old map.
    if (c_Sprite* picture = Picture()) picture->SetImage("transparentdot");
    m_PictureTexture = nullptr;
}

bool c_MapPictureScreen::BuildPicture(c_Map& map, const s_MapPictureGeometry& g, const s_MapPictureOptions& options) {
    m_Geometry = g;
    const float clipW = static_cast<float>(g.ClipWidth()), clipH = static_cast<float>(g.ClipHeight());
    if (c_ClippingNode* clipper = FindClipping("backgroundclipper")) {
        // The clip area as a solid rectangle centred on the clipper, whatever picture the layout gave.
        vx::DrawNode* area = vx::DrawNode::create();
        area->drawSolidRect(vx::Vec2(-clipW / 2, -clipH / 2), vx::Vec2(clipW / 2, clipH / 2), vx::Color4F(1, 1, 1, 1));
        area->setGlobalZOrder(3);
        clipper->setStencil(area);
        // The stencil is drawn in interface units, while the clipper's own size takes the
        // interface scale into account.
        clipper->m_SizeX = clipW * static_cast<float>(g.iface);
        clipper->m_SizeY = clipH * static_cast<float>(g.iface);
    }
    // The view is reset before anything can fail, so even without a picture the zoom and offsets
    // hold defined values.
    m_FitZoom = m_Zoom = g.FitZoom();
    m_OffsetX = 0;
    m_OffsetY = m_BaseY = 0;
    c_Sprite* picture = Picture();
    if (!picture || !g.Valid()) return false;
    m_PictureImage = DrawMapPicture(map, g, options);
    if (!m_PictureImage) return false;
    m_PictureTexture = vx::Texture::createWithImage(*m_PictureImage, vx::TextureFilter::Linear);
    // The image is given up as well, so a failed build does not leave half a picture behind.
    if (!m_PictureTexture) {
        m_PictureImage->release();
        m_PictureImage = nullptr;
        return false;
    }
    picture->StopAnimation();
    picture->initWithTexture(m_PictureTexture);
    picture->setAnchorPoint(vx::Vec2(0.5f, 0.5f));
    picture->setGlobalZOrder(3);
    picture->setVisible(true);
    return true;
}

c_Sprite* c_MapPictureScreen::AddMarker(const char* image, int column, int row, float scale, float opacity, float lift,
                                        bool animate) {
    c_Sprite* picture = Picture();
    const s_MapPictureGeometry& g = m_Geometry;
    // Tiles outside the drawn part of the map get no marker. The null result is normal and callers
    // may ignore it.
    if (!picture || !HasPicture() || column < g.L || row < g.T || column >= g.L + g.W || row >= g.T + g.H)
        return nullptr;
    auto* marker = new c_Sprite(image, 1.0f, animate);
    marker->setAnchorPoint(vx::Vec2(0.5f, 0.5f));
    marker->setGlobalZOrder(3);
    marker->setScale(scale);
    marker->SetOpacity(opacity);
    picture->addChild(marker);
    // With g.L 10 and g.P 16, column 12 lands at x = 2 * 16 + 8 = 40 in the picture's own pixels.
    marker->setPosition(static_cast<float>((column - g.L) * g.P + g.P / 2),
                        static_cast<float>((row - g.T) * g.P + g.P / 2) - lift);
    m_Markers.push_back(marker);
    return marker;
}

c_Sprite* c_MapPictureScreen::AddPlayerMarker(int column, int row, float scale) {
    c_Sprite* marker = AddMarker("mypos", column, row, scale, 1, 0, true);
    if (!marker) return nullptr;
    // AddMarker has just put the sprite last in the list. It is taken out so that m_PlayerMarker
    // is its only holder; otherwise ClearPicture would release it twice. ClearPicture has to run
    // before another player marker is added.
    m_Markers.pop_back();
    m_PlayerMarker = marker;
    return marker;
}

void c_MapPictureScreen::AddContour() {
    const s_MapPictureGeometry& g = m_Geometry;
    if (!HasPicture()) return;
    const float iface = static_cast<float>(g.iface);
    const float cx = static_cast<float>(g.visW / 2), cy = static_cast<float>(g.visH / 2);
    const float halfW = static_cast<float>(g.F * g.W) / 2, halfH = static_cast<float>(g.F * g.H) / 2;
    auto line = [&](const char* image, float sx, float sy, float x, float y) {
        auto* s = new c_Sprite(image, 1.0f, false);
        s->setAnchorPoint(vx::Vec2(0.5f, 0.5f));
        // Slightly above the 3 used by the picture and its markers, so the frame is drawn over
        // them.
        s->setGlobalZOrder(3.1f);
        s->setScale(sx, sy);
        addChild(s);
        s->setPosition(x, y);
        m_ContourSprites.push_back(s);
    };
    // Each line is moved two interface units inwards from the picture's edge at its unzoomed size.
    line("contour_fullmap_h", halfW, iface, cx, cy - halfH + 2 * iface);
    line("contour_fullmap_h", halfW, iface, cx, cy + halfH - 2 * iface);
    line("contour_fullmap_v", iface, halfH, cx - halfW + 2 * iface, cy);
    line("contour_fullmap_v", iface, halfH, cx + halfW - 2 * iface, cy);
}

void c_MapPictureScreen::ClampView() {
    const s_MapPictureGeometry& g = m_Geometry;
    if (!g.Valid()) return;
    // How far the picture may move before its edge would come inside the clip area. A zoomed width
    // of 1000 in a clip width of 600 allows -200 to 200. A picture smaller than the clip area
    // gives 0 and is held in the middle; the floor of 0 also keeps the lower bound of std::clamp
    // from passing the upper one.
    const float cx = std::max(0.0f, g.W * g.P * m_Zoom / 2 - static_cast<float>(g.ClipWidth()) / 2);
    const float cy = std::max(0.0f, g.H * g.P * m_Zoom / 2 - static_cast<float>(g.ClipHeight()) / 2);
    m_OffsetX = std::clamp(m_OffsetX, -cx, cx);
    // The vertical range lies around m_BaseY, not around zero, so a screen that sets a different
    // base keeps it as its middle.
    m_OffsetY = std::clamp(m_OffsetY, m_BaseY - cy, m_BaseY + cy);
}

void c_MapPictureScreen::ApplyView() {
    c_Sprite* picture = Picture();
    if (!picture || !HasPicture()) return;
    // Only the picture is scaled and moved; its markers come along as children, so none of them
    // has to be placed again.
    picture->setScale(m_Zoom);
    picture->setPosition(m_OffsetX, m_OffsetY);
}
