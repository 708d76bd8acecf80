#pragma once
// Opening a link ("https:", "mailto:") outside the game. The opener is injectable so
// that headless runs and tests never start a process.
#include <string>

namespace vt {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const std::string& url) = 0;
};

// Headless default: the link only goes to the log.
class LoggingUrlOpener : public UrlOpener {
public:
    void open(const std::string& url) override;
};

// Desktop: hands the link to xdg-open when it is on PATH, else logs it.
class SystemUrlOpener : public UrlOpener {
public:
    void open(const std::string& url) override;
};

// Only web and mail links, whatever the case of their scheme: anything else ("file:", a
// bare path, "javascript:", a leading '-') would make the system opener open a local
// file, run something or read an option.
bool is_openable_url(const std::string& url);

}  // namespace vt
