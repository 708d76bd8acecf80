#pragma once
// One registry of component types: their editor fields and public operations.
// Scene files, UI bindings, delayed calls by name and the console all go through it.
// Each module registers its types in one function the host calls when a run starts
// (docs/architecture.md lists them in order):
//
//   VT_COMPONENT(Door) {
//       VT_FIELD(speed);          // editor field, named as the member
//       VT_OP(Open);              // operation: no argument or one int, float, bool,
//   }                             // string or object argument
//
// Operations may share a name when their argument kinds differ (overloads); a call
// resolves to the overload whose kind its argument has. The module's register function
// then names the type: VT_REGISTER(Door);
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/component.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/routine.h"

namespace vt {

class Component;
class Object;

// In the order of OpArg's alternatives.
enum class ArgKind { None, Int, Float, Bool, String, Object };
const char* arg_kind_name(ArgKind k);

using OpArg = std::variant<std::monostate, int, float, bool, std::string, Handle<Object>>;
inline ArgKind arg_kind_of(const OpArg& a) { return static_cast<ArgKind>(a.index()); }

struct OpResult {
    std::variant<std::monostate, bool, int, float, std::string> value;
    Routine routine;
};

struct FieldInfo {
    std::string name;
    std::string kind;  // readable type, for errors
    std::function<bool(nlohmann::json&, ValidateContext&)> validate;
    std::function<void(Component&, const nlohmann::json&, ApplyContext&)> apply;
    std::function<std::string(const Component&)> format;
    // Moves rewritten references by k when a template's objects are embedded in a file.
    std::function<void(nlohmann::json&, int)> shift;
    // The object a reference field points at, nullptr for other fields or an empty reference.
    std::function<Object*(const Component&)> target;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<OpResult(Component&, const OpArg&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index base_type = typeid(void);  // a registered base, resolved on use
    std::type_index type = typeid(void);
    const TypeInfo* base() const;
    std::function<std::unique_ptr<Component>()> create;
    std::uint8_t hooks = kAllHooks;  // the HookBits the class overrides
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    // Looks through the registered base types too; a type's own overload of a kind hides
    // its base's.
    const FieldInfo* field(const std::string& n) const;
    // The overload of n taking kind k, nullptr when there is none.
    const OpInfo* op(const std::string& n, ArgKind k) const;
    // By name alone: the no-argument overload, else the only one; nullptr when n is unknown
    // or only has several argument forms (resolve those by kind).
    const OpInfo* op(const std::string& n) const;
    // The overload a call with `arg` resolves to: its own kind, else the float form for an
    // int (arg is converted then). nullptr when none fits.
    const OpInfo* op_for(const std::string& n, OpArg& arg) const;
    // What n's overloads take, for errors ("an int or an object"); empty when n is unknown.
    std::string op_takes(const std::string& n) const;
    bool is_a(const std::string& type_name) const;
};

class TypeRegistry {
public:
    static TypeRegistry& get();
    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index t) const;
    TypeInfo& add(TypeInfo info);
    std::vector<const TypeInfo*> all() const;

private:
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> by_name_;
    std::unordered_map<std::type_index, TypeInfo*> by_type_;
};

// What an "unknown component type" error adds: a type no register function names (the
// usual slip when a type is new) is told from a base type, which is registered but
// cannot be added by itself.
const char* unregistered_hint(const TypeInfo* found);

// Calls op on c with arg after checking the argument kind; a mismatch or unknown op
// logs an error and returns an empty result. Exceptions are caught and logged.
OpResult call_op(Component& c, const std::string& op, const OpArg& arg = {});
// Calls and starts a returned routine on the same component.
void call_op_and_start(Component& c, const std::string& op, const OpArg& arg = {});
// Converts an argument to the kind an operation expects, when that is lossless.
bool coerce_arg(ArgKind want, OpArg& arg);

namespace detail {

template <class T>
struct OpArgOf;
template <>
struct OpArgOf<int> { static constexpr ArgKind kind = ArgKind::Int; static int get(const OpArg& a) { return std::get<int>(a); } };
template <>
struct OpArgOf<float> { static constexpr ArgKind kind = ArgKind::Float; static float get(const OpArg& a) { return std::get<float>(a); } };
template <>
struct OpArgOf<bool> { static constexpr ArgKind kind = ArgKind::Bool; static bool get(const OpArg& a) { return std::get<bool>(a); } };
template <>
struct OpArgOf<std::string> { static constexpr ArgKind kind = ArgKind::String; static std::string get(const OpArg& a) { return std::get<std::string>(a); } };
template <>
struct OpArgOf<Handle<Object>> { static constexpr ArgKind kind = ArgKind::Object; static Handle<Object> get(const OpArg& a) { return std::get<Handle<Object>>(a); } };
template <>
struct OpArgOf<Object*> { static constexpr ArgKind kind = ArgKind::Object; static Object* get(const OpArg& a) { return std::get<Handle<Object>>(a).get(); } };

template <class R>
void store_result(OpResult& out, R&& r) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_same_v<D, Routine>) out.routine = std::move(r);
    else if constexpr (std::is_same_v<D, bool>) out.value = r;
    else if constexpr (std::is_integral_v<D>) out.value = static_cast<int>(r);
    else if constexpr (std::is_floating_point_v<D>) out.value = static_cast<float>(r);
    else if constexpr (std::is_convertible_v<D, std::string>) out.value = std::string(r);
}

}  // namespace detail

