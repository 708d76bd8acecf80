// The host's registration against the truth it must match: the sources (every
// VT_COMPONENT of every module) and the content (every type a scene or template names).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/register_types.h"
#include "platform/engine/assets.h"
#include "platform/engine/reflect.h"
#include "platform/engine/scene_file.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// Walks the source tree and the content folder and asks the type registry and the loaders about
// what is found there, so a new component or scene is covered without editing a list. Both tests
// gather their files here, in no particular order, and register the types themselves, so either
// can run alone. Each also counts what it checked, because a scan that found nothing would
// otherwise pass.
std::vector<fs::path> files_under(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == extension) out.push_back(e.path());
    return out;
}

TEST(Registration, EveryComponentTypeInTheSourcesIsRegisteredByTheHostsList) {
    app::register_all_types();
    // Anchored at the line start, so an indented, commented or #define line is passed over.
    // VT_COMPONENT(Door) would yield Door.
    const std::regex component(R"(^VT_COMPONENT\((\w+)\))");
    int seen = 0;
    for (const char* module_root : {"platform", "game", "app"})
        for (const fs::path& src : files_under(fs::path(VT_SOURCE_DIR) / module_root, ".cpp")) {
            std::ifstream in(src);
            for (std::string line; std::getline(in, line);) {
                std::smatch m;
                if (!std::regex_search(line, m, component)) continue;
                ++seen;
                EXPECT_NE(TypeRegistry::get().find(m[1].str()), nullptr)
                    << m[1] << " (" << fs::relative(src, VT_SOURCE_DIR).string()
                    << ") is missing from its module's register function";
            }
        }
    EXPECT_GT(seen, 50);  // the scan found the modules' sources
}

TEST(Registration, EverySceneAndTemplateOfTheContentReadsWithItsTypesKnown) {
    app::register_all_types();
    auto assets = std::make_shared<const Assets>(VT_DEFAULT_CONTENT_DIR);
    // Shared by both loops, so the scenes and the templates are resolved through the same cache.
    TemplateCache templates(assets);
    const fs::path root(VT_DEFAULT_CONTENT_DIR);
    int read = 0;
    for (const fs::path& f : files_under(root / "scenes", ".json")) {
        std::string error;
        EXPECT_NE(read_scene_file(*assets, fs::relative(f, root).string(), templates, error), nullptr) << error;
        ++read;
    }
    for (const fs::path& f : files_under(root / "templates", ".json")) {
        std::string error;
        // Templates are asked for by path below their folder, without extension:
        // templates/ui/Panel.json becomes ui/Panel.
        const std::string name = fs::relative(f, root / "templates").replace_extension().string();
        EXPECT_NE(templates.get(name, error), nullptr) << error;
        ++read;
    }
    EXPECT_GT(read, 10);
}

}  // namespace
}  // namespace vt
