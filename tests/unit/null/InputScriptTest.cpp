/*
 * Feeds short texts to the input script parser and compares what comes out. describe() turns a
 * parsed event back into one line of text, and describeScript() does so for a whole script with
 * the waits put back between the events, so the tables can hold plain strings. Rejected input is
 * checked through its message, "<source>:<line>: <what is wrong>", and through the output script,
 * which must end up empty. The last two tests take the same checks through InputScript::load and
 * real paths.
 */
#include "backends/null/InputScript.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "unit/platform/OddFiles.h"

using namespace vx;

namespace {

// One event written back in a fixed form, so a table can say what each line became.
std::string describe(const ScriptEvent& e) {
    using K = ScriptEvent::Kind;
    // Holds just the numbers after the event name; snprintf cuts the text at the buffer's end
    // instead of running past it.
    char buf[128];
    std::string out = std::to_string(e.frame) + " " + scriptEventName(e.kind);
    // The kind decides which fields mean something. Cancel prints no button mask because its line
    // takes none, and kinds without arguments fall through to default and stay as frame and name,
    // like "6 cancel_all".
    switch (e.kind) {
        case K::Down:
        case K::Move:
        case K::Up:
            std::snprintf(buf, sizeof buf, " %d %g %g [%d]", e.id, e.x, e.y, e.buttons);
            out += buf;
            break;
        case K::Cancel:
            std::snprintf(buf, sizeof buf, " %d %g %g", e.id, e.x, e.y);
            out += buf;
            break;
        case K::KeyDown:
        case K::KeyUp: out += " " + std::to_string(e.key); break;
        case K::Hover: out += " " + std::to_string(e.hoverX) + " " + std::to_string(e.hoverY); break;
        case K::Text: out += " <" + e.text + ">"; break;
        default: break;
    }
    return out;
}

// Parses one line per row and compares the single event it gives. The rows also fix the defaults:
// without a mask, down and move get 1 and up gets 0, while a given mask replaces that, so "5 up 0
// 1 2 4" ends in [4]. A key may be a name, which becomes its code, or a plain number, which is
// taken as it is.
TEST(InputScript, GoodLines) {
    struct Case {
        const char* line;
        const char* parsed;
    };
    // The rows are C++ literals, so \\\" is a backslash and a quote in the script, and the parsed
    // text keeps the quote alone. A # inside quotes is text; outside them it starts a comment.
    const Case cases[] = {
        {"0 down 0 100 200", "0 down 0 100 200 [1]"},
        {"3 down 1 10.5 -4 2", "3 down 1 10.5 -4 [2]"},
        {"3 move 1 11 12", "3 move 1 11 12 [1]"},
        {"4 move 0 11 12 0", "4 move 0 11 12 [0]"},
        {"5 up 0 1 2", "5 up 0 1 2 [0]"},
        {"5 up 0 1 2 4", "5 up 0 1 2 [4]"},
        {"6 cancel 2 3 4", "6 cancel 2 3 4"},
        {"6 cancel_all", "6 cancel_all"},
        {"7 key_down LeftArrow", "7 key_down 26"},
        {"7 key_up Escape", "7 key_up 6"},
        {"7 key_down 150000", "7 key_down 150000"},
        {"8 hover 640 -3", "8 hover 640 -3"},
        {"9 text \"hello world\"", "9 text <hello world>"},
        {"9 text \"say \\\"hi\\\" \\\\ bye\"", "9 text <say \"hi\" \\ bye>"},
        {"9 text \"\"", "9 text <>"},
        {"9 text \"\xc3\xa9\xe6\x97\xa5\"", "9 text <\xc3\xa9\xe6\x97\xa5>"},
        {"9 text \"# not a comment\"", "9 text <# not a comment>"},
        {"10 backspace", "10 backspace"},
        {"10 return", "10 return"},
        {"11 background", "11 background"},
        {"12 foreground", "12 foreground"},
        {"13 end", "13 end"},
        {"\t 14\tdown  0\t1 2   # trailing comment", "14 down 0 1 2 [1]"},
        {"15 end\r", "15 end"},
        {"+15 end", "15 end"},  // counted from the start when nothing comes before
        {"+0 key_up Escape", "0 key_up 6"},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string err;
        ASSERT_TRUE(InputScript::parse(c.line, "t", &s, &err)) << c.line << ": " << err;
        // Has to be an ASSERT: the lines below read events()[0], which an empty list does not
        // have.
        ASSERT_EQ(s.events().size(), 1u) << c.line;
        EXPECT_EQ(describe(s.events()[0]), c.parsed) << c.line;
        EXPECT_EQ(s.events()[0].line, 1);
    }
}

// Puts one bad line at a time into an otherwise good script and expects the parse to fail with
// that line's number and a message about the token at fault.
TEST(InputScript, MalformedLinesNameTheLine) {
    struct Case {
        const char* line;
        const char* error;
    };
    // The messages are matched as parts, so a row may give only the beginning. Keywords are
    // case-sensitive and must be bare: DOWN and "end" in quotes are both unknown events. Only a
    // frame number may carry a leading +, so "within +5" is refused. Because within is a keyword,
    // "wait map within 30" lacks a map name. Numbers must fit as well as parse: 99999999999 is
    // past the last frame, 2147483647, and 1e999 is no finite coordinate.
    const Case cases[] = {
        {"down 0 1 2", "bad frame number \"down\""},
        {"-1 end", "bad frame number \"-1\""},
        {"+-1 end", "bad frame number \"+-1\""},
        {"++1 end", "bad frame number \"++1\""},
        {"+ end", "bad frame number \"+\""},
        {"+1.5 end", "bad frame number \"+1.5\""},
        {"+99999999999 end", "bad frame number"},
        {"\"+1\" end", "bad frame number"},
        {"+5", "missing event after the frame number"},
        {"5 wait screen mainmenu", "a wait takes no frame number"},
        {"+5 wait map mainmap", "a wait takes no frame number"},
        {"wait", "missing what to wait for (screen, map or tile)"},
        {"wait scene mainmenu", "unknown wait \"scene\" (screen, map or tile)"},
        {"wait SCREEN mainmenu", "unknown wait \"SCREEN\""},
        {"wait \"map\" mainmap", "unknown wait \"map\""},
        {"wait screen", "missing screen name for wait screen"},
        {"wait map", "missing map name for wait map"},
        {"wait map within 30", "missing map name for wait map (before within)"},
        {"wait map main/map", "bad map name \"main/map\" for wait map (letters, digits, _ . - only)"},
        {"wait map \"mainmap\"", "bad map name \"mainmap\""},
        {"wait screen main\xc3\xa9", "bad screen name"},
        {"wait screen main menu", "unexpected \"menu\" in wait screen (only within <frames> may follow)"},
        {"wait map mainmap after 30", "unexpected \"after\" in wait map"},
        {"wait map mainmap within", "missing frame count after within for wait map"},
        {"wait map mainmap within -5", "bad frame count \"-5\" after within for wait map (a whole number from 0)"},
        {"wait map mainmap within 1.5", "bad frame count \"1.5\""},
        {"wait map mainmap within +5", "bad frame count \"+5\""},
        {"wait map mainmap within 99999999999", "bad frame count"},
        {"wait map mainmap within 5 6", "too many arguments for wait map (\"6\")"},
        {"wait tile", "missing column for wait tile"},
        {"wait tile 3", "missing row for wait tile"},
        {"wait tile -1 4", "bad column \"-1\" for wait tile"},
        {"wait tile 3 x", "bad row \"x\" for wait tile"},
        {"wait tile 3 4 5", "unexpected \"5\" in wait tile"},
        {"wait tile 3 4 within x", "bad frame count \"x\" after within for wait tile"},
        {"1.5 end", "bad frame number \"1.5\""},
        {"99999999999 end", "bad frame number"},
        {"5", "missing event after the frame number"},
        {"5 jump", "unknown event \"jump\""},
        {"5 \"end\"", "unknown event \"end\""},
        {"5 DOWN 0 1 2", "unknown event \"DOWN\""},
        {"5 down", "missing touch id for down"},
        {"5 down 0 1", "missing y for down"},
        {"5 down x 1 2", "bad touch id \"x\" for down"},
        {"5 down -1 1 2", "bad touch id \"-1\" for down"},
        {"5 move 0 1x 2", "bad x \"1x\" for move"},
        {"5 move 0 1 nan", "bad y \"nan\" for move"},
        {"5 move 0 1 1e999", "bad y \"1e999\" for move"},
        {"5 up 0 1 2 8", "bad button mask (0-7) \"8\" for up"},
        {"5 up 0 1 2 1 1", "too many arguments for up (\"1\")"},
        {"5 cancel 0 1 2 1", "too many arguments for cancel"},
        {"5 cancel_all now", "too many arguments for cancel_all"},
        {"5 key_down", "missing key for key_down"},
        {"5 key_down leftarrow", "unknown key \"leftarrow\" for key_down"},
        {"5 key_up None", "unknown key \"None\""},
        {"5 key_up 12a", "bad key code \"12a\""},
        {"5 key_up A B", "too many arguments for key_up"},
        {"5 hover 1", "missing y for hover"},
        {"5 hover 1.5 2", "bad x \"1.5\" for hover"},
        {"5 text hello", "text must be in double quotes"},
        {"5 text", "missing quoted text for text"},
        {"5 text \"open", "text has no closing quote"},
        {"5 text \"ends with a backslash\\", "text has no closing quote"},
        {"5 text \"a\\nb\"", "unknown escape \\n in text"},
        {"5 text \"a\"b", "text must be followed by a space"},
        {"5 text \"a\" \"b\"", "too many arguments for text"},
        {"5 text \"\xff\"", "text is not valid UTF-8"},
        {"5 text \"\xc0\xaf\"", "text is not valid UTF-8"},       // overlong
        {"5 text \"\xed\xa0\x80\"", "text is not valid UTF-8"},   // surrogate
        {"5 text \"\xe6\x97\"", "text is not valid UTF-8"},       // cut short
        {"5 end 1", "too many arguments for end"},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string err;
        std::string text = std::string("# header\n\n") + c.line + "\n6 end\n";
        EXPECT_FALSE(InputScript::parse(text, "in.script", &s, &err)) << c.line;
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the message begins with this prefix.
        EXPECT_EQ(err.rfind("in.script:3: ", 0), 0u) << c.line << " -> " << err;
        EXPECT_NE(err.find(c.error), std::string::npos) << c.line << " -> " << err;
        EXPECT_TRUE(s.empty());
    }
}

TEST(InputScript, WholeScript) {
    const char* text =
        "# a tap, then keys\r\n"
        "\r\n"
        "0 down 0 10 10\n"
        "0 up 0 10 10\n"
        "   # indented comment\n"
        "2 key_down A\n"
        "2 key_up A";  // no newline at the end
    InputScript s;
    std::string err;
    ASSERT_TRUE(InputScript::parse(text, "t", &s, &err)) << err;
    ASSERT_EQ(s.events().size(), 4u);
    EXPECT_EQ(s.events()[0].line, 3);
    EXPECT_EQ(s.events()[3].line, 7);
    EXPECT_EQ(s.lastFrame(), 2);

    // Frames may repeat but not go back.
    EXPECT_FALSE(InputScript::parse("4 end\n4 end\n3 end\n", "t", &s, &err));
    EXPECT_EQ(err, "t:3: frame 3 comes after frame 4 (frames may not go back)");

    // An empty text is a valid script with nothing to run. Its last frame is -1, which keeps it
    // apart from a script that ends at frame 0.
    ASSERT_TRUE(InputScript::parse("", "t", &s, &err));
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.lastFrame(), -1);
}

