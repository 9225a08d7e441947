// Judges the window screenshot of the backpack beside the equipment screen at 1280x720:
//   inventory_probe <shot.png>
// The backpack's panel fills the left half around the middle and the equipment's the right half,
// with their borders meeting in the middle; the first slot holds the letter's picture and wears
// the selected case. Prints what it counted; exit code 0 when every check holds.
#include <cmath>
#include <cstdio>

#include "render/Image.h"

namespace {

struct Rgb {
    double r, g, b;
};
struct Box {
    int left, top, right, bottom;  // y from the top, right and bottom excluded
};

constexpr Rgb kBackpackPanel{0xf3, 0xe3, 0xbf};
constexpr Rgb kEquipmentPanel{0xf2, 0xea, 0xd8};
constexpr Rgb kBorder{0x2a, 0x1d, 0x14};
constexpr Rgb kSelected{0xf4, 0xd0, 0x3f};  // the selected case's gold rim
constexpr Rgb kLetterSeal{0xd1, 0x3b, 0x3b};

double distance(const vx::Color4B& c, const Rgb& want) {
    return std::sqrt((c.r - want.r) * (c.r - want.r) + (c.g - want.g) * (c.g - want.g) + (c.b - want.b) * (c.b - want.b));
}

int count(const vx::Image& image, const Box& box, const Rgb& colour) {
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (x >= 0 && y >= 0 && x < image.width() && y < image.height() && distance(image.pixel(x, y), colour) <= 12)
                ++n;
    return n;
}

double share(const vx::Image& image, const Box& box, const Rgb& colour) {
    return static_cast<double>(count(image, box, colour)) / ((box.right - box.left) * (box.bottom - box.top));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: inventory_probe <shot.png>\n");
        return 2;
    }
    vx::Image shot;
    if (!shot.initWithFile(argv[1])) {
        std::fprintf(stderr, "inventory_probe: %s: %s\n", argv[1], shot.error().c_str());
        return 1;
    }
    // The panels stand at 640 -/+ 216, 432 wide: the grid's window on the left, the figure's
    // surroundings on the right, and the two borders side by side at the middle.
    const double left = share(shot, {240, 270, 610, 500}, kBackpackPanel);
    const double right = share(shot, {740, 190, 960, 200}, kEquipmentPanel);
    const double rightOfLeft = share(shot, {240, 270, 610, 500}, kEquipmentPanel);
    const int seam = count(shot, {630, 200, 650, 500}, kBorder);
    const int selected = count(shot, {217, 186, 282, 251}, kSelected);
    const int seal = count(shot, {217, 186, 282, 251}, kLetterSeal);
    std::printf("backpack panel %.2f, equipment panel %.2f, seam %d, selected case %d, seal %d\n", left, right, seam,
                selected, seal);
    bool ok = true;
    const auto check = [&ok](bool holds, const char* what) {
        if (!holds) std::printf("failed: %s\n", what);
        ok = ok && holds;
    };
    check(left > 0.9, "the backpack's panel fills the left half");
    check(rightOfLeft < 0.05, "the left half is not the equipment's panel");
    check(right > 0.9, "the equipment's panel fills the right half");
    check(seam >= 2 * 300, "the two panels' borders meet in the middle");
    check(selected >= 100, "the first slot wears the selected case");
    check(seal >= 6, "the first slot shows the letter");
    if (ok) std::printf("inventory_probe: the backpack beside the equipment\n");
    return ok ? 0 : 1;
}
