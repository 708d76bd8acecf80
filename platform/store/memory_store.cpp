/*
 * Serves lookups and writes from a hash map.
 */
#include "platform/store/memory_store.h"

namespace vt {

const StoredValue* MemoryStore::find(const std::string& key) const {
    auto it = values_.find(key);
    // Points into values_, so a later put on this key changes what it shows.
    return it == values_.end() ? nullptr : &it->second;
}

void MemoryStore::put(const std::string& key, StoredValue value) {
    values_.insert_or_assign(key, std::move(value));
}

}  // namespace vt
