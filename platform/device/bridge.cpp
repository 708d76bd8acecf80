/*
 * Holds the non-template half of the bridge wrappers. Arguments become JavaValue through the
 * to_java overloads, the call goes to a Bridge checked by require, and a returned reference is put
 * into a shared Owned whose destructor releases it. A null bridge surfaces as BridgeError on use.
 */
#include "platform/device/bridge.h"

#include "platform/device/device_services.h"

namespace vt {

std::shared_ptr<Bridge> current_bridge() { return device_services().bridge(); }

struct AndroidJavaObject::Owned {
    Owned(std::shared_ptr<Bridge> b, JavaObjectRef r) : bridge(std::move(b)), ref(r) {}
    // A copy would release the same reference twice; sharing goes through the shared_ptr instead.
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    // Holding the bridge here keeps it alive until the reference has been released.
    std::shared_ptr<Bridge> bridge;
    JavaObjectRef ref;
    ~Owned() {
        if (bridge && ref.id != 0) bridge->release(ref);
    }
};

namespace detail {

JavaValue to_java(bool v) { return v; }
JavaValue to_java(int v) { return v; }
// Without this overload a string literal would convert to bool rather than to std::string. Null
// becomes an empty string.
JavaValue to_java(const char* v) { return std::string(v ? v : ""); }
JavaValue to_java(const std::string& v) { return v; }
JavaValue to_java(const AndroidJavaObject& v) { return v.ref(); }
JavaValue to_java(const JavaValue& v) { return v; }

Bridge& require(const std::shared_ptr<Bridge>& bridge) {
    if (!bridge) throw BridgeError("Android bridge is not available");
    return *bridge;
}

void wrong_type(const std::string& what, const char* expected) {
    throw BridgeError(what + " returned " + expected + ", not the requested type");
}

}  // namespace detail

AndroidJavaObject::AndroidJavaObject(std::shared_ptr<Bridge> bridge, const std::string& class_name,
                                     const Bridge::Args& args)
    : bridge_(std::move(bridge)), class_name_(class_name) {
    JavaObjectRef ref = detail::require(bridge_).new_object(class_name, args);
    owned_ = std::make_shared<Owned>(bridge_, ref);
}

AndroidJavaObject AndroidJavaObject::adopt(std::shared_ptr<Bridge> bridge, JavaObjectRef ref) {
    AndroidJavaObject object;
    object.bridge_ = std::move(bridge);
    // Owned is made before class_of, so a throw from there still releases the reference.
    object.owned_ = std::make_shared<Owned>(object.bridge_, ref);
    object.class_name_ = detail::require(object.bridge_).class_of(ref);
    return object;
}

JavaObjectRef AndroidJavaObject::ref() const { return owned_ ? owned_->ref : JavaObjectRef{}; }

AndroidJavaClass::AndroidJavaClass(const std::string& class_name) : AndroidJavaClass(current_bridge(), class_name) {}

AndroidJavaClass::AndroidJavaClass(std::shared_ptr<Bridge> bridge, const std::string& class_name)
    : bridge_(std::move(bridge)), name_(class_name) {
    // Looking the class up now makes an unknown name fail at construction rather than at the first
    // call.
    detail::require(bridge_).find_class(name_);
}

}  // namespace vt
