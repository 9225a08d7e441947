/*
 * Turns a text font description into glyphs with texture coordinates, in two stages. parseFntText
 * reads line by line, holds glyphs and kerning back until the whole text is read, then keeps those
 * that agree with the declared pages and with each other. BitmapFont::build loads the page images
 * and checks the glyphs again, this time against the real image sizes. Bad entries are dropped
 * with a message while the rest carry on; only a missing line height or the lack of a usable page
 * fails the whole font. Finished fonts from files go into a cache by path.
 */
#include "text/BitmapFont.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <unordered_set>

#include "base/Log.h"
#include "platform/FileUtils.h"

namespace vx {

namespace {

// Bounds on every number a description may hold. Anything beyond them is not a font we can draw.
constexpr int kMaxSide = 16384;       // page sides and glyph rectangles
constexpr int kMaxMetric = 4096;      // line height, base, offsets, advances, kerning
// Page ids run from 0 to 255, which also caps how far a single page line can grow the page table.
constexpr int kMaxPages = 256;
constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr size_t kMaxLogged = 20;     // problems logged per file; the rest are only counted
constexpr size_t kMaxKept = 200;      // problems kept in the result

// Both views point into the description text, so a pair is good only while that text is alive.
struct Pair {
    std::string_view key, value;
};

// Splits "tag key=value key="quoted value" ..." into the tag and its pairs. False with `why` on a
// token that is not key=value or a quote that does not close.
bool tokenize(std::string_view line, std::string_view& tag, std::vector<Pair>& pairs, std::string& why) {
    pairs.clear();
    size_t i = 0, n = line.size();
    auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    while (i < n && isSpace(line[i])) ++i;
    size_t t0 = i;
    while (i < n && !isSpace(line[i])) ++i;
    tag = line.substr(t0, i - t0);
    while (true) {
        while (i < n && isSpace(line[i])) ++i;
        // The only successful way out. A blank line gets here with an empty tag and no pairs,
        // which the caller skips.
        if (i >= n) return true;
        size_t k0 = i;
        while (i < n && line[i] != '=' && !isSpace(line[i])) ++i;
        std::string_view key = line.substr(k0, i - k0);
        // The key scan stops at a space as well as at '=', so "id =5" is refused: no spaces are
        // allowed around the sign.
        if (i >= n || line[i] != '=') {
            why = "expected key=value at '" + std::string(key.substr(0, 32)) + "'";
            return false;
        }
        if (key.empty()) {
            why = "value without a key";
            return false;
        }
        ++i;
        std::string_view value;
        if (i < n && line[i] == '"') {
            // There are no escapes inside quotes: the value runs to the next quote, and spaces and
            // '=' in it are kept as they are.
            size_t v0 = ++i;
            while (i < n && line[i] != '"') ++i;
            if (i >= n) {
                why = "unterminated quote in '" + std::string(key) + "'";
                return false;
            }
            value = line.substr(v0, i - v0);
            ++i;
        } else {
            // An unquoted value may be empty, as in "id= x=1". That passes here and is refused
            // later if the key is read as a number.
            size_t v0 = i;
            while (i < n && !isSpace(line[i])) ++i;
            value = line.substr(v0, i - v0);
        }
        pairs.push_back({key, value});
    }
}

// Reads typed values from one line's pairs. The first failure is kept in the shared `why` and
// later reads still run, so a caller can read all its keys and test failed() once. The optionals
// may be dereferenced only after that test has passed.
class LineReader {
public:
    LineReader(const std::vector<Pair>& pairs, std::string& why) : m_pairs(pairs), m_why(why) {}

    const std::string_view* find(std::string_view key) const {
        const std::string_view* found = nullptr;
        for (const Pair& p : m_pairs)
            if (p.key == key) found = &p.value;  // the last of repeated keys wins
        return found;
    }

    // The integer under `key` within [lo, hi]. Absent: `fallback`, or a failure when there is none.
    std::optional<int64_t> number(std::string_view key, int64_t lo, int64_t hi,
                                  std::optional<int64_t> fallback = std::nullopt) {
        const std::string_view* v = find(key);
        if (!v) {
            if (!fallback) fail("missing '" + std::string(key) + "'");
            return fallback;
        }
        int64_t out = 0;
        // from_chars takes no leading space or plus sign and reports overflow through ec.
        // Comparing `end` with the end of the value refuses trailing text, so "12px" is an error
        // and not 12.
        auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
        if (v->empty() || ec != std::errc() || end != v->data() + v->size()) {
            fail("bad number for '" + std::string(key) + "' (\"" + std::string(v->substr(0, 24)) + "\")");
            return std::nullopt;
        }
        if (out < lo || out > hi) {
            std::string why = "'";
            why.append(key).append("' = ").append(std::to_string(out)).append(" is outside ");
            why.append(std::to_string(lo)).append("..").append(std::to_string(hi));
            fail(why);
            return std::nullopt;
        }
        return out;
    }

