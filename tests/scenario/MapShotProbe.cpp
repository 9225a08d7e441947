// Judges the window screenshot of the full map over the demo vale:
//   map_shot_probe <fullmap.png>
// The map opens at twice its fit, as near to centred on the hero as the picture's edge allows: his
// red marker is on the picture; the sea and the vale not yet walked lie under the fog's slate blue,
// which covers most of the picture, while the ground he explored around the house shows through in
// the picture's own colours around his marker. Prints what it counted; exit code 0 when every check
// holds.
#include <cmath>
#include <cstdio>

#include "render/Image.h"

namespace {

struct Rgb {
    double r, g, b;
};
constexpr Rgb kMarker{0xd8, 0x35, 0x2a};  // the hero's marker
constexpr Rgb kFog{0x3b, 0x4a, 0x5c};     // the fog, nearly opaque over the picture

double distance(vx::Color4B c, Rgb want) {
    return std::sqrt((c.r - want.r) * (c.r - want.r) + (c.g - want.g) * (c.g - want.g) + (c.b - want.b) * (c.b - want.b));
}

// Pixels near the colour in the box of half-size `half` around (cx, cy).
int count(const vx::Image& image, Rgb colour, double tolerance, int half, int cx, int cy) {
    int n = 0;
    for (int y = cy - half; y < cy + half; ++y)
        for (int x = cx - half; x < cx + half; ++x)
            if (x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
                distance(image.pixel(x, y), colour) <= tolerance)
                ++n;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: map_shot_probe <fullmap.png>\n");
        return 2;
    }
    vx::Image shot;
    if (!shot.initWithFile(argv[1])) {
        std::fprintf(stderr, "map_shot_probe: %s: %s\n", argv[1], shot.error().c_str());
        return 1;
    }
    const int cx = shot.width() / 2, cy = shot.height() / 2;
    const int half = shot.height() / 3;  // well inside the clip area
    // The marker: the centre of the red pixels on the picture.
    long sumX = 0, sumY = 0;
    int marker = 0;
    for (int y = cy - half; y < cy + half; ++y)
        for (int x = cx - half; x < cx + half; ++x)
            if (distance(shot.pixel(x, y), kMarker) <= 40) ++marker, sumX += x, sumY += y;
    const int mx = marker ? static_cast<int>(sumX / marker) : cx, my = marker ? static_cast<int>(sumY / marker) : cy;
    const int fog = count(shot, kFog, 40, half, cx, cy);
    const int clearNearHero = 40 * 40 * 4 - count(shot, kFog, 40, 40, mx, my);
    const double fogShare = static_cast<double>(fog) / (4.0 * half * half);
    std::printf("hero marker: %d pixels; fog: %.0f %% of the middle; clear ground by the hero: %d pixels\n", marker,
                fogShare * 100, clearNearHero);
    bool ok = true;
    const auto check = [&ok](bool holds, const char* what) {
        if (!holds) std::printf("failed: %s\n", what);
        ok = ok && holds;
    };
    check(marker >= 40, "the hero's marker is on the picture");
    check(fogShare >= 0.3, "the fog covers much of the picture");
    check(clearNearHero >= 2000, "the ground the hero explored shows through");
    return ok ? 0 : 1;
}
