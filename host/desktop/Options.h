// The command line of `vantor`: the same options on every backend.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

struct Options {
    std::string backend;  // empty: sdl when a display is usable, else an error
    int width = 1280;
    int height = 720;
    int64_t frames = -1;
    std::optional<uint32_t> seed;
    std::string dataDir;  // empty: the built-in default
    std::string saveDir;  // empty: the per-user default
    std::string script;
    int language = -1;
    std::string profile;
    // The login server; empty host: the built-in default (127.0.0.1, port 5000).
    std::string loginHost;
    uint16_t loginPort = 5000;
    bool dumpTree = false;
    std::string logs;  // comma-separated journal names
    std::string screenshot;
    bool summary = false;
    bool demo = false;  // the engine demo scene instead of the game
    bool help = false;
};

// Parses argv; false with a message naming the bad option.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
// What the chosen backend ("sdl" or "null") cannot do of what the options ask; false with a message.
bool checkOptionsForBackend(const Options& o, const std::string& backend, std::string& error);
const char* usageText();
// ~/.local/share/vantor (or $XDG_DATA_HOME/vantor).
std::string defaultSaveDir();

}  // namespace vantor
