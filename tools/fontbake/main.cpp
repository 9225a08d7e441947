// fontbake: TrueType face -> bitmap font (`<out>.fnt` + `<out>.png`) for the engine's labels.
//
//   fontbake --ttf FILE --size PX --out PATH [--ranges latin,latin1,latinA,cyrillic,punct]
//            [--chars TEXT] [--padding N] [--line-gap N]
//
// PATH is the output without extension; the page is named after it. --chars adds UTF-8 characters
// to the ranges; --line-gap adds pixels to the face's line height (for texts drawn with a negative
// line spacing).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FontBaker.h"
#include "platform/FileUtils.h"
#include "text/Utf8.h"

namespace {

// The result is the exit code for a wrong command line, so main can return the call itself; a
// failed bake or write gives 1.
int usage(const char* why) {
    std::fprintf(stderr, "fontbake: %s\n", why);
    std::fprintf(stderr,
                 "usage: fontbake --ttf FILE --size PX --out PATH [--ranges latin,latin1,latinA,cyrillic,punct]\n"
                 "                [--chars TEXT] [--padding N] [--line-gap N]\n");
    return 2;
}

// Takes the whole string or nothing: `12px` fails because parsing stops at the p. The limits keep
// the cast to int exact, and `out` is left alone on failure.
bool toInt(const std::string& s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < -100000 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    fontbake::BakeOptions o;
    std::string out;
    std::string ranges = "latin,latin1,latinA,cyrillic,punct";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Each option takes a value, so options and values are read in pairs. This test comes
        // before the name is looked at.
        if (i + 1 >= argc) return usage(("missing value after " + a).c_str());
        std::string v = argv[++i];
        if (a == "--ttf") {
            o.ttfPath = v;
        } else if (a == "--size") {
            if (!toInt(v, o.pixelSize)) return usage("--size needs a number");
        } else if (a == "--out") {
            out = v;
        } else if (a == "--ranges") {
            ranges = v;
        } else if (a == "--chars") {
            o.extraChars = vx::decodeUtf8(v);
        } else if (a == "--padding") {
            if (!toInt(v, o.padding)) return usage("--padding needs a number");
        } else if (a == "--line-gap") {
            if (!toInt(v, o.lineGap)) return usage("--line-gap needs a number");
        } else {
            return usage(("unknown option " + a).c_str());
        }
    }
    // 0 is the size's starting value and so means not given; bakeFont checks the real limits of
    // size and padding.
    if (o.ttfPath.empty() || out.empty() || o.pixelSize == 0) return usage("--ttf, --size and --out are needed");

    size_t start = 0;
    // An empty name is skipped, so `latin,,punct` gives two ranges. After the last name `start` is
    // one past the length, which ends the loop.
    while (start <= ranges.size()) {
        size_t comma = ranges.find(',', start);
        if (comma == std::string::npos) comma = ranges.size();
        std::string name = ranges.substr(start, comma - start);
        if (!name.empty()) {
            auto r = fontbake::namedRange(name);
            if (r.empty()) return usage(("unknown range " + name).c_str());
            o.ranges.insert(o.ranges.end(), r.begin(), r.end());
        }
        start = comma + 1;
    }

    // The page line gets the name without its folder, as both files are written side by side:
    // `out/fonts/small` gives `small.png`.
    size_t slash = out.find_last_of('/');
    o.pageFile = (slash == std::string::npos ? out : out.substr(slash + 1)) + ".png";
    fontbake::BakeResult r;
    if (!fontbake::bakeFont(o, r)) {
        std::fprintf(stderr, "fontbake: %s\n", r.error.c_str());
        return 1;
    }
    // Folders are made only after a successful bake, so a bad font leaves nothing on disk.
    if (slash != std::string::npos) vx::FileUtils::instance().createDirectories(out.substr(0, slash));
    // The image goes first; if it cannot be saved, the text that refers to it is not written.
    if (!r.page->saveToPng(out + ".png") ||
        !vx::FileUtils::instance().writeDataToFile(std::vector<uint8_t>(r.fnt.begin(), r.fnt.end()), out + ".fnt")) {
        std::fprintf(stderr, "fontbake: cannot write %s.fnt / .png\n", out.c_str());
        return 1;
    }
    std::printf("fontbake: %s.fnt, %zu glyphs on a %dx%d page, %zu asked for but not in the face\n", out.c_str(),
                r.glyphs, r.page->width(), r.page->height(), r.missing.size());
    return 0;
}
