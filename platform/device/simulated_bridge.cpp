/*
 * Imitates the few Android classes needed to read the API level and share text. Objects live
 * behind shared pointers in refs_, keyed by reference id, and several ids may lead to one object.
 * Calls are matched by class, method name and argument types, and anything unmatched throws
 * BridgeError. An intent is built up through call, may be wrapped by createChooser, and reaches
 * the share receiver through startActivity.
 */
#include "platform/device/simulated_bridge.h"

#include <initializer_list>

#include "platform/engine/log.h"

namespace vt {

namespace {

constexpr const char* kVersionClass = "android.os.Build$VERSION";
constexpr const char* kIntentClass = "android.content.Intent";

bool is_known_class(const std::string& name) {
    return name == kVersionClass || name == kIntentClass || name == kPlayerActivityClass;
}

enum class Kind { String, Object };

// Checks count and types together, standing in for Java's overload selection. The callers test
// this before using str or std::get, so those find the type they expect.
bool matches(const Bridge::Args& args, std::initializer_list<Kind> kinds) {
    if (args.size() != kinds.size()) return false;
    std::size_t i = 0;
    for (Kind k : kinds) {
        const JavaValue& a = args.at(i++);
        bool ok = k == Kind::String ? std::holds_alternative<std::string>(a) : std::holds_alternative<JavaObjectRef>(a);
        if (!ok) return false;
    }
    return true;
}

const std::string& str(const Bridge::Args& args, std::size_t i) { return std::get<std::string>(args.at(i)); }

}  // namespace

SimulatedBridge::SimulatedBridge(int api_level, std::shared_ptr<ShareReceiver> receiver)
    : api_level_(api_level),
      receiver_(std::move(receiver)),
      activity_(std::make_shared<Object>(Object{kPlayerActivityClass, {}, nullptr})) {}

// Renders arguments for notes and error messages, such as ("text/plain", 3). Objects appear as
// their class name, and an id absent from refs_, including 0, as <released>, so describing a bad
// reference does not throw.
std::string SimulatedBridge::describe(const Args& args) const {
    std::string out = "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        const JavaValue& a = args.at(i);
        if (auto* s = std::get_if<std::string>(&a))
            out += "\"" + *s + "\"";
        else if (auto* n = std::get_if<int>(&a))
            out += std::to_string(*n);
        else if (auto* b = std::get_if<bool>(&a))
            out += *b ? "true" : "false";
        else if (auto* r = std::get_if<JavaObjectRef>(&a)) {
            auto it = refs_.find(r->id);
            out += it == refs_.end() ? std::string("<released>") : "<" + it->second->class_name + ">";
        } else
            out += "null";
    }
    return out + ")";
}

void SimulatedBridge::find_class(const std::string& class_name) {
    // Noted before the check, so failed lookups are passed to note as well.
    note("class " + class_name);
    if (!is_known_class(class_name)) throw BridgeError("Class not found: " + class_name);
}

JavaValue SimulatedBridge::get_static(const std::string& class_name, const std::string& field) {
    note("get " + class_name + "." + field);
    if (!is_known_class(class_name)) throw BridgeError("Class not found: " + class_name);
    if (class_name == kVersionClass && field == "SDK_INT") return api_level_;
    if (class_name == kIntentClass) {
        if (field == "ACTION_SEND") return std::string(kIntentActionSend);
        if (field == "ACTION_CHOOSER") return std::string(kIntentActionChooser);
        if (field == "EXTRA_SUBJECT") return std::string(kIntentExtraSubject);
        if (field == "EXTRA_TEXT") return std::string(kIntentExtraText);
    }
    if (class_name == kPlayerActivityClass && field == "currentActivity") return new_ref(activity_);
    throw BridgeError("No static field " + field + " in " + class_name);
}

JavaValue SimulatedBridge::call_static(const std::string& class_name, const std::string& method, const Args& args) {
    note(class_name + "." + method + describe(args));
    if (!is_known_class(class_name)) throw BridgeError("Class not found: " + class_name);
    if (class_name == kIntentClass && method == "createChooser" && matches(args, {Kind::Object, Kind::String})) {
        auto target = object_at(std::get<JavaObjectRef>(args.at(0)), method);
        if (target->class_name != kIntentClass) throw BridgeError("createChooser needs an Intent");
        // The chooser shares the target object instead of copying its request. The caller may
        // release its own reference to the target, and extras put into the target later still
        // count when the chooser is started.
        auto chooser = std::make_shared<Object>(Object{kIntentClass, {}, target});
        chooser->intent.action = kIntentActionChooser;
        chooser->intent.chooser_title = str(args, 1);
        return new_ref(chooser);
    }
    throw BridgeError("No static method " + class_name + "." + method + describe(args));
}

