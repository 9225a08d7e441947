// Judges the window screenshot of the crafting view at 1280x720, taken with the club's plan tapped:
//   craft_probe <shot.png>
// The list's panel fills the left half of the middle and the detail's the right half, both in the
// panels' parchment colour; the club's slot (third, equipment) shows its frame in the frame's own
// colour, and the grilled trout's slot (second), whose fire is not beside the hero, the same frame
// tinted dark red. Prints what it counted; exit code 0 when every check holds.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "render/Image.h"

namespace {

struct Rgb {
    int r, g, b;
};

constexpr Rgb kParchment{0xf1, 0xdf, 0xb8};     // the panels' fill
constexpr Rgb kFrame{0xe3, 0xc9, 0x96};         // a slot's inside
constexpr Rgb kFrameRed{0xe3 * 128 / 255, 0, 0};  // the same under the (128, 0, 0) tint
constexpr int kMinPanelPixels = 20000;
constexpr int kMinSlotPixels = 100;

bool near(const vx::Color4B& c, const Rgb& want) {
    return std::abs(c.r - want.r) <= 8 && std::abs(c.g - want.g) <= 8 && std::abs(c.b - want.b) <= 8;
}

// Pixels of that colour in the box [x0, x1) x [y0, y1), y down from the top.
int count(const vx::Image& shot, const Rgb& colour, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (x >= 0 && y >= 0 && x < shot.width() && y < shot.height() && near(shot.pixel(x, y), colour)) ++n;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: craft_probe <shot.png>\n");
        return 2;
    }
    vx::Image shot;
    if (!shot.initWithFile(argv[1])) {
        std::fprintf(stderr, "craft_probe: %s: %s\n", argv[1], shot.error().c_str());
        return 1;
    }
    const int list = count(shot, kParchment, 208, 125, 640, 595);
    const int detail = count(shot, kParchment, 640, 125, 1072, 595);
    const int outside = count(shot, kParchment, 0, 0, 200, 720) + count(shot, kParchment, 1080, 0, 1280, 720);
    const int club = count(shot, kFrame, 217, 476, 281, 540);
    const int trout = count(shot, kFrameRed, 217, 356, 281, 420);
    std::printf("parchment: %d in the list's half, %d in the detail's, %d beside them; club slot: %d frame "
                "pixels; trout slot: %d dark red ones\n",
                list, detail, outside, club, trout);
    bool ok = true;
    const auto check = [&ok](bool holds, const char* what) {
        if (!holds) std::printf("failed: %s\n", what);
        ok = ok && holds;
    };
    check(list >= kMinPanelPixels, "the list's panel fills the left half of the middle");
    check(detail >= kMinPanelPixels, "the detail's panel fills the right half");
    check(outside < kMinPanelPixels / 10, "no panel beyond them");
    check(club >= kMinSlotPixels, "the club's slot shows its frame");
    check(trout >= kMinSlotPixels, "the grilled trout's slot is tinted dark red");
    if (ok) std::printf("craft_probe: the crafting view\n");
    return ok ? 0 : 1;
}
