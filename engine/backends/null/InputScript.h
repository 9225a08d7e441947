// Scripted input: what the player does, frame by frame. The headless backend hands each event to
// the game as it is; the window backend turns it into the window events a player would cause.
//
// One event per line, `<frame> <event> <args>`, frames counted from 0 and never going back.
// Blank lines and `#` comments (whole lines or after an event) are allowed. Coordinates are window
// points with y from the top, as a windowed backend reports them.
//
//   down|move|up <id> <x> <y> [buttons]   touch or mouse; buttons default 1 (down, move) and 0 (up)
//   cancel <id> <x> <y>                   the system took the touch away
//   cancel_all                            every touch in progress ends now
//   key_down|key_up <KeyName or code>     "LeftArrow", "A", "Escape", ... or a number
//   hover <x> <y>                         mouse position without a button
//   text "<utf-8>"                        typed text; \" and \\ are the only escapes
//   backspace | return                    editing keys of the text field
//   background | foreground               the application leaves or comes back to the screen
//   end                                   the director ends
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

struct ScriptEvent {
    enum class Kind {
        Down, Move, Up, Cancel, CancelAll, KeyDown, KeyUp, Hover, Text, Backspace, Return,
        Background, Foreground, End,
    };
    int64_t frame = 0;
    Kind kind = Kind::End;
    int id = 0;           // touch id
    float x = 0, y = 0;   // touch position (window points)
    int buttons = 0;      // touch button mask
    int key = 0;          // key code
    int hoverX = 0, hoverY = 0;
    std::string text;
    int line = 0;         // where it came from, for messages
};

class InputScript {
public:
    // Without a frame limit, a scripted run stops this many frames after the script's last event.
    static constexpr int64_t kFramesAfterLastEvent = 60;

    // Parses a whole script. On failure returns false and sets `error` to "<source>:<line>: <what>";
    // `out` then holds nothing.
    static bool parse(const std::string& text, const std::string& source, InputScript* out,
                      std::string* error);
    // Largest script file read: far beyond any script written by hand or recorded.
    static constexpr size_t kMaxScriptBytes = 16u << 20;

    // Reads and parses a file; a missing or unreadable file is an error that names it, and so is
    // one that is no regular file or is larger than kMaxScriptBytes.
    static bool load(const std::string& path, InputScript* out, std::string* error);

    const std::vector<ScriptEvent>& events() const { return m_events; }
    bool empty() const { return m_events.empty(); }
    // The frame of the last event (-1 with none).
    int64_t lastFrame() const { return m_events.empty() ? -1 : m_events.back().frame; }

private:
    std::vector<ScriptEvent> m_events;
};

// The script name of an event kind ("down", "key_up", ...).
const char* scriptEventName(ScriptEvent::Kind kind);

}  // namespace vx
