/*
 * Works out how a cropped map fits the screen, converts between screen points and tiles, and
 * paints the map's cells into an off-screen target that is read back as an image. DrawMapPicture
 * borrows the live map's own nodes: c_PictureDrawer changes each one, visits it and puts it back
 * before the next. Cells are walked column by column, and passes follow one another from the
 * ground up to the fog, so later ones cover earlier ones. The geometry is the shared base, and its
 * Valid() guards the divisions.
 */
#include "screens/map/MapPicture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "core/Scales.h"
#include "core/c_Sprite.h"
#include "game/c_ObjectList.h"
#include "render/Image.h"
#include "render/RenderQueue.h"
#include "render/RenderTexture.h"
#include "save/c_UserData.h"
#include "world/c_Map.h"
#include "world/c_MapMonster.h"
#include "world/c_MapObject.h"
#include "world/c_Tile.h"

// With 32 picture pixels and 16 screen points a tile at interface scale 2, this is 16 / 32 / 2 =
// 0.25.
float s_MapPictureGeometry::FitZoom() const {
    if (!Valid()) return 1;
    return static_cast<float>(F) / static_cast<float>(P) / static_cast<float>(iface);
}

bool s_MapPictureGeometry::InsideClip(int x, int y) const {
    if (!Valid()) return false;
    const int halfW = F * W / 2, halfH = F * H / 2;
    return x >= visW / 2 - halfW && x <= visW / 2 + halfW && y >= visH / 2 - halfH && y <= visH / 2 + halfH;
}

// Undoes the centring, zoom and offset to get from a point to a cell. With a 20 x 10 picture, 16
// points a tile and an 800 x 600 screen at rest, the left edge is 240 and the top 380; a tap at
// (300, 350) gives cell (3, 1), hence tile (L + 3, T + 1).
bool s_MapPictureGeometry::TapToTile(int x, int y, float zoom, float offsetX, float up, int& column,
                                     int& row) const {
    // Written as a negated comparison so that a NaN zoom is refused along with zero and negative
    // ones.
    if (!Valid() || !(zoom > 0) || !InsideClip(x, y)) return false;
    const double cell = static_cast<double>(zoom) / FitZoom() * F;  // screen points a tile
    if (!(cell > 0)) return false;
    const double left = visW / 2 - cell * W / 2 + static_cast<double>(iface) * offsetX;
    const double top = visH / 2 + cell * H / 2 + static_cast<double>(iface) * up;
    // Floored before the range test: a plain cast would turn -0.5 into 0 and accept a tap just
    // left of or above the picture.
    const double c = std::floor((x - left) / cell);
    const double r = std::floor((top - y) / cell);
    if (c < 0 || r < 0 || c >= W || r >= H) return false;
    column = L + static_cast<int>(c);
    row = T + static_cast<int>(r);
    return true;
}

// The half added to column and row aims at the middle of the cell. In the example of TapToTile,
// cell (3, 1) gives (296, 356). Without a valid geometry the cell size is 0, so every tile falls
// on the screen centre plus the offset.
void s_MapPictureGeometry::TileCentre(int column, int row, float zoom, float offsetX, float up, float& x,
                                      float& y) const {
    const double cell = Valid() ? static_cast<double>(zoom) / FitZoom() * F : 0;
    const double left = visW / 2 - cell * W / 2 + static_cast<double>(iface) * offsetX;
    const double top = visH / 2 + cell * H / 2 + static_cast<double>(iface) * up;
    x = static_cast<float>(left + (column - L + 0.5) * cell);
    y = static_cast<float>(top - (row - T + 0.5) * cell);
}

s_MapPictureGeometry MakeMapPictureGeometry(int sizeX, int sizeY, int left, int right, int bottom, int top, int P,
                                            int visW, int visH, int iface, int marginX, int marginY) {
    s_MapPictureGeometry g;
    // Negative crops count as 0, and a crop larger than the map leaves 0 columns or rows instead
    // of a negative number, which Valid() then refuses.
    g.L = std::max(0, left);
    g.T = std::max(0, top);
    g.W = std::max(0, sizeX - g.L - std::max(0, right));
    g.H = std::max(0, sizeY - g.T - std::max(0, bottom));
    g.P = P;
    g.iface = std::max(1, iface);
    g.visW = visW;
    g.visH = visH;
    if (g.W > 0 && g.H > 0) {
        // Whole points only: 800 wide less a margin of 20 at scale 2 leaves 760, and 24 columns
        // get 31 points each. The smaller of the two fits is taken so that neither direction
        // overflows, and margins wider than the screen end as F = 0.
        const int fx = (visW - marginX * g.iface) / g.W;
        const int fy = (visH - marginY * g.iface) / g.H;
        g.F = std::max(0, std::min(fx, fy));
    }
    return g;
}

