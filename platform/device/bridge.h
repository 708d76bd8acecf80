#pragma once
// The Android-style bridge: classes by name, their static fields and methods, objects
// and their methods. On a phone it wraps the Java VM; on the desktop a simulated
// bridge answers the few classes the game uses. A missing bridge (--no-bridge) or an
// unknown class, field or method throws BridgeError, which callers catch.
//
//   AndroidJavaClass version("android.os.Build$VERSION");
//   int api = version.get_static<int>("SDK_INT");
//
//   AndroidJavaObject intent("android.content.Intent");
//   intent.call("setType", "text/plain");
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace vt {

class BridgeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The engine's player class on the phone; its static field "currentActivity" is the
// running activity.
inline constexpr const char* kPlayerActivityClass = "com.vantorr.player.PlayerActivity";

// A bridge-side object reference. Every reference a Bridge returns is owned by the
// caller until it is released (the wrappers below do that).
struct JavaObjectRef {
    std::uint64_t id = 0;
    bool operator==(const JavaObjectRef&) const = default;
};

using JavaValue = std::variant<std::monostate, bool, int, std::string, JavaObjectRef>;

class Bridge {
public:
    virtual ~Bridge() = default;
    using Args = std::vector<JavaValue>;
    // Throws BridgeError when the class is unknown.
    virtual void find_class(const std::string& class_name) = 0;
    virtual JavaValue get_static(const std::string& class_name, const std::string& field) = 0;
    virtual JavaValue call_static(const std::string& class_name, const std::string& method, const Args& args) = 0;
    virtual JavaObjectRef new_object(const std::string& class_name, const Args& args) = 0;
    virtual JavaValue call(JavaObjectRef object, const std::string& method, const Args& args) = 0;
    virtual std::string class_of(JavaObjectRef object) = 0;
    virtual void release(JavaObjectRef object) noexcept = 0;
};

// The game-wide bridge, or null when there is none.
std::shared_ptr<Bridge> current_bridge();

class AndroidJavaObject;

namespace detail {
JavaValue to_java(bool v);
JavaValue to_java(int v);
JavaValue to_java(const char* v);
JavaValue to_java(const std::string& v);
JavaValue to_java(const AndroidJavaObject& v);
JavaValue to_java(const JavaValue& v);
Bridge& require(const std::shared_ptr<Bridge>& bridge);
}  // namespace detail

// An owned reference to a bridge object; copies share it, the last one releases it.
class AndroidJavaObject {
public:
    // Creates an object on the game-wide bridge.
    template <class... A>
    explicit AndroidJavaObject(const std::string& class_name, const A&... args)
        : AndroidJavaObject(current_bridge(), class_name, Bridge::Args{detail::to_java(args)...}) {}
    AndroidJavaObject(std::shared_ptr<Bridge> bridge, const std::string& class_name, const Bridge::Args& args);

    // Takes ownership of a reference the bridge returned.
    static AndroidJavaObject adopt(std::shared_ptr<Bridge> bridge, JavaObjectRef ref);

    // R is void, bool, int, std::string or AndroidJavaObject; a result of another
    // type throws BridgeError.
    template <class R = void, class... A>
    R call(const std::string& method, const A&... args) const;

    const std::string& class_name() const { return class_name_; }
    JavaObjectRef ref() const;
    const std::shared_ptr<Bridge>& bridge() const { return bridge_; }

private:
    AndroidJavaObject() = default;
    struct Owned;
    std::shared_ptr<Bridge> bridge_;
    std::shared_ptr<Owned> owned_;
    std::string class_name_;
};

// A class by name: its static fields and methods. Throws BridgeError at construction
// when there is no bridge or the class is unknown.
class AndroidJavaClass {
public:
    explicit AndroidJavaClass(const std::string& class_name);
    AndroidJavaClass(std::shared_ptr<Bridge> bridge, const std::string& class_name);

    template <class R>
    R get_static(const std::string& field) const;
    template <class R = void, class... A>
    R call_static(const std::string& method, const A&... args) const;

    const std::string& name() const { return name_; }

private:
    std::shared_ptr<Bridge> bridge_;
    std::string name_;
};

namespace detail {

[[noreturn]] void wrong_type(const std::string& what, const char* expected);

// Converts a bridge result; an object reference is always adopted first so that it is
// released even when the caller wanted no result or another type.
template <class R>
R convert(const std::shared_ptr<Bridge>& bridge, JavaValue value, const std::string& what) {
    if (auto* ref = std::get_if<JavaObjectRef>(&value)) {
        AndroidJavaObject object = AndroidJavaObject::adopt(bridge, *ref);
        if constexpr (std::is_same_v<R, AndroidJavaObject>)
            return object;
        else if constexpr (std::is_void_v<R>)
            return;
        else
            wrong_type(what, "an object");
    } else if constexpr (std::is_void_v<R>) {
        return;
    } else if constexpr (std::is_same_v<R, AndroidJavaObject>) {
        wrong_type(what, "a primitive or no value");
    } else {
        if (auto* v = std::get_if<R>(&value)) return *v;
        wrong_type(what, "a value of another type");
    }
}

}  // namespace detail

template <class R, class... A>
R AndroidJavaObject::call(const std::string& method, const A&... args) const {
    Bridge& b = detail::require(bridge_);
    JavaValue result = b.call(ref(), method, Bridge::Args{detail::to_java(args)...});
    return detail::convert<R>(bridge_, std::move(result), class_name_ + "." + method);
}

template <class R>
R AndroidJavaClass::get_static(const std::string& field) const {
    JavaValue result = detail::require(bridge_).get_static(name_, field);
    return detail::convert<R>(bridge_, std::move(result), name_ + "." + field);
}

template <class R, class... A>
R AndroidJavaClass::call_static(const std::string& method, const A&... args) const {
    JavaValue result = detail::require(bridge_).call_static(name_, method, Bridge::Args{detail::to_java(args)...});
    return detail::convert<R>(bridge_, std::move(result), name_ + "." + method);
}

}  // namespace vt
