/*
 * Turns a text manifest into a packed sprite sheet: a PNG atlas, a plist describing its frames
 * and, on request, a dependency file. A reader runs the manifest line by line, loading pictures
 * from grid files and PNGs and deriving new ones from those already defined, so sources must come
 * before their uses. Pictures that are not omitted go to the packer, which trims them, places them
 * and copies their pixels. Problems are collected as messages tied to a file and line, so one pass
 * can report several; nothing is written unless reading and packing both succeed.
 */
#include "Sheetpack.h"

#include "ToolText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "platform/FileUtils.h"
#include "render/Image.h"

namespace sheetpack {

namespace fs = std::filesystem;

namespace {

using Colour = std::array<uint8_t, 4>;

using tooltext::lines;
using tooltext::readFile;
using tooltext::trim;
using tooltext::where;
using tooltext::words;
using tooltext::xmlEscaped;

// Accepts up to 200 ASCII letters, digits, '_', '-' and '.'. ManifestReader::add() applies it to
// finished names, so a suffix such as "_001" counts toward the limit there.
bool validName(const std::string& n) {
    if (n.empty() || n.size() > 200) return false;
    return std::all_of(n.begin(), n.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

// Gives 0 to 15, or -1 for a character that is no hex digit; parseColour relies on the negative
// value to reject bad input.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" (opaque) or "#RRGGBBAA".
bool parseColour(const std::string& s, Colour& out, bool* hasAlpha = nullptr) {
    // The length check leaves either three or four digit pairs after the '#'. A failure further
    // down can leave out partly changed, so callers must drop it when this returns false.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    out = {0, 0, 0, 255};
    // Each step reads one pair: i = 0 takes s[1] and s[2] into out[0], i = 6 takes s[7] and s[8]
    // into the alpha. "#FF8000" stops after i = 4 and gives 255, 128, 0 with the preset alpha 255.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = hexDigit(s[i + 1]), lo = s.size() > i + 2 ? hexDigit(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        out[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    // Lets recolour tell "#RRGGBB", which says nothing about alpha, from "#RRGGBBFF", which asks
    // for exactly 255; both give the same bytes in out.
    if (hasAlpha) *hasAlpha = s.size() == 9;
    return true;
}

// Printable ASCII without the three characters the grid format uses itself: '.' is a clear pixel,
// ':' starts a directive and ';' starts a comment line.
bool paletteChar(char c) {
    return c > ' ' && c < 127 && c != '.' && c != ':' && c != ';';
}

std::string quoted(char c) { return std::string("'") + c + "'"; }

// Frame names count from one with three digits: base "walk" and 1 give "walk_001". Callers stop at
// 999, so the suffix keeps its width.
std::string numbered(const std::string& base, int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "_%03d", i);
    return base + buf;
}


}  // namespace

// --- grid files ---------------------------------------------------------------------------------

bool parseGrid(const std::string& text, const std::string& file, std::vector<std::pair<std::string, Picture>>& out,
               Errors& errors) {
    // The caller's list may already hold errors, so success is judged by whether it grew, not by
    // whether it is empty.
    const size_t errorsBefore = errors.size();
    std::map<char, Colour> palette;
    // A picture whose rows are still being gathered. Each row keeps its own line number, so a
    // fault found once the picture ends can still point at the right line.
    struct Pending {
        std::string name;
        int line = 0;
        std::vector<std::pair<int, std::string>> rows;
    };
    // True from an :image or :frame until the next directive or the end of the text; cur is only
    // meaningful while it is set.
    bool open = false;
    Pending cur;
    bool inAnim = false;
    std::string animName;
    int animFrames = 0, animW = 0, animH = 0;
    bool strayReported = false;

    // Checks the gathered rows and turns them into a Picture. It does nothing when no picture is
    // open, so it can be called at every directive and once more at the end. A picture with any
    // fault is reported and left out of the result, while parsing goes on.
    auto finish = [&]() {
        if (!open) return;
        open = false;
        if (cur.rows.empty()) {
            errors.push_back(where(file, cur.line) + "picture '" + cur.name + "' has no rows");
            return;
        }
        // The first row fixes the width, and the row loop below holds the others to it.
        const int w = static_cast<int>(cur.rows[0].second.size());
        const int h = static_cast<int>(cur.rows.size());
        if (w > kMaxSheetSide || h > kMaxSheetSide) {
            errors.push_back(where(file, cur.line) + "picture '" + cur.name + "' is larger than " +
                             std::to_string(kMaxSheetSide) + " pixels");
            return;
        }
        Picture pic(w, h);
        bool ok = true;
        for (int y = 0; y < h; ++y) {
            const auto& [line, row] = cur.rows[static_cast<size_t>(y)];
            if (static_cast<int>(row.size()) != w) {
                errors.push_back(where(file, line) + "row is " + std::to_string(row.size()) +
                                 " wide, the first row of '" + cur.name + "' is " + std::to_string(w));
                ok = false;
                // Goes on to the next row so that every row of the wrong width is reported. An
                // unknown character, in contrast, ends its row after one message.
                continue;
            }
            for (int x = 0; x < w; ++x) {
                char c = row[static_cast<size_t>(x)];
                // The pixel stays as the new Picture made it; no palette entry can exist for '.',
                // since paletteChar refuses it.
                if (c == '.') continue;
                auto it = palette.find(c);
                if (it == palette.end()) {
                    errors.push_back(where(file, line) + "character " + quoted(c) + " is not in the palette");
                    ok = false;
                    break;
                }
                std::copy(it->second.begin(), it->second.end(), pic.at(x, y));
            }
        }
        if (!ok) return;
        if (inAnim) {
            // The first frame sets the size the later frames of the animation are compared with.
            if (animFrames == 1) {
                animW = w;
                animH = h;
            } else if (w != animW || h != animH) {
                errors.push_back(where(file, cur.line) + "frame " + std::to_string(animFrames) + " of '" + animName +
                                 "' is " + std::to_string(w) + "x" + std::to_string(h) + ", the first is " +
                                 std::to_string(animW) + "x" + std::to_string(animH));
                return;
            }
        }
        out.emplace_back(cur.name, std::move(pic));
    };

    int lineNo = 0;
    for (const std::string& raw : lines(text)) {
        ++lineNo;
        std::string line = trim(raw);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] != ':') {
            if (!open) {
                if (!strayReported)
                    errors.push_back(where(file, lineNo) + "pixel rows before any :image or :frame");
                // One message covers a whole run of stray rows; the next directive clears the
                // flag, so a later run is reported again.
                strayReported = true;
                continue;
            }
            cur.rows.emplace_back(lineNo, line);
            continue;
        }
        // Must come before the directive is acted on: finish() still needs the inAnim, animName
        // and animFrames that belong to the picture just ended. It also means that a picture sees
        // only the palette entries given before its closing directive.
        finish();
        strayReported = false;
        std::vector<std::string> w = words(line.substr(1));
        const std::string cmd = w.empty() ? std::string() : w[0];
        if (cmd == "palette") {
            for (size_t i = 1; i < w.size(); ++i) {
                const std::string& e = w[i];
                Colour col;
                if (e.size() < 3 || e[1] != '=' || !paletteChar(e[0]) || !parseColour(e.substr(2), col)) {
                    errors.push_back(where(file, lineNo) + "palette entry '" + e +
                                     "' is not C=#RRGGBB or C=#RRGGBBAA (C not '.', ':' or ';')");
                    continue;
                }
                // The palette lasts for the whole file. Repeating an entry with the same colour is
                // accepted; with another colour it is an error and the first one stays.
                auto [it, added] = palette.emplace(e[0], col);
                if (!added && it->second != col)
                    errors.push_back(where(file, lineNo) + "character " + quoted(e[0]) + " already has another colour");
            }
        } else if (cmd == "image" || cmd == "anim") {
            if (w.size() != 2 || !validName(w[1])) {
                errors.push_back(where(file, lineNo) + ":" + cmd + " needs one name of letters, digits, '_', '-', '.'");
                inAnim = false;
                continue;
            }
            // An :image ends any animation, so a :frame after it needs a new :anim. An :anim opens
            // no picture by itself; rows are accepted only after its first :frame.
            inAnim = cmd == "anim";
            if (inAnim) {
                animName = w[1];
                animFrames = 0;
            } else {
                cur = Pending{w[1], lineNo, {}};
                open = true;
            }
        } else if (cmd == "frame") {
            if (!inAnim) {
                errors.push_back(where(file, lineNo) + ":frame outside an :anim");
                continue;
            }
            // Counts before naming, so the first frame is 1. A :palette between two frames leaves
            // the count alone, and the numbering goes on after it.
            if (++animFrames > 999) {
                errors.push_back(where(file, lineNo) + "more than 999 frames in '" + animName + "'");
                inAnim = false;
                continue;
            }
            cur = Pending{numbered(animName, animFrames), lineNo, {}};
            open = true;
        } else {
            errors.push_back(where(file, lineNo) + "unknown directive ':" + cmd + "'");
        }
    }
    // The last picture has no directive after it to close it.
    finish();
    return errors.size() == errorsBefore;
}

