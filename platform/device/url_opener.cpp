#include "platform/device/url_opener.h"

#include <cctype>

#include "platform/device/process.h"
#include "platform/engine/log.h"

namespace vt {

bool is_openable_url(const std::string& url) {
    std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return url.compare(0, colon, "file") != 0;
}

void LoggingUrlOpener::open(const std::string& url) { log_info("Open URL: ", url); }

void SystemUrlOpener::open(const std::string& url) {
    if (!is_openable_url(url)) {
        log_error("Open URL: refused '", url, "': not a link with a scheme");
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
