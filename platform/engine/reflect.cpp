/*
 * Finds types, fields and operations by name at run time and calls operations on components. A
 * TypeInfo names its base by type_index, and lookups climb that chain through TypeRegistry, so the
 * nearest type's entry wins. call_op picks an overload by the kind of the argument and turns a
 * missing operation or an exception into a log line and an empty result. StaticRegistry separately
 * keeps, by name, functions that format values and reset them.
 */
#include "platform/engine/reflect.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace vt {

const char* arg_kind_name(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "an int";
        case ArgKind::Float: return "a float";
        case ArgKind::Bool: return "a bool";
        case ArgKind::String: return "a string";
        case ArgKind::Object: return "an object";
    }
    return "?";
}

// void marks a type without a base. A base that was not registered also gives nullptr, so lookups
// end there and see nothing above it.
const TypeInfo* TypeInfo::base() const {
    if (base_type == std::type_index(typeid(void))) return nullptr;
    return TypeRegistry::get().find(base_type);
}

const FieldInfo* TypeInfo::field(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(const std::string& n, ArgKind k) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const auto& o : t->ops)
            if (o.name == n && o.arg == k) return &o;
    return nullptr;
}

namespace {
// One per kind, the nearest type's: a base's overload of a kind the type has is hidden.
std::vector<const OpInfo*> overloads(const TypeInfo& type, const std::string& n) {
    std::vector<const OpInfo*> out;
    // The address test keeps an entry only if it is the one op would pick. With an int overload in
    // both the derived and the base type and a string one in the base, the derived int and the
    // base string remain.
    for (const TypeInfo* t = &type; t; t = t->base())
        for (const auto& o : t->ops)
            if (o.name == n && type.op(n, o.arg) == &o) out.push_back(&o);
    return out;
}
}  // namespace

// An operation without argument wins; otherwise the name must have exactly one overload. One
// taking an int beside one taking a float is ambiguous and gives nullptr.
const OpInfo* TypeInfo::op(const std::string& n) const {
    if (const OpInfo* none = op(n, ArgKind::None)) return none;
    std::vector<const OpInfo*> all = overloads(*this, n);
    return all.size() == 1 ? all[0] : nullptr;
}

// An exact match comes first, so an int reaches an int overload even beside a float one. Only when
// the float overload is taken is arg rewritten, 3 to 3.0f; a float is never narrowed to an int.
const OpInfo* TypeInfo::op_for(const std::string& n, OpArg& arg) const {
    if (const OpInfo* exact = op(n, arg_kind_of(arg))) return exact;
    const OpInfo* as_float = std::holds_alternative<int>(arg) ? op(n, ArgKind::Float) : nullptr;
    if (as_float) coerce_arg(ArgKind::Float, arg);
    return as_float;
}

std::string TypeInfo::op_takes(const std::string& n) const {
    std::string out;
    for (const OpInfo* o : overloads(*this, n)) out += (out.empty() ? "" : " or ") + std::string(arg_kind_name(o->arg));
    return out;
}

bool TypeInfo::is_a(const std::string& type_name) const {
    for (const TypeInfo* t = this; t; t = t->base())
        if (t->name == type_name) return true;
    return false;
}

TypeRegistry& TypeRegistry::get() {
    static TypeRegistry r;
    return r;
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index t) const {
    auto it = by_type_.find(t);
    return it == by_type_.end() ? nullptr : it->second;
}

// by_name_ owns the record and by_type_ borrows it; the record sits on the heap, so its address
// holds when the maps grow.
TypeInfo& TypeRegistry::add(TypeInfo info) {
    auto p = std::make_unique<TypeInfo>(std::move(info));
    TypeInfo* raw = p.get();
    by_type_[raw->type] = raw;
    by_name_[raw->name] = std::move(p);
    return *raw;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> v;
    for (auto& [n, t] : by_name_) v.push_back(t.get());
    return v;
}

const std::string* registered_type_name(std::type_index t) {
    const TypeInfo* i = TypeRegistry::get().find(t);
    return i ? &i->name : nullptr;
}

const char* unregistered_hint(const TypeInfo* found) {
    return found ? " (a base type, not added by itself)" : " (no module's register function names it)";
}

// True if arg holds the wanted kind on return. The one conversion is int to float, which can round
// above 2^24: 16777217 becomes 16777216.
bool coerce_arg(ArgKind want, OpArg& arg) {
    switch (want) {
        case ArgKind::None: return std::holds_alternative<std::monostate>(arg);
        case ArgKind::Int: return std::holds_alternative<int>(arg);
        case ArgKind::Float:
            if (auto* i = std::get_if<int>(&arg)) arg = static_cast<float>(*i);
            return std::holds_alternative<float>(arg);
        case ArgKind::Bool: return std::holds_alternative<bool>(arg);
        case ArgKind::String: return std::holds_alternative<std::string>(arg);
        case ArgKind::Object: return std::holds_alternative<Handle<Object>>(arg);
    }
    return false;
}

OpResult call_op(Component& c, const std::string& op, const OpArg& arg_in) {
    const TypeInfo* type = c.type_info();
    // A copy, because op_for may turn an int into a float.
    OpArg arg = arg_in;
    const OpInfo* info = type ? type->op_for(op, arg) : nullptr;
    if (!info) {
        // An empty list means that no type in the chain has the name; otherwise only the argument
        // kind was wrong.
        std::string takes = type ? type->op_takes(op) : std::string();
        if (takes.empty()) log_error(c.type_name(), " at ", c.object().path(), " has no operation ", op);
        else log_error(c.type_name(), ".", op, " takes ", takes);
        return {};
    }
    try {
        return info->call(c, arg);
    } catch (const std::exception& e) {
        log_error("exception in ", c.type_name(), ".", op, " at ", c.object().path(), ": ", e.what());
    } catch (...) {
        log_error("exception in ", c.type_name(), ".", op, " at ", c.object().path());
    }
    return {};
}

void call_op_and_start(Component& c, const std::string& op, const OpArg& arg) {
    OpResult r = call_op(c, op, arg);
    if (r.routine.valid()) c.start_routine(std::move(r.routine));
}

StaticRegistry& StaticRegistry::get() {
    static StaticRegistry r;
    return r;
}

void StaticRegistry::add(const std::string& name, std::function<std::string()> format, std::function<void()> reset) {
    // A second registration would take a run's changed value for the start-up one.
    if (values_.count(name)) return;
    values_[name] = std::move(format);
    // A value registered without a reset can be found, but reset_all leaves it as it is.
    if (reset) resets_[name] = std::move(reset);
}

void StaticRegistry::reset_all() {
    for (auto& [name, reset] : resets_) reset();
}

const std::function<std::string()>* StaticRegistry::find(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? nullptr : &it->second;
}

}  // namespace vt
