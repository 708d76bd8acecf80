#include "platform/engine/field_traits.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include <nlohmann/json.hpp>

namespace vt {

bool json_fits_int(const nlohmann::json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
    if (!v.is_number_integer()) return false;
    const std::int64_t i = v.get<std::int64_t>();
    return i >= INT_MIN && i <= INT_MAX;
}

bool json_fits_float(const nlohmann::json& v) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    return std::isfinite(d) && std::fabs(d) <= FLT_MAX;
}

bool validate_int(const nlohmann::json& v, ValidateContext& c) {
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

}  // namespace vt
