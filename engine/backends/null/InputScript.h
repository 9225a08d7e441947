// Scripted input: what the player does, frame by frame. The headless backend hands each event to
// the game as it is; the window backend turns it into the window events a player would cause.
//
// One line each, run in order. Blank lines and `#` comments (whole lines or after a line) are
// allowed. Coordinates are window points with y from the top, as a windowed backend reports them.
//
//   <frame> <event> <args>     at that frame, counted from 0 at the start; frames never go back
//   +<n> <event> <args>        n frames after the line before it (event or wait)
//   wait screen <name> [within <frames>]        until the scene manager's top screen has that name
//   wait map <name> [within <frames>]           until the gameplay scene's current map has that name
//   wait tile <column> <row> [within <frames>]  until the player stands on that tile
//
// A wait starts at the frame its previous line ran and pauses the script until it holds; the lines
// after it count from the frame it held, so after a wait every frame is written +<n>. A wait still
// not holding `within` frames after it started (kDefaultWaitFrames when not given) fails the run.
// The game answers the waits (ScriptFeeder); names are letters, digits, `_`, `.` and `-`.
//
// The events:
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
    // Frames from the start of its stretch: the start of the run, or the frame the wait before
    // it held.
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

struct ScriptWait {
    enum class Kind { Screen, Map, Tile };
    Kind kind = Kind::Screen;
    std::string name;         // screen or map
    int column = 0, row = 0;  // tile
    int64_t within = 0;       // frames it may take
    size_t firstEvent = 0;    // the events before this index come before the wait
    int line = 0;
};

// What a wait waits for, as messages say it: "screen mainmenu", "map 0_house1",
// "the player on tile 12,7".
std::string describeWait(const ScriptWait& wait);

class InputScript {
public:
    // Without a frame limit, a scripted run stops this many frames after the script's last line ran.
    static constexpr int64_t kFramesAfterLastLine = 60;
    // How long a wait without `within` may take: half a minute of frames.
    static constexpr int64_t kDefaultWaitFrames = 1800;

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
    const std::vector<ScriptWait>& waits() const { return m_waits; }
    // No lines at all.
    bool empty() const { return m_events.empty() && m_waits.empty(); }
    // The frame of the last event within its stretch (-1 with none); without waits, the frame the
    // script's last event runs at.
    int64_t lastFrame() const { return m_events.empty() ? -1 : m_events.back().frame; }
    // The name the script was parsed under (its path, for a loaded file), for messages.
    const std::string& source() const { return m_source; }

private:
    void clear();

    std::vector<ScriptEvent> m_events;
    std::vector<ScriptWait> m_waits;
    std::string m_source;
};

// The script name of an event kind ("down", "key_up", ...).
const char* scriptEventName(ScriptEvent::Kind kind);

}  // namespace vx