    bool failed() const { return !m_why.empty(); }

private:
    void fail(std::string why) {
        // Later failures do not overwrite the first, so a line yields one message however many of
        // its keys are bad.
        if (m_why.empty()) m_why = std::move(why);
    }
    const std::vector<Pair>& m_pairs;
    std::string& m_why;
};

// Counts every problem but limits the output: the first 20 are logged and the first 200 kept, so a
// badly broken file cannot flood the log or memory. It holds references, so the name and the list
// must outlive it.
struct Reporter {
    const std::string& source;
    std::vector<std::string>& kept;
    size_t total = 0;

    void operator()(size_t line, const std::string& what) {
        ++total;
        char where[32];
        std::snprintf(where, sizeof where, ":%zu: ", line);
        std::string msg = source + where + what;
        if (total <= kMaxLogged) logAt(LogLevel::Warning, "%s", msg.c_str());
        if (kept.size() < kMaxKept) kept.push_back(std::move(msg));
    }
    void finish() {
        if (total > kMaxLogged)
            logAt(LogLevel::Warning, "%s: %zu more problems not shown", source.c_str(), total - kMaxLogged);
    }
};

// Packs an ordered pair into one key, the first code point in the high 32 bits. For 65 and 86 that
// is 0x4100000056, while 86 and 65 give 0x5600000041, so the two orders stay distinct.
uint64_t pairKey(char32_t a, char32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

}  // namespace

FntParseResult parseFntText(std::string_view text, const std::string& sourceName) {
    FntParseResult r;
    FntDescription& f = r.font;
    Reporter report{sourceName, r.problems};

    // Drops a UTF-8 byte order mark, which would otherwise become part of the first tag and make
    // that line unrecognised.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    bool haveCommon = false;
    // Stays -1 until a common line gives a page count. Page lines read before then are not held to
    // any count.
    int declaredPages = -1;
    std::vector<size_t> pageLines;  // line of each page's declaration, 0 = none
    struct PendingChar {
        FntChar c;
        size_t line;
    };
    std::vector<PendingChar> chars;
    struct PendingKerning {
        FntKerning k;
        size_t line;
    };
    std::vector<PendingKerning> kernings;

    std::string_view tag;
    std::vector<Pair> pairs;
    size_t lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        // The last line may lack a newline; it then runs to the end of the text, and `pos` is set
        // to the size to end the loop.
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        ++lineNo;
        // With CRLF endings the '\r' would stick to the last value on the line and make a number
        // there unreadable.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        std::string why;
        if (!tokenize(line, tag, pairs, why)) {
            report(lineNo, why);
            continue;
        }
        if (tag.empty()) continue;
        // `why` is still empty here because tokenize succeeded, and failed() depends on that.
        LineReader in(pairs, why);

        if (tag == "info") {
            auto size = in.number("size", -kMaxMetric, kMaxMetric, 0);
            if (in.failed()) {
                report(lineNo, why);
                continue;
            }
            if (const auto* face = in.find("face")) f.face = std::string(*face);
            // A negative size is stored as its magnitude, so size=-33 and size=33 both give 33.
            f.size = static_cast<int>(*size < 0 ? -*size : *size);
        } else if (tag == "common") {
            if (haveCommon) {
                report(lineNo, "second 'common' line ignored");
                continue;
            }
            auto lh = in.number("lineHeight", 1, kMaxMetric);
            // A missing base falls back to the line height. value_or covers a line height that
            // failed to read; the failed() test below then rejects the line before either is used.
            auto base = in.number("base", 0, kMaxMetric, lh.value_or(0));
            // Fallbacks are not range checked, so 0 can stand for "not given" although a written
            // scaleW=0 is refused as below 1.
            auto sw = in.number("scaleW", 1, kMaxSide, 0);
            auto sh = in.number("scaleH", 1, kMaxSide, 0);
            auto pages = in.number("pages", 0, kMaxPages, -1);
            if (in.failed()) {
                report(lineNo, why);
                continue;
            }
            // Set only once the line has read cleanly, so a broken common line does not stop a
            // later good one from being used.
            haveCommon = true;
            f.lineHeight = static_cast<int>(*lh);
            f.base = static_cast<int>(*base);
            f.scaleW = static_cast<int>(*sw);
            f.scaleH = static_cast<int>(*sh);
            declaredPages = static_cast<int>(*pages);
        } else if (tag == "page") {
            auto id = in.number("id", 0, kMaxPages - 1);
            const std::string_view* file = in.find("file");
            // Written straight to `why`, and only when the id was fine, so that the first problem
            // is still the one reported.
            if (!in.failed() && !file) why = "missing 'file'";
            if (!why.empty()) {
                report(lineNo, why);
                continue;
            }
            // Checked before the name is stored, because build() simply appends it to the font's
            // folder.
            if (!staysInFolder(*file)) {
                report(lineNo, "page file \"" + std::string(file->substr(0, 64)) +
                                   "\" must be a path inside the font's folder");
                continue;
            }
            auto idx = static_cast<size_t>(*id);
            // Ids start at 0, so pages=2 admits 0 and 1 and refuses 2.
            if (declaredPages >= 0 && *id >= declaredPages) {
                report(lineNo, "page " + std::to_string(*id) + " beyond the " + std::to_string(declaredPages) +
                                   " pages declared");
                continue;
            }
            if (idx < f.pageFiles.size() && !f.pageFiles[idx].empty()) {
                report(lineNo, "page " + std::to_string(*id) + " declared twice; the first is kept");
                continue;
            }
            // Pages may come in any order. If page 2 comes first the table grows to three entries,
            // and 0 and 1 stay empty until they are declared.
            if (idx >= f.pageFiles.size()) {
                f.pageFiles.resize(idx + 1);
                pageLines.resize(idx + 1, 0);
            }
            f.pageFiles[idx] = std::string(*file);
            pageLines[idx] = lineNo;
        } else if (tag == "char") {
            FntChar c;
            auto id = in.number("id", 0, kMaxCodePoint);
            auto x = in.number("x", 0, kMaxSide);
            auto y = in.number("y", 0, kMaxSide);
            auto w = in.number("width", 0, kMaxSide);
            auto h = in.number("height", 0, kMaxSide);
            auto xo = in.number("xoffset", -kMaxMetric, kMaxMetric, 0);
            auto yo = in.number("yoffset", -kMaxMetric, kMaxMetric, 0);
            auto xa = in.number("xadvance", -kMaxMetric, kMaxMetric, 0);
            auto page = in.number("page", 0, kMaxPages - 1, 0);
            if (in.failed()) {
                report(lineNo, why);
                continue;
            }
            c.id = static_cast<char32_t>(*id);
            c.x = static_cast<int>(*x), c.y = static_cast<int>(*y);
            c.width = static_cast<int>(*w), c.height = static_cast<int>(*h);
            c.xoffset = static_cast<int>(*xo), c.yoffset = static_cast<int>(*yo);
            c.xadvance = static_cast<int>(*xa);
            c.page = static_cast<int>(*page);
            // Held back with its line number, because the page it names or the common line may
            // still follow.
            chars.push_back({c, lineNo});
        } else if (tag == "kerning") {
            auto first = in.number("first", 0, kMaxCodePoint);
            auto second = in.number("second", 0, kMaxCodePoint);
            auto amount = in.number("amount", -kMaxMetric, kMaxMetric);
            if (in.failed()) {
                report(lineNo, why);
                continue;
            }
            kernings.push_back(
                {{static_cast<char32_t>(*first), static_cast<char32_t>(*second), static_cast<int>(*amount)},
                 lineNo});
        }
        // "chars" and "kernings" only announce counts, which are not needed; other tags are not ours.
    }

