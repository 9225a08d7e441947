// Judges the window screenshot of Wenna's shop at 1280x720, opened with the opening's 14 gold:
//   shop_probe <shop.png>
// Six rows of goods stand in the list's window, each on its row picture, and the seventh row, which
// waits above the window, is clipped away; the candle's row shows the candle, the face is Wenna's,
// and the prices above the gold held (the draught's 15 and the pickaxe's 20) are red while the
// others are not. Prints what it counted; exit code 0 when every check holds.
#include <cmath>
#include <cstdio>

#include "render/Image.h"

namespace {

struct Rgb {
    double r, g, b;
};

constexpr Rgb kRowFill{0xe9, 0xd5, 0xa9};  // the list row picture's inside
constexpr Rgb kWax{0xf2, 0xea, 0xd8};      // the candle
constexpr Rgb kSkin{0xf2, 0xc8, 0xa0};     // Wenna's face
constexpr Rgb kRed{140, 24, 15};           // a price the gold held does not pay

// The list's window: centre (680, 385) on the screen, rows 50 apart, row i centred at 205 + 50 i.
constexpr int kRowLeft = 445, kRowRight = 915, kPriceLeft = 790, kPriceRight = 875;
int rowCentre(int row) { return 205 + 50 * row; }

struct Box {
    int x0, y0, x1, y1;
};

int count(const vx::Image& image, const Box& b, const Rgb& want, double tolerance) {
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
            const vx::Color4B c = image.pixel(x, y);
            const double d = std::sqrt((c.r - want.r) * (c.r - want.r) + (c.g - want.g) * (c.g - want.g) +
                                       (c.b - want.b) * (c.b - want.b));
            if (d <= tolerance) ++n;
        }
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shop_probe <shop.png>\n");
        return 2;
    }
    vx::Image image;
    if (!image.initWithFile(argv[1])) {
        std::fprintf(stderr, "shop_probe: %s: %s\n", argv[1], image.error().c_str());
        return 2;
    }
    if (image.width() != 1280 || image.height() != 720) {
        std::fprintf(stderr, "shop_probe: %s is %dx%d, not 1280x720\n", argv[1], image.width(), image.height());
        return 1;
    }
    bool ok = true;
    auto check = [&](bool holds, const char* what, int counted) {
        std::printf("%s %s (%d)\n", holds ? "ok  " : "FAIL", what, counted);
        ok = ok && holds;
    };
    char what[128];
    for (int row = 1; row <= 6; ++row) {
        const int c = rowCentre(row);
        std::snprintf(what, sizeof what, "row %d stands on its row picture", row);
        check(count(image, {kRowLeft, c - 14, kRowRight, c + 14}, kRowFill, 6) >= 4000, what,
              count(image, {kRowLeft, c - 14, kRowRight, c + 14}, kRowFill, 6));
        const bool dear = row == 1 || row == 5;
        const int red = count(image, {kPriceLeft, c - 14, kPriceRight, c + 14}, kRed, 40);
        std::snprintf(what, sizeof what, "row %d's price is %s", row, dear ? "red" : "not red");
        check(dear ? red >= 40 : red == 0, what, red);
    }
    const int hidden = count(image, {kRowLeft, rowCentre(0) - 14, kRowRight, rowCentre(0) + 14}, kRowFill, 6);
    check(hidden == 0, "row 0, above the window, is clipped away", hidden);
    const int wax = count(image, {443, rowCentre(2) - 32, 507, rowCentre(2) + 32}, kWax, 6);
    check(wax >= 200, "the candle's row shows the candle", wax);
    const int skin = count(image, {290, 180, 390, 280}, kSkin, 6);
    check(skin >= 300, "Wenna's face", skin);
    return ok ? 0 : 1;
}
