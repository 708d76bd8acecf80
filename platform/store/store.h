#pragma once
// Stored settings: values under exact, case-sensitive string keys that outlive the run.
// A key holds one value of one type; writing another type replaces it, and a read of a
// type other than the stored one returns that read's default. Nothing deletes a key.
// Main thread only.
#include <memory>
#include <string>
#include <variant>

namespace vt {

using StoredValue = std::variant<int, float, std::string>;

class Store {
public:
    virtual ~Store() = default;
    Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    int get_int(const std::string& key, int def = 0) const;
    float get_float(const std::string& key, float def) const;
    std::string get_string(const std::string& key, const std::string& def = "") const;
    bool has_key(const std::string& key) const { return find(key) != nullptr; }
    // "int", "float" or "string" for a stored key, empty when absent (tools print it).
    std::string type_of(const std::string& key) const {
        const StoredValue* v = find(key);
        if (!v) return {};
        return v->index() == 0 ? "int" : v->index() == 1 ? "float" : "string";
    }

    // A write is visible to every later read at once. A durable store has also saved it
    // when the call returns, unless a StoreScope is open (then at the scope's end).
    // False when it could not be saved (a full disk, a locked or read-only file): the
    // value is still read back this run, and the store tries to save it again.
    bool set_int(const std::string& key, int value) { return set(key, StoredValue(value)); }
    bool set_float(const std::string& key, float value) { return set(key, StoredValue(value)); }
    bool set_string(const std::string& key, const std::string& value) { return set(key, StoredValue(value)); }
    // Writes what is still kept in memory and syncs the file to the disk, as before the
    // app may be killed without notice (in the background). False when something could
    // not be saved; a store without a file has nothing to save.
    virtual bool save_now() { return true; }

protected:
    // The value under key, or null; valid until the next write.
    virtual const StoredValue* find(const std::string& key) const = 0;
    virtual void put(const std::string& key, StoredValue value) = 0;
    // Whether the latest put reached the store's file (or into the open group's
    // transaction); a store without a file always says yes.
    virtual bool last_put_saved() const { return true; }
    // Called when the outermost scope opens and when it closes.
    virtual void begin_group() {}
    virtual void commit_group() {}

private:
    bool set(const std::string& key, StoredValue value) {
        put(key, std::move(value));
        return last_put_saved();
    }
    friend class StoreScope;
    int scope_depth_ = 0;
};

// Groups the writes made while it lives into one commit, so that a crash leaves either
// all of them or none (a purchase: coins and ownership). Nested scopes join the
// outermost one. The writes are visible to reads at once either way; leaving a scope by
// an exception still commits, because the in-memory values already changed and the file
// must not disagree with what the rest of the run sees.
class StoreScope {
public:
    explicit StoreScope(Store& store);
    ~StoreScope();
    StoreScope(const StoreScope&) = delete;
    StoreScope& operator=(const StoreScope&) = delete;

private:
    Store& store_;
};

// The store every component reads and writes. An in-memory store until one is set;
// the reference stays valid until the next set_game_store. Setting null installs a
// fresh in-memory store.
Store& game_store();
void set_game_store(std::unique_ptr<Store> store);

// Opens the store at path: ":memory:" gives a store that lasts one run, anything else a
// durable SQLite store (which itself falls back to memory when the file is unusable).
std::unique_ptr<Store> open_store(const std::string& path);

// Empty when path may be opened as a store: absent, empty, a SQLite file, or something
// the store leaves alone anyway (a folder, a device). Otherwise why it is somebody
// else's file (a regular file without SQLite's header), which is never to be touched.
std::string store_file_problem(const std::string& path);

}  // namespace vt