    // Glyphs are checked once everything is known, whatever order the lines came in.
    std::unordered_set<char32_t> ids;
    for (const PendingChar& pc : chars) {
        const FntChar& c = pc.c;
        auto page = static_cast<size_t>(c.page);
        // Both tests are needed: the id may be past the end of the table or fall in a gap that no
        // page line filled.
        if (page >= f.pageFiles.size() || f.pageFiles[page].empty()) {
            report(pc.line, "glyph " + std::to_string(c.id) + " is on page " + std::to_string(c.page) +
                                ", which is not declared");
            continue;
        }
        // A side of 0 means the file gave no size, so that side is not checked. On a 512 wide page
        // x=500 with width=12 just fits, and width=13 does not.
        if ((f.scaleW > 0 && c.x + c.width > f.scaleW) || (f.scaleH > 0 && c.y + c.height > f.scaleH)) {
            report(pc.line, "glyph " + std::to_string(c.id) + " lies outside its " + std::to_string(f.scaleW) +
                                "x" + std::to_string(f.scaleH) + " page");
            continue;
        }
        // The id is claimed only after the page and bounds checks, so a rejected glyph does not
        // block a later valid one with the same id.
        if (!ids.insert(c.id).second) {
            report(pc.line, "glyph " + std::to_string(c.id) + " defined twice; the first is kept");
            continue;
        }
        f.chars.push_back(c);
    }
    std::unordered_set<uint64_t> pairsSeen;
    for (const PendingKerning& pk : kernings) {
        const FntKerning& k = pk.k;
        // `ids` now holds accepted glyphs only, so kerning for a glyph rejected above is dropped
        // too.
        if (!ids.count(k.first) || !ids.count(k.second)) {
            report(pk.line, "kerning between " + std::to_string(k.first) + " and " + std::to_string(k.second) +
                                " names a glyph the font does not have");
            continue;
        }
        // A repeated pair is dropped without a report and the first amount stands. The reversed
        // pair has another key and counts as different.
        if (pairsSeen.insert(pairKey(k.first, k.second)).second) f.kernings.push_back(k);
    }

