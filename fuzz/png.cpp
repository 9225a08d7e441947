// The PNG reader over any bytes: a refusal says why and leaves no picture; an accepted picture is
// within the size limit with every pixel there, and writes and reads back to the same pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vx::Image image;
    if (!image.initWithPngData(data, size)) {
        if (image.error().empty() || !image.empty()) __builtin_trap();
        return 0;
    }
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0 || w > vx::Image::kMaxSide || h > vx::Image::kMaxSide) __builtin_trap();
    if (image.pixels().size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) __builtin_trap();
    if (!image.error().empty()) __builtin_trap();
    // Big pictures are left at that: writing them back would only slow the search.
    if (static_cast<size_t>(w) * static_cast<size_t>(h) > (1u << 18)) return 0;
    std::vector<uint8_t> again = image.encodePng();
    vx::Image back;
    if (!back.initWithPngData(again.data(), again.size())) __builtin_trap();
    if (back.width() != w || back.height() != h || back.pixels() != image.pixels()) __builtin_trap();
    return 0;
}
