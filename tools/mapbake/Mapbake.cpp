/*
 * Turns a text description of a map into an XML map file. A Baker reads the source line by line,
 * checks the fields of each directive against the attribute tables and stores the result. Once all
 * is read, finish makes the checks that need the whole map and joins single-cell changes to the
 * legend's attributes, and write builds the XML from that. Errors go to one shared list; steps
 * compare its size before and after to learn whether they failed, so one run can report many
 * mistakes.
 */
#include "Mapbake.h"

#include "ToolText.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

namespace mapbake {

namespace fs = std::filesystem;

namespace {

// --- attribute tables -------------------------------------------------------------------------------

enum class Kind {
    Int,      // a whole number in [lo, hi]
    Flag,     // present or not, no value
    Word,     // letters, digits and "_./-", at most hi characters
    MapName,  // a map's name: letters, digits, '_', at most 49 characters
    Choice,   // one of the words in `choices`, separated by '|'
};

// One attribute an element may have. For Int, lo and hi bound the value; for Word only hi counts,
// as the greatest length; the other kinds ignore both. The tables fill these members by position,
// so their order must not change.
struct Spec {
    const char* name;
    Kind kind;
    long lo = 0, hi = 0;
    bool required = false;
    bool repeat = false;  // may be given several times; written in source order
    const char* choices = nullptr;
};

constexpr long kCond = 65535;  // highest condition, object and quest number a field takes
// The wider limit, for the object, GiveItem and Amount fields of a condition and the id of a fish.
constexpr long kId = 99999;

// Each table lists an element's attributes in the order they are written.
const std::vector<Spec> kTile = {
    {"block", Kind::Int, 0, 7},
    {"nomonster", Kind::Int, 0, 1},
    {"DoT", Kind::Int, 0, 10000},
    {"DoTAnimation", Kind::Int, 0, 99},
    {"AcceptCondition", Kind::Int, -1, kCond},
    {"WorkbenchTool", Kind::Int, -1, 3},
    {"nocrossnorth", Kind::Flag},
    {"nocrosseast", Kind::Flag},
    {"nocrosssouth", Kind::Flag},
    {"nocrosswest", Kind::Flag},
    {"MustKeepVisible", Kind::Flag},
    {"Sleep", Kind::Flag},
    {"seed", Kind::Int, 0, 9999},
    {"bbL", Kind::Int, 0, 32},
    {"bbR", Kind::Int, 0, 32},
    {"bbT", Kind::Int, 0, 32},
    {"bbB", Kind::Int, 0, 32},
};

const std::vector<Spec> kLayer2 = {
    {"fulltop", Kind::Flag},
    {"MustKeepVisible", Kind::Flag},
};

// `condition` must be given at least once and is the one field in these tables that may repeat.
const std::vector<Spec> kCondition = {
    {"block", Kind::Int, 0, 7},
    {"Sleep", Kind::Flag},
    {"nomonster", Kind::Int, 0, 1},
    {"condition", Kind::Int, 0, kCond, true, true},
    {"removecondition", Kind::Int, -1, kCond},
    {"object", Kind::Int, -1, kId},
    {"WorkbenchTool", Kind::Int, -1, 3},
    {"layer2", Kind::Flag},
    {"Button", Kind::Flag},
    {"StepOver", Kind::Flag},
    {"spell", Kind::Int, -1, 99},
    {"AcceptCondition", Kind::Int, -1, kCond},
    {"fulltop", Kind::Flag},
    {"MustKeepVisible", Kind::Flag},
    {"GiveItem", Kind::Int, -1, kId},
    {"Amount", Kind::Int, 0, kId},
    {"Sound", Kind::Word, 0, 99},
    {"Explosion", Kind::Flag},
    {"ExplosionType", Kind::Int, 1, 4},
    {"DoT", Kind::Int, 0, 10000},
    {"DoTAnimation", Kind::Int, 0, 99},
    {"bbL", Kind::Int, 0, 32},
    {"bbR", Kind::Int, 0, 32},
    {"bbT", Kind::Int, 0, 32},
    {"bbB", Kind::Int, 0, 32},
};

// An exit must say where it leads, so the map name and both target coordinates are required. They
// are checked for form and range only, as the target map is not read here.
const std::vector<Spec> kTransition = {
    {"name", Kind::MapName, 0, 0, true},
    {"leadToX", Kind::Int, 0, 255, true},
    {"leadToY", Kind::Int, 0, 255, true},
    {"condition", Kind::Int, -1, kCond},
    {"TowardCave", Kind::Flag},
    {"TowardUpperLevel", Kind::Flag},
    {"Height", Kind::Int, -64, 64},
    {"RequirementLevel", Kind::Int, -1, 127},
    {"AmountInfo", Kind::Int, -64, 64},
    {"MapInfo", Kind::Word, 0, 99},
};

const std::vector<Spec> kNpc = {
    {"id", Kind::Int, 0, 999, true},
    {"DontShowBubble", Kind::Flag},
    {"NightOnly", Kind::Flag},
    {"DayOnly", Kind::Flag},
    {"Condition", Kind::Int, -1, kCond},
    {"NotCondition", Kind::Int, -1, kCond},
};

// Type is the one required field here, and the message in Baker::finish about a missing info line
// names it, so change the two together.
const std::vector<Spec> kInfo = {
    {"id", Kind::Int, 0, 169},
    {"VolumeDay", Kind::Int, 0, 100},
    {"VolumeNight", Kind::Int, 0, 100},
    {"LightRespawnX", Kind::Int, 0, 255},
    {"LightRespawnY", Kind::Int, 0, 255},
    {"ColorR", Kind::Int, 0, 255},
    {"ColorG", Kind::Int, 0, 255},
    {"ColorB", Kind::Int, 0, 255},
    {"MusicDay", Kind::Word, 0, 99},
    {"MusicNight", Kind::Word, 0, 99},
    {"LightRespawnMap", Kind::MapName},
    {"Type", Kind::Choice, 0, 0, true, false, "Outside|Cave|Inside|OutsideNoMap"},
    {"Past", Kind::Flag},
};

const std::vector<Spec> kFish = {
    {"id", Kind::Int, 0, kId, true},
    {"chance", Kind::Int, 0, 100, true},
    {"WaterType", Kind::Int, -1, 9},
};

// Shared by the `exp` and `coin` directives, which differ only in the element they write.
const std::vector<Spec> kLocation = {
    {"PosX", Kind::Int, 0, 255, true},
    {"PosY", Kind::Int, 0, 255, true},
    {"Size", Kind::Int, 0, 255},
    {"Level", Kind::Int, 0, 99},
};

// The corners may go up to 256, one past the last column or row of the largest map.
const std::vector<Spec> kSound = {
    {"name", Kind::Word, 0, 99, true},
    {"Type", Kind::Choice, 0, 0, false, false, "Ground|Water"},
    {"topleftX", Kind::Int, 0, 256, true},
    {"topleftY", Kind::Int, 0, 256, true},
    {"bottomrightX", Kind::Int, 0, 256, true},
    {"bottomrightY", Kind::Int, 0, 256, true},
    {"timer", Kind::Int, 1, 3600, true},
    {"Volume", Kind::Int, 0, 100, true},
};

// The fields of kSound without the timer, and with Volume optional.
const std::vector<Spec> kMusic = {
    {"name", Kind::Word, 0, 99, true},
    {"Type", Kind::Choice, 0, 0, false, false, "Ground|Water"},
    {"topleftX", Kind::Int, 0, 256, true},
    {"topleftY", Kind::Int, 0, 256, true},
    {"bottomrightX", Kind::Int, 0, 256, true},
    {"bottomrightY", Kind::Int, 0, 256, true},
    {"Volume", Kind::Int, 0, 100},
};

const std::vector<Spec> kCrop = {
    {"T", Kind::Int, 0, 255}, {"R", Kind::Int, 0, 255}, {"B", Kind::Int, 0, 255}, {"L", Kind::Int, 0, 255},
    {"Icon", Kind::Word, 0, 29},
};

// NoCache is a choice and not a flag, so it is written `NoCache=true` in the source, where a flag
// would take no value.
const std::vector<Spec> kRegister = {
    {"name", Kind::Word, 0, 99, true},
    {"path", Kind::Word, 0, 200, true},
    {"NoCache", Kind::Choice, 0, 0, false, false, "true|false"},
};

// MapInfo children by directive.
struct Child {
    const char* directive;
    const char* element;
    const std::vector<Spec>* specs;
};
// A directive that needs only a field check and one element takes just a row here, since
// Baker::directive searches this table after its own words. The directive and the element can
// differ: `music` writes MusicDay.
const Child kChildren[] = {
    {"fish", "fish", &kFish},         {"exp", "ExpLocation", &kLocation}, {"coin", "CoinLocation", &kLocation},
    {"sound", "Sound", &kSound},      {"music", "MusicDay", &kMusic},     {"crop", "MinimapCrop", &kCrop},
};

// --- text helpers -----------------------------------------------------------------------------------

using tooltext::lines;
using tooltext::readFile;
using tooltext::trim;
using tooltext::where;
using tooltext::words;
using tooltext::xmlEscaped;

// Spelled-out ranges keep the answer independent of the locale and refuse bytes outside ASCII,
// spaces and the characters XML reserves.
bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '/' || c == '-';
}

bool isMapName(const std::string& s) {
    if (s.empty() || s.size() > 49) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// A decimal whole number, nothing else (no sign for 0, no leading '+', no spaces).
std::optional<long> wholeNumber(const std::string& s) {
    // The limit counts the sign, so `1234567890` is read and `-1234567890` is refused. Leading
    // zeros pass: `007` gives 7, while a field keeps its text as written.
    if (s.empty() || s.size() > 10) return std::nullopt;
    size_t i = s[0] == '-' ? 1 : 0;
    // A lone minus sign is not a number.
    if (i == s.size()) return std::nullopt;
    long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return s[0] == '-' ? -v : v;
}

std::string inQuotes(const std::string& s) { return "'" + s + "'"; }



// Each attribute starts with a space, so the result can directly follow an element name or another
// attribute; an empty list adds nothing. The order is that of the list, which readFields has
// already put in table order.
std::string attrsXml(const std::vector<Attr>& attrs) {
    std::string o;
    for (const Attr& a : attrs) {
        o += ' ';
        o += a.name;
        o += "=\"";
        // A presence flag counts whatever its value; "true" reads plainly.
        o += a.flag ? std::string("true") : xmlEscaped(a.value);
        o += '"';
    }
    return o;
}

// Reads KEY=VALUE and KEY words against a table. Fields already in `base` are replaced by the
// words' values (used by "cell" over the legend). Returns false after reporting.
bool readFields(const std::vector<std::string>& ws, size_t from, const std::vector<Spec>& specs, const std::string& at,
                std::vector<Attr>& out, Errors& errors, const std::vector<Attr>* base = nullptr) {
    // Bad words are reported and skipped so that one call can report several. `out` changes only
    // if this call added no error.
    const size_t before = errors.size();
    // Values are collected by name and written in table order further down, so `bbR=2 block=1`
    // comes out as block, then bbR.
    std::map<std::string, std::vector<std::string>> given;  // name -> values in source order
    std::set<std::string> flags;
    for (size_t i = from; i < ws.size(); ++i) {
        const std::string& w = ws[i];
        // For a word without '=' this is npos, and substr then takes the whole word as the key.
        const size_t eq = w.find('=');
        const std::string key = w.substr(0, eq);
        const Spec* spec = nullptr;
        for (const Spec& s : specs)
            if (key == s.name) spec = &s;
        if (!spec) {
            errors.push_back(at + "unknown field " + inQuotes(key));
            continue;
        }
        if (spec->kind == Kind::Flag) {
            if (eq != std::string::npos) {
                errors.push_back(at + inQuotes(key) + " is a flag and takes no value");
                continue;
            }
            if (!flags.insert(key).second) errors.push_back(at + inQuotes(key) + " is given twice");
            continue;
        }
        if (eq == std::string::npos) {
            errors.push_back(at + inQuotes(key) + " needs a value (" + key + "=...)");
            continue;
        }
        const std::string value = w.substr(eq + 1);
        bool ok = true;
        std::string why;
        switch (spec->kind) {
        case Kind::Int: {
            auto v = wholeNumber(value);
            ok = v && *v >= spec->lo && *v <= spec->hi;
            why = "a whole number from " + std::to_string(spec->lo) + " to " + std::to_string(spec->hi);
            break;
        }
        case Kind::Word:
            ok = !value.empty() && value.size() <= static_cast<size_t>(spec->hi) &&
                 std::all_of(value.begin(), value.end(), isWordChar);
            why = "at most " + std::to_string(spec->hi) + " letters, digits and \"_./-\"";
            break;
        case Kind::MapName:
            ok = isMapName(value);
            why = "a map name (letters, digits and '_', at most 49)";
            break;
        case Kind::Choice: {
            // Starts false because one equal piece is enough to accept. Pieces are compared whole,
            // so `Out` does not pass for `Outside`.
            ok = false;
            std::string choices = spec->choices;
            std::istringstream in(choices);
            std::string c;
            while (std::getline(in, c, '|')) ok = ok || c == value;
            why = "one of " + choices;
            break;
        }
        case Kind::Flag: break;
        }
        if (!ok) {
            errors.push_back(at + key + "=" + inQuotes(value) + " is not " + why);
            continue;
        }
        // Only values that passed their check get this far, so attrInt can later convert stored
        // Int fields without testing them.
        auto& values = given[key];
        if (!values.empty() && !spec->repeat) {
            errors.push_back(at + inQuotes(key) + " is given twice");
            continue;
        }
        values.push_back(value);
    }
    for (const Spec& s : specs) {
        bool present = given.count(s.name) || flags.count(s.name);
        // A field that the base supplies is not missing, because the words only need to hold what
        // changes.
        if (!present && base)
            for (const Attr& a : *base)
                if (a.name == s.name) present = true;
        if (s.required && !present) errors.push_back(at + "missing field " + inQuotes(s.name));
    }
    if (errors.size() != before) return false;
    out.clear();
    // For each field the words win over the base, which is used only where they say nothing. A
    // word can replace a value or add a flag, but no word takes a flag of the base away.
    for (const Spec& s : specs) {
        if (flags.count(s.name)) {
            out.push_back({s.name, "", true});
        } else if (given.count(s.name)) {
            for (const std::string& v : given[s.name]) out.push_back({s.name, v, false});
        } else if (base) {
            for (const Attr& a : *base)
                if (a.name == s.name) out.push_back(a);
        }
    }
    return true;
}

// Ask only for Int fields: the number is taken out without a test, which holds because readFields
// accepted the text. The fallback is returned when the field is absent.
int attrInt(const std::vector<Attr>& attrs, const char* name, int fallback) {
    for (const Attr& a : attrs)
        if (a.name == name && !a.flag) return static_cast<int>(*wholeNumber(a.value));
    return fallback;
}

// "tile=N" among the words: removed from `ws` and returned; -1 when absent, -2 when malformed.
int takeTile(std::vector<std::string>& ws, const std::string& at, Errors& errors) {
    for (size_t i = 0; i < ws.size(); ++i) {
        // rfind from position 0 can match only at the start, so this is a prefix test.
        if (ws[i].rfind("tile=", 0) != 0) continue;
        auto v = wholeNumber(ws[i].substr(5));
        // Removed even when its number is bad, because the tables have no `tile` field and
        // readFields would call it unknown. Only the first one is taken; a second stays in the
        // words and gets that message.
        ws.erase(ws.begin() + static_cast<std::ptrdiff_t>(i));
        if (!v || *v < 0 || *v > 99999999) {
            errors.push_back(at + "tile must be a tile number from 0 to 99999999");
            return -2;
        }
        return static_cast<int>(*v);
    }
    return -1;
}

std::string tileName(int tile) { return "tile_" + std::to_string(tile); }

}  // namespace

// --- legends ----------------------------------------------------------------------------------------

bool parseLegend(const std::string& text, const std::string& file, Legend& out, Errors& errors) {
    // Entries are added to `out`, so several files can fill one legend, and a character defined in
    // an earlier file counts as defined. A bad line is skipped and the rest are still read.
    const size_t before = errors.size();
    int lineNo = 0;
    for (const std::string& raw : lines(text)) {
        ++lineNo;
        // A ';' word ends the line: what follows it is a comment.
        std::string line = trim(raw);
        // This also means that ';' cannot be a legend character.
        if (line.empty() || line[0] == ';') continue;
        if (const size_t c = line.find(" ;"); c != std::string::npos) line = trim(line.substr(0, c));
        const std::string at = where(file, lineNo);
        std::vector<std::string> ws = words(line);
        // There is a first word here, as the line is neither empty nor starts with ';'.
        if (ws[0].size() != 1) {
            errors.push_back(at + "a legend line starts with one character, not " + inQuotes(ws[0]));
            continue;
        }
        const char c = ws[0][0];
        // The space is left out because words are split at it. Bytes above 127 fail one of the two
        // tests, whether char is signed or not.
        if (c < '!' || c > '~') {
            errors.push_back(at + "legend characters are printable ASCII");
            continue;
        }
        if (ws.size() < 2) {
            errors.push_back(at + "character " + inQuotes(ws[0]) + " has no tile number");
            continue;
        }
        auto tile = wholeNumber(ws[1]);
        if (!tile || *tile < 0 || *tile > 99999999) {
            errors.push_back(at + inQuotes(ws[1]) + " is not a tile number (0 to 99999999)");
            continue;
        }
        LegendEntry e;
        e.tile = static_cast<int>(*tile);
        // Kept without the closing colon, because the message about a second definition puts it in
        // brackets.
        e.where = file + ":" + std::to_string(lineNo);
        if (!readFields(ws, 2, kTile, at, e.attrs, errors)) continue;
        if (auto it = out.find(c); it != out.end()) {
            errors.push_back(at + "character " + inQuotes(ws[0]) + " is already defined (" + it->second.where + ")");
            continue;
        }
        out.emplace(c, std::move(e));
    }
    return errors.size() == before;
}

// Writes a cell of the `tiles` section. Tiles of the layer2 and conditions sections name their
// coordinates posX and posY, so Baker::write builds those itself.
std::string tileXml(int tile, int x, int y, const std::vector<Attr>& attrs) {
    return "<tile name=\"" + tileName(tile) + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"" +
           attrsXml(attrs) + "/>";
}

// --- grids ------------------------------------------------------------------------------------------

namespace {

// Something a directive puts on one cell. A tile of -1 means none was given, which for `cell`
// keeps the legend's tile. `at` is a ready message prefix, ending in a colon and a space, for
// errors found after the line has been passed.
struct Placed {
    int x = 0, y = 0;
    int tile = -1;
    std::vector<Attr> attrs;
    std::string at;
};

// Holds the state of one bake. Nothing is reset between runs, so make a new object for each
// source. The reader, the input list and the error list are held by reference and must outlive it.
class Baker {
public:
    Baker(const std::string& file, const Reader& read, std::vector<std::string>& inputs, Errors& errors)
        : m_file(file), m_read(read), m_inputs(inputs), m_errors(errors) {}