bool IsTileExplored(c_UserData& user, int mapId, int column, int row) {
    const uint8_t* cell = user.DiscoveredCell(mapId, column, row);
    return cell && *cell != 0;
}

// An empty function here means fog everywhere, the reverse of an empty one in the options;
// DrawMapPicture therefore fills in its default before calling.
std::vector<s_FogPoint> FogPoints(const s_MapPictureGeometry& g, int step,
                                  const std::function<bool(int column, int row)>& explored) {
    std::vector<s_FogPoint> out;
    if (!g.Valid() || step <= 0) return out;
    auto fog = [&](int column, int row) { return !explored || !explored(column, row); };
    // With 10 columns and a step of 4 this samples columns 0, 4 and 8, at x 48, 432 and 816.
    // Column 9 is left to the strip below, which places its sprites at x 924.
    for (int c = 0; c < g.W; c += step)
        for (int r = 0; r < g.H; r += step)
            if (fog(g.L + c, g.T + r)) out.push_back({c * 96.0f + 48, r * 96.0f + 96});
    // The sampling above can stop short of the last column and row.
    for (int r = 0; r < g.H; r += step)
        if (fog(g.L + g.W - 1, g.T + r)) out.push_back({g.W * 96.0f - 36, r * 96.0f + 108});
    for (int c = 0; c < g.W; c += step)
        if (fog(g.L + c, g.T + g.H - 1)) out.push_back({c * 96.0f + 60, g.H * 96.0f + 12});
    return out;
}

// The first six numbers of each hundred map alike, while 7 to 9 depend on the hundred: 14105 gives
// "1000" and 14108 gives "1207".
std::string PictureImageOfTile(int n) {
    auto in = [n](int from, int to) { return n >= from && n <= to; };
    if (in(14001, 14003) || in(14101, 14103) || in(14201, 14203)) return "1001";
    if (in(14004, 14006) || in(14104, 14106) || in(14204, 14206)) return "1000";
    if (in(14007, 14009)) return "1107";
    if (in(14107, 14109)) return "1207";
    if (in(14207, 14209)) return "1421";
    return {};
}

namespace {

// Draws nodes of the live map into the target one at a time, each put back as it was.
class c_PictureDrawer {
public:
    // Keeps a reference, so the geometry must outlive the drawer.
    c_PictureDrawer(const s_MapPictureGeometry& g) : m_G(g) {}

    // The node with its anchor at (x, y) picture units, scaled by `scale`.
    void Draw(vx::Node* n, float x, float y, float scale, vx::Vec2 anchor, bool fullOpacity) {
        // Nothing is drawn until Begin has found a queue.
        if (!n || !m_Queue) return;
        const vx::Vec2 pos = n->getPosition();
        const vx::Vec2 oldAnchor = n->getAnchorPoint();
        // Both scales are saved because setScale below makes them equal; a node stretched or
        // mirrored on one axis would otherwise not get its shape back.
        const float sx = n->getScaleX(), sy = n->getScaleY(), z = n->getGlobalZOrder();
        const bool visible = n->isVisible();
        const uint8_t opacity = n->getOpacity();
        n->setGlobalZOrder(0);
        n->setScale(scale);
        n->setAnchorPoint(anchor);
        // Turns 96-unit, top-down positions into pixels counted from the bottom: at 32 pixels a
        // tile and 10 rows, (48, 48) becomes (16, 304). The qualified call goes straight to the
        // base class and passes by any override of setPosition in the node's own class, here and
        // when restoring.
        n->vx::Node::setPosition(x * m_G.P / 96.0f, static_cast<float>(m_G.PictureHeight()) - y * m_G.P / 96.0f);
        n->setVisible(true);
        if (fullOpacity) n->setOpacity(255);
        n->visit(*m_Queue, vx::Affine{});
        n->setOpacity(opacity);
        n->setVisible(visible);
        n->vx::Node::setPosition(pos.x, pos.y);
        n->setAnchorPoint(oldAnchor);
        n->setScale(sx, sy);
        n->setGlobalZOrder(z);
    }

