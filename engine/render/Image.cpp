/*
 * Decodes PNG data into RGBA8 pixels and encodes them back through libpng, with memory buffers in
 * place of files. libpng reports an error by calling errorFn, which jumps back to the setjmp of
 * the running decode or encode, where the libpng structs are freed. File loading and saving are
 * thin layers over the two memory routines. A failed load leaves the previous picture in place and
 * puts the reason in m_error.
 */
#include "render/Image.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <utility>

#include "platform/FileUtils.h"

namespace vx {

namespace {

struct ReadState {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void readFn(png_structp png, png_bytep out, png_size_t len) {
    auto* st = static_cast<ReadState*>(png_get_io_ptr(png));
    // pos never passes size, so the subtraction cannot wrap, whereas pos + len could. png_error
    // does not return, so the copy below runs only when enough bytes remain.
    if (st->size - st->pos < len) png_error(png, "truncated PNG");
    std::memcpy(out, st->data + st->pos, len);
    st->pos += len;
}

// libpng requires that an error handler never return. The message is copied before the jump, since
// the text may not outlive it.
void errorFn(png_structp png, png_const_charp msg) {
    auto* err = static_cast<std::string*>(png_get_error_ptr(png));
    if (err) *err = msg;
    png_longjmp(png, 1);
}

void warnFn(png_structp, png_const_charp) {}

void writeFn(png_structp png, png_bytep in, png_size_t len) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), in, in + len);
}

// The output is a vector, so there is nothing to flush. An empty function is passed because libpng
// would otherwise use its own, which takes the io pointer for a FILE.
void flushFn(png_structp) {}

}  // namespace

bool Image::initWithFile(const std::string& path) {
    auto data = FileUtils::instance().getDataFromFile(path);
    if (data.empty()) {
        m_error = "cannot read " + path;
        return false;
    }
    if (!initWithPngData(data.data(), data.size())) {
        // initWithPngData has set m_error on each of its failures, so the path is put in front of
        // that reason.
        m_error = path + ": " + m_error;
        return false;
    }
    return true;
}

bool Image::initWithPngData(const uint8_t* data, size_t size) {
    m_error.clear();
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        m_error = "not a PNG";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &m_error, errorFn, warnFn);
    if (!png) {
        m_error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        m_error = "out of memory";
        return false;
    }
    ReadState st{data, size, 0};
    // Everything that must be released after a longjmp lives outside the jump's reach.
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    int w = 0, h = 0;
    // The first pass returns zero and goes on. Any libpng error further down lands here with a
    // nonzero value, so setjmp has to come before the first call that can fail that way.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (m_error.empty()) m_error = "bad PNG";
        return false;
    }
    png_set_read_fn(png, &st, readFn);
    // Set before the header is read, so a picture over the limit on either side fails in
    // png_read_info, before any pixel memory is asked for.
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);
    w = static_cast<int>(png_get_image_width(png, info));
    h = static_cast<int>(png_get_image_height(png, info));
    int color = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    // These conversions bring every accepted colour type to four bytes per pixel. A 1-bit grey
    // picture without transparency, for example, is widened to 8 bits, spread to RGB and then
    // given a filler byte. They have to be requested before png_read_update_info, which works out
    // the resulting row size.
    if (depth == 16) png_set_strip_16(png);
    if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Opaque alpha is added just where the file has neither an alpha channel nor a tRNS chunk;
    // with either one, alpha is already there.
    if (!(color & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The buffer below is laid out at four bytes per pixel, so a row 10 pixels wide must be 40
    // bytes. A longer row would be written past its place.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unsupported PNG layout");
    pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    rows.resize(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) rows[static_cast<size_t>(y)] = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // The members change after the whole file has been read, so an error halfway leaves the old
    // size and pixels matching.
    m_width = w;
    m_height = h;
    m_pixels.swap(pixels);
    return true;
}

bool Image::initWithRaw(int width, int height, std::vector<uint8_t>&& rgba) {
    // The sides are checked before they are multiplied. On failure the caller's vector has not
    // been moved from.
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        m_error = "bad image size";
        return false;
    }
    m_width = width;
    m_height = height;
    m_pixels = std::move(rgba);
    return true;
}

bool Image::initWithRaw(int width, int height, const uint8_t* rgba) {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) {
        m_error = "bad image size";
        return false;
    }
    m_width = width;
    m_height = height;
    size_t n = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (rgba)
        m_pixels.assign(rgba, rgba + n);
    else
        m_pixels.assign(n, 0);
    return true;
}

Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
    // Four bytes per pixel, row by row: in a picture 4 wide, pixel (1, 2) starts at byte (2 * 4 +
    // 1) * 4 = 36.
    const uint8_t* p = &m_pixels[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    uint8_t* p = &m_pixels[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

std::vector<uint8_t> Image::encodePng() const {
    std::vector<uint8_t> out;
    if (empty()) return out;
    std::string err;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, errorFn, warnFn);
    if (!png) return out;
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(static_cast<size_t>(m_height));
    // An error during writing also arrives here, and the part already written is dropped, so
    // callers see either a complete PNG or an empty vector.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return out;
    }
    png_set_write_fn(png, &out, writeFn, flushFn);
    png_set_IHDR(png, info, static_cast<png_uint_32>(m_width), static_cast<png_uint_32>(m_height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < m_height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width) * 4);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool Image::saveToPng(const std::string& path) const {
    auto data = encodePng();
    // An empty picture or a failed encode stops here, before the file is touched.
    if (data.empty()) return false;
    return FileUtils::instance().writeDataToFile(data, path);
}

}  // namespace vx