    // `xml` is set only on success. Most mistakes are recorded and reading goes on, but without a
    // valid map size no position can be checked, so the next line that is not `map` ends the run.
    bool run(const std::string& text, std::string& xml) {
        const size_t before = m_errors.size();
        const std::vector<std::string> ls = lines(text);
        for (size_t i = 0; i < ls.size(); ++i) {
            m_line = static_cast<int>(i) + 1;
            const std::string line = trim(ls[i]);
            // Unlike in a legend, ';' starts a comment only at the beginning of a line. Lines
            // inside a rows block are consumed by rows and do not pass this test.
            if (line.empty() || line[0] == ';') continue;
            std::vector<std::string> ws = words(line);
            if (!m_sized && ws[0] != "map") {
                fail("the first line must be \"map NAME COLUMNS ROWS\"");
                return false;
            }
            if (ws[0] == "rows") {
                // The result is the index of the `end` line, and the loop's own step moves past
                // it. Without an `end` it is the number of lines, which finishes the loop.
                i = rows(ws, ls, i);
                continue;
            }
            directive(ws);
        }
        m_line = 0;
        if (!m_sized) {
            fail("no \"map NAME COLUMNS ROWS\" line");
            return false;
        }
        finish();
        // write looks up each cell's legend entry without a test, so it may run only when neither
        // reading nor finish added an error.
        if (m_errors.size() != before) return false;
        xml = write();
        return true;
    }

private:
    void fail(const std::string& msg) { m_errors.push_back(at() + msg); }
    std::string at() const { return m_line ? where(m_file, m_line) : m_file + ": "; }

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_w && y < m_h; }

