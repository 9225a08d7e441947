// The engine's demo scene: a patch of tiles, an animated coin, a bitmap label on a nine-slice panel,
// a disc-clipped picture and a picture drawn through a render target. Every node is named so the
// tree dump and the render check can find it. Laid out in a 1280x720 view (fixed points, so the
// render check knows where to look).
#pragma once

namespace vx {
class Scene;
}

namespace vantor {

// Loads the demo sheet and builds the scene (autoreleased). Null when the sheet is missing.
vx::Scene* buildDemoScene();

// Where the demo draws what, in view points (y up), for the render check.
struct DemoLayout {
    static constexpr float kTileSize = 64;          // the tiles: 4 x 2 from the bottom-left corner
    static constexpr float kClipX = 900, kClipY = 360, kClipRadius = 32;  // disc-clipped water
    static constexpr float kPictureX = 600, kPictureY = 100;  // 128 x 128 target; red in its lower-left 64 x 64
    static constexpr float kTitleX = 640, kTitleY = 620;      // centre of the label
};

}  // namespace vantor
