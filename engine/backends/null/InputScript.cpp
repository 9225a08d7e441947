/*
 * Turns the text of an input script into a list of events and a list of waits. parse takes one
 * line at a time, splits it with tokenize, and sends it to parseWait if it starts with the bare
 * word wait, otherwise to parseFrame and parseLine. The helpers leave their reason in a LineError,
 * to which parse adds the source and line number. Results gather in local lists and reach `out`
 * only when the whole text is accepted; the first bad line clears `out` instead.
 */
#include "backends/null/InputScript.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "input/KeyCode.h"
#include "platform/FileUtils.h"

namespace vx {

namespace {

using Kind = ScriptEvent::Kind;

struct EventName {
    const char* name;
    Kind kind;
};

// Read in both directions: parseLine looks up the kind by name, scriptEventName the name by kind.
// A new kind needs an entry here and a case in the switch of parseLine.
constexpr EventName kEvents[] = {
    {"down", Kind::Down},         {"move", Kind::Move},       {"up", Kind::Up},
    {"cancel", Kind::Cancel},     {"cancel_all", Kind::CancelAll}, {"key_down", Kind::KeyDown},
    {"key_up", Kind::KeyUp},      {"hover", Kind::Hover},     {"text", Kind::Text},
    {"backspace", Kind::Backspace}, {"return", Kind::Return}, {"background", Kind::Background},
    {"foreground", Kind::Foreground}, {"end", Kind::End},
};

// Frames beyond this are surely a typing error, and keep "last event + a margin" far from overflow.
constexpr int64_t kMaxFrame = INT32_MAX;

// `quoted` is kept because the text alone cannot tell "wait" in quotes from the keyword, and
// because numbers and names must be unquoted.
struct Token {
    std::string text;
    bool quoted = false;
};

// The error of one line, without the "<source>:<line>: " prefix.
struct LineError {
    std::string what;
};

// The lead byte gives the number of continuation bytes; the code point is then rebuilt so that
// sequences with the right shape but a forbidden value are refused too.
bool validUtf8(const std::string& s) {
    size_t i = 0, n = s.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte would be at `i + extra`, so a two-byte lead as the final
        // character fails here before anything is read past the end.
        if (i + static_cast<size_t>(extra) >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The smallest code point that needs each number of extra bytes, which catches overlong
        // forms: C0 80 decodes to 0, below 0x80. Values above 0x10FFFF and surrogates are refused
        // as well.
        static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// Splits a line into tokens; stops at a `#` that starts a token. A quoted token keeps its escapes
// resolved.
bool tokenize(const std::string& line, std::vector<Token>* out, LineError* err) {
    size_t i = 0, n = line.size();
    auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (i < n) {
        if (space(line[i])) {
            ++i;
            continue;
        }
        // Tested only where a token begins, so `a#b` stays one token and a # inside quotes is
        // text.
        if (line[i] == '#') break;
        Token t;
        // A quote opens text only at the start of a token; further in, as in `a"b`, it is an
        // ordinary character.
        if (line[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    // A backslash at the very end leaves `closed` false, so the line is reported
                    // as having no closing quote.
                    if (i >= n) break;
                    char e = line[i++];
                    if (e != '"' && e != '\\') {
                        err->what = std::string("unknown escape \\") + e + " in text (only \\\" and \\\\)";
                        return false;
                    }
                    // The escaped character is appended below without passing the test for a
                    // closing quote again, so \" puts a quote into the text.
                    c = e;
                }
                t.text += c;
            }
            if (!closed) {
                err->what = "text has no closing quote";
                return false;
            }
            // Without this, `"a"b` would silently become two tokens.
            if (i < n && !space(line[i])) {
                err->what = "text must be followed by a space or the end of the line";
                return false;
            }
        } else {
            while (i < n && !space(line[i])) t.text += line[i++];
        }
        out->push_back(std::move(t));
    }
    return true;
}

// The whole token must be used up: from_chars reads 12 from `12x`, but the end pointer then gives
// it away. `*v` may have been written even when the result is false, as with a number outside the
// range.
template <class T>
bool parseInt(const Token& t, T lo, T hi, T* v) {
    if (t.quoted || t.text.empty()) return false;
    const char* b = t.text.data();
    const char* e = b + t.text.size();
    auto r = std::from_chars(b, e, *v);
    return r.ec == std::errc() && r.ptr == e && *v >= lo && *v <= hi;
}

bool parseFloat(const Token& t, float* v) {
    if (t.quoted || t.text.empty()) return false;
    const char* b = t.text.data();
    const char* e = b + t.text.size();
    auto r = std::from_chars(b, e, *v);
    // from_chars accepts words such as inf and nan, which would make useless coordinates.
    return r.ec == std::errc() && r.ptr == e && std::isfinite(*v);
}

std::string quote(const std::string& s) { return "\"" + s + "\""; }

// Checks the arguments of one line and words the errors. Indexes count from the start of the line,
// so 0 is the frame or `wait`, 1 the event or kind of wait, and arguments begin at 2. It keeps
// references to the tokens and label, which must outlive it.
class LineParser {
public:
    LineParser(const std::vector<Token>& toks, const char* event) : m_toks(toks), m_event(event) {}

    bool has(size_t i) const { return i < m_toks.size(); }

    bool need(size_t i, const char* what, LineError* err) const {
        if (has(i)) return true;
        err->what = std::string("missing ") + what + " for " + m_event;
        return false;
    }

    bool integer(size_t i, const char* what, int lo, int hi, int* v, LineError* err) const {
        // Has to come first, as the token is indexed right after it.
        if (!need(i, what, err)) return false;
        if (parseInt(m_toks[i], lo, hi, v)) return true;
        err->what = "bad " + std::string(what) + " " + quote(m_toks[i].text) + " for " + m_event;
        return false;
    }

    bool real(size_t i, const char* what, float* v, LineError* err) const {
        if (!need(i, what, err)) return false;
        if (parseFloat(m_toks[i], v)) return true;
        err->what = "bad " + std::string(what) + " " + quote(m_toks[i].text) + " for " + m_event;
        return false;
    }

    // `count` includes the first two tokens: 6 allows frame, event, touch id, x, y and button
    // mask. The error quotes the first token too many.
    bool noMoreThan(size_t count, LineError* err) const {
        if (m_toks.size() <= count) return true;
        err->what = "too many arguments for " + std::string(m_event) + " (" + quote(m_toks[count].text) + ")";
        return false;
    }

private:
    const std::vector<Token>& m_toks;
    const char* m_event;
};

bool isWord(const Token& t, const char* word) { return !t.quoted && t.text == word; }

// The frame of an event line: `<frame>` or `+<n>`.
struct FrameSpec {
    bool relative = false;
    int64_t value = 0;
};

// Works on a copy, so the error can still show the token as written. `+5` becomes relative with
// value 5; the copy keeps the quoted flag, so a frame in quotes is refused by parseInt.
bool parseFrame(const Token& t, FrameSpec* out, LineError* err) {
    Token number = t;
    out->relative = !t.quoted && !t.text.empty() && t.text[0] == '+';
    if (out->relative) number.text.erase(0, 1);
    // from_chars would take a second sign.
    if (!number.text.empty() && (number.text[0] == '+' || number.text[0] == '-')) number.text.clear();
    // A sign still in front has emptied the text by now, so `-0`, which from_chars would read as
    // 0, is refused too.
    if (parseInt<int64_t>(number, 0, kMaxFrame, &out->value)) return true;
    err->what = "bad frame number " + quote(t.text) + " (a whole number from 0, or +<n> after the line before)";
    return false;
}

// Fills `ev` from the tokens of one event line (its frame is read apart). False with `err` set.
bool parseLine(const std::vector<Token>& toks, ScriptEvent* ev, LineError* err) {
    if (toks.size() < 2) {
        err->what = "missing event after the frame number";
        return false;
    }
    // Caught before the table lookup, which would only call it an unknown event.
    if (isWord(toks[1], "wait")) {
        err->what = "a wait takes no frame number: it starts when the line before it has run";
        return false;
    }
    const Token& name = toks[1];
    const EventName* entry = nullptr;
    if (!name.quoted)
        for (const auto& s : kEvents)
            if (name.text == s.name) entry = &s;
    if (!entry) {
        err->what = "unknown event " + quote(name.text);
        return false;
    }
    ev->kind = entry->kind;
    LineParser p(toks, entry->name);
    switch (entry->kind) {
        case Kind::Down:
        case Kind::Move:
        case Kind::Up: {
            // The mask used when none is written: button 1 held for down and move, none for up. A
            // sixth token replaces it, for up as well.
            ev->buttons = entry->kind == Kind::Up ? 0 : 1;
            // The chain stops at the first bad argument, so `err` describes the leftmost mistake.
            if (!p.integer(2, "touch id", 0, INT_MAX, &ev->id, err) || !p.real(3, "x", &ev->x, err) ||
                !p.real(4, "y", &ev->y, err))
                return false;
            if (p.has(5) && !p.integer(5, "button mask (0-7)", 0, 7, &ev->buttons, err)) return false;
            return p.noMoreThan(6, err);
        }
        case Kind::Cancel:
            if (!p.integer(2, "touch id", 0, INT_MAX, &ev->id, err) || !p.real(3, "x", &ev->x, err) ||
                !p.real(4, "y", &ev->y, err))
                return false;
            return p.noMoreThan(5, err);
        case Kind::KeyDown:
        case Kind::KeyUp: {
            if (!p.need(2, "key", err)) return false;
            const Token& k = toks[2];
            // A leading digit always means a numeric code, so `12a` is a bad key code and is not
            // looked up as a name.
            if (!k.quoted && !k.text.empty() && k.text[0] >= '0' && k.text[0] <= '9') {
                if (!p.integer(2, "key code", 0, INT_MAX, &ev->key, err)) return false;
            } else {
                // A quoted key skips the lookup and ends as None, which is treated as unknown.
                KeyCode code = k.quoted ? KeyCode::None : keyCodeFromName(k.text.c_str());
                if (code == KeyCode::None) {
                    err->what = "unknown key " + quote(k.text) + " for " + entry->name;
                    return false;
                }
                ev->key = keyValue(code);
            }
            return p.noMoreThan(3, err);
        }
        case Kind::Hover:
            // Hover positions are whole numbers and may be negative, unlike touches, whose
            // positions are floats.
            if (!p.integer(2, "x", INT_MIN, INT_MAX, &ev->hoverX, err) ||
                !p.integer(3, "y", INT_MIN, INT_MAX, &ev->hoverY, err))
                return false;
            return p.noMoreThan(4, err);
        case Kind::Text:
            if (!p.need(2, "quoted text", err)) return false;
            if (!toks[2].quoted) {
                err->what = "text must be in double quotes";
                return false;
            }
            // tokenize works on bytes and does not look at the encoding, so the check is made here
            // on the text with its escapes resolved.
            if (!validUtf8(toks[2].text)) {
                err->what = "text is not valid UTF-8";
                return false;
            }
            ev->text = toks[2].text;
            return p.noMoreThan(3, err);
        case Kind::CancelAll:
        case Kind::Backspace:
        case Kind::Return:
        case Kind::Background:
        case Kind::Foreground:
        case Kind::End:
            return p.noMoreThan(2, err);
    }
    return false;
}

bool validName(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Fills `w` from the tokens of a `wait` line. False with `err` set.
bool parseWait(const std::vector<Token>& toks, ScriptWait* w, LineError* err) {
    using WaitKind = ScriptWait::Kind;
    if (toks.size() < 2) {
        err->what = "missing what to wait for (screen, map or tile)";
        return false;
    }
    const char* label;
    // Also decides the form of the line: set for screen and map, which take a name, and null for
    // tile, which takes a column and a row.
    const char* nameWhat = nullptr;
    if (isWord(toks[1], "screen")) {
        w->kind = WaitKind::Screen;
        label = "wait screen";
        nameWhat = "screen name";
    } else if (isWord(toks[1], "map")) {
        w->kind = WaitKind::Map;
        label = "wait map";
        nameWhat = "map name";
    } else if (isWord(toks[1], "tile")) {
        w->kind = WaitKind::Tile;
        label = "wait tile";
    } else {
        err->what = "unknown wait " + quote(toks[1].text) + " (screen, map or tile)";
        return false;
    }
    LineParser p(toks, label);
    size_t next;
    if (nameWhat) {
        if (!p.need(2, nameWhat, err)) return false;
        const Token& name = toks[2];
        // In `wait screen within 60` the word would otherwise pass as a name and leave a puzzling
        // error about 60. It follows that nothing called within can be waited for.
        if (isWord(name, "within")) {
            err->what = std::string("missing ") + nameWhat + " for " + label + " (before within)";
            return false;
        }
        if (name.quoted || !validName(name.text)) {
            err->what = std::string("bad ") + nameWhat + " " + quote(name.text) + " for " + label +
                        " (letters, digits, _ . - only)";
            return false;
        }
        w->name = name.text;
        next = 3;
    } else {
        if (!p.integer(2, "column", 0, INT_MAX, &w->column, err) || !p.integer(3, "row", 0, INT_MAX, &w->row, err))
            return false;
        next = 4;
    }
    // Set before the optional clause is looked for, so a wait without `within` has a limit too.
    w->within = InputScript::kDefaultWaitFrames;
    if (!p.has(next)) return true;
    if (!isWord(toks[next], "within")) {
        err->what = "unexpected " + quote(toks[next].text) + " in " + label + " (only within <frames> may follow)";
        return false;
    }
    if (!p.need(next + 1, "frame count after within", err)) return false;
    if (!parseInt<int64_t>(toks[next + 1], 0, kMaxFrame, &w->within)) {
        err->what = "bad frame count " + quote(toks[next + 1].text) + " after within for " + label +
                    " (a whole number from 0)";
        return false;
    }
    // With a name `next` is 3, so five tokens at most, as in `wait map cave within 60`; a tile
    // wait has one more.
    return p.noMoreThan(next + 2, err);
}

}  // namespace

std::string describeWait(const ScriptWait& wait) {
    switch (wait.kind) {
        case ScriptWait::Kind::Screen: return "screen " + wait.name;
        case ScriptWait::Kind::Map: return "map " + wait.name;
        case ScriptWait::Kind::Tile:
            return "the player on tile " + std::to_string(wait.column) + "," + std::to_string(wait.row);
    }
    return "?";
}

// The result points to a literal in the table, so it stays valid and is not to be freed.
const char* scriptEventName(ScriptEvent::Kind kind) {
    for (const auto& s : kEvents)
        if (s.kind == kind) return s.name;
    return "?";
}

void InputScript::clear() {
    m_events.clear();
    m_waits.clear();
    m_source.clear();
}

bool InputScript::parse(const std::string& text, const std::string& source, InputScript* out,
                        std::string* error) {
    std::vector<ScriptEvent> events;
    std::vector<ScriptWait> waits;
    int64_t previous = 0;  // the frame of the line before, within its stretch
    int lineNo = 0;
    size_t pos = 0;
    // With `<=` the piece after a final newline, and an empty text, count as one empty line. `pos`
    // then becomes size + 1 and the loop ends.
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        // Lines ending in CR LF would otherwise carry the CR into their last token.
        if (!line.empty() && line.back() == '\r') line.pop_back();

        std::vector<Token> toks;
        LineError err;
        bool ok = tokenize(line, &toks, &err);
        // Blank and comment lines are skipped after lineNo has moved on, so reported numbers match
        // the file.
        if (ok && toks.empty()) continue;
        if (ok && isWord(toks[0], "wait")) {
            ScriptWait w;
            ok = parseWait(toks, &w, &err);
            if (ok) {
                w.line = lineNo;
                // The index of the first event after this wait: 2 when two events precede it.
                // Waits with no event between them share the same index, and one at the end holds
                // the size of the list.
                w.firstEvent = events.size();
                waits.push_back(std::move(w));
                // Frames now count from the wait, so `+5` and then `+3` give frames 5 and 8 of the
                // new stretch.
                previous = 0;
            }
        } else if (ok) {
            FrameSpec at;
            ScriptEvent ev;
            // The frame is read first, so when both parts are wrong the message is about the
            // frame.
            ok = parseFrame(toks[0], &at, &err) && parseLine(toks, &ev, &err);
            if (ok && at.relative) {
                // `previous` never exceeds kMaxFrame, so this subtraction cannot go negative, and
                // the sum below stays in range for an accepted event.
                if (at.value > kMaxFrame - previous) {
                    err.what = "frame " + toks[0].text + " goes past frame " + std::to_string(kMaxFrame) +
                               ", the last a script can name";
                    ok = false;
                }
                // After an error this value is of no use; the event is dropped.
                ev.frame = previous + at.value;
            } else if (ok && !waits.empty()) {
                err.what = "absolute frame " + toks[0].text + " after the wait on line " +
                           std::to_string(waits.back().line) +
                           ": write +<n>, counted from the frame the wait held";
                ok = false;
            } else if (ok && at.value < previous) {
                err.what = "frame " + std::to_string(at.value) + " comes after frame " + std::to_string(previous) +
                           " (frames may not go back)";
                ok = false;
            } else {
                ev.frame = at.value;
            }
            if (ok) {
                ev.line = lineNo;
                previous = ev.frame;
                events.push_back(std::move(ev));
            }
        }
        if (!ok) {
            if (error) *error = source + ":" + std::to_string(lineNo) + ": " + err.what;
            if (out) out->clear();
            return false;
        }
    }
    // `out` may be null, which makes the call a plain syntax check.
    if (out) {
        out->m_events = std::move(events);
        out->m_waits = std::move(waits);
        out->m_source = source;
    }
    return true;
}

bool InputScript::load(const std::string& path, InputScript* out, std::string* error) {
    std::string text, why;
    // The callback sizes `text` to the given number of bytes and hands back its buffer, so the
    // file is read straight into the string. kMaxScriptBytes is passed as the limit.
    const auto read = FileUtils::readPath(
        path, kMaxScriptBytes,
        [&](size_t n) {
            text.resize(n);
            return reinterpret_cast<uint8_t*>(text.data());
        },
        &why);
    if (read != FileUtils::ReadOutcome::Read) {
        if (error) {
            *error = path + ": cannot open the input script";
            if (read == FileUtils::ReadOutcome::Refused) *error += " (" + why + ")";
        }
        // Cleared as after a parse error, so a failed load never leaves an earlier script in
        // place.
        if (out) out->clear();
        return false;
    }
    // The path becomes the source name, so parse errors start with the file they come from.
    return parse(text, path, out, error);
}

}  // namespace vx