    // "X Y" at ws[1], ws[2], inside the map.
    bool position(const std::vector<std::string>& ws, int& x, int& y) {
        if (ws.size() < 3) {
            fail(inQuotes(ws[0]) + " needs a column and a row");
            return false;
        }
        auto vx = wholeNumber(ws[1]), vy = wholeNumber(ws[2]);
        if (!vx || !vy) {
            fail(inQuotes(ws[1] + " " + ws[2]) + " is not a column and a row");
            return false;
        }
        if (!inside(static_cast<int>(*vx), static_cast<int>(*vy))) {
            fail("cell (" + ws[1] + "," + ws[2] + ") is outside the " + std::to_string(m_w) + "x" +
                 std::to_string(m_h) + " map");
            return false;
        }
        x = static_cast<int>(*vx);
        y = static_cast<int>(*vy);
        return true;
    }

    // The words are taken by value because takeTile removes one. Each `return fail(...)` drops
    // just this line; run then goes on with the next.
    void directive(std::vector<std::string> ws) {
        // This refers into `ws` and stays valid after takeTile: position has by then found numbers
        // in the second and third words, so only a later word can be removed.
        const std::string& d = ws[0];
        const std::string here = at();
        if (d == "map") {
            if (m_sized) return fail("\"map\" is given twice");
            if (ws.size() != 4) return fail("usage: map NAME COLUMNS ROWS");
            if (!isMapName(ws[1])) return fail(inQuotes(ws[1]) + " is not a map name (letters, digits and '_', at most 49)");
            auto w = wholeNumber(ws[2]), h = wholeNumber(ws[3]);
            // Checked before the casts, so a map has at most 65536 cells and cell indexes fit an
            // int.
            if (!w || !h || *w < 1 || *h < 1 || *w > 256 || *h > 256)
                return fail("a map has 1 to 256 columns and rows");
            m_name = ws[1];
            m_w = static_cast<int>(*w);
            m_h = static_cast<int>(*h);
            // 0 marks a cell that no row has drawn, and m_cellLine uses the same indexes. Both
            // exist before any other directive runs, since `map` has to come first.
            m_cells.assign(static_cast<size_t>(m_w) * m_h, 0);
            m_cellLine.assign(m_cells.size(), 0);
            m_sized = true;
        } else if (d == "legend") {
            if (ws.size() != 2) return fail("usage: legend FILE");
            const std::string& name = ws[1];
            // isWordChar lets '/' through, so separators need a test of their own. The name is
            // joined to the grid's folder, and these tests keep it inside.
            const bool plain = name != "." && name != ".." && name.find('/') == std::string::npos &&
                               name.find('\\') == std::string::npos &&
                               std::all_of(name.begin(), name.end(), isWordChar);
            if (!plain) return fail("a legend is a plain file name beside the grid, not " + inQuotes(name));
            std::string text;
            if (!m_read(name, text)) return fail("cannot read legend " + inQuotes(name));
            // Stored as the grid gave it; mapbake::run puts the folder in front for the dependency
            // file.
            m_inputs.push_back(name);
            // For messages only: a grid `maps/town.txt` with the legend `base.txt` is reported as
            // `maps/base.txt`. The reader gets the bare name.
            const fs::path label = fs::path(m_file).parent_path() / name;
            parseLegend(text, label.generic_string(), m_legend, m_errors);
        } else if (d == "fill") {
            if (ws.size() != 2 || ws[1].size() != 1) return fail("usage: fill CHARACTER");
            if (m_fill) return fail("\"fill\" is given twice");
            m_fill = ws[1][0];
            // Whether a legend has this character is known only after the last line, so the place
            // is kept for the message in finish.
            m_fillAt = here;
        } else if (d == "info") {
            if (m_hasInfo) return fail("\"info\" is given twice");
            m_hasInfo = readFields(ws, 1, kInfo, here, m_info, m_errors);
            // Tells an info line with mistakes from none at all, so finish does not also report it
            // as absent.
            if (!m_hasInfo) m_infoFailed = true;
        } else if (d == "register") {
            std::vector<Attr> a;
            if (readFields(ws, 1, kRegister, here, a, m_errors)) m_registers.push_back(std::move(a));
        } else if (d == "cell") {
            Placed p;
            if (!position(ws, p.x, p.y)) return;
            p.tile = takeTile(ws, here, m_errors);
            // Only a malformed number stops here. A missing one is allowed for `cell`, which may
            // change attributes alone.
            if (p.tile == -2) return;
            p.at = here;
            // The legend's attributes are joined in once every legend is read.
            if (!readFields(ws, 3, kTile, here, p.attrs, m_errors)) return;
            // The same index as in m_cells: on a map of 20 columns, (3,2) is 2 * 20 + 3 = 43.
            const int idx = p.y * m_w + p.x;
            if (m_cellExtras.count(idx)) return fail("cell (" + ws[1] + "," + ws[2] + ") is given twice");
            m_cellExtras.emplace(idx, std::move(p));
        } else if (d == "layer2" || d == "cond") {
            Placed p;
            if (!position(ws, p.x, p.y)) return;
            p.tile = takeTile(ws, here, m_errors);
            if (p.tile == -2) return;
            if (p.tile == -1) return fail(inQuotes(d) + " needs tile=N");
            p.at = here;
            if (!readFields(ws, 3, d == "cond" ? kCondition : kLayer2, here, p.attrs, m_errors)) return;
            // Only layer-2 tiles are held to one a cell. A cell may have several `cond` lines,
            // which keep their source order.
            if (d == "layer2") {
                for (const Placed& q : m_layer2)
                    if (q.x == p.x && q.y == p.y) return fail("cell (" + ws[1] + "," + ws[2] + ") has a layer-2 tile already");
                m_layer2.push_back(std::move(p));
            } else {
                m_conds.push_back(std::move(p));
            }
        } else if (d == "exit" || d == "npc") {
            Placed p;
            if (!position(ws, p.x, p.y)) return;
            p.at = here;
            if (!readFields(ws, 3, d == "exit" ? kTransition : kNpc, here, p.attrs, m_errors)) return;
            auto& list = d == "exit" ? m_exits : m_npcs;
            // The stored prefix ends in a colon and a space, and the message cuts these two
            // characters off before its closing bracket.
            for (const Placed& q : list)
                if (q.x == p.x && q.y == p.y)
                    return fail("cell (" + ws[1] + "," + ws[2] + ") has " + (d == "exit" ? "an exit" : "an NPC") +
                                " already (" + q.at.substr(0, q.at.size() - 2) + ")");
            list.push_back(std::move(p));
        } else {
            for (const Child& c : kChildren)
                if (d == c.directive) {
                    std::vector<Attr> a;
                    if (readFields(ws, 1, *c.specs, here, a, m_errors)) m_children.emplace_back(c.element, std::move(a));
                    return;
                }
            fail("unknown directive " + inQuotes(d));
        }
    }

