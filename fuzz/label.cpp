// Labels over any bytes, in a shipped bitmap font, a system font or none, with any wrap width, box
// height, alignment and line spacing. The first five bytes choose those, the rest is the text.
//
// The text kept is well-formed UTF-8 with one character for each one or bad sequence given; the
// lines take every character once and in order; a wrapped line is no wider than the box unless it
// holds a single character (with the marks drawn over it); the box is the size asked for; and
// drawing makes one quad for each glyph placed (two with a shadow), all at finite places.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "platform/FileUtils.h"
#include "render/RenderQueue.h"
#include "render/Texture.h"
#include "text/BitmapFont.h"
#include "text/Label.h"
#include "text/SystemFont.h"
#include "text/Utf8.h"

namespace {

void setUpOnce() {
    static bool done = [] {
        vx::setLogLevel(vx::LogLevel::Error);
        vx::FileUtils::instance().setAssetRoot(VANTOR_FUZZ_ASSET_DIR);
        vx::Director::getInstance();
        return true;
    }();
    (void)done;
}

bool finite(float v) { return std::isfinite(v); }

void check(vx::Label* label, const std::u32string& codes) {
    const vx::TextLayout& layout = label->layout();
    const float width = label->getWidth(), height = label->getHeight();
    if (width > 0 && label->getContentSize().width != width) __builtin_trap();
    if (height > 0 && label->getContentSize().height != height) __builtin_trap();
    if (codes.empty() != layout.lines.empty()) __builtin_trap();

    size_t next = 0;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const vx::TextLine& l = layout.lines[i];
        // A line starts where the one before ended, or past the line break that ended it.
        if (l.first == next + 1 && i > 0 && codes[next] == U'\n') next = l.first;
        if (l.first != next || l.first + l.count > codes.size()) __builtin_trap();
        next = l.first + l.count;
        if (!finite(l.width) || !finite(l.x) || !finite(l.top) || l.width < 0) __builtin_trap();
        if (width > 0 && l.width > width + 0.01f) {
            // Only one character may stand wider than the box, with what is drawn over it.
            size_t k = l.first;
            while (k < next && (vx::isBreakingSpace(codes[k]) || codes[k] == U'\r')) ++k;
            for (++k; k < next; ++k)
                if (!vx::isCombiningMark(codes[k]) && !vx::isBreakingSpace(codes[k]) && codes[k] != U'\r')
                    __builtin_trap();
        }
        for (size_t k = l.first; k < next; ++k)
            if (codes[k] == U'\n') __builtin_trap();
    }
    if (next != codes.size()) __builtin_trap();

    for (const vx::PlacedGlyph& g : layout.glyphs) {
        if (!g.texture || !finite(g.x) || !finite(g.y) || g.width <= 0 || g.height <= 0) __builtin_trap();
    }
    if (layout.glyphs.size() > codes.size()) __builtin_trap();

    vx::RenderQueue queue;
    label->draw(queue, vx::Affine());
    const size_t perGlyph = label->isShadowEnabled() ? 2 : 1;
    if (queue.quadCount() != layout.glyphs.size() * perGlyph) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5 || size > 4096) return 0;
    setUpOnce();
    const uint8_t flags = data[0];
    const float width = data[1] ? static_cast<float>(data[1]) * (flags & 0x80 ? 8.0f : 0.5f) : 0.f;
    const float height = static_cast<float>(data[2]) * 2;
    const float spacing = static_cast<int8_t>(data[3]);
    const float fontSize = static_cast<float>(6 + data[4] % 48);
    const std::string text(reinterpret_cast<const char*>(data + 5), size - 5);
    static const vx::TextHAlignment kH[] = {vx::TextHAlignment::Left, vx::TextHAlignment::Center,
                                             vx::TextHAlignment::Right, vx::TextHAlignment::Center};
    static const vx::TextVAlignment kV[] = {vx::TextVAlignment::Top, vx::TextVAlignment::Center,
                                             vx::TextVAlignment::Bottom, vx::TextVAlignment::Top};
    const vx::TextHAlignment h = kH[(flags >> 2) & 3];
    const vx::TextVAlignment v = kV[(flags >> 4) & 3];

    {
        vx::RefPtr<vx::Label> label;
        switch (flags & 3) {
            case 0: label = vx::Label::createWithBMFont("tolm_fonts/segoe.fnt", text, h, width); break;
            case 1: label = vx::Label::createWithBMFont("tolm_fonts/letter.fnt", text, h, width); break;
            case 2:
                label = vx::Label::createWithSystemFont(text, "sans", fontSize, vx::Size(width, height), h, v);
                break;
            default:
                label = vx::Label::create();
                label->setString(text);
                break;
        }
        if (!label) __builtin_trap();  // the shipped fonts load
        label->setDimensions(width, height);
        label->setAlignment(h, v);
        label->setLineSpacing(spacing);
        if (flags & 0x40) label->enableShadow();

        const std::string& kept = label->getString();
        const std::u32string codes = vx::decodeUtf8(kept);
        if (vx::encodeUtf8(codes) != kept) __builtin_trap();
        if (codes.size() != vx::utf8Length(text) || static_cast<size_t>(label->getStringLength()) != codes.size())
            __builtin_trap();
        if (static_cast<size_t>(label->getStringNumLines()) != label->layout().lines.size()) __builtin_trap();
        check(label.get(), codes);

        // The same text in another box: half as wide, then unwrapped.
        label->setDimensions(width / 2, 0);
        check(label.get(), codes);
        label->setWidth(0);
        check(label.get(), codes);
        (void)label->describe();
    }
    vx::AutoreleasePool::instance().drain();
    // System font pages only grow with new characters; start over now and then.
    static int runs = 0;
    if (++runs % 2000 == 0) {
        vx::SystemFont::clearCache();
        vx::TextureCache::instance().removeAll();
        vx::BitmapFont::clearCache();
    }
    return 0;
}
