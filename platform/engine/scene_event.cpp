#include "platform/engine/scene_event.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace vt {

void SceneEvent::invoke() const {
    // A listener may replace this very event: walk a copy.
    std::vector<Listener> copy = listeners_;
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
        const OpInfo* op = t->op(l["op"].get<std::string>());
        if (!op) return c.fail(at + comp + " has no operation " + l["op"].get<std::string>());
        int idx = c.resolve_path(l["target"].get<std::string>());
        if (idx < 0) return c.fail(at + "no object at path \"" + l["target"].get<std::string>() + "\"");
        if (!c.object_has(idx, comp)) return c.fail(at + "object \"" + l["target"].get<std::string>() + "\" has no " + comp);
        const nlohmann::json a = l.contains("arg") ? l["arg"] : nlohmann::json();
        bool ok = false;
        switch (op->arg) {
            case ArgKind::None: ok = a.is_null(); break;
            case ArgKind::Int: ok = json_fits_int(a); break;
            case ArgKind::Float: ok = json_fits_float(a); break;
            case ArgKind::Bool: ok = a.is_boolean(); break;
            case ArgKind::String: ok = a.is_string(); break;
            case ArgKind::Object:
                ok = a.is_string() && c.resolve_path(a.get<std::string>()) >= 0;
                if (ok) l["arg"] = c.resolve_path(a.get<std::string>());
                break;
        }
        if (!ok) return c.fail(at + comp + "." + l["op"].get<std::string>() + " takes " + arg_kind_name(op->arg));
        l["target"] = idx;
    }
    return true;
}

void FieldTraits<SceneEvent>::shift(nlohmann::json& v, int k) {
    if (!v.is_array()) return;
    for (auto& l : v) {
        if (l.contains("target") && l["target"].is_number_integer()) l["target"] = l["target"].get<int>() + k;
        if (l.contains("arg") && l["arg"].is_number_integer()) {
            const TypeInfo* t = TypeRegistry::get().find(l["component"].get<std::string>());
            const OpInfo* op = t ? t->op(l["op"].get<std::string>()) : nullptr;
            if (op && op->arg == ArgKind::Object) l["arg"] = l["arg"].get<int>() + k;
        }
    }
}

void FieldTraits<SceneEvent>::apply(SceneEvent& m, const nlohmann::json& v, ApplyContext& c) {
    m.clear();
    if (!v.is_array()) return;
    for (auto& l : v) {
        Object* target = c.object_at(l["target"].get<int>());
        std::string comp = l["component"].get<std::string>();
        std::string opname = l["op"].get<std::string>();
        const TypeInfo* t = TypeRegistry::get().find(comp);
        const OpInfo* op = t ? t->op(opname) : nullptr;
        OpArg arg;
        if (op && l.contains("arg")) {
            const auto& a = l["arg"];
            switch (op->arg) {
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