    // A "rows X Y" block; returns the index of its "end" line.
    size_t rows(const std::vector<std::string>& ws, const std::vector<std::string>& ls, size_t i) {
        const int startLine = m_line;
        int x0 = 0, y0 = 0;
        // A bad header does not end the block: its lines are still passed over up to `end`, or run
        // would take them for directives. position reports its own errors, so only a wrong word
        // count is left for the next line.
        const bool placed = ws.size() == 3 && position(ws, x0, y0);
        if (ws.size() != 3) fail("usage: rows COLUMN ROW");
        size_t width = 0;
        int row = 0;
        size_t j = i + 1;
        for (; j < ls.size(); ++j) {
            m_line = static_cast<int>(j) + 1;
            std::string line = ls[j];
            // Only this test trims the line. Elsewhere a row is used as it stands, so spaces at
            // its ends count as cells. A row that spells `end` closes the block.
            if (trim(line) == "end") break;
            if (!placed) continue;
            // The first row sets the width that the others must match, so a dropped or doubled
            // character shows up on its own line.
            if (row == 0) width = line.size();
            if (line.empty()) {
                fail("an empty row inside a rows block (blocks end with \"end\")");
            } else if (line.size() != width) {
                fail("this row has " + std::to_string(line.size()) + " cells, the block's first row " +
                     std::to_string(width));
            } else if (x0 + static_cast<int>(width) > m_w) {
                fail("the row runs to column " + std::to_string(x0 + static_cast<int>(width) - 1) +
                     ", past the map's last column " + std::to_string(m_w - 1));
            } else if (y0 + row >= m_h) {
                fail("row " + std::to_string(y0 + row) + " is past the map's last row " + std::to_string(m_h - 1));
            } else {
                for (size_t c = 0; c < line.size(); ++c) {
                    // In a block at (5,2) on a map of 20 columns, the third character of the
                    // second row goes to (2 + 1) * 20 + 5 + 2 = 67.
                    const size_t idx = static_cast<size_t>(y0 + row) * m_w + x0 + c;
                    // Blocks may touch but not overlap, even with equal characters. The first
                    // clash ends the row, giving one message and not one for each cell.
                    if (m_cells[idx]) {
                        fail("column " + std::to_string(x0 + c) + " of row " + std::to_string(y0 + row) +
                             " is drawn by an earlier block too");
                        break;
                    }
                    m_cells[idx] = line[c];
                    m_cellLine[idx] = m_line;
                }
            }
            // Rows with mistakes count too, so the rows after them keep their place on the map.
            ++row;
        }
        if (j == ls.size()) {
            // The message points at the start of the block, as the search for its end has run to
            // the last line of the source.
            m_line = startLine;
            fail("this rows block has no \"end\"");
        }
        return j;
    }

