/*
 * Carries the game through a trip to the background and back, and passes a low-memory call to the
 * window's trim function when one is set. Going in pauses a running level or else mutes the sound,
 * then saves; coming back undoes only the mute. The flags in LifeCycle pair the two calls, so a
 * repeated one does nothing.
 */
#include "app/life_cycle.h"

#include "platform/audio/audio_listener.h"
#include "platform/engine/log.h"
#include "platform/front/desktop_front.h"
#include "platform/front_api/front_hooks.h"
#include "platform/stats/stats.h"
#include "platform/store/store.h"

namespace vt::app {

bool LifeCycle::enter_background(World& w) {
    if (background_) return true;
    background_ = true;
    const bool paused = front::level_running(w);
    if (paused && front_hooks().pause_level) front_hooks().pause_level();
    muted_ = !paused;
    if (muted_) {
        // Kept before the zero is written, since the way back restores this value.
        volume_ = AudioListener::volume();
        AudioListener::set_volume(0);
    }
    // Both saves run before either result is tested, so a failed store save does not skip the
    // statistics.
    const bool store_saved = game_store().save_now();
    const bool stats_saved = game_stats().save_now();
    if (!store_saved || !stats_saved)
        log_error("life cycle: in the background with ", !store_saved ? "settings" : "", !store_saved && !stats_saved ? " and " : "",
                  !stats_saved ? "statistics events" : "", " not saved to the disk");
    else log_info("life cycle: in the background; settings and statistics saved", paused ? ", the level paused" : "");
    return store_saved && stats_saved;
}

void LifeCycle::enter_foreground(World&) {
    if (!background_) return;
    background_ = false;
    if (muted_) AudioListener::set_volume(volume_);
    muted_ = false;
    log_info("life cycle: back in the foreground");
}

WindowServices& window_services() {
    static WindowServices s;
    return s;
}

std::size_t on_low_memory() {
    const std::size_t bytes = window_services().trim_memory ? window_services().trim_memory() : 0;
    log_info("low memory: freed ", bytes / 1024, " KiB (texture pixels kept for quality changes and context rebuilds)");
    return bytes;
}

}  // namespace vt::app
