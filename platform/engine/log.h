#pragma once
// The platform log: information and error levels, written to stderr and kept in a
// memory sink that tests and the headless console read.
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace vt {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static Log& get();

    void write(LogLevel level, std::string text);
    // Lines written since the process started (or since clear()); thread-safe copy.
    std::vector<LogLine> lines() const;
    bool contains(const std::string& needle) const;
    std::size_t count_containing(const std::string& needle) const;
    void clear();
    // stderr echo is on by default; tests and the console may silence it.
    void set_echo(bool on) { echo_ = on; }
    bool echo() const { return echo_; }

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    bool echo_ = true;
};

namespace detail {
template <class... A>
std::string concat(A&&... a) {
    std::ostringstream os;
    (os << ... << a);
    return os.str();
}
}  // namespace detail

template <class... A>
void log_info(A&&... a) { Log::get().write(LogLevel::Info, detail::concat(std::forward<A>(a)...)); }
template <class... A>
void log_error(A&&... a) { Log::get().write(LogLevel::Error, detail::concat(std::forward<A>(a)...)); }

}  // namespace vt