    // Null means that no legend has the character. A pointer stays good while m_legend grows,
    // because std::map does not move its entries.
    const LegendEntry* entry(char c) const {
        auto it = m_legend.find(c);
        return it == m_legend.end() ? nullptr : &it->second;
    }

    // The order matters: cells are filled and unknown characters cleared, then the `cell` lines
    // are joined to the legend, and only then are seeds and exits checked, as they look at the
    // joined attributes.
    void finish() {
        if (!m_hasInfo && !m_infoFailed) fail("no \"info\" line (the map needs at least Type=...)");
        // Stops here because the undrawn cells would otherwise be filled with a character that has
        // no entry.
        if (m_fill && !entry(m_fill)) {
            m_errors.push_back(m_fillAt + "fill character " + inQuotes(std::string(1, m_fill)) + " is in no legend");
            return;
        }
        // Characters, checked once the legends are all read; each at most once a line.
        std::set<std::pair<int, char>> reported;
        size_t undrawn = 0;
        int firstUndrawn = -1;
        for (size_t idx = 0; idx < m_cells.size(); ++idx) {
            // A reference, so that the fill character lands in the grid that write reads.
            char& c = m_cells[idx];
            if (!c) {
                if (m_fill) {
                    c = m_fill;
                } else if (!undrawn++) {
                    // Reached for the first undrawn cell only, since the counter is zero just
                    // once; later ones are counted.
                    firstUndrawn = static_cast<int>(idx);
                }
                continue;
            }
            if (!entry(c)) {
                if (reported.insert({m_cellLine[idx], c}).second)
                    m_errors.push_back(where(m_file, m_cellLine[idx]) + "column " + std::to_string(idx % m_w) +
                                   ": character " + inQuotes(std::string(1, c)) + " is in no legend");
                // Makes the later checks pass over this cell. The error is already on the list, so
                // write does not meet the 0.
                c = 0;
            }
        }
        // The index is turned back into a position: on 20 columns, 45 is column 45 % 20 = 5 and
        // row 45 / 20 = 2.
        if (undrawn)
            m_errors.push_back(m_file + ": " + std::to_string(undrawn) + " cells are drawn by no rows block, the first (" +
                               std::to_string(firstUndrawn % m_w) + "," + std::to_string(firstUndrawn / m_w) +
                               "); give \"fill C\" or draw them");
        // Cell extras over the legend.
        for (auto& [idx, p] : m_cellExtras) {
            const LegendEntry* e = m_cells[idx] ? entry(m_cells[idx]) : nullptr;
            if (!e) continue;
            std::vector<Attr> merged;
            // The fields are turned back into words and read again with the legend's as the base,
            // so both uses follow the same rules. The first word is only a placeholder, as reading
            // starts at index 1. A legend with block=1 seed=4 and a cell line with block=0 give
            // block=0 seed=4.
            std::vector<std::string> ws = {"cell"};
            for (const Attr& a : p.attrs) ws.push_back(a.flag ? a.name : a.name + "=" + a.value);
            readFields(ws, 1, kTile, p.at, merged, m_errors, &e->attrs);
            p.attrs = std::move(merged);
            // Settled here so that write can use the tile of a cell line without asking whether it
            // was given.
            if (p.tile < 0) p.tile = e->tile;
        }
        // Seed slots are one a number.
        std::map<int, std::pair<int, int>> seeds;
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x) {
                // Attributes from the legend count too, so a character with a seed can be drawn on
                // one cell only, unless `cell` lines give the others seeds of their own.
                const int s = attrInt(cellAttrs(x, y), "seed", -1);
                if (s < 0) continue;
                // emplace keeps the first cell for a seed, so a third use is reported against the
                // first and not the second.
                auto [it, fresh] = seeds.emplace(s, std::pair{x, y});
                if (!fresh)
                    m_errors.push_back(m_file + ": seed " + std::to_string(s) + " is on (" + std::to_string(it->second.first) +
                                       "," + std::to_string(it->second.second) + ") and (" + std::to_string(x) + "," +
                                       std::to_string(y) + ")");
            }
        // An exit is walked onto; an NPC does not stand on one.
        for (const Placed& e : m_exits) {
            // A cell without a `block` field counts as walkable.
            const int b = attrInt(cellAttrs(e.x, e.y), "block", 0);
            // Cells with no character are left out, as their mistake is already on the list.
            if (b != 0 && m_cells[static_cast<size_t>(e.y) * m_w + e.x])
                m_errors.push_back(e.at + "the exit's cell is not walkable (block " + std::to_string(b) + ")");
            for (const Placed& n : m_npcs)
                if (n.x == e.x && n.y == e.y) m_errors.push_back(n.at + "an NPC stands on an exit");
        }
    }

