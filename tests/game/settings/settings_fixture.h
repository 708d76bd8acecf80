#pragma once
// A world on the shipped content (its UI templates), a memory store that counts writes
// per key, and fresh device services (a 1920 x 1080 screen, the simulated bridge, a
// log-only link opener).
#include <map>
#include <memory>
#include <string>

#include "platform/device/device_services.h"
#include "platform/store/memory_store.h"
#include "tests/support/content.h"
#include "tests/support/game_fixture.h"

namespace vt::test {

class CountingStore : public MemoryStore {
public:
    std::map<std::string, int> writes;

protected:
    void put(const std::string& key, StoredValue value) override {
        ++writes[key];
        MemoryStore::put(key, std::move(value));
    }
};


class SettingsTest : public GameTest {
protected:
    explicit SettingsTest(std::string content = shipped_content()) : GameTest(std::move(content)) {}

    void SetUp() override {
        GameTest::SetUp();
        auto s = std::make_unique<CountingStore>();
        store = s.get();
        set_game_store(std::move(s));
    }

    CountingStore* store = nullptr;
};

}  // namespace vt::test