JavaObjectRef SimulatedBridge::new_object(const std::string& class_name, const Args& args) {
    note("new " + class_name + describe(args));
    if (!is_known_class(class_name)) throw BridgeError("Class not found: " + class_name);
    // An intent takes either no argument or its action; other argument lists fall through to the
    // error.
    if (class_name == kIntentClass && (args.empty() || matches(args, {Kind::String}))) {
        auto intent = std::make_shared<Object>(Object{kIntentClass, {}, nullptr});
        if (!args.empty()) intent->intent.action = str(args, 0);
        return new_ref(intent);
    }
    throw BridgeError("No constructor " + class_name + describe(args));
}

JavaValue SimulatedBridge::call(JavaObjectRef ref, const std::string& method, const Args& args) {
    auto it = refs_.find(ref.id);
    // The class name is looked up without throwing, so that a call on a released reference is
    // noted before object_at rejects it.
    note((it == refs_.end() ? std::string("<released>") : it->second->class_name) + "." + method + describe(args));
    // object_at returns a reference into refs_; this copy keeps the object alive whatever happens
    // to its entry.
    std::shared_ptr<Object> self = object_at(ref, method);
    if (self->class_name == kIntentClass) {
        ShareRequest& intent = self->intent;
        // Java's builder methods return the intent itself.
        if (method == "setAction" && matches(args, {Kind::String})) {
            intent.action = str(args, 0);
            // A new id is needed because the caller owns and releases each result. If the intent
            // is 7 and setType returns 8, a caller that ignores the result releases 8, and 7 stays
            // usable; returning 7 again would end the intent's own reference.
            return new_ref(self);
        }
        if (method == "setType" && matches(args, {Kind::String})) {
            intent.type = str(args, 0);
            return new_ref(self);
        }
        if (method == "putExtra" && matches(args, {Kind::String, Kind::String})) {
            intent.extras.emplace_back(str(args, 0), str(args, 1));
            return new_ref(self);
        }
        if (method == "getAction" && args.empty()) return intent.action;
        if (method == "getType" && args.empty()) return intent.type;
        if (method == "getStringExtra" && matches(args, {Kind::String})) return intent.extra(str(args, 0));
    }
    if (self->class_name == kPlayerActivityClass && method == "startActivity" && matches(args, {Kind::Object})) {
        std::shared_ptr<Object> intent = object_at(std::get<JavaObjectRef>(args.at(0)), method);
        if (intent->class_name != kIntentClass) throw BridgeError("startActivity needs an Intent");
        start_activity(*intent);
        // An empty JavaValue stands for a void result, which convert accepts when no result is
        // requested.
        return {};
    }
    throw BridgeError("No method " + self->class_name + "." + method + describe(args));
}

void SimulatedBridge::start_activity(const Object& intent) {
    // Works on a copy, so adding the chooser title below does not alter the target intent.
    ShareRequest request = intent.intent;
    if (request.action == kIntentActionChooser && intent.chooser_target) {
        // The title belongs to the chooser and has to be saved before the target's request
        // overwrites it.
        std::string title = request.chooser_title;
        request = intent.chooser_target->intent;
        request.chooser_title = title;
    }
    // Only one chooser layer is unwrapped. A chooser around another chooser, or a chooser action
    // without a target, still has the CHOOSER action here and throws.
    if (request.action != kIntentActionSend)
        throw BridgeError("No activity found to handle action '" + request.action + "'");
    if (receiver_)
        receiver_->receive(request);
    else
        log_info("Share: no receiver for '", request.text(), "'");
}

std::string SimulatedBridge::class_of(JavaObjectRef ref) { return object_at(ref, "getClass")->class_name; }

// Drops this id alone; the object lasts while another id, a chooser or activity_ holds it. Erasing
// an unknown id does nothing.
void SimulatedBridge::release(JavaObjectRef ref) noexcept { refs_.erase(ref.id); }

std::shared_ptr<SimulatedBridge::Object>& SimulatedBridge::object_at(JavaObjectRef ref, const std::string& method) {
    auto it = refs_.find(ref.id);
    if (it == refs_.end()) throw BridgeError(method + ": null or released object reference");
    return it->second;
}

JavaObjectRef SimulatedBridge::new_ref(std::shared_ptr<Object> object) {
    // Ids count upwards and are not handed out again after release, so a stale id fails in
    // object_at instead of reaching a newer object.
    JavaObjectRef ref{next_ref_++};
    refs_.emplace(ref.id, std::move(object));
    return ref;
}

}  // namespace vt
