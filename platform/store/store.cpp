#include "platform/store/store.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

#include "platform/engine/log.h"
#include "platform/engine/process_slot.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_file.h"
#include "platform/store/sqlite_store.h"

namespace vt {

int Store::get_int(const std::string& key, int def) const {
    const StoredValue* v = find(key);
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : def;
}

float Store::get_float(const std::string& key, float def) const {
    const StoredValue* v = find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : def;
}

std::string Store::get_string(const std::string& key, const std::string& def) const {
    const StoredValue* v = find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : def;
}

StoreScope::StoreScope(Store& store) : store_(store) {
    if (store_.scope_depth_++ == 0) store_.begin_group();
}

StoreScope::~StoreScope() {
    if (--store_.scope_depth_ == 0) store_.commit_group();
}

Store& game_store() { return ProcessSlot<Store, MemoryStore>::get(); }

void set_game_store(std::unique_ptr<Store> store) { ProcessSlot<Store, MemoryStore>::set(std::move(store)); }

std::unique_ptr<Store> open_store(const std::string& path) {
    if (path == ":memory:") return std::make_unique<MemoryStore>();
    return std::make_unique<SqliteStore>(path);
}

std::string store_file_problem(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    if (!store_detail::has_sqlite_header(path)) return "not a store file (it does not start as a SQLite database)";
    return {};
}

std::string default_store_path() {
    namespace fs = std::filesystem;
    fs::path base;
    // The XDG rules say a relative value is to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        if (!home || !*home) {
            log_error("store: no home folder is known; settings will not be saved");
            return {};
        }
        base = fs::path(home) / ".local" / "share";
    }
    fs::path dir = base / "vantorr";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) log_error("store: cannot create the folder ", dir.string(), ": ", ec.message());
    return (dir / "settings.db").string();
}

}  // namespace vt
