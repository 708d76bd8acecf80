#pragma once
// Where a share intent started through the bridge ends up. On the phone the system
// offers its apps; on the desktop the text goes to the clipboard or the log; tests
// record the requests.
#include <string>
#include <utility>
#include <vector>

namespace vt {

inline constexpr const char* kIntentActionSend = "android.intent.action.SEND";
inline constexpr const char* kIntentActionChooser = "android.intent.action.CHOOSER";
inline constexpr const char* kIntentExtraSubject = "android.intent.extra.SUBJECT";
inline constexpr const char* kIntentExtraText = "android.intent.extra.TEXT";

struct ShareRequest {
    std::string action;
    std::string type;
    // In the order they were put; a repeated key keeps both entries.
    std::vector<std::pair<std::string, std::string>> extras;
    // Set when the request went through a chooser.
    std::string chooser_title;

    // The last value put under `key`, or empty.
    std::string extra(const std::string& key) const;
    std::string subject() const { return extra(kIntentExtraSubject); }
    std::string text() const { return extra(kIntentExtraText); }
};

class ShareReceiver {
public:
    virtual ~ShareReceiver() = default;
    virtual void receive(const ShareRequest& request) = 0;
};

class LoggingShareReceiver : public ShareReceiver {
public:
    void receive(const ShareRequest& request) override;
};

// Desktop: copies the shared text to the clipboard with wl-copy or xclip when one is
// on PATH (started without a shell), else logs the request.
class ClipboardShareReceiver : public ShareReceiver {
public:
    void receive(const ShareRequest& request) override;
};

class RecordingShareReceiver : public ShareReceiver {
public:
    void receive(const ShareRequest& request) override { requests.push_back(request); }
    std::vector<ShareRequest> requests;
};

}  // namespace vt
