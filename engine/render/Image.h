// An RGBA8 picture in memory, rows top-down. Reads and writes PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Math.h"
#include "base/Ref.h"

namespace vx {

class Image : public Ref {
public:
    Image() = default;

    // From a file under the asset root (or an absolute path). False, with error(), when it is
    // missing or not a PNG this reader takes.
    bool initWithFile(const std::string& path);
    bool initWithPngData(const uint8_t* data, size_t size);
    // Copies `rgba` (width*height*4 bytes, rows top-down); null gives a transparent picture.
    bool initWithRaw(int width, int height, const uint8_t* rgba);
    // Takes the pixels (width*height*4 bytes, rows top-down) without copying them: a picture read
    // back from a large render target is tens of megabytes.
    bool initWithRaw(int width, int height, std::vector<uint8_t>&& rgba);

    bool saveToPng(const std::string& path) const;
    std::vector<uint8_t> encodePng() const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_width == 0 || m_height == 0; }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    std::vector<uint8_t>& pixels() { return m_pixels; }
    Color4B pixel(int x, int y) const;
    void setPixel(int x, int y, Color4B c);
    const std::string& error() const { return m_error; }

    // Largest side accepted when decoding, so a hostile header cannot ask for gigabytes.
    static constexpr int kMaxSide = 8192;

private:
    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_pixels;
    std::string m_error;
};

}  // namespace vx
