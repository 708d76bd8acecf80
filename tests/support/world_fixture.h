#pragma once
// A world on the manual clock at 60 frames per second, with the log kept quiet.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"

namespace vt::test {

inline std::string fixtures(const std::string& sub) { return std::string(VT_TEST_FIXTURES) + "/" + sub; }

class WorldTest : public ::testing::Test {
protected:
    explicit WorldTest(std::string content = fixtures("engine")) : content_(std::move(content)) {}
    void SetUp() override {
        Log::get().set_echo(false);
        Log::get().clear();
        Random::get().seed(7);
        Random::get().clear_script();
        auto clock = std::make_unique<ManualClock>(1.0 / 60.0);
        clock_ = clock.get();
        world_ = std::make_unique<World>(std::move(clock), content_);
    }
    void TearDown() override { world_.reset(); }
    World& world() { return *world_; }
    // Runs frames until `seconds` of real time have passed.
    void run_seconds(double seconds) {
        int n = static_cast<int>(seconds / clock_->frame_seconds() + 0.5);
        world_->run_frames(n);
    }
    bool logged(const std::string& text) const { return Log::get().contains(text); }

    std::string content_;
    ManualClock* clock_ = nullptr;
    std::unique_ptr<World> world_;
};

}  // namespace vt::test