    // A stand-in sprite showing `image`, made once per image.
    c_Sprite* Stand(const std::string& image) {
        auto it = m_Stand.find(image);
        if (it != m_Stand.end()) return it->second.get();
        auto* s = new c_Sprite(image.c_str(), 1.0f, false);
        m_Stand[image].reset(s);
        return s;
    }

    // The queue of the target being drawn, taken once rather than at every node.
    void Begin() { m_Queue = vx::RenderQueue::current(); }

private:
    // The sprites are given up through release() instead of delete. They live as long as the
    // drawer, so a pointer from Stand stays good for the whole picture.
    struct Release {
        void operator()(c_Sprite* s) const { s->release(); }
    };
    const s_MapPictureGeometry& m_G;
    vx::RenderQueue* m_Queue = nullptr;
    std::map<std::string, std::unique_ptr<c_Sprite, Release>> m_Stand;
};

// The cells of a grid (row by row, sizeX a row) in the order the picture walks them: column by
// column, top to bottom within a column. The grid is read row by row, as it lies in memory.
// Cells outside the grid are null.
std::vector<c_Tile*> ByColumn(const std::vector<c_Tile*>& grid, int sizeX, int sizeY, const s_MapPictureGeometry& g) {
    const size_t H = static_cast<size_t>(g.H);
    std::vector<c_Tile*> out(static_cast<size_t>(g.W) * H, nullptr);
    // Limits each read to the map's own row, so that a wide crop cannot run on into the next one.
    const int columns = std::min(g.W, sizeX - g.L), rows = std::min(g.H, sizeY - g.T);
    for (int r = 0; r < rows; ++r) {
        const size_t row = static_cast<size_t>(g.T + r) * static_cast<size_t>(sizeX) + static_cast<size_t>(g.L);
        // Cell (3, 1) of a picture 10 rows high lands at index 31. A grid shorter than the map,
        // even an empty one, leaves the remaining cells null.
        for (int c = 0; c < columns && row + static_cast<size_t>(c) < grid.size(); ++c)
            out[static_cast<size_t>(c) * H + static_cast<size_t>(r)] = grid[row + static_cast<size_t>(c)];
    }
    return out;
}

// A tile a few cells ahead of the one drawn: tiles lie row by row in memory and are drawn column by
// column, so each would otherwise wait on memory.
inline void Prefetch(const c_Tile* t) {
    if (!t) return;
    const char* p = reinterpret_cast<const char*>(t);
    for (size_t at = 0; at < sizeof(c_Tile); at += 64) __builtin_prefetch(p + at);
}

constexpr size_t kPrefetchAhead = 8;

}  // namespace

