/*
 * Reads a sprite sheet's property list into a `SheetInfo`, telling faults that reject the sheet
 * from faults that cost one entry. `parseSheetPlist` copies the text and runs a `Parser`, which
 * checks the nesting, lets rapidxml parse a mutable copy in place, and then walks alternating key
 * and value elements. Each frame's dict is read and range-checked before it joins the result.
 * `dropFramesOutsideTexture` is a separate step for when the texture's real size is known, and
 * both report through the same kind of problem list.
 */
#include "render/SheetPlist.h"

#include <rapidxml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/FileUtils.h"

namespace vx {

namespace {

// Sheets nest five levels deep; anything far deeper is not a sheet and would only let the recursive
// XML parser run out of stack.
constexpr int kMaxDepth = 32;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// NUL is excluded here and in the attribute test, so scanning a name stops at the end of the
// buffer.
bool isNodeNameChar(char c) { return c != 0 && !isSpace(c) && c != '/' && c != '>' && c != '?'; }
bool isAttrNameChar(char c) {
    return c != 0 && !isSpace(c) && c != '/' && c != '<' && c != '>' && c != '=' && c != '?' && c != '!';
}

// Walks the markup with the XML parser's own rules for what opens and closes an element, only to
// learn how deep it nests before the parser recurses into it. Errors here are the parser's errors too.
bool checkNesting(const char* s, std::string& why, size_t& where) {
    const char* p = s;
    int depth = 0;
    // Records the message and its offset from the start, and returns false so that callers can
    // return the result directly.
    auto fail = [&](const char* msg, const char* at) {
        why = msg;
        where = static_cast<size_t>(at - s);
        return false;
    };
    // Moves just past the end marker, or leaves the position alone when the marker does not occur.
    auto skipTo = [&](const char* end) -> bool {
        const char* q = std::strstr(p, end);
        if (!q) return false;
        p = q + std::strlen(end);
        return true;
    };
    while (*p) {
        if (*p != '<') {
            ++p;
            continue;
        }
        // Remembers the '<', so that an error found further on can still point at the start of its
        // markup.
        const char* at = p++;
        if (*p == '/') {
            ++p;
            while (isNodeNameChar(*p)) ++p;
            while (isSpace(*p)) ++p;
            if (*p != '>') return fail("expected >", p);
            ++p;
            // Only the count matters here; the closing name is not compared with the opening one.
            if (depth == 0) return fail("closing tag without an element", at);
            --depth;
        } else if (*p == '?') {
            if (!skipTo("?>")) return fail("unexpected end of data", at);
        } else if (*p == '!') {
            if (std::strncmp(p, "!--", 3) == 0) {
                if (!skipTo("-->")) return fail("unexpected end of data", at);
            } else if (std::strncmp(p, "![CDATA[", 8) == 0) {
                if (!skipTo("]]>")) return fail("unexpected end of data", at);
            } else {
                // A document type (its bracketed part may hold '>'), or another <! construct.
                int brackets = 0;
                // In `<!DOCTYPE plist [<!ENTITY a "b">]>` the first '>' is inside the brackets and
                // must not end the construct; the one after ']' does. Other `<!` constructs end at
                // their first '>'.
                bool doctype = std::strncmp(p, "!DOCTYPE", 8) == 0 && isSpace(p[8]);
                while (*p && (*p != '>' || brackets > 0)) {
                    if (doctype && *p == '[') ++brackets;
                    if (doctype && *p == ']' && brackets > 0) --brackets;
                    ++p;
                }
                if (!*p) return fail("unexpected end of data", at);
                ++p;
            }
        } else {
            const char* name = p;
            while (isNodeNameChar(*p)) ++p;
            if (p == name) return fail("expected element name", p);
            while (isSpace(*p)) ++p;
            while (isAttrNameChar(*p)) {
                while (isAttrNameChar(*p)) ++p;
                while (isSpace(*p)) ++p;
                if (*p != '=') return fail("expected =", p);
                ++p;
                while (isSpace(*p)) ++p;
                char quote = *p;
                if (quote != '"' && quote != '\'') return fail("expected ' or \"", p);
                // Jumps to the matching quote, so a '>' or '/' inside an attribute value cannot be
                // taken for the end of the tag.
                const char* end = std::strchr(p + 1, quote);
                if (!end) return fail("unexpected end of data", p);
                p = end + 1;
                while (isSpace(*p)) ++p;
            }
            if (*p == '>') {
                ++p;
                // The 32nd open element passes and the 33rd fails. Self-closing elements such as
                // `<true/>` never raise the depth, since nothing nests in them.
                if (++depth > kMaxDepth) return fail("elements nested too deeply", at);
            } else if (*p == '/' && p[1] == '>') {
                p += 2;
            } else {
                return fail("expected >", p);
            }
        }
    }
    // Elements still open at this point do not fail the walk; the depth limit has held, and the
    // parser judges the rest.
    return true;
}

using XmlNode = rapidxml::xml_node<char>;

// The view points into the parsed buffer, so it is valid only while the buffer and document in
// `run` exist. Copy it into a string to keep it.
std::string_view nameOf(const XmlNode* n) { return {n->name(), n->name_size()}; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Trimming lets a key or value written with line breaks or spaces around it compare equal to the
// bare word.
std::string_view textOf(const XmlNode* n) { return trimmed({n->value(), n->value_size()}); }

const XmlNode* firstElement(const XmlNode* parent) {
    // The parser also makes nodes for text between tags; passing over them keeps keys and values
    // next to each other.
    for (const XmlNode* c = parent->first_node(); c; c = c->next_sibling())
        if (c->type() == rapidxml::node_element) return c;
    return nullptr;
}

const XmlNode* nextElement(const XmlNode* n) {
    for (const XmlNode* c = n->next_sibling(); c; c = c->next_sibling())
        if (c->type() == rapidxml::node_element) return c;
    return nullptr;
}

// Numbers in braces: "{a,b}" or "{{a,b},{c,d}}", spaces allowed between the parts. Every number must
// be a plain finite decimal; anything else makes the whole value unreadable.
class BraceReader {
public:
    // A cursor over one value. A failed read is not rolled back, so callers drop the whole value
    // after the first false.
    explicit BraceReader(std::string_view s) : m_s(s) {}
    bool expect(char c) {
        skipSpace();
        if (m_i < m_s.size() && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }
    bool number(float& out) {
        skipSpace();
        const char* b = m_s.data() + m_i;
        const char* e = m_s.data() + m_s.size();
        if (b < e && *b == '+') ++b;  // from_chars takes no plus sign
        // The fixed format takes no exponent: in "{1e3,2}" the number ends after the 1 and the
        // following `expect(',')` meets the 'e' and fails. `from_chars` does accept "inf" and
        // "nan", hence the finite test.
        auto [ptr, ec] = std::from_chars(b, e, out, std::chars_format::fixed);
        if (ec != std::errc() || ptr == b || !std::isfinite(out)) return false;
        m_i = static_cast<size_t>(ptr - m_s.data());
        return true;
    }
    bool pair(float& a, float& b) { return expect('{') && number(a) && expect(',') && number(b) && expect('}'); }
    bool atEnd() {
        skipSpace();
        return m_i == m_s.size();
    }

private:
    void skipSpace() {
        while (m_i < m_s.size() && isSpace(m_s[m_i])) ++m_i;
    }
    std::string_view m_s;
    size_t m_i = 0;
};

bool parsePair(std::string_view s, float& a, float& b) {
    BraceReader r(s);
    // The end test refuses trailing text: "{3,-2}" gives 3 and -2, while "{3,-2}x" fails, with
    // both outputs already written.
    return r.pair(a, b) && r.atEnd();
}

bool parseRect(std::string_view s, Rect& out) {
    BraceReader r(s);
    float x, y, w, h;
    // "{{2,4},{30,20}}" gives the origin (2,4) and a size of 30 by 20. `out` is written only after
    // the whole value has been read.
    if (!(r.expect('{') && r.pair(x, y) && r.expect(',') && r.pair(w, h) && r.expect('}') && r.atEnd())) return false;
    out = {x, y, w, h};
    return true;
}

// Holds the state of one parse. It keeps references to the file name, the text and the problem
// list, so these must outlive it. `problem` records a fault and lets reading go on, whereas a
// false from `run` rejects the sheet.
class Parser {
public:
    Parser(const std::string& file, const std::string& text, std::vector<std::string>& problems)
        : m_file(file), m_text(text), m_problems(problems) {
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') m_newlines.push_back(i);
    }

    int lineAt(size_t offset) const {
        auto before = std::lower_bound(m_newlines.begin(), m_newlines.end(), offset) - m_newlines.begin();
        return static_cast<int>(before) + 1;
    }
    int lineOf(const XmlNode* n, const char* base) const {
        // Parsing in place leaves an element's name where it stood in the text, so the pointer
        // difference is its offset there. `base` must be the start of the buffer that was parsed.
        return lineAt(static_cast<size_t>(n->name() - base));
    }
    std::string where(int line) const { return m_file + ":" + std::to_string(line) + ": "; }
    void problem(int line, const std::string& what) { m_problems.push_back(where(line) + what); }

    // Reads one frame's dict. False when the frame must be skipped (the reason is recorded).
    bool readFrame(const XmlNode* dict, const char* base, SheetFrameInfo& f) {
        // Keys may come in any order and a repeated key overwrites the earlier value, so checks
        // that compare fields wait until the loop is done.
        bool haveRect = false, haveSource = false;
        const std::string label = "frame '" + f.name + "': ";
        for (const XmlNode* k = firstElement(dict); k; k = nextElement(k)) {
            int line = lineOf(k, base);
            if (nameOf(k) != "key") {
                problem(line, label + "expected <key>, found <" + std::string(nameOf(k)) + ">");
                return false;
            }
            const XmlNode* v = nextElement(k);
            std::string key(textOf(k));
            if (!v) {
                problem(line, label + "key '" + key + "' has no value");
                return false;
            }
            std::string_view vt = textOf(v);
            bool isString = nameOf(v) == "string";
            // Reports at the value's line and returns false, which makes the caller drop the frame
            // along with any half-written field.
            auto bad = [&](const char* what) {
                problem(lineOf(v, base), label + "bad " + what + " '" + std::string(vt) + "'");
                return false;
            };
            if (key == "frame") {
                if (!isString || !parseRect(vt, f.rect)) return bad("frame rectangle");
                haveRect = true;
            } else if (key == "offset") {
                if (!isString || !parsePair(vt, f.offset.x, f.offset.y)) return bad("offset");
            } else if (key == "rotated") {
                if (nameOf(v) == "true") f.rotated = true;
                else if (nameOf(v) == "false") f.rotated = false;
                else return bad("rotated flag (want <true/> or <false/>)");
            } else if (key == "sourceSize") {
                if (!isString || !parsePair(vt, f.sourceSize.width, f.sourceSize.height)) return bad("source size");
                haveSource = true;
            }
            // Other keys (older writers add some) are of no use here.
            k = v;
        }
        if (!haveRect) {
            problem(f.line, label + "no 'frame' rectangle");
            return false;
        }
        const Rect& r = f.rect;
        // Both bounds are inclusive. Sizes need at least 1, so empty rectangles are refused, while
        // an origin may be 0.
        auto inRange = [](float v, float lo) { return v >= lo && v <= kSheetMaxCoordinate; };
        if (!inRange(r.origin.x, 0) || !inRange(r.origin.y, 0) || !inRange(r.size.width, 1) ||
            !inRange(r.size.height, 1)) {
            problem(f.line, label + "frame rectangle out of range");
            return false;
        }
        // A frame without a source size counts as untrimmed. This has to come before the checks
        // below, which compare against the source size.
        if (!haveSource) f.sourceSize = r.size;
        if (!inRange(f.sourceSize.width, r.size.width) || !inRange(f.sourceSize.height, r.size.height)) {
            problem(f.line, label + "source size smaller than the frame or out of range");
            return false;
        }
        // The trimmed picture must lie inside its source box (a pixel of slack for odd halves).
        float slackX = (f.sourceSize.width - r.size.width) * 0.5f + 1.0f;
        float slackY = (f.sourceSize.height - r.size.height) * 0.5f + 1.0f;
        // For a source 100 wide and a frame 60 wide the slack is 40 / 2 + 1 = 21: an offset of 21
        // either way passes, 22 is refused.
        if (std::fabs(f.offset.x) > slackX || std::fabs(f.offset.y) > slackY) {
            problem(f.line, label + "offset puts the picture outside its source size");
            return false;
        }
        return true;
    }

    bool run(SheetInfo& out, std::string& error) {
        // The parser works in place and needs a terminating NUL; keep the original for line numbers.
        std::vector<char> buf(m_text.begin(), m_text.end());
        buf.push_back('\0');
        // Taken after the last `push_back`, which may move the buffer. From here on the buffer
        // must not grow, because node names and line numbers depend on this address.
        const char* base = buf.data();
        std::string why;
        size_t at = 0;
        // Has to run before the parser, which recurses into nested elements and also changes the
        // buffer.
        if (!checkNesting(base, why, at)) {
            error = where(lineAt(at)) + why;
            return false;
        }
        rapidxml::xml_document<char> doc;
        try {
            doc.parse<0>(buf.data());
        } catch (const rapidxml::parse_error& e) {
            const char* w = e.where<char>();
            size_t off = w && w >= base && w <= base + buf.size() ? static_cast<size_t>(w - base) : 0;
            error = where(lineAt(off)) + e.what();
            return false;
        }
        const XmlNode* root = firstElement(&doc);
        if (!root || nameOf(root) != "plist") {
            error = where(root ? lineOf(root, base) : 1) + "root element is not <plist>";
            return false;
        }
        const XmlNode* top = firstElement(root);
        if (!top || nameOf(top) != "dict") {
            error = where(lineOf(top ? top : root, base)) + "<plist> does not hold a <dict>";
            return false;
        }
        const XmlNode* frames = nullptr;
        const XmlNode* meta = nullptr;
        // A broken pair at this level rejects the sheet, unlike one inside the frames. The search
        // ends before anything is read, so "metadata" may stand before or after "frames".
        for (const XmlNode* k = firstElement(top); k; k = nextElement(k)) {
            const XmlNode* v = nextElement(k);
            if (nameOf(k) != "key" || !v) {
                error = where(lineOf(k, base)) + "expected <key> and value pairs in the top <dict>";
                return false;
            }
            if (textOf(k) == "frames") frames = v;
            else if (textOf(k) == "metadata") meta = v;
            // Steps onto the value; the loop's own step then reaches the next key.
            k = v;
        }
        if (!frames || nameOf(frames) != "dict") {
            error = where(lineOf(top, base)) + "no 'frames' dictionary";
            return false;
        }
        // Metadata is optional: without it, or with a bad entry in it, the frames are still read.
        if (meta && nameOf(meta) == "dict") {
            for (const XmlNode* k = firstElement(meta); k; k = nextElement(k)) {
                const XmlNode* v = nextElement(k);
                if (!v) break;
                if (nameOf(k) == "key" && textOf(k) == "textureFileName" && nameOf(v) == "string") {
                    // A name that `staysInFolder` rejects is not stored. The message quotes at
                    // most 64 characters of it.
                    if (staysInFolder(textOf(v)))
                        out.textureFileName = std::string(textOf(v));
                    else
                        problem(lineOf(v, base), "texture file \"" + std::string(textOf(v).substr(0, 64)) +
                                                     "\" must be a path inside the sheet's folder (ignored)");
                } else if (nameOf(k) == "key" && textOf(k) == "size" && nameOf(v) == "string") {
                    float w, h;
                    // Parsed into locals first, so a bad size leaves both `size` and `hasSize`
                    // untouched.
                    if (parsePair(textOf(v), w, h) && w >= 1 && h >= 1 && w <= kSheetMaxCoordinate &&
                        h <= kSheetMaxCoordinate) {
                        out.size = {w, h};
                        out.hasSize = true;
                    } else {
                        problem(lineOf(v, base), "bad sheet size '" + std::string(textOf(v)) + "' (ignored)");
                    }
                }
                k = v;
            }
        }
        for (const XmlNode* k = firstElement(frames); k; k = nextElement(k)) {
            int line = lineOf(k, base);
            const XmlNode* v = nextElement(k);
            if (nameOf(k) != "key") {
                problem(line, "expected a frame name <key>, found <" + std::string(nameOf(k)) + ">");
                if (!v) break;
                // Skips the value along with the wrong key, so the next round starts on a key
                // again and only this pair is lost.
                k = v;
                continue;
            }
            SheetFrameInfo f;
            f.name = std::string(textOf(k));
            f.line = line;
            if (!v) {
                problem(line, "frame '" + f.name + "' has no <dict>");
                break;
            }
            // Advances before the checks below, so that each `continue` among them already stands
            // on the value and the loop goes on to the next key.
            k = v;
            if (f.name.empty()) {
                problem(line, "frame without a name");
                continue;
            }
            if (nameOf(v) != "dict") {
                problem(line, "frame '" + f.name + "' is not a <dict>");
                continue;
            }
            // Frames are kept in file order, and two with the same name both stay in the list.
            if (readFrame(v, base, f)) out.frames.push_back(std::move(f));
        }
        // Skipped frames do not count as failure: a sheet whose frames were all refused still
        // succeeds with an empty list.
        return true;
    }

private:
    const std::string& m_file;
    const std::string& m_text;
    std::vector<std::string>& m_problems;
    std::vector<size_t> m_newlines;
};

}  // namespace

bool parseSheetPlist(const char* data, size_t size, const std::string& file, SheetInfo& out, std::string& error,
                     std::vector<std::string>& problems) {
    out = SheetInfo{};
    error.clear();
    // Bytes after a NUL are not part of any text file we write; the parser would stop there anyway.
    const void* nul = data ? std::memchr(data, 0, size) : nullptr;
    // For the five bytes "ab", NUL, "cd" the length is 2; without a NUL it is the full size.
    size_t length = !data ? 0 : nul ? static_cast<size_t>(static_cast<const char*>(nul) - data) : size;
    std::string text(data ? data : "", length);
    Parser p(file, text, problems);
    if (!p.run(out, error)) {
        out = SheetInfo{};
        return false;
    }
    return true;
}

void dropFramesOutsideTexture(SheetInfo& info, int width, int height, const std::string& file,
                              std::vector<std::string>& problems) {
    auto w = static_cast<float>(width), h = static_cast<float>(height);
    std::vector<SheetFrameInfo> kept;
    kept.reserve(info.frames.size());
    for (auto& f : info.frames) {
        // The rectangle holds the upright size, and a rotated frame lies on its side in the
        // texture. A 30x20 frame at x = 100 in a 128 wide texture ends at 130 and is dropped, but
        // rotated it ends at 120 and stays. Touching the edge exactly is allowed.
        float across = f.rotated ? f.rect.size.height : f.rect.size.width;
        float down = f.rotated ? f.rect.size.width : f.rect.size.height;
        if (f.rect.origin.x + across > w || f.rect.origin.y + down > h) {
            problems.push_back(file + ":" + std::to_string(f.line) + ": frame '" + f.name +
                               "': rectangle leaves the " + std::to_string(width) + "x" + std::to_string(height) +
                               " texture");
            continue;
        }
        // Moved only after the message above has had its chance to use the name. The remaining
        // frames keep their order.
        kept.push_back(std::move(f));
    }
    info.frames.swap(kept);
}

}  // namespace vx
