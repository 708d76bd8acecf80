#pragma once
// The two tiers of errors, in one place.
//
// Bad data (a scene file, a stored value, an SDK report) is outside input: it is logged
// with what to fix, naming the component, its object and the field, and the caller goes
// on with a neutral result. `component_error` and `scene_entry` are that tier.
//
// A programmer's mistake (a broken invariant, a parenting cycle) is `VT_ASSERT`: it stops
// a debug or sanitizer build at the spot with the message, so the fault is found where it
// happens; a release build logs it at error level and goes on, so a player's game is never
// taken down by a check.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"

#if !defined(NDEBUG) || defined(VT_SANITIZE_BUILD)
#define VT_ASSERTS_ABORT 1
#else
#define VT_ASSERTS_ABORT 0
#endif

namespace vt {

namespace detail {
[[noreturn]] inline void assert_abort(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
}
}  // namespace detail

// "GameController at Level/Controller: " — names the class and the object of `c`.
inline std::string component_label(const Component& c) {
    std::string who = c.type_name();
    if (c.attached()) who += " at " + c.object().path();
    return who;
}

// One error line about `c`'s data: "<Class> at <path>: <parts...>".
template <class... A>
void component_error(const Component& c, A&&... parts) {
    log_error(component_label(c), ": ", std::forward<A>(parts)...);
}
// The same at information level: something worth knowing that is not a fault.
template <class... A>
void component_info(const Component& c, A&&... parts) {
    log_info(component_label(c), ": ", std::forward<A>(parts)...);
}

// The target of the reference field `field_name` of `owner`, or nullptr after an error
// line naming the field (and `during`, the operation that needed it, when given).
template <class T>
T* required_field(const Component& owner, const Handle<T>& field, const char* field_name,
                  const char* during = nullptr) {
    T* target = field.get();
    if (!target) {
        if (during) component_error(owner, during, ": field ", field_name, " is not set or its object is gone");
        else component_error(owner, "field ", field_name, " is not set or its object is gone");
    }
    return target;
}

// Entry `index` of the scene array `field_name` of `owner`, or nullptr after an error line
// naming the component, the field and the index. Scene arrays are outside input: never
// index them with operator[].
template <class T>
T* scene_entry(const Component& owner, std::vector<T>& v, long long index, const char* field_name) {
    if (index < 0 || static_cast<unsigned long long>(index) >= v.size()) {
        component_error(owner, "field ", field_name, " has no entry ", index, " (it holds ", v.size(), ")");
        return nullptr;
    }
    return &v[static_cast<std::size_t>(index)];
}
template <class T>
const T* scene_entry(const Component& owner, const std::vector<T>& v, long long index, const char* field_name) {
    return scene_entry(owner, const_cast<std::vector<T>&>(v), index, field_name);
}
// For an array of references: the object or component of entry `index`, or nullptr
// after an error line that also tells an entry left empty (or whose target is gone).
template <class T>
T* scene_entry(const Component& owner, const std::vector<Handle<T>>& v, long long index, const char* field_name) {
    if (index < 0 || static_cast<unsigned long long>(index) >= v.size()) {
        component_error(owner, "field ", field_name, " has no entry ", index, " (it holds ", v.size(), ")");
        return nullptr;
    }
    T* target = v[static_cast<std::size_t>(index)].get();
    if (!target) component_error(owner, "field ", field_name, " entry ", index, " is not set or its object is gone");
    return target;
}
template <class T>
T* scene_entry(const Component& owner, std::vector<Handle<T>>& v, long long index, const char* field_name) {
    return scene_entry(owner, std::as_const(v), index, field_name);
}

}  // namespace vt

// A programmer's mistake: aborts in debug and sanitizer builds, logs in release builds.
#define VT_ASSERT(cond, ...)                                                                      \
    do {                                                                                          \
        if (!(cond)) {                                                                            \
            std::string vt_assert_text_ = ::vt::detail::concat("assertion failed: " #cond " (",   \
                                                               __FILE__, ":", __LINE__, "): ",   \
                                                               __VA_ARGS__);                      \
            if (VT_ASSERTS_ABORT) ::vt::detail::assert_abort(vt_assert_text_);                    \
            ::vt::Log::get().write(::vt::LogLevel::Error, vt_assert_text_);                       \
        }                                                                                         \
    } while (0)
