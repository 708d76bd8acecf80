#pragma once
// How each editor field type is checked in a scene file, applied to a component,
// and printed by the console. References in files are object paths; validation
// rewrites them to indices of the file's flattened object list.
#include <cstdio>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace vt {

struct ValidateContext {
    virtual ~ValidateContext() = default;
    // Index of the object at `path` in the file being checked, or -1.
    virtual int resolve_path(const std::string& path) const = 0;
    // Whether that object carries a component of the named type (or a subtype).
    virtual bool object_has(int index, const std::string& type_name) const = 0;
    virtual bool template_exists(const std::string& name) = 0;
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

// A template named in scene data, e.g. "Menus/MainMenu".
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const TemplateRef&) const = default;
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

template <>
struct FieldTraits<int> {
    static const char* kind() { return "int"; }
    static bool validate(nlohmann::json& v, ValidateContext& c) { return validate_int(v, c); }
    static void apply(int& m, const nlohmann::json& v, ApplyContext&) { m = v.get<int>(); }
    static std::string format(const int& m) { return std::to_string(m); }
    static Object* target(const int&) { return nullptr; }
};

template <>
struct FieldTraits<float> {
    static const char* kind() { return "float"; }
    static bool validate(nlohmann::json& v, ValidateContext& c) { return validate_float(v, c); }
    static void apply(float& m, const nlohmann::json& v, ApplyContext&) { m = v.get<float>(); }
    static std::string format(const float& m) { return format_float(m); }
    static Object* target(const float&) { return nullptr; }
};

template <>
struct FieldTraits<double> {
    static const char* kind() { return "float"; }
    static bool validate(nlohmann::json& v, ValidateContext& c) { return v.is_number() || c.fail("expected a number"); }
    static void apply(double& m, const nlohmann::json& v, ApplyContext&) { m = v.get<double>(); }
    static std::string format(const double& m) { return format_float(m); }
    static Object* target(const double&) { return nullptr; }
};

template <>
struct FieldTraits<bool> {
    static const char* kind() { return "bool"; }
    static bool validate(nlohmann::json& v, ValidateContext& c) { return v.is_boolean() || c.fail("expected true or false"); }
    static void apply(bool& m, const nlohmann::json& v, ApplyContext&) { m = v.get<bool>(); }
    static std::string format(const bool& m) { return m ? "true" : "false"; }
    static Object* target(const bool&) { return nullptr; }
};

template <>
struct FieldTraits<std::string> {
    static const char* kind() { return "string"; }
    static bool validate(nlohmann::json& v, ValidateContext& c) { return v.is_string() || c.fail("expected a string"); }
    static void apply(std::string& m, const nlohmann::json& v, ApplyContext&) { m = v.get<std::string>(); }
    static std::string format(const std::string& m) { return m; }
    static Object* target(const std::string&) { return nullptr; }
};

bool validate_numbers(const nlohmann::json& v, std::size_t min_n, std::size_t max_n, ValidateContext& c);

template <>
struct FieldTraits<Vec3> {
    static const char* kind() { return "vector"; }
    static bool validate(nlohmann::json& v, ValidateContext& c) { return validate_numbers(v, 3, 3, c); }
    static void apply(Vec3& m, const nlohmann::json& v, ApplyContext&) {
        m = {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()};
    }
    static std::string format(const Vec3& m) {
        return "(" + format_float(m.x) + ", " + format_float(m.y) + ", " + format_float(m.z) + ")";
    }
    static Object* target(const Vec3&) { return nullptr; }
};

template <>
struct FieldTraits<Color> {
    static const char* kind() { return "colour"; }
    static bool validate(nlohmann::json& v, ValidateContext& c) { return validate_numbers(v, 3, 4, c); }
    static void apply(Color& m, const nlohmann::json& v, ApplyContext&) {
        m = {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>(), v.size() > 3 ? v.at(3).get<float>() : 1.0f};
    }
    static std::string format(const Color& m) {
        return "(" + format_float(m.r) + ", " + format_float(m.g) + ", " + format_float(m.b) + ", " + format_float(m.a) + ")";
    }
    static Object* target(const Color&) { return nullptr; }
};

template <>
struct FieldTraits<TemplateRef> {
    static const char* kind() { return "template"; }
    static bool validate(nlohmann::json& v, ValidateContext& c) {
        if (v.is_null()) return true;
        if (!v.is_string()) return c.fail("expected a template name");
        if (!c.template_exists(v.get<std::string>())) return c.fail("no template named \"" + v.get<std::string>() + "\"");
        return true;
    }
    static void apply(TemplateRef& m, const nlohmann::json& v, ApplyContext&) {
        m.name = v.is_string() ? v.get<std::string>() : std::string();
    }
    static std::string format(const TemplateRef& m) { return m.empty() ? "none" : m.name; }
    static Object* target(const TemplateRef&) { return nullptr; }
};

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
        if (!v.is_number_integer()) {
            m = Handle<T>();
            return;
        }
        Object* o = c.object_at(v.get<int>());
        if constexpr (std::is_same_v<T, Object>) m = Handle<Object>(o);
        else m = Handle<T>(o ? o->get_component<T>() : nullptr);
    }
    static void shift(nlohmann::json& v, int k) {
        if (v.is_number_integer()) v = v.get<int>() + k;
    }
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
        if (!v.is_array()) return c.fail(std::string("expected an array of ") + FieldTraits<E>::kind());
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!FieldTraits<E>::validate(v[i], c)) {
                c.error = "entry " + std::to_string(i) + ": " + c.error;
                return false;
            }
        }
        return true;
    }
    static void apply(std::vector<E>& m, const nlohmann::json& v, ApplyContext& c) {
        m.clear();
        m.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) FieldTraits<E>::apply(m[i], v[i], c);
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
            for (auto& e : v) FieldTraits<E>::shift(e, k);
    }
    static Object* target(const std::vector<E>&) { return nullptr; }
};

}  // namespace vt
