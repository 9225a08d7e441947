// Judges the window screenshots of the demo's vale, by day and by night:
//   shot_probe <day.png> <night.png>
// Both show the hero where the camera keeps him (the middle of the screen, a little below it): by
// day his yellow shirt is there in its own colour, by night the same shirt under the night's blue
// tint, and the night picture as a whole is much darker than the day's. Prints what it counted;
// exit code 0 when every check holds.
#include <cmath>
#include <cstdio>
#include <string>

#include "render/Image.h"

namespace {

struct Rgb {
    double r, g, b;
};

constexpr Rgb kShirt{0xe0, 0xb4, 0x3a};    // the default look's shirt
constexpr Rgb kNight{0x06, 0x10, 0x3a};    // the night overlay's colour
constexpr double kNightOpacity = 0.6;      // from 22:00 to 04:00
constexpr int kMinShirtPixels = 30;

double distance(const vx::Color4B& c, const Rgb& want) {
    return std::sqrt((c.r - want.r) * (c.r - want.r) + (c.g - want.g) * (c.g - want.g) + (c.b - want.b) * (c.b - want.b));
}

// Pixels near that colour in the hero's box.
int heroPixels(const vx::Image& image, const Rgb& colour, double tolerance) {
    const int cx = image.width() / 2, cy = image.height() / 2;
    int n = 0;
    for (int y = cy - 40; y < cy + 120; ++y)
        for (int x = cx - 40; x < cx + 40; ++x)
            if (x >= 0 && y >= 0 && x < image.width() && y < image.height() && distance(image.pixel(x, y), colour) <= tolerance)
                ++n;
    return n;
}

double meanLuminance(const vx::Image& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const vx::Color4B c = image.pixel(x, y);
            sum += 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
        }
    return sum / (static_cast<double>(image.width()) * image.height());
}

bool load(vx::Image& image, const char* path) {
    if (image.initWithFile(path)) return true;
    std::fprintf(stderr, "shot_probe: %s: %s\n", path, image.error().c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: shot_probe <day.png> <night.png>\n");
        return 2;
    }
    vx::Image day, night;
    if (!load(day, argv[1]) || !load(night, argv[2])) return 1;
    const Rgb tinted{kShirt.r * (1 - kNightOpacity) + kNight.r * kNightOpacity,
                     kShirt.g * (1 - kNightOpacity) + kNight.g * kNightOpacity,
                     kShirt.b * (1 - kNightOpacity) + kNight.b * kNightOpacity};
    const int dayShirt = heroPixels(day, kShirt, 12);
    const int nightShirt = heroPixels(night, tinted, 14);
    const int nightUntinted = heroPixels(night, kShirt, 12);
    const double dayLight = meanLuminance(day), nightLight = meanLuminance(night);
    std::printf("day: %d shirt pixels, mean luminance %.1f\n", dayShirt, dayLight);
    std::printf("night: %d tinted shirt pixels, %d untinted, mean luminance %.1f\n", nightShirt, nightUntinted, nightLight);
    bool ok = true;
    const auto check = [&ok](bool holds, const char* what) {
        if (!holds) std::printf("failed: %s\n", what);
        ok = ok && holds;
    };
    check(dayShirt >= kMinShirtPixels, "the hero stands in the middle of the day picture");
    check(nightShirt >= kMinShirtPixels, "the hero stands in the middle of the night picture, under the night's tint");
    check(nightUntinted == 0, "nothing of the night picture escapes the tint");
    check(nightLight < 0.6 * dayLight, "the night picture is much darker than the day's");
    if (ok) std::printf("shot_probe: the hero by day and by night\n");
    return ok ? 0 : 1;
}
