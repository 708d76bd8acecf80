/*
 * Checks, assigns and prints single field values held as JSON, with one group of functions per C++
 * type. A value has to pass validate before apply reads it: validate records its message through
 * ValidateContext::fail, which returns false, while apply reports nothing and relies on that
 * check. References change form on the way, since validate_reference overwrites the path with an
 * object index, which shift_reference may offset and reference_index finally reads. Float and
 * double text, vectors and colours included, goes through format_float.
 */
#include "platform/engine/field_traits.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include <nlohmann/json.hpp>

namespace vt {

bool json_fits_int(const nlohmann::json& v) {
    // Unsigned values are compared before any signed conversion: 18446744073709551615 read as
    // int64 would become -1 and pass the range test below.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
    if (!v.is_number_integer()) return false;
    const std::int64_t i = v.get<std::int64_t>();
    return i >= INT_MIN && i <= INT_MAX;
}

bool json_fits_float(const nlohmann::json& v) {
    if (!v.is_number()) return false;
    // Read as double so that a number too large for float, such as 1e39, is still finite here and
    // can be compared with FLT_MAX.
    const double d = v.get<double>();
    return std::isfinite(d) && std::fabs(d) <= FLT_MAX;
}

bool validate_int(const nlohmann::json& v, ValidateContext& c) {
    // The JSON library keeps 3.0 as a floating-point number, so it is refused here even though its
    // value is whole.
    if (!v.is_number_integer()) return c.fail("expected an integer");
    if (!json_fits_int(v))
        return c.fail(v.dump() + " does not fit an int (" + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) +
                      ")");
    return true;
}

bool validate_float(const nlohmann::json& v, ValidateContext& c) {
    if (!v.is_number()) return c.fail("expected a number");
    if (!json_fits_float(v)) return c.fail(v.dump() + " does not fit a float");
    return true;
}

std::string format_float(double v) {
    // Some C libraries print a sign on NaN, so the text is fixed here.
    if (std::isnan(v)) return "nan";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // Zeros go first and then a bare point, so 1.5 turns from "1.5000" into "1.5", and 100 from
    // "100.0000" through "100." into "100".
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A small negative such as -0.00001 rounds to "-0.0000" and is stripped to "-0"; the sign is
    // dropped so it prints like zero.
    if (s == "-0") s = "0";
    return s;
}

// "(a, b, c)", appended in place: a chain of operator+ here draws a false -Wrestrict from
// GCC 12 at -O3.
static std::string format_floats(std::initializer_list<float> values) {
    std::string s = "(";
    for (float v : values) {
        // A length above 1 means a number already follows the bracket, so the first one gets no
        // comma.
        if (s.size() > 1) s += ", ";
        s += format_float(v);
    }
    return s += ")";
}

// Both bounds are inclusive. Shape is settled before range, so [1, "a", 1e39] is reported as a
// wrong array and not as a number that does not fit a float.
bool validate_numbers(const nlohmann::json& v, std::size_t min_n, std::size_t max_n, ValidateContext& c) {
    bool ok = v.is_array() && v.size() >= min_n && v.size() <= max_n;
    if (ok)
        for (auto& e : v) ok = ok && e.is_number();
    if (ok)
        for (auto& e : v)
            if (!json_fits_float(e)) return c.fail(e.dump() + " does not fit a float");
    if (ok) return true;
    if (min_n == max_n) return c.fail("expected an array of " + std::to_string(min_n) + " numbers");
    return c.fail("expected an array of " + std::to_string(min_n) + " to " + std::to_string(max_n) + " numbers");
}

// A null component_type accepts any object. A null value is a valid empty reference and stays
// null.
bool validate_reference(nlohmann::json& v, const std::string* component_type, ValidateContext& c) {
    if (v.is_null()) return true;
    if (!v.is_string()) return c.fail("expected an object path");
    int idx = c.resolve_path(v.get<std::string>());
    if (idx < 0) return c.fail("no object at path \"" + v.get<std::string>() + "\"");
    if (component_type && !c.object_has(idx, *component_type))
        return c.fail("object \"" + v.get<std::string>() + "\" has no " + *component_type);
    // The path is replaced only after both checks, whose messages still quote it. Validating the
    // same value again would fail, because it is no longer a string.
    v = idx;
    return true;
}

bool json_is_array(const nlohmann::json& v) { return v.is_array(); }
std::size_t json_array_size(const nlohmann::json& v) { return v.is_array() ? v.size() : 0; }
// The mutable overload lets validation of an array of references rewrite each element in place. An
// index past the end throws, so callers stay below json_array_size.
nlohmann::json& json_element(nlohmann::json& v, std::size_t i) { return v.at(i); }
const nlohmann::json& json_element(const nlohmann::json& v, std::size_t i) { return v.at(i); }

