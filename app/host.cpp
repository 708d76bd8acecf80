#include "app/host.h"

#include <chrono>
#include <cstdlib>

#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace vt::app {

std::string default_content_dir() {
    if (const char* env = std::getenv("VANTORR_CONTENT")) return env;
    return VT_DEFAULT_CONTENT_DIR;
}

Host::Host(const Options& options, bool manual_clock) : options_(options) {
    std::unique_ptr<Clock> clock;
    if (manual_clock) clock = std::make_unique<ManualClock>(1.0 / options_.fps);
    else clock = std::make_unique<RealClock>();
    world_ = std::make_unique<World>(std::move(clock), options_.content.empty() ? default_content_dir() : options_.content);
    std::uint64_t seed = options_.seed ? *options_.seed
                                       : static_cast<std::uint64_t>(
                                             std::chrono::steady_clock::now().time_since_epoch().count());
    Random::get().seed(seed);
    Random::get().clear_script();
    install_services();
}

Host::~Host() {
    world_.reset();
    remove_services();
}

void Host::install_services() {}
void Host::remove_services() {}

bool Host::quit_requested() const { return false; }

bool Host::run_until_scene(const std::string& name, double timeout, std::string& error) {
    double start = world_->time().real_time;
    while (world_->active_scene() != name) {
        if (world_->time().real_time - start >= timeout - 1e-9) {
            error = "scene " + name + " not active after " + std::to_string(static_cast<int>(timeout)) + " s";
            return false;
        }
        world_->frame();
    }
    return true;
}

bool Host::boot(std::string& error, double timeout) {
    if (!world_->load_scene_now(kFirstScene)) {
        error = std::string("the first scene \"") + kFirstScene + "\" could not be loaded";
        return false;
    }
    return run_until_scene(kMenuScene, timeout, error);
}

}  // namespace vt::app