// --- packing --------------------------------------------------------------------------------------

bool packSheet(const std::map<std::string, Picture>& pictures, int pad, Sheet& out, std::string& error) {
    // One picture on its way into the atlas. It points into the caller's map, which must stay
    // unchanged until the pixels have been copied.
    struct Item {
        std::string name;
        const Picture* pic;
        int tx, ty, tw, th;  // trimmed box in the source
        int cw, ch;          // cell with padding
        int ax = 0, ay = 0;  // cell position in the atlas
    };
    std::vector<Item> items;
    for (const auto& [name, pic] : pictures) {
        if (pic.w <= 0 || pic.h <= 0) continue;
        // The box starts inside out, so the first pixel with any alpha sets all four sides; x1
        // still at -1 afterwards means that no pixel shows.
        int x0 = pic.w, y0 = pic.h, x1 = -1, y1 = -1;
        for (int y = 0; y < pic.h; ++y)
            for (int x = 0; x < pic.w; ++x)
                if (pic.at(x, y)[3] != 0) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        Item it{name, &pic, x0, y0, x1 - x0 + 1, y1 - y0 + 1, 0, 0};
        if (x1 < 0) it = Item{name, &pic, pic.w / 2, pic.h / 2, 1, 1, 0, 0};  // nothing shows: one clear pixel
        // Padding surrounds the trimmed box on all sides: a box 5 wide with pad 2 takes a cell 9
        // wide.
        it.cw = it.tw + 2 * pad;
        it.ch = it.th + 2 * pad;
        if (it.cw > kMaxSheetSide || it.ch > kMaxSheetSide) {
            error = "frame '" + name + ".png' does not fit in a " + std::to_string(kMaxSheetSide) + "x" +
                    std::to_string(kMaxSheetSide) + " sheet";
            return false;
        }
        items.push_back(it);
    }
    // Tall cells first, so that cells sharing a row have similar heights and waste little space.
    // Width and then name settle ties; names are unique map keys, so the same pictures always come
    // out in the same order.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.ch != b.ch) return a.ch > b.ch;
        if (a.cw != b.cw) return a.cw > b.cw;
        return a.name < b.name;
    });
    int widest = 1;
    for (const auto& it : items) widest = std::max(widest, it.cw);

    int sheetW = 0, sheetH = 0;
    // Tries widths 16, 32, 64 and so on, filling rows from left to right, and keeps the first
    // width whose height, rounded up to a power of two, is no larger. Three cells of 10x10 at
    // width 16 stack to 30, which rounds to 32 and is refused; at width 32 they share one row of
    // height 10, giving a 32x16 sheet.
    for (int W = 16; W <= kMaxSheetSide; W *= 2) {
        // With W at least as wide as the widest cell, a cell at x = 0 always fits, so the wrap
        // below never leaves an empty row behind.
        if (W < widest) continue;
        int x = 0, y = 0, rowH = 0;
        for (auto& it : items) {
            if (x + it.cw > W) {
                y += rowH;
                x = 0;
                rowH = 0;
            }
            // Each attempt overwrites the positions of the one before; those that remain belong to
            // the accepted width.
            it.ax = x;
            it.ay = y;
            x += it.cw;
            rowH = std::max(rowH, it.ch);
        }
        int H = 1;
        while (H < y + rowH) H *= 2;
        if (H <= W) {
            sheetW = W;
            sheetH = H;
            break;
        }
    }
    if (!sheetW) {
        error = "the " + std::to_string(items.size()) + " frames do not fit in a " + std::to_string(kMaxSheetSide) + "x" +
                std::to_string(kMaxSheetSide) + " sheet";
        return false;
    }
    // Without pictures the loop accepts 16x1 at once; the sheet becomes a single pixel instead.
    if (items.empty()) sheetW = sheetH = 1;

    out = Sheet{};
    out.atlas = Picture(sheetW, sheetH);
    for (const auto& it : items) {
        for (int cy = 0; cy < it.ch; ++cy) {
            // Clamping repeats the edge pixels of the box into the padding. With pad 2 and a box 3
            // wide, cells 0 to 6 read box columns 0, 0, 0, 1, 2, 2, 2, so sampling slightly
            // outside the frame meets its own edge colour and not a neighbour.
            int sy = it.ty + std::clamp(cy - pad, 0, it.th - 1);
            for (int cx = 0; cx < it.cw; ++cx) {
                int sx = it.tx + std::clamp(cx - pad, 0, it.tw - 1);
                const uint8_t* s = it.pic->at(sx, sy);
                std::copy(s, s + 4, out.atlas.at(it.ax + cx, it.ay + cy));
            }
        }
        PackedFrame f;
        f.name = it.name + ".png";
        // The frame covers the trimmed box only; the padding around it is not part of the recorded
        // rectangle.
        f.x = it.ax + pad;
        f.y = it.ay + pad;
        f.w = it.tw;
        f.h = it.th;
        // The distance from the centre of the source to the centre of the trimmed box, x to the
        // right and y upward, though rows count downward. For a 10x10 source with a 4x4 box at
        // (2,1): x is 2 + 2 - 5 = -1 and y is 5 - (1 + 2) = 2.
        f.offsetX = static_cast<float>(it.tx) + static_cast<float>(it.tw) * 0.5f - static_cast<float>(it.pic->w) * 0.5f;
        f.offsetY = static_cast<float>(it.pic->h) * 0.5f - (static_cast<float>(it.ty) + static_cast<float>(it.th) * 0.5f);
        f.sourceW = it.pic->w;
        f.sourceH = it.pic->h;
        out.frames.push_back(f);
    }
    // Packing order follows cell size; sorting by name keeps the description in a stable order
    // even when sizes change.
    std::sort(out.frames.begin(), out.frames.end(),
              [](const PackedFrame& a, const PackedFrame& b) { return a.name < b.name; });
    return true;
}