    // Gives the attributes a cell ends up with, from its `cell` line if it has one and else from
    // the legend. Before finish has joined the two, the first case holds only the fields of the
    // line itself.
    const std::vector<Attr>& cellAttrs(int x, int y) const {
        // Static because a reference to it is returned.
        static const std::vector<Attr> none;
        const int idx = y * m_w + x;
        if (auto it = m_cellExtras.find(idx); it != m_cellExtras.end()) return it->second.attrs;
        const LegendEntry* e = m_cells[static_cast<size_t>(idx)] ? entry(m_cells[static_cast<size_t>(idx)]) : nullptr;
        return e ? e->attrs : none;
    }

    // Call only after finish has added no error: each cell then has a character with a legend
    // entry, and each cell line has its tile and full attributes.
    std::string write() const {
        std::string o;
        // A rough size, 48 bytes a tile and 4096 for the rest, that saves regrowing the string; a
        // wrong guess does not change the output.
        o.reserve(static_cast<size_t>(m_w) * m_h * 48 + 4096);
        o += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
        // Only the file name is written, so the output does not depend on the folder the source
        // lies in.
        o += "<!-- Made by mapbake from " + xmlEscaped(fs::path(m_file).filename().string()) + "; edit that, not this. -->\n";
        o += "<root>\n  <resources>\n";
        if (m_registers.empty()) {
            o += "    <sounds/>\n";
        } else {
            o += "    <sounds>\n";
            for (const auto& r : m_registers) o += "      <sound" + attrsXml(r) + "/>\n";
            o += "    </sounds>\n";
        }
        o += "  </resources>\n";
        o += "  <MapInfo" + attrsXml(m_info);
        if (m_children.empty()) {
            o += "/>\n";
        } else {
            o += ">\n";
            for (const auto& [element, attrs] : m_children) o += "    <" + element + attrsXml(attrs) + "/>\n";
            o += "  </MapInfo>\n";
        }
        o += "  <tiles sizeX=\"" + std::to_string(m_w) + "\" sizeY=\"" + std::to_string(m_h) + "\">\n";
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x) {
                const int idx = y * m_w + x;
                const LegendEntry& e = *entry(m_cells[static_cast<size_t>(idx)]);
                int tile = e.tile;
                if (auto it = m_cellExtras.find(idx); it != m_cellExtras.end()) tile = it->second.tile;
                o += "    " + tileXml(tile, x, y, cellAttrs(x, y)) + "\n";
            }
        o += "  </tiles>\n";
        // Writes one list with `element` giving the text of each item. An empty list still gets
        // its element in the short form, so each map file has the same four sections in the same
        // order.
        auto section = [&](const char* name, const std::vector<Placed>& list, auto&& element) {
            if (list.empty()) {
                o += "  <" + std::string(name) + "/>\n";
                return;
            }
            o += "  <" + std::string(name) + ">\n";
            for (const Placed& p : list) o += "    " + element(p) + "\n";
            o += "  </" + std::string(name) + ">\n";
        };
        auto pos = [](const Placed& p, const char* xn, const char* yn) {
            return std::string(" ") + xn + "=\"" + std::to_string(p.x) + "\" " + yn + "=\"" + std::to_string(p.y) + "\"";
        };
        section("layer2", m_layer2, [&](const Placed& p) {
            return "<tile name=\"" + tileName(p.tile) + "\"" + pos(p, "posX", "posY") + attrsXml(p.attrs) + "/>";
        });
        section("conditions", m_conds, [&](const Placed& p) {
            return "<tile name=\"" + tileName(p.tile) + "\"" + pos(p, "posX", "posY") + attrsXml(p.attrs) + "/>";
        });
        section("transitions", m_exits,
                [&](const Placed& p) { return "<transition" + pos(p, "x", "y") + attrsXml(p.attrs) + "/>"; });
        section("NPCs", m_npcs, [&](const Placed& p) { return "<NPC" + pos(p, "x", "y") + attrsXml(p.attrs) + "/>"; });
        o += "</root>\n";
        return o;
    }

    std::string m_file;
    const Reader& m_read;
    std::vector<std::string>& m_inputs;
    Errors& m_errors;
    int m_line = 0;

    bool m_sized = false;
    std::string m_name;
    int m_w = 0, m_h = 0;
    // The grid row by row, one character a cell, with 0 for a cell that is undrawn or whose
    // character is in no legend.
    std::vector<char> m_cells;
    std::vector<int> m_cellLine;  // cell -> the source line that drew it
    Legend m_legend;
    // 0 until a `fill` line is read.
    char m_fill = 0;
    std::string m_fillAt;
    bool m_hasInfo = false, m_infoFailed = false;
    std::vector<Attr> m_info;
    std::vector<std::pair<std::string, std::vector<Attr>>> m_children;
    std::vector<std::vector<Attr>> m_registers;
    // Keyed by cell index. Until finish joins in the legend, an entry holds only what its `cell`
    // line says.
    std::map<int, Placed> m_cellExtras;
    std::vector<Placed> m_layer2, m_conds, m_exits, m_npcs;
};

