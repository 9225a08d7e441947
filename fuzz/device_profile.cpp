// Device profiles from any text: every value kept is within its range, every problem names the
// source and a line that exists, and a line's problem is the same whether it is read alone or in
// the whole text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/java/DeviceProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    const vx::DeviceProfile p = vx::DeviceProfile::parse(text, "fuzz.profile", &problems);
    if (p.apiLevel < 1 || p.apiLevel > 1000) __builtin_trap();
    if (p.totalRamMb < 1 || p.totalRamMb > 16 * 1024 * 1024) __builtin_trap();
    if (p.language < -1 || p.language > 255) __builtin_trap();

    // The lines as the reader splits them: at '\n', a last line without one included.
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    size_t next = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> alone;
        (void)vx::DeviceProfile::parse(lines[i], "fuzz.profile", &alone);
        if (alone.size() > 1) __builtin_trap();
        if (alone.empty()) continue;
        const std::string line = "fuzz.profile:" + std::to_string(i + 1) + ":";
        const std::string expected = line + alone[0].substr(alone[0].find(':', 13) + 1);
        if (next >= problems.size() || problems[next] != expected) __builtin_trap();
        ++next;
    }
    if (next != problems.size()) __builtin_trap();
    (void)vx::DeviceProfile::parse(text, "fuzz.profile", nullptr);
    return 0;
}