// A script written back line by line: events as "<frame in its stretch> <event>", waits as
// "wait <what> (<within>)", in the order they run.
std::string describeScript(const InputScript& s) {
    std::string out;
    size_t next = 0;
    auto add = [&out](const std::string& line) { out += (out.empty() ? "" : " | ") + line; };
    // events() is one flat list that runs across the waits, and firstEvent is the index of the
    // first event after a wait. With events at 3, +1 and +4 and a wait between each pair, the
    // waits have firstEvent 1 and 2, so one event is written before each wait and one is left
    // over. `next` is not reset, which keeps an event from being written twice.
    for (const ScriptWait& w : s.waits()) {
        for (; next < w.firstEvent; ++next) add(describe(s.events()[next]));
        add("wait " + describeWait(w) + " (" + std::to_string(w.within) + ")");
    }
    // What follows the last wait, or the whole list if the script has no waits.
    for (; next < s.events().size(); ++next) add(describe(s.events()[next]));
    return out;
}

// Checks how +<n> is resolved: it adds to the frame of the event before it, and to 0 at the start
// or after a wait. So "5 end, +5 end, 10 end, +1 end" becomes 5, 10, 10, 11. A wait without within
// gets 1800 frames.
TEST(InputScript, RelativeFramesAndWaits) {
    struct Case {
        const char* script;
        const char* parsed;
    };
    // Since a wait starts a new count, the event after it may have a lower frame than the one
    // before: 500, a wait, then 10 is in order.
    const Case cases[] = {
        {"10 down 0 1 2\n+5 up 0 1 2\n+0 end", "10 down 0 1 2 [1] | 15 up 0 1 2 [0] | 15 end"},
        // Absolute and relative frames mix freely before the first wait.
        {"5 end\n+5 end\n10 end\n+1 end", "5 end | 10 end | 10 end | 11 end"},
        {"+2147483647 end", "2147483647 end"},
        {"wait screen mainmenu\n+0 down 0 1 2\n+2 up 0 1 2",
         "wait screen mainmenu (1800) | 0 down 0 1 2 [1] | 2 up 0 1 2 [0]"},
        // After a wait the frames count again from 0, the frame it held.
        {"500 end\nwait map 0_house1 within 600\n+10 end", "500 end | wait map 0_house1 (600) | 10 end"},
        {"wait tile 12 7 within 0", "wait the player on tile 12,7 (0)"},
        {"wait tile 0 0 within 2147483647", "wait the player on tile 0,0 (2147483647)"},
        {"wait screen a\nwait screen b\n+1 end", "wait screen a (1800) | wait screen b (1800) | 1 end"},
        {"wait map Map-2.b_c  # a comment\n", "wait map Map-2.b_c (1800)"},
        {"\twait\tmap  mainmap\twithin  30\r\n", "wait map mainmap (30)"},
        {"3 end\nwait screen a\n+1 end\nwait screen b\n+4 end",
         "3 end | wait screen a (1800) | 1 end | wait screen b (1800) | 4 end"},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string err;
        ASSERT_TRUE(InputScript::parse(c.script, "t", &s, &err)) << c.script << ": " << err;
        EXPECT_EQ(describeScript(s), c.parsed) << c.script;
        EXPECT_FALSE(s.empty());
        EXPECT_EQ(s.source(), "t");
    }

    InputScript s;
    std::string err;
    ASSERT_TRUE(InputScript::parse("# waits\n1 end\n\nwait screen a\n+1 end\n", "t", &s, &err)) << err;
    ASSERT_EQ(s.waits().size(), 1u);
    EXPECT_EQ(s.waits()[0].line, 4);
    EXPECT_EQ(s.waits()[0].firstEvent, 1u);
    EXPECT_EQ(s.events()[1].line, 5);

    // A script of waits alone has lines to run.
    ASSERT_TRUE(InputScript::parse("wait screen a\n", "t", &s, &err)) << err;
    EXPECT_FALSE(s.empty());
    EXPECT_TRUE(s.events().empty());
}