vx::Image* DrawMapPicture(c_Map& map, const s_MapPictureGeometry& g, const s_MapPictureOptions& options) {
    std::function<bool(int, int)> explored = options.explored;
    if (!explored) explored = [](int, int) { return true; };
    if (!g.Valid()) return nullptr;
    vx::RenderTexture* target = vx::RenderTexture::create(g.PictureWidth(), g.PictureHeight());
    if (!target) return nullptr;
    // Held from here to the release at the end; a return added in between would have to release it
    // as well.
    target->retain();
    c_PictureDrawer drawer(g);
    const float tileScale = g.P / 32.0f;
    const vx::Vec2 centre(0.5f, 0.5f);
    const size_t H = static_cast<size_t>(g.H);
    const std::vector<c_Tile*> base = ByColumn(map.tiles, map.sizeX, map.sizeY, g);
    const std::vector<c_Tile*> upper = ByColumn(map.layer2, map.sizeX, map.sizeY, g);

    target->beginWithClear(0, 0, 0, 0);
    drawer.Begin();
    // The cells the later passes draw something on, found while the base pass has each tile at hand.
    std::vector<uint32_t> withObject, withMonster, withTop;
    for (size_t i = 0; i < base.size(); ++i) {
        if (i + kPrefetchAhead < base.size()) Prefetch(base[i + kPrefetchAhead]);
        c_Tile* tile = base[i];
        if (!tile) continue;
        // Reverses the order ByColumn built: index 31 with 10 rows is column 3, row 1. The
        // division is sound because a valid geometry has at least one row.
        const int c = static_cast<int>(i / H), r = static_cast<int>(i % H);
        const std::string image = options.remapTiles ? PictureImageOfTile(tile->m_TileNumber) : std::string();
        // The live tile keeps its own image: a stand-in shows the ground under a bridge.
        vx::Node* shown = image.empty() ? static_cast<vx::Node*>(tile) : drawer.Stand(image);
        drawer.Draw(shown, c * 96.0f + 48, r * 96.0f + 48, tileScale, centre, false);
        // Without things the three index lists stay empty, and the object, monster and NPC passes
        // have nothing to do.
        if (!options.things) continue;
        if (tile->m_Object) withObject.push_back(static_cast<uint32_t>(i));
        if (tile->m_Monster) withMonster.push_back(static_cast<uint32_t>(i));
        if (tile->m_SpecialInfo && tile->m_SpecialInfo->m_NPCSpriteTop) withTop.push_back(static_cast<uint32_t>(i));
    }
    for (uint32_t i : withObject) {
        const int c = static_cast<int>(i / H), r = static_cast<int>(i % H);
        const int column = g.L + c, row = g.T + r;
        if (!explored(column, row)) continue;
        c_MapObject* object = base[i]->m_Object;
        // Draw makes any node visible, so objects of a hidden type have to be left out here.
        if (object->m_ObjectType && object->m_ObjectType->hidden) continue;
        // Objects hang from the top left corner of their cell, whereas tiles and monsters are
        // centred in theirs.
        drawer.Draw(object, c * 96.0f, r * 96.0f, tileScale, vx::Vec2(0, 1), true);
        if (object->m_ObjectType && (object->m_ObjectType->offsetX || object->m_ObjectType->offsetY)) {
            // The upper part is looked up at the offset tile of layer 2 but drawn at the same
            // corner as the object itself, and after it, so it lies on top.
            c_Tile* top = map.GetTileLayer2(column + object->m_ObjectType->offsetX, row + object->m_ObjectType->offsetY);
            if (top && top->m_Object) drawer.Draw(top->m_Object, c * 96.0f, r * 96.0f, tileScale, vx::Vec2(0, 1), false);
        }
    }
    for (uint32_t i : withMonster) {
        const int c = static_cast<int>(i / H), r = static_cast<int>(i % H);
        if (!explored(g.L + c, g.T + r)) continue;
        drawer.Draw(base[i]->m_Monster, c * 96.0f + 48, r * 96.0f + 48, tileScale, centre, true);
    }
    for (size_t i = 0; i < upper.size(); ++i) {
        c_Tile* tile = upper[i];
        if (!tile) continue;
        const int c = static_cast<int>(i / H), r = static_cast<int>(i % H);
        drawer.Draw(tile, c * 96.0f + 48, r * 96.0f + 48, tileScale, centre, false);
    }
    // The tile size is a divisor below, hence the test. The lift raises a top above the upper edge
    // of its cell: in row 2 with a tile size of 96 its centre is at 192 - 43 = 149, against 240
    // for the cell.
    if (g_TileSize > 0) {
        const float lift = g_TileSize == 96 ? 43.0f : 48.0f;
        for (uint32_t i : withTop) {
            c_Tile* top = base[i]->m_SpecialInfo->m_NPCSpriteTop;
            // Checked before drawing because Draw would show a hidden top.
            if (!top->isVisible()) continue;
            const int c = static_cast<int>(i / H), r = static_cast<int>(i % H);
            drawer.Draw(top, c * 96.0f + 48, r * 96.0f - lift, static_cast<float>(g.P) / g_TileSize, centre, true);
        }
    }
    const std::vector<s_FogPoint> fog = FogPoints(g, options.fogStep, explored);
    if (!fog.empty()) {
        // One sprite serves every fog point, since each Draw finishes with it before the next
        // begins.
        c_Sprite* cloud = drawer.Stand("fog");
        for (const s_FogPoint& p : fog) drawer.Draw(cloud, p.x, p.y, options.fogScale, centre, false);
    }
    // Drawing must be ended before the target is read back, and the image is taken before the
    // target is released.
    target->end();
    vx::Image* image = target->newImage();
    target->release();
    return image;
}
