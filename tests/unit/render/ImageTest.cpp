// The PNG reader: every colour type it takes becomes the same RGBA pixels, and a damaged or
// unsupported file is refused with a reason, leaving no picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/Image.h"

namespace {

using Bytes = std::vector<uint8_t>;

// PNG numbers, and the check value that ends a zlib stream, go highest byte first: 0x01020304 is
// written as 1, 2, 3, 4. The shift is a signed int so that the loop can end at -8.
void be32(Bytes& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The CRC that PNG uses, worked out bit by bit without a table: it starts from all ones, shifts to
// the right with the reflected polynomial and is inverted at the end.
uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

void chunk(Bytes& out, const char* type, const Bytes& data) {
    be32(out, static_cast<uint32_t>(data.size()));
    // The check value covers the type and the data but not the length, so the start is taken after
    // the length is written. The length itself counts the data alone.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    be32(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) blocks.
Bytes zlibStored(const Bytes& raw) {
    // The two header bytes read as one number must divide by 31: 0x7801 is 30721, or 31 * 991.
    Bytes z = {0x78, 0x01};
    size_t pos = 0;
    // The body runs at least once, so empty input still yields the one final block that a valid
    // stream needs.
    do {
        const size_t n = std::min<size_t>(raw.size() - pos, 65535);
        // A stored block holds at most 65535 bytes and only the last one carries the final flag.
        // 70000 bytes become a block of 65535 with flag 0 and one of 4465 with flag 1.
        z.push_back(pos + n == raw.size() ? 1 : 0);
        // The length goes low byte first, followed by its complement, which a reader uses to check
        // it: 9 is written as 09 00 F6 FF.
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 over the uncompressed bytes. The first sum starts at 1 and the second at 0, and the
    // second ends up in the high half.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    be32(z, b << 16 | a);
    return z;
}

Bytes ihdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t colour, uint8_t interlace = 0) {
    Bytes d;
    be32(d, w);
    be32(d, h);
    // The two zeros are the compression and filter methods, for which PNG defines no other value.
    // With the sizes this makes the 13 bytes of a header.
    d.insert(d.end(), {depth, colour, 0, 0, interlace});
    return d;
}

const Bytes kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A PNG of the given header and scanlines (each row starting with its filter byte), with extra
// chunks before the picture data.
Bytes png(const Bytes& header, const Bytes& scanlines, const std::vector<std::pair<const char*, Bytes>>& extra = {}) {
    Bytes out = kSignature;
    chunk(out, "IHDR", header);
    for (const auto& [type, data] : extra) chunk(out, type, data);
    chunk(out, "IDAT", zlibStored(scanlines));
    chunk(out, "IEND", {});
    return out;
}

// Expected pixels follow from the scanline after its filter byte. In 1-bit gray, 0x40 is 01000000,
// so the pixels are 0 and 1, black and white. The palette row's indices 1, 0 pick the second entry
// first, giving 4, 5, 6 with alpha 9. The gray tRNS holds the 16-bit value 6, so only the pixel of
// value 6 turns transparent.
TEST(Image, EveryColourTypeBecomesRgba) {
    const struct Case {
        const char* name;
        Bytes file;
        uint32_t first, second;  // the two pixels of the top row, 0xRRGGBBAA
    } cases[] = {
        {"rgba", png(ihdr(2, 1, 8, 6), {0, 10, 20, 30, 40, 50, 60, 70, 80}), 0x0A141E28, 0x323C4650},
        {"rgb, opaque", png(ihdr(2, 1, 8, 2), {0, 10, 20, 30, 40, 50, 60}), 0x0A141EFF, 0x28323CFF},
        {"rgb 16-bit keeps the high bytes", png(ihdr(2, 1, 16, 2), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
         0x010305FF, 0x07090BFF},
        {"gray 1-bit", png(ihdr(2, 1, 1, 0), {0, 0x40}), 0x000000FF, 0xFFFFFFFF},
        {"gray with alpha", png(ihdr(2, 1, 8, 4), {0, 100, 7, 200, 255}), 0x64646407, 0xC8C8C8FF},
        {"palette with transparency",
         png(ihdr(2, 1, 8, 3), {0, 1, 0}, {{"PLTE", {1, 2, 3, 4, 5, 6}}, {"tRNS", {255, 9}}}), 0x04050609,
         0x010203FF},
        {"gray with a transparent value", png(ihdr(2, 1, 8, 0), {0, 5, 6}, {{"tRNS", {0, 6}}}), 0x050505FF,
         0x06060600},
        // Adam7: a 2x1 picture has its first pixel in pass 1 and its second in pass 6.
        {"interlaced", png(ihdr(2, 1, 8, 6, 1), {0, 1, 2, 3, 4, 0, 5, 6, 7, 8}), 0x01020304, 0x05060708},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vx::Image img;
        ASSERT_TRUE(img.initWithPngData(c.file.data(), c.file.size())) << img.error();
        ASSERT_EQ(img.width(), 2);
        ASSERT_EQ(img.height(), 1);
        // Packs the channels in the order the table is written in: 10, 20, 30, 40 becomes
        // 0x0A141E28.
        auto rgba = [](vx::Color4B p) {
            return static_cast<uint32_t>(p.r) << 24 | static_cast<uint32_t>(p.g) << 16 |
                   static_cast<uint32_t>(p.b) << 8 | p.a;
        };
        EXPECT_EQ(rgba(img.pixel(0, 0)), c.first);
        EXPECT_EQ(rgba(img.pixel(1, 0)), c.second);
        EXPECT_TRUE(img.error().empty());
    }
}

TEST(Image, DamagedOrUnsupportedFilesAreRefused) {
    // Each row is a filter byte and two pixels of 4 bytes, 9 in all. The file is 86 bytes:
    // signature 8, header chunk 25, data chunk 41 and end chunk 12. So cut(20) stops inside the
    // header's data, 20 off the end loses the data chunk's last 8 bytes, and 12 off the end drops
    // just the end chunk.
    const Bytes good = png(ihdr(2, 2, 8, 6), Bytes(2 * 9, 0));
    auto cut = [&](size_t n) { return Bytes(good.begin(), good.begin() + static_cast<long>(n)); };
    // The file with one byte changed, its chunk's check value left as it was.
    auto flipped = [&](size_t at) {
        Bytes b = good;
        // Byte 17 lies in the width, which starts at 16 after the signature, the length and the
        // type. The change makes the width 0x00200002, and the check value no longer matches.
        b[at] ^= 0x20;
        return b;
    };
    // Takes the IDAT bytes as given, where png() wraps scanlines in a valid stream. That allows
    // broken streams and row counts that don't fit the header.
    auto withIdat = [](const Bytes& header, const Bytes& idat) {
        Bytes out = kSignature;
        chunk(out, "IHDR", header);
        chunk(out, "IDAT", idat);
        chunk(out, "IEND", {});
        return out;
    };
    Bytes noData = kSignature;
    chunk(noData, "IHDR", ihdr(2, 2, 8, 6));
    chunk(noData, "IEND", {});
    Bytes paletteWithout = kSignature;
    chunk(paletteWithout, "IHDR", ihdr(2, 1, 8, 3));
    chunk(paletteWithout, "IDAT", zlibStored({0, 0, 0}));
    chunk(paletteWithout, "IEND", {});

    const struct Case {
        const char* name;
        Bytes file;
        const char* error;  // part of the reason; "" for any
    } cases[] = {
        {"empty", {}, "not a PNG"},
        {"shorter than the signature", Bytes(kSignature.begin(), kSignature.begin() + 7), "not a PNG"},
        {"another format", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "not a PNG"},
        {"the signature alone", kSignature, "truncated"},
        {"cut inside the header chunk", cut(20), "truncated"},
        {"cut inside the picture data", cut(good.size() - 20), "truncated"},
        {"cut before the end chunk", cut(good.size() - 12), "truncated"},
        {"a damaged header chunk", flipped(17), ""},
        {"zero width", png(ihdr(0, 1, 8, 6), {0, 1, 2, 3, 4}), ""},
        {"wider than the limit", png(ihdr(vx::Image::kMaxSide + 1, 1, 8, 6), {0}), ""},
        {"taller than the limit", png(ihdr(1, vx::Image::kMaxSide + 1, 8, 6), {0}), ""},
        {"an unknown colour type", png(ihdr(2, 1, 8, 5), {0, 1, 2}), ""},
        {"a depth the colour type cannot have", png(ihdr(2, 1, 4, 2), {0, 1, 2}), ""},
        {"an unknown interlace method", png(ihdr(2, 1, 8, 6, 2), Bytes(9, 0)), ""},
        {"no picture data", noData, ""},
        {"picture data that is no zlib stream", withIdat(ihdr(2, 2, 8, 6), Bytes(40, 0xAB)), ""},
        {"fewer rows than the header says", withIdat(ihdr(2, 4, 8, 6), zlibStored(Bytes(2 * 9, 0))), ""},
        {"an unknown row filter", png(ihdr(2, 1, 8, 6), {9, 1, 2, 3, 4, 5, 6, 7, 8}), ""},
        {"a palette picture without its palette", paletteWithout, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vx::Image img;
        EXPECT_FALSE(img.initWithPngData(c.file.data(), c.file.size()));
        EXPECT_FALSE(img.error().empty());
        EXPECT_NE(img.error().find(c.error), std::string::npos) << img.error();
        // A refusal must leave no half-decoded picture behind, whichever step it came from.
        EXPECT_TRUE(img.empty());
        EXPECT_TRUE(img.pixels().empty());
    }
    vx::Image img;
    // The undamaged file loads, so the refusals above come from the damage and not from the way
    // these files are built.
    EXPECT_TRUE(img.initWithPngData(good.data(), good.size())) << img.error();
}

}  // namespace

// Pixels handed over whole are taken as they are; a buffer of the wrong size for the picture is
// refused and leaves no picture.
TEST(Image, TakesOverPixelsOfTheRightSizeOnly) {
    struct Case {
        int width, height;
        size_t bytes;
        bool taken;
    };
    // Four bytes a pixel make 2 * 3 * 4 = 24 the only size that fits; one byte short and one pixel
    // too many are both refused. An empty picture with no bytes counts as a match, a negative side
    // doesn't.
    for (const Case c : {Case{2, 3, 24, true}, Case{2, 3, 23, false}, Case{2, 3, 28, false}, Case{0, 0, 0, true},
                         Case{-1, 2, 0, false}}) {
        Bytes pixels(c.bytes);
        // The largest value is 27 * 7 = 189, so no byte wraps or repeats, and moved or swapped
        // bytes would show.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
        // Copied beforehand, as the vector is moved from in the call and can't be compared
        // afterwards.
        const Bytes copy = pixels;
        vx::Image img;
        EXPECT_EQ(img.initWithRaw(c.width, c.height, std::move(pixels)), c.taken) << c.width << "x" << c.height;
        if (c.taken) {
            EXPECT_EQ(img.pixels(), copy);
            EXPECT_EQ(img.width(), c.width);
        } else {
            EXPECT_TRUE(img.empty());
        }
    }
}
