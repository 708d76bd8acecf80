/*
 * Turns the lookup that a concrete store supplies through find into typed reads, and counts open
 * scopes so that nested ones share one group. It also picks the kind of store for a path.
 */
#include "platform/store/store.h"

#include <filesystem>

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
    // Returns a copy, so the caller's string outlives the next write, unlike the pointer from
    // find.
    return s ? *s : def;
}

StoreScope::StoreScope(Store& store) : store_(store) {
    // Two nested scopes take the depth through 0, 1, 2, 1, 0; only the outer pair reaches the
    // store.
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
    // Passing ec makes a failed check return false instead of throwing, so an absent path reports
    // no problem.
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    if (!store_detail::has_sqlite_header(path)) return "not a store file (it does not start as a SQLite database)";
    return {};
}

}  // namespace vt