int reference_index(const nlohmann::json& v) { return v.is_number_integer() ? v.get<int>() : -1; }

// Run this after validation: an index 2 shifted by 5 becomes 7, while a null or a path not yet
// resolved is left alone.
void shift_reference(nlohmann::json& v, int k) {
    if (v.is_number_integer()) v = v.get<int>() + k;
}

// Entries count from zero. Nested arrays add one prefix per level, innermost first, giving "entry
// 2: entry 0: expected an integer".
std::string prefix_error(std::size_t entry, const std::string& error) {
    return "entry " + std::to_string(entry) + ": " + error;
}

const char* FieldTraits<int>::kind() { return "int"; }
bool FieldTraits<int>::validate(nlohmann::json& v, ValidateContext& c) { return validate_int(v, c); }
// The conversion does no range check of its own; validate_int has to have refused values outside
// int beforehand.
void FieldTraits<int>::apply(int& m, const nlohmann::json& v, ApplyContext&) { m = v.get<int>(); }
std::string FieldTraits<int>::format(const int& m) { return std::to_string(m); }

const char* FieldTraits<float>::kind() { return "float"; }
bool FieldTraits<float>::validate(nlohmann::json& v, ValidateContext& c) { return validate_float(v, c); }
void FieldTraits<float>::apply(float& m, const nlohmann::json& v, ApplyContext&) { m = v.get<float>(); }
std::string FieldTraits<float>::format(const float& m) { return format_float(m); }

const char* FieldTraits<double>::kind() { return "float"; }
bool FieldTraits<double>::validate(nlohmann::json& v, ValidateContext& c) {
    // No range test is needed as for float, since the JSON library already holds floating-point
    // numbers as double. As fail returns false, the expression both records the message and gives
    // the result.
    return v.is_number() || c.fail("expected a number");
}
void FieldTraits<double>::apply(double& m, const nlohmann::json& v, ApplyContext&) { m = v.get<double>(); }
std::string FieldTraits<double>::format(const double& m) { return format_float(m); }

const char* FieldTraits<bool>::kind() { return "bool"; }
bool FieldTraits<bool>::validate(nlohmann::json& v, ValidateContext& c) {
    return v.is_boolean() || c.fail("expected true or false");
}
void FieldTraits<bool>::apply(bool& m, const nlohmann::json& v, ApplyContext&) { m = v.get<bool>(); }
std::string FieldTraits<bool>::format(const bool& m) { return m ? "true" : "false"; }

const char* FieldTraits<std::string>::kind() { return "string"; }
bool FieldTraits<std::string>::validate(nlohmann::json& v, ValidateContext& c) {
    return v.is_string() || c.fail("expected a string");
}
void FieldTraits<std::string>::apply(std::string& m, const nlohmann::json& v, ApplyContext&) {
    m = v.get<std::string>();
}
std::string FieldTraits<std::string>::format(const std::string& m) { return m; }

const char* FieldTraits<Vec3>::kind() { return "vector"; }
bool FieldTraits<Vec3>::validate(nlohmann::json& v, ValidateContext& c) { return validate_numbers(v, 3, 3, c); }
void FieldTraits<Vec3>::apply(Vec3& m, const nlohmann::json& v, ApplyContext&) {
    m = {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()};
}
std::string FieldTraits<Vec3>::format(const Vec3& m) { return format_floats({m.x, m.y, m.z}); }

const char* FieldTraits<Color>::kind() { return "colour"; }
bool FieldTraits<Color>::validate(nlohmann::json& v, ValidateContext& c) { return validate_numbers(v, 3, 4, c); }
void FieldTraits<Color>::apply(Color& m, const nlohmann::json& v, ApplyContext&) {
    // Validation admits three or four numbers; with three, as in [1, 0, 0], alpha becomes 1.
    m = {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>(), v.size() > 3 ? v.at(3).get<float>() : 1.0f};
}
std::string FieldTraits<Color>::format(const Color& m) { return format_floats({m.r, m.g, m.b, m.a}); }

const char* FieldTraits<TemplateRef>::kind() { return "template"; }
bool FieldTraits<TemplateRef>::validate(nlohmann::json& v, ValidateContext& c) {
    // Null means no template, so there is no name to check.
    if (v.is_null()) return true;
    if (!v.is_string()) return c.fail("expected a template name");
    std::string why;
    if (!c.check_template(v.get<std::string>(), why)) return c.fail(why);
    return true;
}
void FieldTraits<TemplateRef>::apply(TemplateRef& m, const nlohmann::json& v, ApplyContext&) {
    // Null clears the name, so a scene value can remove a template the field held before.
    m.name = v.is_string() ? v.get<std::string>() : std::string();
}
std::string FieldTraits<TemplateRef>::format(const TemplateRef& m) { return m.empty() ? "none" : m.name; }

}  // namespace vt
