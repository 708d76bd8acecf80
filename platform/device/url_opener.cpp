/*
 * Hands web and mail links to the desktop's xdg-open: the scheme is checked before a process is
 * started, and without an opener the link only reaches the log.
 */
#include "platform/device/url_opener.h"

#include <cctype>

#include "platform/device/process.h"
#include "platform/engine/log.h"

namespace vt {

bool is_openable_url(const std::string& url) {
    std::size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    for (char& ch : scheme) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

void LoggingUrlOpener::open(const std::string& url) { log_info("Open URL: ", url); }

void SystemUrlOpener::open(const std::string& url) {
    if (!is_openable_url(url)) {
        log_error("Open URL: refused '", url, "': only http, https and mailto links are opened");
        return;
    }
    if (!find_on_path("xdg-open")) {
        log_info("Open URL (no system opener): ", url);
        return;
    }
    if (spawn_detached({"xdg-open", url}))
        log_info("Open URL: ", url);
}

}  // namespace vt
