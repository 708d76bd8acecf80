/*
 * Turns listener arrays from scene data into calls on components. Validation checks each entry
 * against the registered types and rewrites it in place: paths become object indices and the
 * chosen overload's kind is stored beside them. Applying reads that rewritten form, so validation
 * has to run first, and any index shift has to fall between the two. Invoking looks the component
 * up by type name on every call, so bound listeners hold no component pointer.
 */
#include "platform/engine/scene_event.h"

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace vt {

namespace {
// The argument kind validation resolved a listener to.
ArgKind bound_kind(const nlohmann::json& l) {
    // An entry without "kind" counts as None, so shift leaves its argument alone and apply binds
    // no argument.
    return l.contains("kind") ? static_cast<ArgKind>(l["kind"].get<int>()) : ArgKind::None;
}
}  // namespace

void SceneEvent::invoke() const {
    // A listener may replace this very event: walk a copy.
    std::vector<Listener> copy = listeners_;
    // Changes a listener makes to the event show from the next invoke on: one added now is not
    // called in this pass, one removed now still is.
    for (const Listener& l : copy) {
        if (l.fn) {
            try {
                l.fn();
            } catch (const std::exception& e) {
                log_error("exception in an event listener: ", e.what());
            }
            continue;
        }
        Object* o = l.target.get();
        if (!o) continue;  // the bound object is gone: nothing to call
        Component* c = o->get_component(l.component);
        if (!c) {
            log_error("event listener: ", o->path(), " has no ", l.component);
            continue;
        }
        call_op_and_start(*c, l.op, l.arg);
    }
}

bool FieldTraits<SceneEvent>::validate(nlohmann::json& v, ValidateContext& c) {
    // Null stands for an event without listeners; apply clears the event for it.
    if (v.is_null()) return true;
    if (!v.is_array()) return c.fail("expected an array of listeners");
    for (std::size_t i = 0; i < v.size(); ++i) {
        auto& l = v[i];
        std::string at = "listener " + std::to_string(i) + ": ";
        if (!l.is_object() || !l.contains("target") || !l.contains("component") || !l.contains("op"))
            return c.fail(at + "expected {\"target\", \"component\", \"op\", \"arg\"}");
        if (!l["target"].is_string() || !l["component"].is_string() || !l["op"].is_string())
            return c.fail(at + "target, component and op are strings");
        std::string comp = l["component"].get<std::string>();
        const TypeInfo* t = TypeRegistry::get().find(comp);
        if (!t) return c.fail(at + "unknown component type " + comp);
        const std::string opname = l["op"].get<std::string>();
        const std::string takes = t->op_takes(opname);
        if (takes.empty()) return c.fail(at + comp + " has no operation " + opname);
        int idx = c.resolve_path(l["target"].get<std::string>());
        if (idx < 0) return c.fail(at + "no object at path \"" + l["target"].get<std::string>() + "\"");
        if (!c.object_has(idx, comp)) return c.fail(at + "object \"" + l["target"].get<std::string>() + "\" has no " + comp);
        // A missing "arg" and an explicit null are the same here: both need a no-argument
        // overload. This is a copy, so rewriting l["arg"] below leaves it intact.
        const nlohmann::json a = l.contains("arg") ? l["arg"] : nlohmann::json();
        const OpInfo* op = nullptr;
        if (a.is_null()) op = t->op(opname, ArgKind::None);
        else if (a.is_boolean()) op = t->op(opname, ArgKind::Bool);
        else if (a.is_number()) {
            // A whole number that fits an int reaches an int form, a number that fits a float
            // a float form.
            if (json_fits_int(a)) op = t->op(opname, ArgKind::Int);
            if (!op && json_fits_float(a)) op = t->op(opname, ArgKind::Float);
        } else if (a.is_string()) {
            // A string overload takes the text as it stands; otherwise it names an object.
            op = t->op(opname, ArgKind::String);
            if (!op && c.resolve_path(a.get<std::string>()) >= 0) op = t->op(opname, ArgKind::Object);
            if (op && op->arg == ArgKind::Object) l["arg"] = c.resolve_path(a.get<std::string>());
        }
        if (!op) return c.fail(at + comp + "." + opname + " takes " + takes);
        // Which overload was chosen outlives the rewrite of an object argument into an index.
        l["kind"] = static_cast<int>(op->arg);
        // Overwritten last because the messages above quote the path. An entry that got here would
        // fail the string check if validated again, and earlier entries stay rewritten when a
        // later one fails.
        l["target"] = idx;
    }
    return true;
}

// With k = 10, target 2 becomes 12. An argument of 5 becomes 15 when its kind is Object but stays
// 5 when it is Int, since both are plain integers by now.
void FieldTraits<SceneEvent>::shift(nlohmann::json& v, int k) {
    if (!v.is_array()) return;
    for (auto& l : v) {
        if (l.contains("target") && l["target"].is_number_integer()) l["target"] = l["target"].get<int>() + k;
        if (l.contains("arg") && l["arg"].is_number_integer() && bound_kind(l) == ArgKind::Object)
            l["arg"] = l["arg"].get<int>() + k;
    }
}

// Replaces the whole list, listeners added by code included.
void FieldTraits<SceneEvent>::apply(SceneEvent& m, const nlohmann::json& v, ApplyContext& c) {
    m.clear();
    if (!v.is_array()) return;
    for (auto& l : v) {
        Object* target = c.object_at(l["target"].get<int>());
        std::string comp = l["component"].get<std::string>();
        std::string opname = l["op"].get<std::string>();
        OpArg arg;
        if (l.contains("arg")) {
            const auto& a = l["arg"];
            // The stored kind decides, not the JSON type: 2 bound to an operation with only a
            // float form becomes 2.0f, and an object argument is an index that would otherwise
            // read as an int.
            switch (bound_kind(l)) {
                case ArgKind::None: break;
                case ArgKind::Int: arg = a.get<int>(); break;
                case ArgKind::Float: arg = a.get<float>(); break;
                case ArgKind::Bool: arg = a.get<bool>(); break;
                case ArgKind::String: arg = a.get<std::string>(); break;
                case ArgKind::Object: arg = Handle<Object>(c.object_at(a.get<int>())); break;
            }
        }
        m.add_bound(Handle<Object>(target), comp, opname, arg);
    }
}

// A bound listener whose object is gone prints "none" as its target, so one of those followed by a
// code listener gives "[none:Door.Open, (code)]".
std::string FieldTraits<SceneEvent>::format(const SceneEvent& m) {
    std::string s = "[";
    bool first = true;
    for (auto& l : m.listeners()) {
        if (!first) s += ", ";
        first = false;
        if (l.fn) s += "(code)";
        else s += (l.target ? l.target->path() : std::string("none")) + ":" + l.component + "." + l.op;
    }
    return s + "]";
}

}  // namespace vt