    // Having no glyphs is not an error here. Only these two lacks are, and the line height is
    // named first when both apply.
    if (!haveCommon)
        r.error = sourceName + ": no valid 'common' line, so the font has no line height";
    else if (f.pageFiles.empty())
        r.error = sourceName + ": no valid 'page' line, so the font has no glyph pages";
    report.finish();
    return r;
}

// --- the font ---------------------------------------------------------------------------

namespace {
std::map<std::string, RefPtr<BitmapFont>>& fontCache() {
    // Never destroyed: fonts hold textures, which must not outlive the renderer at exit.
    static auto* cache = new std::map<std::string, RefPtr<BitmapFont>>();
    return *cache;
}

// Keeps the slash so a file name can be appended directly: "fonts/a.fnt" gives "fonts/", and a
// bare "a.fnt" gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

// The caller gets a borrowed pointer and must retain the font to keep it past clearCache().
// Failures are not cached, so asking again for a bad path reads the file and warns again.
BitmapFont* BitmapFont::getOrLoad(const std::string& fntPath) {
    auto& cache = fontCache();
    auto it = cache.find(fntPath);
    if (it != cache.end()) return it->second.get();
    std::vector<uint8_t> data = FileUtils::instance().getDataFromFile(fntPath);
    if (data.empty()) {
        logAt(LogLevel::Warning, "bitmap font %s: file missing or empty", fntPath.c_str());
        return nullptr;
    }
    std::string error;
    auto* font = new BitmapFont();
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    if (!font->build(parseFntText(text, fntPath), fntPath, folderOf(fntPath), &error)) {
        logAt(LogLevel::Warning, "%s", error.c_str());
        font->release();
        return nullptr;
    }
    // The cache must take its reference before the release below, or the font would be destroyed
    // there.
    cache[fntPath] = font;
    font->release();  // the cache holds it now
    return font;
}

BitmapFont* BitmapFont::createWithText(std::string_view text, const std::string& sourceName,
                                       const std::string& pageFolder, std::string* error) {
    std::string why;
    auto* font = new BitmapFont();
    std::string folder = pageFolder;
    // build() joins folder and file name without a separator, so one is added here. An empty
    // folder stays empty, as a slash would turn relative names into absolute ones.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (!font->build(parseFntText(text, sourceName), sourceName, folder, &why)) {
        logAt(LogLevel::Warning, "%s", why.c_str());
        if (error) *error = why;
        font->release();
        return nullptr;
    }
    font->autorelease();
    return font;
}

// Asking for the same path afterwards reads the file again and gives a new object, even while
// labels still hold the old one.
void BitmapFont::clearCache() { fontCache().clear(); }
size_t BitmapFont::cacheSize() { return fontCache().size(); }

// Meant to run once, on a fresh font. On false the object may be partly filled and callers release
// it; `error` is written without a check, so it must not be null.
bool BitmapFont::build(FntParseResult parsed, const std::string& source, const std::string& pageFolder,
                       std::string* error) {
    m_source = source;
    m_problems = std::move(parsed.problems);
    if (!parsed.ok()) {
        *error = parsed.error;
        return false;
    }
    FntDescription& f = parsed.font;
    m_lineHeight = f.lineHeight;
    m_base = f.base;

    // Sized by page id and not by the number of loaded pages, so a glyph's page number works as an
    // index and gaps stay null.
    m_pages.resize(f.pageFiles.size());
    std::string missing;
    bool anyPage = false;
    for (size_t i = 0; i < f.pageFiles.size(); ++i) {
        if (f.pageFiles[i].empty()) continue;
        std::string path = pageFolder + f.pageFiles[i];
        if (Texture* t = TextureCache::instance().addImage(path)) {
            // The font keeps its own reference, so its pages survive being removed from the
            // texture cache.
            m_pages[i] = t;
            anyPage = true;
        } else {
            if (!missing.empty()) missing += ", ";
            missing += path;
        }
    }
    // One loaded page is enough for a font. Glyphs on the pages that failed are dropped below.
    if (!anyPage) {
        *error = m_source + ": no glyph page could be loaded (" + (missing.empty() ? "none declared" : missing) + ")";
        return false;
    }

    for (const FntChar& c : f.chars) {
        // The index is in range because the parser passed only glyphs whose page was declared;
        // what can still be missing is the loaded texture.
        Texture* page = m_pages[static_cast<size_t>(c.page)].get();
        if (!page) {
            // Recorded but not logged for each glyph, since one warning at the end names the
            // missing pages.
            m_problems.push_back(m_source + ": glyph " + std::to_string(c.id) + " dropped: its page did not load");
            continue;
        }
        // The page actually loaded may be smaller than the description says.
        if (c.x + c.width > page->width() || c.y + c.height > page->height()) {
            std::string msg = m_source + ": glyph " + std::to_string(c.id) + " lies outside its " +
                              std::to_string(page->width()) + "x" + std::to_string(page->height()) + " page image";
            logAt(LogLevel::Warning, "%s", msg.c_str());
            m_problems.push_back(std::move(msg));
            continue;
        }
        Glyph g;
        g.xOffset = static_cast<float>(c.xoffset);
        g.yOffset = static_cast<float>(c.yoffset);
        g.width = static_cast<float>(c.width);
        g.height = static_cast<float>(c.height);
        g.xAdvance = static_cast<float>(c.xadvance);
        // A glyph without area, such as a space, keeps its advance but gets no texture, so it
        // moves the pen with nothing to draw.
        if (c.width > 0 && c.height > 0) {
            auto tw = static_cast<float>(page->width()), th = static_cast<float>(page->height());
            g.texture = page;
            g.page = c.page;
            // Texture coordinates are fractions of the loaded image, not of the declared scale.
            // For x=10 and width=20 on a 512 wide page, u0 is 10/512 and u1 is 30/512.
            g.u0 = static_cast<float>(c.x) / tw;
            g.v0 = static_cast<float>(c.y) / th;
            g.u1 = static_cast<float>(c.x + c.width) / tw;
            g.v1 = static_cast<float>(c.y + c.height) / th;
        }
        m_glyphs.emplace(c.id, g);
    }
    // Checked again because a glyph the parser accepted may have been dropped above with its page.
    for (const FntKerning& k : f.kernings)
        if (m_glyphs.count(k.first) && m_glyphs.count(k.second))
            m_kerning.emplace(pairKey(k.first, k.second), static_cast<float>(k.amount));
    if (!missing.empty()) logAt(LogLevel::Warning, "%s: glyph pages missing: %s", m_source.c_str(), missing.c_str());
    return true;
}

// The pointer leads into the font's own map, which does not change after build(), so it is good
// for as long as the font lives. A null result means the font lacks the character.
const Glyph* BitmapFont::glyph(char32_t cp) {
    auto it = m_glyphs.find(cp);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

float BitmapFont::kerning(char32_t first, char32_t second) const {
    // Spares fonts without kerning a lookup for every pair of characters.
    if (m_kerning.empty()) return 0;
    auto it = m_kerning.find(pairKey(first, second));
    return it == m_kerning.end() ? 0 : it->second;
}

// Pages that did not load are left out, so positions here are not page ids: if page 1 of three is
// missing, entry 1 is page 2. The pointers are borrowed from the font.
std::vector<Texture*> BitmapFont::textures() const {
    std::vector<Texture*> out;
    for (const auto& p : m_pages)
        if (p) out.push_back(p.get());
    return out;
}

}  // namespace vx
