// The text of a generated data file, written line by line with printf formats.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

struct Text {
    std::string s;
    void add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char line[512];
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        s.append(line, static_cast<size_t>(std::min(n, static_cast<int>(sizeof line) - 1)));
    }
};
