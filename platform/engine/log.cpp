/*
 * Keeps every line in memory under one mutex and optionally echoes it to stderr; readers scan or
 * copy the list under the same lock.
 */
#include "platform/engine/log.h"

#include <cstdio>

namespace vt {

Log& Log::get() {
    static Log log;
    return log;
}

void Log::write(LogLevel level, std::string text) {
    std::lock_guard lock(mutex_);
    if (echo_) {
        std::fprintf(stderr, "%s %s\n", level == LogLevel::Error ? "[error]" : "[info]", text.c_str());
    }
    lines_.push_back({level, std::move(text)});
}

std::vector<LogLine> Log::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

// Takes no lock itself: count_containing locks the mutex, which is not recursive.
bool Log::contains(const std::string& needle) const { return count_containing(needle) > 0; }

std::size_t Log::count_containing(const std::string& needle) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& l : lines_)
        if (l.text.find(needle) != std::string::npos) ++n;
    return n;
}

void Log::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace vt
