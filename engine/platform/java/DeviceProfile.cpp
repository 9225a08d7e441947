/*
 * Turns key=value text into a DeviceProfile, starting from the defaults. load() reads the whole
 * file and hands its text to parse(), which trims both sides of the first '=' on each line and
 * converts the value, mostly with parseBool or parseInt. Those write their output only on success,
 * so a bad line leaves the field as it was and parsing goes on.
 */
#include "platform/java/DeviceProfile.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vx {

namespace {

// '\r' counts as blank here, so files with Windows line ends read the same.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool parseBool(const std::string& v, bool& out) {
    // The comma sets out and then returns true for "understood". Case counts, so "True" is
    // refused.
    if (v == "true" || v == "1" || v == "yes") return out = true, true;
    if (v == "false" || v == "0" || v == "no") return out = false, true;
    return false;
}

bool parseInt(const std::string& v, int lo, int hi, int& out) {
    int n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // The end test refuses "29x", and a number too large for an int comes back with an error in
    // ec.
    if (ec != std::errc() || end != v.data() + v.size() || n < lo || n > hi) return false;
    out = n;
    return true;
}

}  // namespace

DeviceProfile DeviceProfile::parse(const std::string& text, const std::string& source,
                                   std::vector<std::string>* problems) {
    DeviceProfile p;
    auto report = [&](int line, const std::string& what) {
        if (problems) problems->push_back(source + ":" + std::to_string(line) + ": " + what);
    };
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        // Only the first '=' divides the line: "cloud_dir = /a=b" gives the folder "/a=b". A key
        // given twice keeps its last good value.
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            report(lineNo, "expected key=value, got '" + line + "'");
            continue;
        }
        std::string key = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        bool ok;
        const char* expected;
        if (key == "keyboard") {
            ok = parseBool(value, p.keyboard);
            expected = "true or false";
        } else if (key == "connectivity") {
            ok = parseBool(value, p.connectivity);
            expected = "true or false";
        } else if (key == "api_level") {
            ok = parseInt(value, 1, 1000, p.apiLevel);
            expected = "a whole number from 1 to 1000";
        } else if (key == "ram_mb") {
            ok = parseInt(value, 1, 16 * 1024 * 1024, p.totalRamMb);
            expected = "a whole number of megabytes from 1";
        } else if (key == "language") {
            ok = parseInt(value, -1, 255, p.language);
            expected = "a language code from 0 to 255, or -1";
        } else if (key == "cloud_dir") {
            ok = !value.empty();
            if (ok) p.cloudDir = value;
            expected = "a folder";
        } else {
            report(lineNo, "unknown key '" + key + "'");
            continue;
        }
        if (!ok) report(lineNo, "bad value '" + value + "' for " + key + " (" + expected + ")");
    }
    return p;
}

DeviceProfile DeviceProfile::load(const std::string& path, std::vector<std::string>* problems) {
    std::error_code ec;
    std::ifstream f;
    // A folder is turned away first, since some libraries open one as a stream without an error.
    if (std::filesystem::is_regular_file(path, ec)) f.open(path, std::ios::binary);
    if (!f.is_open()) {
        if (problems) problems->push_back(path + ": cannot read the device profile");
        return {};
    }
    std::ostringstream text;
    text << f.rdbuf();
    return parse(text.str(), path, problems);
}

}  // namespace vx
