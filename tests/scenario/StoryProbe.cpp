// Counts the pixels of a colour in parts of a window screenshot, for the story's screens:
//   story_probe <shot.png> <rrggbb> <tolerance> <box> [<box>...]
// A box is "<x0>,<y0>,<x1>,<y1>,<min>" or "<x0>,<y0>,<x1>,<y1>,-<max>" (pixels, top-down, the end
// excluded): at least <min>, or at most <max>, pixels of the colour in it. Prints what it counted;
// exit code 0 when every box holds.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/Image.h"

namespace {

struct Box {
    int x0, y0, x1, y1, bound;
};

bool parseBox(const char* text, Box& b) {
    return std::sscanf(text, "%d,%d,%d,%d,%d", &b.x0, &b.y0, &b.x1, &b.y1, &b.bound) == 5 && b.x0 < b.x1 &&
           b.y0 < b.y1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: story_probe <shot.png> <rrggbb> <tolerance> <box>...\n");
        return 2;
    }
    vx::Image image;
    if (!image.initWithFile(argv[1])) {
        std::fprintf(stderr, "story_probe: %s: %s\n", argv[1], image.error().c_str());
        return 1;
    }
    const unsigned long rgb = std::strtoul(argv[2], nullptr, 16);
    const double want[3] = {static_cast<double>((rgb >> 16) & 0xff), static_cast<double>((rgb >> 8) & 0xff),
                            static_cast<double>(rgb & 0xff)};
    const double tolerance = std::atof(argv[3]);
    bool ok = true;
    for (int i = 4; i < argc; ++i) {
        Box b{};
        if (!parseBox(argv[i], b)) {
            std::fprintf(stderr, "story_probe: bad box %s\n", argv[i]);
            return 2;
        }
        int n = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) {
                if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
                const vx::Color4B c = image.pixel(x, y);
                const double d = std::sqrt((c.r - want[0]) * (c.r - want[0]) + (c.g - want[1]) * (c.g - want[1]) +
                                           (c.b - want[2]) * (c.b - want[2]));
                n += d <= tolerance;
            }
        const bool holds = b.bound >= 0 ? n >= b.bound : n <= -b.bound;
        std::printf("story_probe: %s in %d,%d-%d,%d: %d pixels (%s %d)%s\n", argv[2], b.x0, b.y0, b.x1, b.y1, n,
                    b.bound >= 0 ? "at least" : "at most", b.bound >= 0 ? b.bound : -b.bound, holds ? "" : " FAILS");
        ok = ok && holds;
    }
    return ok ? 0 : 1;
}
