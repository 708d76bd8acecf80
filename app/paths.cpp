/*
 * Asks the environment, SDL and the file system where content and saved files belong, and points
 * SQLite's temporary files at a folder once; a failure is logged or answered with a fallback path.
 */
#include "app/paths.h"

#include <SDL.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>

#include "platform/engine/log.h"

namespace vt::app {

std::string default_content_dir() {
    if (const char* env = std::getenv("VANTORR_CONTENT"); env && *env) return env;
    namespace fs = std::filesystem;
    fs::path base;
    if (char* b = SDL_GetBasePath()) {
        base = b;
        SDL_free(b);
    }
    std::error_code ec;
    // SDL's base path ends in a separator, so the first parent_path only drops that: "/a/bin/"
    // gives "/a/bin", then "/a".
    for (const fs::path& at : {base / "content.pak", base.parent_path().parent_path() / "content.pak"})
        if (fs::is_regular_file(at, ec)) return at.string();
    // Named anyway, so that the refusal says where the content was looked for.
    return (base / "content.pak").string();
}

std::string data_folder() {
    char* p = SDL_GetPrefPath("", "vantorr");
    if (!p) {
        log_error("store: no per-user data folder (", SDL_GetError(), "); settings will not be saved");
        return {};
    }
    std::string folder = p;
    SDL_free(p);
    return folder;
}

void set_sqlite_temp_folder(const std::string& folder) {
    if (folder.empty() || sqlite3_temp_directory) return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        log_error("store: cannot make SQLite's temporary folder ", folder, ": ", ec.message());
        return;
    }
    // SQLite may free this pointer itself, so the text must come from its own allocator.
    sqlite3_temp_directory = sqlite3_mprintf("%s", folder.c_str());
}

}  // namespace vt::app
