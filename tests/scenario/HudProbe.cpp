// Judges a window screenshot of the HUD over the vale on a touch phone:
//   hud_probe <shot.png> <joystick centre x> <joystick centre y> <joystick radius>
// The hearts are drawn in their red along the top left, and the joystick's grey ring lies around
// the centre the HUD placed it on for that screen (and not elsewhere). Prints what it counted;
// exit code 0 when every check holds.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "render/Image.h"

namespace {

struct Rgb {
    int r, g, b;
};

constexpr Rgb kHeart{0xd1, 0x3b, 0x3b};  // a full heart's red
constexpr Rgb kRing{0x9a, 0x9a, 0x9a};   // the joystick's rim
constexpr int kMinHeartPixels = 100;
constexpr int kMinRingPixels = 200;

bool near(const vx::Color4B& c, const Rgb& want) {
    return std::abs(c.r - want.r) <= 6 && std::abs(c.g - want.g) <= 6 && std::abs(c.b - want.b) <= 6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: hud_probe <shot.png> <joystick x> <joystick y> <joystick radius>\n");
        return 2;
    }
    vx::Image shot;
    if (!shot.initWithFile(argv[1])) {
        std::fprintf(stderr, "hud_probe: %s: %s\n", argv[1], shot.error().c_str());
        return 1;
    }
    const double cx = std::atof(argv[2]), cy = std::atof(argv[3]), radius = std::atof(argv[4]);
    int hearts = 0, ringOn = 0, ringOff = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const vx::Color4B c = shot.pixel(x, y);
            if (x >= 140 && x < 240 && y < 40 && near(c, kHeart)) ++hearts;
            if (near(c, kRing)) {
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                if (std::abs(d - radius) <= 0.1 * radius) ++ringOn;
                else if (x < shot.width() / 2 && y > shot.height() / 3) ++ringOff;
            }
        }
    std::printf("hearts: %d red pixels; joystick rim: %d pixels on the ring, %d off it\n", hearts, ringOn, ringOff);
    bool ok = true;
    const auto check = [&ok](bool holds, const char* what) {
        if (!holds) std::printf("failed: %s\n", what);
        ok = ok && holds;
    };
    check(hearts >= kMinHeartPixels, "the hearts show at the top left");
    check(ringOn >= kMinRingPixels, "the joystick's rim lies around its centre");
    check(ringOff <= ringOn / 10, "no other rim in the lower left");
    if (ok) std::printf("hud_probe: the HUD over the vale\n");
    return ok ? 0 : 1;
}
