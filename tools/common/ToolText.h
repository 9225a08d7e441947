// What the asset tools share for their text: lines and words of a source, where a mistake is,
// reading a whole file, escaping XML text, and the rule of the dependency file they write for the build.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace tooltext {

// "file:line: ", the start of every message about a line.
inline std::string where(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

inline std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n\v\f");
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r\n\v\f");
    return s.substr(b, e - b + 1);
}

inline std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// The lines of a text, without their ends ("\n" or "\r\n"); a last line without one counts.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            if (!cur.empty() && cur.back() == '\r') cur.pop_back();
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) {
        if (cur.back() == '\r') cur.pop_back();
        out.push_back(cur);
    }
    return out;
}

inline bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

// Text for an XML attribute value or element: the five characters XML reserves, escaped.
inline std::string xmlEscaped(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
        case '&': o += "&amp;"; break;
        case '<': o += "&lt;"; break;
        case '>': o += "&gt;"; break;
        case '"': o += "&quot;"; break;
        case '\'': o += "&apos;"; break;
        default: o += c;
        }
    }
    return o;
}

// "target: input input...\n" for a make-style dependency file, paths absolute and escaped.
inline std::string depfileRule(const std::string& target, const std::vector<std::string>& inputs) {
    auto esc = [](const std::string& p) {
        std::string o;
        for (char c : p) {
            if (c == ' ' || c == '#' || c == '\\') o += '\\';
            if (c == '$') o += '$';
            o += c;
        }
        return o;
    };
    std::string d = esc(target) + ":";
    for (const auto& in : inputs) d += " " + esc(std::filesystem::absolute(in).lexically_normal().string());
    return d + "\n";
}

}  // namespace tooltext