// Writes to a neighbour file and renames it over the target, so a failed write leaves an earlier
// file as it was. The inner block closes the stream first, because Windows does not rename a file
// that is open this way.
bool writeFile(const std::string& path, const std::string& data) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(data.data(), static_cast<std::streamsize>(data.size()));
        // Pushes out buffered data, so that a full disk is noticed before the rename.
        if (!f.flush()) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

}  // namespace

// Opens no file itself: legends come through `read`, and gridFile serves for messages, for the
// legends' labels and for the name in the XML comment. `inputs` receives the names of the legends
// that were read.
bool bake(const std::string& gridText, const std::string& gridFile, const Reader& read, std::string& xml,
          std::vector<std::string>& inputs, Errors& errors) {
    return Baker(gridFile, read, inputs, errors).run(gridText, xml);
}

bool run(const std::string& gridPath, const std::string& outPath, const std::string& depfile, Errors& errors) {
    std::string text;
    if (!readFile(gridPath, text)) {
        errors.push_back(gridPath + ": cannot read the map source");
        return false;
    }
    const fs::path dir = fs::path(gridPath).parent_path();
    // Legend names are relative to the grid's folder, not to the folder the tool runs in.
    Reader read = [&](const std::string& name, std::string& out) { return readFile((dir / name).string(), out); };
    std::vector<std::string> inputs;
    std::string xml;
    if (!bake(text, gridPath, read, xml, inputs, errors)) return false;
    std::error_code ec;
    // The error code is not looked at, because a folder that could not be made shows up as a
    // failed write just below.
    if (fs::path(outPath).has_parent_path()) fs::create_directories(fs::path(outPath).parent_path(), ec);
    if (!writeFile(outPath, xml)) {
        errors.push_back(outPath + ": cannot write the map file");
        return false;
    }
    // Comes after the map, so a new rule is written only for a map that was written too.
    if (!depfile.empty()) {
        std::vector<std::string> deps = {gridPath};
        // The same join as in the reader, so the rule names the files that were opened.
        for (const auto& in : inputs) deps.push_back((dir / in).string());
        const std::string d = tooltext::depfileRule(outPath, deps);
        if (!writeFile(depfile, d)) {
            errors.push_back(depfile + ": cannot write the dependency file");
            return false;
        }
    }
    return true;
}

}  // namespace mapbake
