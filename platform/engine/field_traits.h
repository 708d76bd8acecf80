#pragma once
// How each editor field type is checked in a scene file, applied to a component,
// and printed by the console. References in files are object paths; validation
// rewrites them to indices of the file's flattened object list.
//
// Only the JSON library's declarations are seen here: the bodies that read JSON are in
// field_traits.cpp, and the templates below reach it through the helpers declared here,
// so that the many files registering components do not parse the whole library.
#include <cstddef>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/template_ref.h"

namespace vt {

struct ValidateContext {
    virtual ~ValidateContext() = default;
    // Index of the object at `path` in the file being checked, or -1.
    virtual int resolve_path(const std::string& path) const = 0;
    // Whether that object carries a component of the named type (or a subtype).
    virtual bool object_has(int index, const std::string& type_name) const = 0;
    // Whether the named template exists and its file, with every template it names in
    // turn, is one the loader accepts; `why` says what is wrong when not.
    virtual bool check_template(const std::string& name, std::string& why) = 0;
    std::string error;
    bool fail(std::string msg) {
        error = std::move(msg);
        return false;
    }
};

struct ApplyContext {
    virtual ~ApplyContext() = default;
    virtual Object* object_at(int index) const = 0;
};

const std::string* registered_type_name(std::type_index t);
std::string format_float(double v);

// Whether a JSON number is an integer within int, or a finite number within float:
// a file's number that does not fit its field is refused, never wrapped or made
// infinite.
bool json_fits_int(const nlohmann::json& v);
bool json_fits_float(const nlohmann::json& v);
bool validate_int(const nlohmann::json& v, ValidateContext& c);
bool validate_float(const nlohmann::json& v, ValidateContext& c);

template <class T>
struct FieldTraits;

// The plain field types; their JSON bodies are in field_traits.cpp.
#define VT_PLAIN_FIELD_TRAITS(T)                                         \
    template <>                                                          \
    struct FieldTraits<T> {                                              \
        static const char* kind();                                       \
        static bool validate(nlohmann::json& v, ValidateContext& c);     \
        static void apply(T& m, const nlohmann::json& v, ApplyContext&); \
        static std::string format(const T& m);                           \
        static Object* target(const T&) { return nullptr; }              \
    }

VT_PLAIN_FIELD_TRAITS(int);
VT_PLAIN_FIELD_TRAITS(float);
VT_PLAIN_FIELD_TRAITS(double);
VT_PLAIN_FIELD_TRAITS(bool);
VT_PLAIN_FIELD_TRAITS(std::string);
VT_PLAIN_FIELD_TRAITS(Vec3);
VT_PLAIN_FIELD_TRAITS(Color);
VT_PLAIN_FIELD_TRAITS(TemplateRef);
#undef VT_PLAIN_FIELD_TRAITS

// What the templates below need of a JSON value. json_array_size is 0 for a non-array.
bool json_is_array(const nlohmann::json& v);
std::size_t json_array_size(const nlohmann::json& v);
nlohmann::json& json_element(nlohmann::json& v, std::size_t i);
const nlohmann::json& json_element(const nlohmann::json& v, std::size_t i);
// The object index a checked reference was rewritten to; -1 for an empty reference.
int reference_index(const nlohmann::json& v);
// Moves a checked reference by k objects (templates embedded in a file).
void shift_reference(nlohmann::json& v, int k);
std::string prefix_error(std::size_t entry, const std::string& error);

bool validate_reference(nlohmann::json& v, const std::string* component_type, ValidateContext& c);

template <class T>
struct FieldTraits<Handle<T>> {
    static const char* kind() { return std::is_same_v<T, Object> ? "object" : "component"; }
    static bool validate(nlohmann::json& v, ValidateContext& c) {
        if constexpr (std::is_same_v<T, Object>) {
            return validate_reference(v, nullptr, c);
        } else {
            const std::string* n = registered_type_name(typeid(T));
            if (!n) return c.fail("reference to an unregistered component type");
            return validate_reference(v, n, c);
        }
    }
    static void apply(Handle<T>& m, const nlohmann::json& v, ApplyContext& c) {
        const int index = reference_index(v);
        if (index < 0) {
            m = Handle<T>();
            return;
        }
        Object* o = c.object_at(index);
        if constexpr (std::is_same_v<T, Object>) m = Handle<Object>(o);
        else m = Handle<T>(o ? o->get_component<T>() : nullptr);
    }
    static void shift(nlohmann::json& v, int k) { shift_reference(v, k); }
    static Object* target(const Handle<T>& m) {
        if constexpr (std::is_same_v<T, Object>) return m.get();
        else return m ? &m->object() : nullptr;
    }
    static std::string format(const Handle<T>& m) {
        Object* o = target(m);
        return o ? o->path() : "none";
    }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static std::string kind_text() { return std::string("array of ") + FieldTraits<E>::kind(); }
    static const char* kind() {
        static const std::string k = kind_text();
        return k.c_str();
    }
    static bool validate(nlohmann::json& v, ValidateContext& c) {
        if (!json_is_array(v)) return c.fail(std::string("expected an array of ") + FieldTraits<E>::kind());
        for (std::size_t i = 0; i < json_array_size(v); ++i) {
            if (!FieldTraits<E>::validate(json_element(v, i), c)) {
                c.error = prefix_error(i, c.error);
                return false;
            }
        }
        return true;
    }
    static void apply(std::vector<E>& m, const nlohmann::json& v, ApplyContext& c) {
        m.clear();
        m.resize(json_array_size(v));
        for (std::size_t i = 0; i < m.size(); ++i) FieldTraits<E>::apply(m[i], json_element(v, i), c);
    }
    static std::string format(const std::vector<E>& m) {
        std::string s = "[";
        for (std::size_t i = 0; i < m.size(); ++i) {
            if (i) s += ", ";
            s += FieldTraits<E>::format(m[i]);
        }
        return s + "]";
    }
    static void shift(nlohmann::json& v, int k) {
        if constexpr (requires(nlohmann::json& j) { FieldTraits<E>::shift(j, 0); })
            for (std::size_t i = 0; i < json_array_size(v); ++i) FieldTraits<E>::shift(json_element(v, i), k);
    }
    static Object* target(const std::vector<E>&) { return nullptr; }
};

}  // namespace vt