template <class T>
class TypeBuilder {
public:
    using Self = T;
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& field(const std::string& name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldTraits<M>::kind();
        f.validate = [](nlohmann::json& v, ValidateContext& ctx) { return FieldTraits<M>::validate(v, ctx); };
        f.apply = [member](Component& c, const nlohmann::json& v, ApplyContext& ctx) {
            FieldTraits<M>::apply(static_cast<T&>(c).*member, v, ctx);
        };
        f.format = [member](const Component& c) { return FieldTraits<M>::format(static_cast<const T&>(c).*member); };
        if constexpr (requires(nlohmann::json& j) { FieldTraits<M>::shift(j, 0); })
            f.shift = [](nlohmann::json& v, int k) { FieldTraits<M>::shift(v, k); };
        f.target = [member](const Component& c) -> Object* {
            return FieldTraits<M>::target(static_cast<const T&>(c).*member);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class R>
    TypeBuilder& op(const std::string& name, R (T::*fn)()) {
        info_.ops.push_back({name, ArgKind::None, [fn](Component& c, const OpArg&) {
                                 OpResult out;
                                 if constexpr (std::is_void_v<R>) (static_cast<T&>(c).*fn)();
                                 else detail::store_result(out, (static_cast<T&>(c).*fn)());
                                 return out;
                             }});
        return *this;
    }
    template <class R, class A>
    TypeBuilder& op(const std::string& name, R (T::*fn)(A)) {
        using D = std::remove_cvref_t<A>;
        info_.ops.push_back({name, detail::OpArgOf<D>::kind, [fn](Component& c, const OpArg& a) {
                                 OpResult out;
                                 if constexpr (std::is_void_v<R>) (static_cast<T&>(c).*fn)(detail::OpArgOf<D>::get(a));
                                 else detail::store_result(out, (static_cast<T&>(c).*fn)(detail::OpArgOf<D>::get(a)));
                                 return out;
                             }});
        return *this;
    }
    // Registration order across files is not fixed, so the base is kept by type
    // and looked up when first needed.
    template <class B>
    TypeBuilder& base() {
        info_.base_type = typeid(B);
        return *this;
    }

private:
    TypeInfo& info_;
};

namespace detail {
// A second call for the same type changes nothing: modules' register functions may be
// called by every test, and components already made keep pointing at the first TypeInfo.
template <class T>
void register_type(const char* name, void (*fill)(TypeBuilder<T>&)) {
    if (TypeRegistry::get().find(std::type_index(typeid(T)))) return;
    TypeInfo info;
    info.name = name;
    info.type = typeid(T);
    info.hooks = hooks_of<T>();
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info.create = [] { return std::unique_ptr<Component>(new T()); };
    TypeInfo& stored = TypeRegistry::get().add(std::move(info));
    TypeBuilder<T> b(stored);
    fill(b);
}
}  // namespace detail

// Game-wide static values, readable by name (the console's `static`).
class StaticRegistry {
public:
    static StaticRegistry& get();
    void add(const std::string& name, std::function<std::string()> format, std::function<void()> reset = {});
    // Remembers the value the program starts with, so that a new run can begin from it;
    // the first registration of a name is the one kept.
    template <class V>
    bool add_value(const std::string& name, V* v) {
        V initial = *v;
        add(name, [v] { return FieldTraits<V>::format(*v); }, [v, initial] { *v = initial; });
        return true;
    }
    // Puts every registered value back to its start-of-program value: a second run in
    // the same process (tests, tools) starts as a fresh launch does.
    void reset_all();
    // nullptr when unknown.
    const std::function<std::string()>* find(const std::string& name) const;

private:
    std::unordered_map<std::string, std::function<std::string()>> values_;
    std::unordered_map<std::string, std::function<void()>> resets_;
};

}  // namespace vt

#define VT_CONCAT_INNER(a, b) a##b
#define VT_CONCAT(a, b) VT_CONCAT_INNER(a, b)

// Defines the registration of component type T under its own name, vt_register_T(), in
// the namespace this is written in; the braces that follow fill the type. Nothing runs
// it until the module's register function does (VT_REGISTER), so a type its module does
// not list is neither registered nor linked.
#define VT_COMPONENT(T)                                                                  \
    static void VT_CONCAT(vt_fill_, T)(::vt::TypeBuilder<T>&);                           \
    void VT_CONCAT(vt_register_, T)() { ::vt::detail::register_type<T>(#T, &VT_CONCAT(vt_fill_, T)); } \
    static void VT_CONCAT(vt_fill_, T)([[maybe_unused]] ::vt::TypeBuilder<T> & vt_type)

// A statement of a module's register function, which is written in the namespace the
// module's VT_COMPONENTs are in (vt for platform modules, the global one for the game)
// and not in an unnamed one: that is where the declaration below looks for
// vt_register_T, and a mismatch fails to link, naming it.
#define VT_REGISTER(T)                   \
    do {                                 \
        void VT_CONCAT(vt_register_, T)(); \
        VT_CONCAT(vt_register_, T)();    \
    } while (false)

#define VT_FIELD(member) vt_type.field(#member, &std::remove_reference_t<decltype(vt_type)>::Self::member)
#define VT_OP(fn) vt_type.op(#fn, &std::remove_reference_t<decltype(vt_type)>::Self::fn)
#define VT_BASE(B) vt_type.template base<B>()
// A statement of a module's register function: the game-wide value at ptr, readable by name.
#define VT_STATIC(name, ptr) ::vt::StaticRegistry::get().add_value(name, ptr)
