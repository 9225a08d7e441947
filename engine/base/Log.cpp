/*
 * Formats printf-style messages and sends them either to stderr, filtered by level, or into named
 * in-memory journals. Both paths share one formatter, and one mutex guards the output, the journal
 * table, the echo names and the lines of each journal. Since that mutex is not recursive, methods
 * that lock it must not call one another while holding it.
 */
#include "base/Log.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace vx {

namespace {
LogLevel g_level = LogLevel::Info;
std::mutex g_mutex;  // journals are written from the HTTP worker too

// Entries are never erased, only emptied, so a reference from Journal::get stays valid while the
// table exists.
std::map<std::string, std::unique_ptr<Journal>>& journals() {
    static std::map<std::string, std::unique_ptr<Journal>> j;
    return j;
}
// Holds names apart from the journals, so echo can be asked for before a journal exists; get looks
// here when it creates one.
std::set<std::string>& echoed() {
    static std::set<std::string> e;
    return e;
}

std::string vformat(const char* fmt, va_list ap) {
    char buf[1024];
    va_list copy;
    // The first vsnprintf uses up `ap`, so a second pass needs its own copy.
    va_copy(copy, ap);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    std::string s;
    if (n < 0) {
        s = fmt;
    } else if (static_cast<size_t>(n) < sizeof buf) {
        // The returned length excludes the terminator: 1023 characters fit the buffer, while 1024
        // take the second pass with 1025 bytes, whose last byte is then trimmed off.
        s.assign(buf, static_cast<size_t>(n));
    } else {
        s.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(s.data(), s.size(), fmt, copy);
        s.resize(static_cast<size_t>(n));
    }
    va_end(copy);
    return s;
}

void emit(LogLevel level, const char* fmt, va_list ap) {
    if (level < g_level) return;
    std::string s = vformat(fmt, ap);
    // Indexed by the enum's value, so the order must match LogLevel.
    static const char* names[] = {"debug", "info", "warning", "error"};
    std::lock_guard<std::mutex> lock(g_mutex);
    std::fprintf(stderr, "vantor %s: %s\n", names[static_cast<int>(level)], s.c_str());
}

constexpr size_t kMaxLines = 100000;
}  // namespace

void log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    emit(LogLevel::Debug, fmt, ap);
    va_end(ap);
}

void logAt(LogLevel level, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    emit(level, fmt, ap);
    va_end(ap);
}

void setLogLevel(LogLevel minimum) { g_level = minimum; }
LogLevel logLevel() { return g_level; }

Journal& Journal::get(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto& j = journals()[name];
    if (!j) {
        j.reset(new Journal(name));
        j->m_echo = echoed().count(name) > 0;
    }
    return *j;
}

void Journal::echo(const std::string& names) {
    std::lock_guard<std::mutex> lock(g_mutex);
    size_t start = 0;
    // "audio,,http" yields "audio", an empty name that is skipped, and "http". A trailing comma
    // leaves start equal to the size, where substr still gives an empty string.
    while (start <= names.size()) {
        size_t comma = names.find(',', start);
        std::string n = names.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!n.empty()) {
            echoed().insert(n);
            auto it = journals().find(n);
            if (it != journals().end()) it->second->m_echo = true;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

void Journal::clearAll() {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& [name, j] : journals()) {
        j->m_lines.clear();
        j->m_dropped = 0;
    }
}

void Journal::clear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    m_lines.clear();
    m_dropped = 0;
}

void Journal::add(std::string line) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (m_echo) {
        std::fprintf(stdout, "[%s] %s\n", m_name.c_str(), line.c_str());
        std::fflush(stdout);
    }
    // A full journal keeps its oldest lines and only counts the new ones. Echo comes before this
    // test, so those lines are still printed.
    if (m_lines.size() >= kMaxLines) {
        ++m_dropped;
        return;
    }
    m_lines.push_back(std::move(line));
}

void Journal::addf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    // Formatted before add takes the lock, which keeps the locked part short.
    add(std::move(s));
}

std::vector<std::string> Journal::lines() const {
    std::lock_guard<std::mutex> lock(g_mutex);
    return m_lines;
}

bool Journal::contains(const std::string& needle) const { return count(needle) > 0; }

size_t Journal::count(const std::string& needle) const {
    std::lock_guard<std::mutex> lock(g_mutex);
    size_t n = 0;
    for (auto& l : m_lines)
        if (l.find(needle) != std::string::npos) ++n;
    return n;
}

}  // namespace vx
