#pragma once
// A store that lasts one run: tests, the console's ":memory:", and the fallback when no
// store file can be used.
#include <string>
#include <unordered_map>

#include "platform/store/store.h"

namespace vt {

class MemoryStore : public Store {
protected:
    const StoredValue* find(const std::string& key) const override;
    void put(const std::string& key, StoredValue value) override;

private:
    std::unordered_map<std::string, StoredValue> values_;
};

}  // namespace vt
