// libFuzzer target: the scene and template loader, on the shipped templates (which
// fuzzed scenes may name) and every component type the game registers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/register_types.h"
#include "platform/engine/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (vt::app::register_all_types(), true);
    (void)registered;
    static vt::TemplateCache templates(std::make_shared<const vt::Assets>(VT_DEFAULT_CONTENT_DIR));
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (bool is_template : {false, true}) {
        std::string error;
        auto desc = vt::read_scene_text("fuzz.json", text, is_template, templates, error);
        // A refusal is one line naming the file; an accepted file has no error.
        if (!desc && error.rfind("fuzz.json: ", 0) != 0) __builtin_trap();
        if (desc && !error.empty()) __builtin_trap();
    }
    return 0;
}