// Errors that need the lines around them; a failed parse leaves nothing behind.
TEST(InputScript, FrameErrorsAcrossLines) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"wait screen a\n600 down 0 1 2\n",
         "t:2: absolute frame 600 after the wait on line 1: write +<n>, counted from the frame the wait held"},
        {"0 end\nwait screen a\n+1 end\nwait map b\n# later\n7 end\n",
         "t:6: absolute frame 7 after the wait on line 4: write +<n>"},
        {"+2147483647 end\n+1 end\n", "t:2: frame +1 goes past frame 2147483647, the last a script can name"},
        {"5 end\n+5 end\n9 end\n", "t:3: frame 9 comes after frame 10 (frames may not go back)"},
    };
    for (const Case& c : cases) {
        InputScript s;
        // Gives `s` an event, a wait and a source name first, so the checks below can tell a
        // cleared script from one that was never filled. This call also passes no error string.
        ASSERT_TRUE(InputScript::parse("wait screen x\n+1 end\n", "before", &s, nullptr));
        std::string err;
        EXPECT_FALSE(InputScript::parse(c.script, "t", &s, &err)) << c.script;
        // Tests for a prefix, as the rows may leave out the end of a message.
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << c.script << " -> " << err;
        EXPECT_TRUE(s.empty()) << c.script;
        EXPECT_TRUE(s.waits().empty()) << c.script;
        EXPECT_EQ(s.source(), "") << c.script;
    }
}

