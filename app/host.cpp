#include "app/host.h"
#include "app/paths.h"
#include "app/register_types.h"

#include <chrono>
#include <cstdlib>

#include <filesystem>

#include "game/level/platform_hooks.h"
#include "platform/adsdk/ad_networks.h"
#include "platform/device/device_services.h"
#include "platform/device/simulated_bridge.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/reflect.h"
#include "platform/stats/recording_stats.h"
#include "platform/stats/sqlite_stats_queue.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "platform/store/store.h"

namespace vt::app {

// A file store without --store lives in the per-user data folder, and SQLite's
// temporary files with it.
std::string store_path_for(const Options& options) {
    if (!options.store.empty()) return options.store;
    if (options.autoplay) return ":memory:";
    const std::string folder = data_folder();
    return folder.empty() ? folder : folder + "settings.db";
}

Host::Host(const Options& options, bool manual_clock, std::shared_ptr<TemplateCache> templates) : options_(options) {
    // Before the first scene or template is read, and before the game-wide values are
    // put back to what they were at start-up (registering remembers those).
    register_all_types();
    std::unique_ptr<Clock> clock;
    if (manual_clock) clock = std::make_unique<ManualClock>(1.0 / options_.fps);
    else clock = std::make_unique<RealClock>();
    world_ = std::make_unique<World>(std::move(clock), options_.content.empty() ? default_content_dir() : options_.content,
                                     std::move(templates));
    if (!world_->assets().valid()) log_error("content: ", world_->assets().error());
    std::uint64_t seed = options_.seed ? *options_.seed
                                       : static_cast<std::uint64_t>(
                                             std::chrono::steady_clock::now().time_since_epoch().count());
    Random::get().seed(seed);
    Random::get().clear_script();
    StaticRegistry::get().reset_all();
    install_services();
    // The game's calls for the kits and the front end, in place for the whole run: the
    // menus too, not only once a level is made.
    install_platform_hooks();
}

Host::~Host() {
    world_.reset();
    remove_services();
}

void Host::install_services() {
    // Stored settings: the per-user file, a chosen file, or one that lasts this run.
    std::string store_path = store_path_for(options_);
    // A phone has no system-wide temporary folder: SQLite's go under the app's own.
    if (options_.store.empty() && !store_path.empty() && store_path != ":memory:")
        set_sqlite_temp_folder((std::filesystem::path(store_path).parent_path() / "tmp").string());
    std::unique_ptr<Store> store = open_store(store_path);
    // The statistics queue lives beside a store file, in a file of its own; a store the
    // run cannot keep (a device, a folder, a file it cannot read) gets nothing beside it.
    auto* file = dynamic_cast<SqliteStore*>(store.get());
    const std::string beside = file && file->durable() ? file->path() : std::string();
    set_game_store(std::move(store));
    if (!beside.empty()) {
        std::filesystem::path p(beside);
        set_game_stats(std::make_unique<SqliteStatsQueue>((p.parent_path() / (p.stem().string() + "-events.db")).string()));
    } else {
        set_game_stats(std::make_unique<RecordingStats>());
    }

    DeviceServices& dev = device_services();
    dev.reset();
    if (auto* d = dev.desktop_device()) {
        d->set_model(options_.model);
        if (options_.memory_mb) d->set_system_memory_mb(*options_.memory_mb);
        d->set_internet_reachability(options_.offline ? Reachability::NotReachable : Reachability::ViaLocalAreaNetwork);
    }
    if (options_.no_bridge) dev.set_bridge(nullptr);
    else if (auto* b = dev.simulated_bridge()) b->set_api_level(options_.api_level);

    ad_networks().reset();
    pump_ad_networks(*world_);
}

void Host::remove_services() {
    ad_networks().reset();
    device_services().reset();
    set_game_stats(std::make_unique<RecordingStats>());
    set_game_store(std::make_unique<MemoryStore>());
}

bool Host::quit_requested() const { return device_services().quit_requested(); }

bool Host::run_until_scene(const std::string& name, double timeout, std::string& error) {
    double start = world_->time().real_time;
    while (world_->active_scene() != name) {
        if (world_->time().real_time - start >= timeout - 1e-9) {
            error = "scene " + name + " not active after " + format_float(timeout) + " s";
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
    if (!run_until_scene(kMenuScene, timeout, error)) return false;
    world_->frame();  // the menu's start-up
    return true;
}

bool Host::load(const std::string& name, std::string& error) {
    // Between frames, as the end of a frame would switch: a refused file leaves the
    // current scene as it is.
    if (!world_->load_scene_now(name)) {
        error = "scene " + name + " was not loaded";
        return false;
    }
    world_->frame();  // its start-up
    return true;
}

}  // namespace vt::app
