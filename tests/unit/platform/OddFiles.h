// Files no reader may take in whole: a pipe with no writer (a blocking open or read would hang), a
// device that never ends (/dev/zero, which a read-to-the-end would follow until memory runs out),
// a folder, and a regular file one byte over the reader's bound (sparse, so it costs no disk).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace oddfiles {

enum class Kind { Pipe, EndlessDevice, Folder, Oversize };

struct Case {
    Kind kind;
    const char* name;
    const char* reason;  // what the refusal says
};

inline constexpr Case kCases[] = {
    {Kind::Pipe, "a pipe", "a pipe, not a regular file"},
    {Kind::EndlessDevice, "/dev/zero", "a device, not a regular file"},
    {Kind::Folder, "a folder", "a folder, not a regular file"},
    {Kind::Oversize, "one byte over the bound", "allowed"},
};

// Puts the odd file of `kind` at `path` (replacing what is there); `bound` is the reader's limit.
inline bool make(Kind kind, const std::string& path, size_t bound) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    switch (kind) {
        case Kind::Pipe: return ::mkfifo(path.c_str(), 0600) == 0;
        case Kind::EndlessDevice: return ::symlink("/dev/zero", path.c_str()) == 0;
        case Kind::Folder: return std::filesystem::create_directory(path, ec);
        case Kind::Oversize: {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            if (!f) return false;
            const bool ok = ::ftruncate(::fileno(f), static_cast<off_t>(bound) + 1) == 0;
            std::fclose(f);
            return ok;
        }
    }
    return false;
}

// A reader that blocks fails the test run at once instead of stalling it.
class HangGuard {
public:
    HangGuard() { ::alarm(20); }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

}  // namespace oddfiles
