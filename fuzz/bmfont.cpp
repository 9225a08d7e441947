// Bitmap font descriptions from arbitrary bytes: parsing must not crash, and what it keeps must be
// consistent; a font built from it (its page always loads here) must lay out text without fault.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/Log.h"
#include "base/Ref.h"
#include "render/Image.h"
#include "render/Texture.h"
#include "text/BitmapFont.h"
#include "text/TextLayout.h"

namespace {

std::string pageFolder() {
    static const std::string dir = [] {
        vx::setLogLevel(vx::LogLevel::Error);
        auto d = std::filesystem::temp_directory_path() / "vx_fuzz_bmfont";
        std::filesystem::create_directories(d);
        vx::Image img;
        img.initWithRaw(64, 64, nullptr);
        img.saveToPng((d / "p.png").string());
        return d.string();
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = pageFolder();
    std::string_view text(reinterpret_cast<const char*>(data), size);

    vx::FntParseResult r = vx::parseFntText(text, "fuzz.fnt");
    const vx::FntDescription& f = r.font;
    for (const vx::FntChar& c : f.chars) {
        auto page = static_cast<size_t>(c.page);
        if (page >= f.pageFiles.size() || f.pageFiles[page].empty()) std::abort();
        if (c.width < 0 || c.height < 0 || c.x < 0 || c.y < 0) std::abort();
        if (f.scaleW > 0 && c.x + c.width > f.scaleW) std::abort();
        if (f.scaleH > 0 && c.y + c.height > f.scaleH) std::abort();
    }
    for (const auto& name : f.pageFiles) {
        std::string padded = "/" + name + "/";
        if (!name.empty() && (name[0] == '/' || padded.find("/../") != std::string::npos)) std::abort();
    }

    if (vx::BitmapFont* font = vx::BitmapFont::createWithText(text, "fuzz.fnt", folder)) {
        vx::TextLayoutOptions o;
        o.maxWidth = 50;
        o.lineSpacing = -5;
        o.hAlign = vx::TextHAlignment::Center;
        vx::layoutText(U"AVA wrap me 中文 ก้ก\n\tx\xFFFD", font, o);
        o.maxWidth = 0;
        o.fixedHeight = 30;
        o.vAlign = vx::TextVAlignment::Bottom;
        vx::layoutText(U"one\ntwo", font, o);
    }
    vx::AutoreleasePool::instance().drain();
    // Page names that differ only in spelling ("p.png", "./p.png") are separate cache entries.
    vx::TextureCache::instance().removeAll();
    return 0;
}
