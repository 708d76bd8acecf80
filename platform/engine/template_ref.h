#pragma once
// A template named in scene data, e.g. "Menus/MainMenu". Its own header, so that the
// components holding one need none of the reflection machinery.
#include <string>

namespace vt {

struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

}  // namespace vt
