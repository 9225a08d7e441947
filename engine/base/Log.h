// The debug log, and the named journals that tests and `--log` read.
//
// `vx::log` is the engine's debug log: one line to stderr, nearly silent in normal play.
// A journal is a named list of lines recording what a platform service was asked to do
// ("audio", "http", "java", "stats", ...). Journals are always kept (bounded); a journal that is
// echoed also prints each line to stdout as "[name] line" when it is added.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

namespace vx {

enum class LogLevel { Debug, Info, Warning, Error };

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logAt(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void setLogLevel(LogLevel minimum);
LogLevel logLevel();

class Journal {
public:
    // The journal of that name (created on first use).
    static Journal& get(const std::string& name);
    // Echo these journals to stdout as lines are added (comma-separated names, as `--log` takes).
    static void echo(const std::string& commaSeparatedNames);
    static void clearAll();

    void add(std::string line);
    void addf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // A copy of the lines, safe while other threads add to the journal.
    std::vector<std::string> lines() const;
    bool contains(const std::string& needle) const;  // some line contains the text
    size_t count(const std::string& needle) const;   // lines that contain the text
    void clear();
    const std::string& name() const { return m_name; }

private:
    explicit Journal(std::string name) : m_name(std::move(name)) {}
    std::string m_name;
    std::vector<std::string> m_lines;
    size_t m_dropped = 0;
    bool m_echo = false;
};

}  // namespace vx
