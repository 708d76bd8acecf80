#pragma once
// Owns one run of the game: the world, its clock and the services behind the game
// (store, statistics, device, ads). The window and the headless console both drive it.
#include <memory>
#include <string>

#include "app/options.h"
#include "app/paths.h"
#include "platform/engine/world.h"

namespace vt::app {

// The scene the application opens first, and the menu scene boot waits for.
constexpr const char* kFirstScene = "Start";
constexpr const char* kMenuScene = "MainMenu";

class Host {
public:
    // `manual_clock`: headless runs step time by the frame time of --fps. `templates`:
    // a template cache shared with earlier runs on the same content (see World).
    Host(const Options& options, bool manual_clock, std::shared_ptr<TemplateCache> templates = nullptr);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    World& world() { return *world_; }
    const Options& options() const { return options_; }
    double frame_seconds() const { return 1.0 / options_.fps; }
    // Opens the first scene and runs frames until the menu scene is active and has run
    // its first frame, or `timeout` seconds of real time pass. False with `error` set.
    bool boot(std::string& error, double timeout = 30);
    // Replaces the scene with `name` and runs its first frame. False with `error` set
    // (and the current scene kept) when the scene is missing or its file is refused.
    bool load(const std::string& name, std::string& error);
    // Runs frames until the active scene is `name` (error after `timeout` seconds).
    bool run_until_scene(const std::string& name, double timeout, std::string& error);
    bool quit_requested() const;

private:
    void install_services();
    void remove_services();
    Options options_;
    std::unique_ptr<World> world_;
};

// The store a run with these options plays on: --store, else ":memory:" for the autoplay
// demo (a fresh profile that never spends the player's coins), else the per-user file.
std::string store_path_for(const Options& options);

}  // namespace vt::app
