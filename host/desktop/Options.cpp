/*
 * Turns the command line into an Options in one pass from left to right, where an option that
 * needs a value also consumes the argument after it. The first bad argument ends the pass with a
 * message, and numbers go through one strict reader that also checks their range. What depends on
 * the backend is checked by a separate call, since the backend may be picked only after parsing.
 * The save folder's default is likewise worked out apart, for a caller that finds the field empty.
 */
#include "Options.h"

#include <cerrno>
#include <cstdlib>

namespace vantor {

namespace {

// Reads a whole text as a decimal number within min and max; on failure out is left as it was.
// "12" passes, but "12x" fails because the reading stops before the end of the text. Empty text is
// refused first, since strtoll would read it as 0 and stop at its end.
bool toInt64(const std::string& s, int64_t min, int64_t max, int64_t& out) {
    if (s.empty()) return false;
    // strtoll reports overflow through errno and does not reset it on success, so an old error
    // must be cleared first.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

}  // namespace

// The defaults for size and login server are written out here by hand and must be kept in step
// with the fields of Options.
const char* usageText() {
    return "usage: vantor [options]\n"
           "  --backend sdl|null   window with GL and sound, or headless (default: sdl when usable)\n"
           "  --size WxH           visible size in points (default 1280x720)\n"
           "  --frames N           stop after N frames (the null backend runs them with no clock)\n"
           "  --seed N             fixed seed for the random generator\n"
           "  --data DIR           asset root (default: the assets built with the game)\n"
           "  --save-dir DIR       writable folder: save.db, settings, the local cloud folder\n"
           "                       (default: ~/.local/share/vantor)\n"
           "  --script FILE        scripted input, one event or wait per line (see the README); the\n"
           "                       window backend feeds it to its event handling, counting the frames\n"
           "                       it draws; a wait that runs out ends the run with exit code 3\n"
           "  --lang N             device language code (0 English, 1 Chinese, 2 French, ...)\n"
           "  --profile FILE       device profile for the Java-side answers (keyboard, API level,\n"
           "                       connectivity, RAM)\n"
           "  --login-server H[:P] the login server's host and port (default 127.0.0.1:5000)\n"
           "  --dump-tree          print the node tree when the run ends\n"
           "  --log LIST           print these logs as they happen: audio,http,java,stats,device\n"
           "  --screenshot FILE    save the last frame as PNG (window backend only)\n"
           "  --summary            print frames run, nodes and logs counts at the end\n"
           "  --demo               run the engine demo scene instead of the game\n"
           "  --help               this text\n";
}

// Fields whose options are absent keep their defaults, and a repeated option overwrites its
// earlier value. On false, o may already hold the options read before the bad one.
bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the value, so the loop does not read it as an option. The next argument is
        // taken whatever it looks like, even one that starts with dashes. The reference a still
        // names the option afterwards, which the messages rely on.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // A file or folder: an empty one would quietly mean the default (the real save folder, the
        // built assets), so it is refused.
        auto path = [&](std::string& out) {
            if (!value(out)) return false;
            if (!out.empty()) return true;
            error = a + " was given an empty path (leave the option out for the default)";
            return false;
        };
        std::string v;
        int64_t n = 0;
        // Parsing goes on after this, so a bad option later in the line still gives an error
        // instead of the help.
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--backend") {
            if (!value(v)) return false;
            if (v != "sdl" && v != "null") {
                error = "--backend takes sdl or null, not \"" + v + "\"";
                return false;
            }
            o.backend = v;
        } else if (a == "--size") {
            if (!value(v)) return false;
            // Splits at the first x: "800x600" gives 800 and 600, while "800x600x2" fails because
            // "600x2" is no number. Both sides are read before either field is set.
            auto x = v.find('x');
            int64_t w = 0, h = 0;
            if (x == std::string::npos || !toInt64(v.substr(0, x), 64, 16384, w) ||
                !toInt64(v.substr(x + 1), 64, 16384, h)) {
                error = "--size takes WxH with each side 64 to 16384, not \"" + v + "\"";
                return false;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!toInt64(v, 0, INT64_MAX, n)) {
                error = "--frames takes a count, not \"" + v + "\"";
                return false;
            }
            o.frames = n;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            // The upper bound makes the cast to 32 bits lossless. As the field is optional, a seed
            // of 0 differs from no seed.
            if (!toInt64(v, 0, UINT32_MAX, n)) {
                error = "--seed takes 0 to 4294967295, not \"" + v + "\"";
                return false;
            }
            o.seed = static_cast<uint32_t>(n);
        } else if (a == "--lang") {
            if (!value(v)) return false;
            if (!toInt64(v, 0, 99, n)) {
                error = "--lang takes a language code, not \"" + v + "\"";
                return false;
            }
            o.language = static_cast<int>(n);
        } else if (a == "--data") {
            if (!path(o.dataDir)) return false;
        } else if (a == "--save-dir") {
            if (!path(o.saveDir)) return false;
        } else if (a == "--script") {
            if (!path(o.script)) return false;
        } else if (a == "--profile") {
            if (!path(o.profile)) return false;
        } else if (a == "--login-server") {
            if (!value(v)) return false;
            // Only a single colon separates a port: "localhost:6000" gives host localhost and port
            // 6000. With two or more, as in "::1", the whole text is the host and the port is left
            // alone. "localhost:" is refused for its empty port, and ":6000" for its empty host.
            const size_t colon = v.rfind(':');
            std::string host = v;
            if (colon != std::string::npos && v.find(':') == colon) {
                host = v.substr(0, colon);
                if (!toInt64(v.substr(colon + 1), 1, 65535, n)) {
                    error = "--login-server takes HOST or HOST:PORT with a port of 1 to 65535, not \"" + v + "\"";
                    return false;
                }
                o.loginPort = static_cast<uint16_t>(n);
            }
            if (host.empty()) {
                error = "--login-server was given no host";
                return false;
            }
            o.loginHost = host;
        } else if (a == "--log") {
            // An empty list is accepted here, unlike an empty path, as it just names no logs.
            if (!value(o.logs)) return false;
        } else if (a == "--screenshot") {
            if (!path(o.screenshot)) return false;
        } else if (a == "--dump-tree") {
            o.dumpTree = true;
        } else if (a == "--summary") {
            o.summary = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else {
            error = "unknown option \"" + a + "\" (see --help)";
            return false;
        }
    }
    return true;
}

// Takes the name of the backend in use, not o.backend, which is empty when the user named none.
bool checkOptionsForBackend(const Options& o, const std::string& backend, std::string& error) {
    if (backend == "null" && !o.screenshot.empty()) {
        error = "--screenshot needs the window backend (--backend sdl): the null backend draws nothing";
        return false;
    }
    return true;
}

std::string defaultSaveDir() {
    // A variable that is set but empty counts as unset. With neither variable the folder is
    // relative, so it depends on the working directory.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/vantor";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/vantor";
    return "vantor-save";
}

}  // namespace vantor
