#pragma once
// The desktop's bridge: answers the Android classes the game uses, with the API level
// the runner chose (--api-level). Share intents started on the activity go to a
// ShareReceiver. Every call is written to a call log so that tests can check order.
//
// Known: "android.os.Build$VERSION" (static SDK_INT), "android.content.Intent"
// (ACTION_SEND, ACTION_CHOOSER, EXTRA_SUBJECT, EXTRA_TEXT; new with no argument or an
// action; setAction, setType, putExtra(String, String), getAction, getType,
// getStringExtra; static createChooser(Intent, String)) and kPlayerActivityClass
// (static currentActivity; startActivity(Intent)).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/bridge.h"
#include "platform/device/share_receiver.h"

namespace vt {

class SimulatedBridge : public Bridge {
public:
    static constexpr int kDefaultApiLevel = 33;

    explicit SimulatedBridge(int api_level = kDefaultApiLevel,
                             std::shared_ptr<ShareReceiver> receiver = std::make_shared<LoggingShareReceiver>());

    void set_api_level(int level) { api_level_ = level; }
    int api_level() const { return api_level_; }
    void set_share_receiver(std::shared_ptr<ShareReceiver> receiver) { receiver_ = std::move(receiver); }

    // Calls in the order they were made, e.g. `android.content.Intent.setType("text/plain")`,
    // `new android.content.Intent()`, `get android.content.Intent.EXTRA_TEXT`.
    const std::vector<std::string>& calls() const { return calls_; }
    void clear_calls() { calls_.clear(); }
    // References handed out and not yet released.
    std::size_t live_references() const { return refs_.size(); }

    void find_class(const std::string& class_name) override;
    JavaValue get_static(const std::string& class_name, const std::string& field) override;
    JavaValue call_static(const std::string& class_name, const std::string& method, const Args& args) override;
    JavaObjectRef new_object(const std::string& class_name, const Args& args) override;
    JavaValue call(JavaObjectRef object, const std::string& method, const Args& args) override;
    std::string class_of(JavaObjectRef object) override;
    void release(JavaObjectRef object) noexcept override;

private:
    struct Object {
        std::string class_name;
        ShareRequest intent;
        std::shared_ptr<Object> chooser_target;
    };

    std::shared_ptr<Object>& object_at(JavaObjectRef ref, const std::string& method);
    JavaObjectRef new_ref(std::shared_ptr<Object> object);
    void start_activity(const Object& intent);
    void note(std::string call) { calls_.push_back(std::move(call)); }
    std::string describe(const Args& args) const;

    int api_level_;
    std::shared_ptr<ShareReceiver> receiver_;
    std::shared_ptr<Object> activity_;
    std::map<std::uint64_t, std::shared_ptr<Object>> refs_;
    std::uint64_t next_ref_ = 1;
    std::vector<std::string> calls_;
};

}  // namespace vt