namespace {
std::string num(float v) {
    // Also catches negative zero, which %g would print as "-0".
    if (v == 0) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

// Writes the frames in the order the sheet holds them. "rotated" is always false because packSheet
// never turns a cell. The name of the texture file is taken as given and must match the PNG that
// run() writes beside it.
std::string plistText(const Sheet& sheet, const std::string& textureFileName) {
    std::string o;
    o += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    o += "    <key>frames</key>\n    <dict>\n";
    for (const auto& f : sheet.frames) {
        o += "        <key>" + xmlEscaped(f.name) + "</key>\n        <dict>\n";
        o += "            <key>frame</key><string>{{" + std::to_string(f.x) + "," + std::to_string(f.y) + "},{" +
             std::to_string(f.w) + "," + std::to_string(f.h) + "}}</string>\n";
        o += "            <key>offset</key><string>{" + num(f.offsetX) + "," + num(f.offsetY) + "}</string>\n";
        o += "            <key>rotated</key><false/>\n";
        o += "            <key>sourceSize</key><string>{" + std::to_string(f.sourceW) + "," +
             std::to_string(f.sourceH) + "}</string>\n";
        o += "        </dict>\n";
    }
    o += "    </dict>\n    <key>metadata</key>\n    <dict>\n";
    o += "        <key>textureFileName</key><string>" + xmlEscaped(textureFileName) + "</string>\n";
    o += "        <key>size</key><string>{" + std::to_string(sheet.atlas.w) + "," + std::to_string(sheet.atlas.h) +
         "}</string>\n";
    o += "    </dict>\n</dict>\n</plist>\n";
    return o;
}

// --- manifests ------------------------------------------------------------------------------------

namespace {

// Runs a manifest as a small script: expand() handles loops, variables and includes, and passes
// every other line to command(), which adds pictures to one shared table. It keeps references to
// the caller's manifest and error list, so both must outlive it.
class ManifestReader {
public:
    ManifestReader(const std::string& path, Manifest& out, Errors& errors)
        : m_path(path), m_dir(fs::path(path).parent_path()), m_out(out), m_errors(errors) {}

    void run(const std::string& text) {
        int lineNo = 0;
        std::vector<Line> src;
        for (const std::string& raw : lines(text)) {
            ++lineNo;
            std::string line = trim(raw);
            // Blank and comment lines are dropped here, and in include() too, because expand()
            // takes the first word of each line without checking that there is one.
            if (line.empty() || line[0] == ';') continue;
            src.push_back({lineNo, line, ""});
        }
        m_file = m_path;
        expand(src, 0, src.size());
        // Omitted names are filtered only now, after the last line, so an omitted picture can
        // serve as a source anywhere in the manifest.
        for (auto& [name, pic] : m_pictures)
            if (!m_omitted.count(name)) m_out.exported.emplace(name, std::move(pic));
    }

private:
    // A line with its place, kept so that errors inside loops and included files name the line as
    // it stands in its own file.
    struct Line {
        int no;
        std::string text;
        std::string file;  // empty: the manifest itself
    };

    static bool validVariable(const std::string& n) {
        return !n.empty() && std::all_of(n.begin(), n.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        });
    }

    // The words of a line once every ${NAME} is replaced by its words, innermost first, so that
    // ${skin_${K}} reads the variable named after K's value. False after reporting.
    bool substitute(std::string text, std::vector<std::string>& out) {
        // The last "${" has no other after it, so the next '}' is its own. With K = red and
        // skin_red = "a b", "${skin_${K}}" becomes "${skin_red}" and then "a b". The text is split
        // into words only at the end, so one variable can supply several words or none. The guard
        // stops a line that keeps producing new references.
        for (int guard = 0; guard < 10000; ++guard) {
            const size_t open = text.rfind("${");
            if (open == std::string::npos) {
                out = words(text);
                return true;
            }
            const size_t close = text.find('}', open);
            if (close == std::string::npos) {
                fail("'${' without its '}'");
                return false;
            }
            const std::string name = text.substr(open + 2, close - open - 2);
            auto it = m_vars.find(name);
            if (it == m_vars.end()) {
                fail("no variable named '" + name + "'");
                return false;
            }
            std::string value;
            for (const auto& w : it->second) value += (value.empty() ? "" : " ") + w;
            text.replace(open, close - open + 1, value);
        }
        fail("variables nest too deep");
        return false;
    }

    // Runs the lines [b, e): "set NAME WORDS..." defines a variable, "for NAME in WORDS..." runs the
    // lines up to its "end" once per word with ${NAME} that word, anything else is a command.
    void expand(const std::vector<Line>& src, size_t b, size_t e) {
        for (size_t i = b; i < e; ++i) {
            m_line = src[i].no;
            m_file = src[i].file.empty() ? m_path : src[i].file;
            // Looks at the raw word, before variables are replaced, so the word "for" that opens a
            // loop must be written out and cannot come from a variable.
            const std::string first = words(src[i].text)[0];
            if (first == "for") {
                size_t close = i + 1;
                // Inner loops raise the depth, so the search stops at the "end" that belongs to
                // this "for". It looks only within the current range, so a loop cannot begin in
                // one file and end in another.
                for (int depth = 1; close < e; ++close) {
                    const std::string w = words(src[close].text)[0];
                    depth += w == "for" ? 1 : w == "end" ? -1 : 0;
                    if (depth == 0) break;
                }
                if (close == e) {
                    fail("\"for\" without its \"end\"");
                    return;
                }
                std::vector<std::string> w;
                if (substitute(src[i].text, w)) {
                    // Checked after replacement: a list whose variables hold no words leaves three
                    // words and is reported as a usage error. The loop's body is then skipped as a
                    // whole.
                    if (w.size() < 4 || w[2] != "in" || !validVariable(w[1])) {
                        fail("usage: for NAME in WORDS...");
                    } else {
                        // The loop borrows its variable: an earlier value is put back afterwards,
                        // and without one the variable is removed. Other variables set in the body
                        // keep their last value.
                        const auto saved = m_vars.find(w[1]) == m_vars.end()
                                               ? std::optional<std::vector<std::string>>()
                                               : std::optional(m_vars[w[1]]);
                        // The word list was fixed before the first round, so changing a variable
                        // in the body does not change what the loop runs over.
                        for (size_t k = 3; k < w.size(); ++k) {
                            m_vars[w[1]] = {w[k]};
                            expand(src, i + 1, close);
                        }
                        if (saved) m_vars[w[1]] = *saved;
                        else m_vars.erase(w[1]);
                    }
                }
                // Leaves i on the "end", which the loop's own step then passes; a body handled by
                // the inner call is not run again.
                i = close;
                continue;
            }
            std::vector<std::string> w;
            if (!substitute(src[i].text, w) || w.empty()) continue;
            if (w[0] == "end") {
                fail("\"end\" without a \"for\"");
            } else if (w[0] == "include") {
                include(w);
            } else if (w[0] == "set") {
                if (w.size() < 2 || !validVariable(w[1])) {
                    fail("usage: set NAME WORDS...");
                } else {
                    // The words were already replaced, so the variable holds values as of this
                    // line and does not follow later changes. "set NAME" alone stores an empty
                    // list.
                    m_vars[w[1]] = std::vector<std::string>(w.begin() + 2, w.end());
                }
            } else {
                command(w);
            }
        }
    }

    // "include FILE": the lines of another manifest file, here, with the variables set so far.
    void include(const std::vector<std::string>& w) {
        if (w.size() != 2) return fail("usage: include FILE");
        // Also ends a file that includes itself, directly or through others.
        if (m_includeDepth >= 8) return fail("includes nest more than 8 deep");
        const std::string file = resolvePath(w[1]);
        std::string text;
        if (!readFile(file, text)) return fail("cannot read included file '" + file + "'");
        // Recorded so that the dependency file lists it along with the manifest, grids and PNGs.
        m_out.inputs.push_back(file);
        std::vector<Line> src;
        int lineNo = 0;
        for (const std::string& raw : lines(text)) {
            ++lineNo;
            std::string line = trim(raw);
            if (line.empty() || line[0] == ';') continue;
            src.push_back({lineNo, line, file});
        }
        const std::string outerFile = m_file;
        const int outerLine = m_line;
        ++m_includeDepth;
        // Runs on the shared tables, so variables and pictures from the included file are still
        // there for the lines after the include.
        expand(src, 0, src.size());
        --m_includeDepth;
        m_file = outerFile;
        m_line = outerLine;
    }

    // Records the message at the current line and returns; the reader carries on, and
    // readManifest() turns any new error into a failure.
    void fail(const std::string& msg) { m_errors.push_back(where(m_file, m_line) + msg); }

    // Paths are taken from the top manifest's directory, also for lines in an included file in
    // another directory. The cleanup works on the text alone: "art/../x.grid" becomes "x.grid".
    std::string resolvePath(const std::string& rel) const { return (m_dir / rel).lexically_normal().string(); }

    // The one way into m_pictures. The first definition of a name wins; a second is reported with
    // the place of the first and its picture is dropped.
    bool add(const std::string& name, Picture pic) {
        if (!validName(name)) {
            fail("'" + name + "' is not a frame name (letters, digits, '_', '-', '.')");
            return false;
        }
        auto [it, added] = m_defined.emplace(name, where(m_file, m_line));
        if (!added) {
            fail("'" + name + "' is already defined (" + it->second.substr(0, it->second.size() - 2) + ")");
            return false;
        }
        m_pictures.emplace(name, std::move(pic));
        return true;
    }

    // A picture, or the frames name_001, name_002, ... of an animation. Empty (and an error) when neither.
    std::vector<std::string> members(const std::string& name, bool& anim) {
        anim = false;
        // An exact name wins over an animation. Frames are counted from 001 up to the first gap:
        // with walk_001, walk_002 and walk_004 present, "walk" means the first two.
        if (m_pictures.count(name)) return {name};
        std::vector<std::string> out;
        for (int i = 1; i <= 999 && m_pictures.count(numbered(name, i)); ++i) out.push_back(numbered(name, i));
        if (out.empty()) fail("no picture or animation named '" + name + "'");
        anim = !out.empty();
        return out;
    }

    // The index counts from zero, frame names from one. A name derived from a single picture gets
    // no number.
    static std::string derivedName(const std::string& base, bool anim, size_t i) {
        return anim ? numbered(base, static_cast<int>(i) + 1) : base;
    }

    // Carries out one command whose variables are already replaced. Bad arguments end the command
    // with an error, but frames it has added by then stay.
    void command(const std::vector<std::string>& w) {
        const std::string& cmd = w[0];
        // Argument counts, the command word included.
        auto want = [&](size_t lo, size_t hi, const char* usage) {
            if (w.size() >= lo && w.size() <= hi) return true;
            fail("usage: " + std::string(usage));
            return false;
        };
        if (cmd == "pad") {
            if (!want(2, 2, "pad N")) return;
            int p = std::atoi(w[1].c_str());
            // Comparing with the number printed back refuses what atoi lets through, such as "3x"
            // or "02". The last pad in the manifest counts for the whole sheet.
            if (w[1] != std::to_string(p) || p < 1 || p > 4) return fail("pad must be 1 to 4");
            m_out.pad = p;
        } else if (cmd == "grid" || cmd == "templates") {
            if (!want(2, 2, cmd == "grid" ? "grid FILE" : "templates FILE")) return;
            std::string file = resolvePath(w[1]);
            std::string text;
            if (!readFile(file, text)) return fail("cannot read grid file '" + file + "'");
            m_out.inputs.push_back(file);
            std::vector<std::pair<std::string, Picture>> pics;
            // Pictures without faults are added even when others in the file fail, so later lines
            // that use them do not cause further errors.
            parseGrid(text, file, pics, m_errors);
            for (auto& [name, pic] : pics) {
                // Templates can be used as sources but are not exported. Omission goes by name, so
                // pictures derived from them are exported under their new names.
                if (cmd == "templates") m_omitted.insert(name);
                add(name, std::move(pic));
            }
        } else if (cmd == "png") {
            if (!want(2, 3, "png FILE [NAME]")) return;
            std::string file = resolvePath(w[1]);
            m_out.inputs.push_back(file);
            vx::Image img;
            if (!img.initWithFile(file)) return fail("cannot read PNG: " + img.error());
            if (img.width() > kMaxSheetSide || img.height() > kMaxSheetSide)
                return fail("'" + file + "' is larger than " + std::to_string(kMaxSheetSide) + " pixels");
            Picture pic(img.width(), img.height());
            pic.rgba = img.pixels();
            // Without a NAME the file name minus its extension is used: "art/hero.png" becomes
            // "hero".
            add(w.size() == 3 ? w[2] : fs::path(file).stem().string(), std::move(pic));
        } else if (cmd == "alias") {
            if (!want(3, 3, "alias NEW SOURCE")) return;
            // A full copy of the pixels; the packer gives the alias its own cell in the sheet.
            derive(w[1], w[2], [](const Picture& p) { return p; });
        } else if (cmd == "recolour") {
            if (!want(4, 1000, "recolour NEW SOURCE #from>#to...")) return;
            // An alpha in the first colour narrows the match to that alpha; one in the second is
            // written to the pixel. With "#FF0000>#00FF0080", red of any alpha above zero becomes
            // green with alpha 128; without the final "80" each pixel would keep its own alpha.
            struct Swap {
                Colour from, to;
                bool matchAlpha, setAlpha;
            };
            std::vector<Swap> swaps;
            for (size_t i = 3; i < w.size(); ++i) {
                auto gt = w[i].find('>');
                Swap s{};
                if (gt == std::string::npos || !parseColour(w[i].substr(0, gt), s.from, &s.matchAlpha) ||
                    !parseColour(w[i].substr(gt + 1), s.to, &s.setAlpha))
                    return fail("colour swap '" + w[i] + "' is not #from>#to");
                swaps.push_back(s);
            }
            derive(w[1], w[2], [swaps](const Picture& p) {
                Picture o = p;
                for (size_t i = 0; i < o.rgba.size(); i += 4) {
                    uint8_t* px = &o.rgba[i];
                    // Clear pixels are left alone, whatever colour their bytes hold.
                    if (px[3] == 0) continue;
                    for (const auto& s : swaps) {
                        if (px[0] != s.from[0] || px[1] != s.from[1] || px[2] != s.from[2]) continue;
                        if (s.matchAlpha && px[3] != s.from[3]) continue;
                        px[0] = s.to[0];
                        px[1] = s.to[1];
                        px[2] = s.to[2];
                        if (s.setAlpha) px[3] = s.to[3];
                        break;  // one swap per pixel: a>b b>a exchanges
                    }
                }
                return o;
            });
        } else if (cmd == "scale") {
            if (!want(4, 4, "scale NEW SOURCE FACTOR")) return;
            char* end = nullptr;
            double f = std::strtod(w[3].c_str(), &end);
            // The whole word must be a number above 0 and at most 64; writing the test as !(f > 0)
            // also refuses NaN.
            if (!end || *end || !(f > 0) || f > 64) return fail("scale factor '" + w[3] + "' is not a number above 0");
            derive(w[1], w[2], [&](const Picture& p) {
                // Sizes round to the nearest pixel and never drop below one, so a small factor
                // cannot make a picture vanish.
                int W = std::max(1, static_cast<int>(std::lround(p.w * f)));
                int H = std::max(1, static_cast<int>(std::lround(p.h * f)));
                if (W > kMaxSheetSide || H > kMaxSheetSide) {
                    fail("scaled picture is larger than " + std::to_string(kMaxSheetSide) + " pixels");
                    return Picture();
                }
                Picture o(W, H);
                for (int y = 0; y < H; ++y) {
                    // Takes the source pixel under the centre of each new pixel, without blending.
                    // From 2 to 4 columns, x = 0 to 3 read (2x + 1) * 2 / 8, which is 0, 0, 1, 1;
                    // from 4 to 2 they read columns 1 and 3.
                    int sy = std::min(p.h - 1, ((2 * y + 1) * p.h) / (2 * H));
                    for (int x = 0; x < W; ++x) {
                        int sx = std::min(p.w - 1, ((2 * x + 1) * p.w) / (2 * W));
                        std::copy(p.at(sx, sy), p.at(sx, sy) + 4, o.at(x, y));
                    }
                }
                return o;
            });
        } else if (cmd == "split") {
            if (!want(4, 4, "split NEW SOURCE ROW")) return;
            int row = std::atoi(w[3].c_str());
            if (w[3] != std::to_string(row)) return fail("split row '" + w[3] + "' is not a whole number");
            bool anim;
            std::vector<std::string> src = members(w[2], anim);
            for (size_t i = 0; i < src.size(); ++i) {
                // The reference stays valid while add() puts the halves into the same table, since
                // inserting into a std::map does not move its elements.
                const Picture& p = m_pictures.at(src[i]);
                if (row <= 0 || row >= p.h)
                    return fail("split row " + w[3] + " is not inside '" + src[i] + "' (height " + std::to_string(p.h) + ")");
                // Both halves keep the full size and have the other part cleared, so they still
                // line up when stacked. In a picture 10 high, row 4 leaves rows 0 to 3 in the top
                // and 4 to 9 in the bottom.
                Picture top = p, bottom = p;
                std::fill(top.rgba.begin() + static_cast<std::ptrdiff_t>(row) * p.w * 4, top.rgba.end(), 0);
                std::fill(bottom.rgba.begin(), bottom.rgba.begin() + static_cast<std::ptrdiff_t>(row) * p.w * 4, 0);
                // The suffix goes before the frame number, giving "hero_top_001", so that
                // "hero_top" is itself an animation for later commands.
                add(derivedName(w[1] + "_top", anim, i), std::move(top));
                add(derivedName(w[1] + "_bottom", anim, i), std::move(bottom));
            }
        } else if (cmd == "stack") {
            if (!want(4, 1000, "stack NEW BOTTOM LAYER...")) return;
            std::vector<std::vector<std::string>> layers;
            size_t frames = 1;
            bool anyAnim = false;
            for (size_t i = 2; i < w.size(); ++i) {
                bool anim;
                layers.push_back(members(w[i], anim));
                if (layers.back().empty()) return;
                // Single pictures fit any frame count; all animations in the stack must have the
                // same one. A single body under a walk of 3 frames gives 3 results, with the body
                // repeated in each.
                if (anim) {
                    if (anyAnim && layers.back().size() != frames)
                        return fail("the animations of the stack have different frame counts");
                    anyAnim = true;
                    frames = layers.back().size();
                }
            }
            for (size_t f = 0; f < frames; ++f) {
                const Picture& base = m_pictures.at(layers[0].size() == 1 ? layers[0][0] : layers[0][f]);
                Picture o = base;
                for (size_t l = 1; l < layers.size(); ++l) {
                    const Picture& p = m_pictures.at(layers[l].size() == 1 ? layers[l][0] : layers[l][f]);
                    if (p.w != o.w || p.h != o.h) return fail("stack layers differ in size ('" + w[2 + l] + "')");
                    // Layers go on in the order given, each over the result so far, so the last
                    // word ends up on top.
                    for (size_t i = 0; i < o.rgba.size(); i += 4) over(&o.rgba[i], &p.rgba[i]);
                }
                add(derivedName(w[1], anyAnim, f), std::move(o));
            }
        } else if (cmd == "canvas") {
            if (!want(7, 7, "canvas NEW SOURCE WIDTH HEIGHT X Y")) return;
            int v[4];
            for (int k = 0; k < 4; ++k) {
                v[k] = std::atoi(w[3 + static_cast<size_t>(k)].c_str());
                if (w[3 + static_cast<size_t>(k)] != std::to_string(v[k]))
                    return fail("canvas size and place '" + w[3 + static_cast<size_t>(k)] + "' is not a whole number");
            }
            if (v[0] < 1 || v[1] < 1 || v[0] > kMaxSheetSide || v[1] > kMaxSheetSide)
                return fail("a canvas is 1 to " + std::to_string(kMaxSheetSide) + " pixels wide and high");
            derive(w[1], w[2], [&](const Picture& p) {
                Picture o(v[0], v[1]);
                for (int y = 0; y < p.h; ++y)
                    for (int x = 0; x < p.w; ++x) {
                        // X and Y place the source's top left corner and may be negative; what
                        // falls outside is cut and the rest stays clear. With X = -2 and WIDTH =
                        // 6, columns 2 to 7 of a source 8 wide land on 0 to 5.
                        const int cx = x + v[2], cy = y + v[3];
                        if (cx >= 0 && cy >= 0 && cx < o.w && cy < o.h) std::copy(p.at(x, y), p.at(x, y) + 4, o.at(cx, cy));
                    }
                return o;
            });
        } else if (cmd == "omit") {
            if (!want(2, 1000, "omit NAME...")) return;
            for (size_t i = 1; i < w.size(); ++i) {
                bool anim;
                // The name is resolved here, so the picture must already exist, and an animation
                // means the frames it has at this line.
                for (const auto& n : members(w[i], anim)) m_omitted.insert(n);
            }
        } else {
            fail("unknown command '" + cmd + "'");
        }
    }

    // Applies make to a picture, or to each frame of an animation in turn, and adds the results
    // under the new name with matching numbers. An unknown source has been reported by members()
    // and leaves nothing to do.
    template <class F>
    void derive(const std::string& name, const std::string& source, F make) {
        bool anim;
        std::vector<std::string> src = members(source, anim);
        for (size_t i = 0; i < src.size(); ++i) {
            Picture p = make(m_pictures.at(src[i]));
            // An empty result means that make has already reported an error; stopping here avoids
            // the same message for each further frame.
            if (p.w == 0) return;
            add(derivedName(name, anim, i), std::move(p));
        }
    }

    // Straight-alpha "over": the layer on top of the picture.
    static void over(uint8_t* dst, const uint8_t* src) {
        if (src[3] == 0) return;
        // An opaque layer hides what is below. Over a clear pixel the layer is taken as it is, so
        // the colour bytes stored under zero alpha cannot seep in.
        if (src[3] == 255 || dst[3] == 0) {
            std::copy(src, src + 4, dst);
            return;
        }
        // Colours are weighted by alpha and divided by the combined alpha, which is above zero
        // here because src[3] is. White with alpha 128 over opaque black: oa is 1, each colour
        // becomes 128 and alpha stays 255.
        double sa = src[3] / 255.0, da = dst[3] / 255.0;
        double oa = sa + da * (1 - sa);
        for (int c = 0; c < 3; ++c)
            dst[c] = static_cast<uint8_t>(std::lround((src[c] * sa + dst[c] * da * (1 - sa)) / oa));
        dst[3] = static_cast<uint8_t>(std::lround(oa * 255));
    }

    std::string m_path;
    fs::path m_dir;
    Manifest& m_out;
    Errors& m_errors;
    int m_line = 0;
    // Everything defined so far, omitted pictures included; commands look up their sources here.
    std::map<std::string, Picture> m_pictures;
    std::map<std::string, std::string> m_defined;  // name -> where
    std::set<std::string> m_omitted;
    // Shared by the manifest, its loops and its included files; there are no separate scopes.
    std::map<std::string, std::vector<std::string>> m_vars;
    std::string m_file;  // the file of the line being read
    int m_includeDepth = 0;
};

}  // namespace

// Starts from an empty Manifest and returns false if reading added any error. The out value may
// then be partly filled and should not be packed.
bool readManifest(const std::string& path, Manifest& out, Errors& errors) {
    const size_t before = errors.size();
    out = Manifest{};
    std::string text;
    if (!readFile(path, text)) {
        errors.push_back(path + ": cannot read the manifest");
        return false;
    }
    out.inputs.push_back(path);
    ManifestReader(path, out, errors).run(text);
    return errors.size() == before;
}

// Does the whole job for one sheet, stopping at the first stage that fails. Manifest and packing
// errors come before any output, but a failed write can leave files written earlier in place.
bool run(const std::string& manifestPath, const std::string& name, const std::string& outDir,
         const std::string& depfile, Errors& errors) {
    Manifest m;
    if (!readManifest(manifestPath, m, errors)) return false;
    Sheet sheet;
    std::string error;
    if (!packSheet(m.exported, m.pad, sheet, error)) {
        errors.push_back(manifestPath + ": sheet '" + name + "': " + error);
        return false;
    }
    vx::Image img;
    if (!img.initWithRaw(sheet.atlas.w, sheet.atlas.h, sheet.atlas.rgba.data())) {
        errors.push_back(manifestPath + ": sheet '" + name + "': " + img.error());
        return false;
    }
    std::vector<uint8_t> png = img.encodePng();
    // The description refers to the PNG by bare name, as both files go into the same directory.
    std::string plist = plistText(sheet, name + ".png");
    const auto& fu = vx::FileUtils::instance();
    const std::string pngPath = (fs::path(outDir) / (name + ".png")).string();
    const std::string plistPath = (fs::path(outDir) / (name + ".plist")).string();
    fu.createDirectories(outDir);
    if (png.empty() || !fu.writeDataToFile(png, pngPath)) {
        errors.push_back(pngPath + ": cannot write the sheet picture");
        return false;
    }
    if (!fu.writeDataToFile(std::vector<uint8_t>(plist.begin(), plist.end()), plistPath)) {
        errors.push_back(plistPath + ": cannot write the sheet description");
        return false;
    }
    // Written last, once both outputs are in place. Its rule is built from the PNG's path and
    // every input recorded while reading; an empty depfile path means none is wanted.
    if (!depfile.empty()) {
        const std::string d = tooltext::depfileRule(pngPath, m.inputs);
        if (!fu.writeDataToFile(std::vector<uint8_t>(d.begin(), d.end()), depfile)) {
            errors.push_back(depfile + ": cannot write the dependency file");
            return false;
        }
    }
    return true;
}

}  // namespace sheetpack
