/*
 * Reads values out of share requests and delivers them to the log or, through a helper program, to
 * the clipboard.
 */
#include "platform/device/share_receiver.h"

#include <cstdlib>

#include "platform/device/process.h"
#include "platform/engine/log.h"

namespace vt {

std::string ShareRequest::extra(const std::string& key) const {
    // Searching from the back lets the latest entry win: after putting "a" and then "b" under one
    // key, the result is "b".
    for (auto it = extras.rbegin(); it != extras.rend(); ++it)
        if (it->first == key) return it->second;
    return {};
}

void LoggingShareReceiver::receive(const ShareRequest& request) {
    log_info("Share (", request.type, "): subject '", request.subject(), "', text '", request.text(), "'");
}

void ClipboardShareReceiver::receive(const ShareRequest& request) {
    const std::string text = request.text();
    std::vector<std::string> argv;
    // Wayland is tried first; if its variable or wl-copy is missing, xclip still gets its chance.
    // With neither, argv stays empty and the request is logged.
    if (std::getenv("WAYLAND_DISPLAY") && find_on_path("wl-copy"))
        argv = {"wl-copy"};
    else if (std::getenv("DISPLAY") && find_on_path("xclip"))
        argv = {"xclip", "-selection", "clipboard"};
    if (!argv.empty() && spawn_detached(argv, &text)) {
        log_info("Share: copied '", text, "' to the clipboard");
        return;
    }
    LoggingShareReceiver().receive(request);
}

}  // namespace vt
