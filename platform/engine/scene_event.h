#pragma once
// A parameterless event whose listeners are bound in scene data (target object,
// component type, operation, optional argument) or added by code. Invoking calls
// each listener in order; code may also replace the whole event.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/reflect.h"

namespace vt {

class SceneEvent {
public:
    struct Listener {
        std::function<void()> fn;   // set for code listeners
        Handle<Object> target;      // scene-bound listeners
        std::string component;
        std::string op;
        OpArg arg;
    };

    void add(std::function<void()> fn) { listeners_.push_back({std::move(fn), {}, {}, {}, {}}); }
    void add_bound(Handle<Object> target, std::string component, std::string op, OpArg arg = {}) {
        listeners_.push_back({nullptr, target, std::move(component), std::move(op), std::move(arg)});
    }
    // Drops every listener, scene-bound ones included, and installs `fn` alone.
    void replace(std::function<void()> fn) {
        listeners_.clear();
        add(std::move(fn));
    }
    void clear() { listeners_.clear(); }
    std::size_t size() const { return listeners_.size(); }
    const std::vector<Listener>& listeners() const { return listeners_; }
    // A listener that throws is logged and the others still run.
    void invoke() const;

private:
    std::vector<Listener> listeners_;
};

template <>
struct FieldTraits<SceneEvent> {
    static const char* kind() { return "event"; }
    static bool validate(nlohmann::json& v, ValidateContext& c);
    static void apply(SceneEvent& m, const nlohmann::json& v, ApplyContext& c);
    static std::string format(const SceneEvent& m);
    static void shift(nlohmann::json& v, int k);
    static Object* target(const SceneEvent&) { return nullptr; }
};

}  // namespace vt
