#pragma once
// The shipped content the tests play: the source folder, or what $VANTORR_CONTENT names
// (CI runs the suite once more against build/content.pak). Tests that change the content
// copy the folder itself, VT_DEFAULT_CONTENT_DIR.
#include <cstdlib>
#include <string>

namespace vt::test {

inline std::string shipped_content() {
    if (const char* env = std::getenv("VANTORR_CONTENT"); env && *env) return env;
    return VT_DEFAULT_CONTENT_DIR;
}

}  // namespace vt::test