// load() uses the path as the source name. A bad line is reported as "<path>:4: ...", while a file
// that cannot be opened has no line to name.
TEST(InputScript, LoadNamesTheFile) {
    const std::string dir = VANTOR_TEST_DATA_DIR "/null/";
    InputScript s;
    std::string err;
    ASSERT_TRUE(InputScript::load(dir + "tap.script", &s, &err)) << err;
    EXPECT_EQ(s.events().size(), 3u);

    EXPECT_FALSE(InputScript::load(dir + "bad.script", &s, &err));
    EXPECT_EQ(err, dir + "bad.script:4: unknown event \"press\"");

    EXPECT_FALSE(InputScript::load(dir + "missing.script", &s, &err));
    EXPECT_EQ(err, dir + "missing.script: cannot open the input script");
    // A directory must be refused as something that cannot be opened, not read as an empty script.
    EXPECT_FALSE(InputScript::load(dir, &s, &err));
    EXPECT_NE(err.find("cannot open"), std::string::npos);
}

TEST(InputScript, OddFilesAreRefusedAtOnceAndNamed) {
    oddfiles::HangGuard guard;
    // The process id keeps test processes that run at the same time off each other's path.
    const std::string path =
        (std::filesystem::path(testing::TempDir()) / ("vantor_odd_" + std::to_string(::getpid()) + ".script")).string();
    for (const auto& c : oddfiles::kCases) {
        SCOPED_TRACE(c.name);
        // Takes the loader's own size limit, so the case follows kMaxScriptBytes if that changes.
        // The same path serves one kind after another.
        ASSERT_TRUE(oddfiles::make(c.kind, path, InputScript::kMaxScriptBytes));
        InputScript s;
        std::string err;
        EXPECT_FALSE(InputScript::load(path, &s, &err));
        EXPECT_EQ(err.rfind(path + ": cannot open the input script (", 0), 0u) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_TRUE(s.empty());
    }
    // remove_all also takes a directory with contents and accepts a path that is already gone.
    std::filesystem::remove_all(path);
}

}  // namespace
