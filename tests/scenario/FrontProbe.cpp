// Judges a window screenshot of a front-end screen by its colours:
//   front_probe <shot.png> [<x0> <y0> <x1> <y1> <#rrggbb> <least>]...
// Each box (window pixels, the top left inclusive, the bottom right exclusive) must hold at least
// `least` pixels near that colour. Prints what it counted; exit code 0 when every box holds.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/Image.h"

namespace {

bool near(const vx::Color4B& c, int r, int g, int b) {
    return std::abs(c.r - r) <= 6 && std::abs(c.g - g) <= 6 && std::abs(c.b - b) <= 6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (argc - 2) % 6 != 0) {
        std::fprintf(stderr, "usage: front_probe <shot.png> [<x0> <y0> <x1> <y1> <#rrggbb> <least>]...\n");
        return 2;
    }
    vx::Image shot;
    if (!shot.initWithFile(argv[1])) {
        std::fprintf(stderr, "front_probe: %s: %s\n", argv[1], shot.error().c_str());
        return 1;
    }
    int failed = 0;
    for (int a = 2; a + 5 < argc; a += 6) {
        const int x0 = std::atoi(argv[a]), y0 = std::atoi(argv[a + 1]);
        const int x1 = std::atoi(argv[a + 2]), y1 = std::atoi(argv[a + 3]);
        const std::string colour = argv[a + 4];
        const int least = std::atoi(argv[a + 5]);
        if (colour.size() != 7 || colour[0] != '#') {
            std::fprintf(stderr, "front_probe: %s is not a #rrggbb colour\n", colour.c_str());
            return 2;
        }
        const long rgb = std::strtol(colour.c_str() + 1, nullptr, 16);
        const int r = static_cast<int>(rgb >> 16 & 0xff), g = static_cast<int>(rgb >> 8 & 0xff), b = static_cast<int>(rgb & 0xff);
        int count = 0;
        for (int y = std::max(0, y0); y < std::min(y1, shot.height()); ++y)
            for (int x = std::max(0, x0); x < std::min(x1, shot.width()); ++x)
                if (near(shot.pixel(x, y), r, g, b)) ++count;
        const bool ok = count >= least;
        std::printf("%s (%d,%d)-(%d,%d): %d pixels (at least %d)%s\n", colour.c_str(), x0, y0, x1, y1, count, least,
                    ok ? "" : "  FAILED");
        if (!ok) ++failed;
    }
    return failed == 0 ? 0 : 1;
}
