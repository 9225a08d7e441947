// For targets that go through files: a new folder of their own, in memory (tmpfs) where the machine
// has one, so that writing and reading a file for every input costs no disk.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

inline std::string newScratchFolder(const std::string& tag) {
    const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/vantor-fuzz-" + tag + "-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    if (!made) __builtin_trap();  // nowhere to work
    return made;
}
