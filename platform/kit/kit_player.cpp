/*
 * Keeps the player's hit points and turns each change into two label values, a label colour and,
 * at zero, a single death. Healing and damage both end in refresh_health_numbers, which recomputes
 * the values and hands them to show_health. Bullet time runs beside this: a start sets the world's
 * time scale and an end in real time, and on_frame or on_disable puts the scale back.
 */
#include "platform/kit/kit_player.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/audio.h"
#include "platform/engine/live_instance.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"
#include "platform/kit/hooks.h"
#include "platform/kit/mouse_look.h"
#include "platform/kit/sound_at.h"
#include "platform/kit/player_weapons.h"
#include "platform/kit/walker.h"
#include "platform/ui/text.h"

namespace vt {

namespace {
Handle<KitPlayer> g_player;

// Rounds to the nearest whole number, so 33.6 reads as 34.
std::string whole_number(float v) { return std::to_string(static_cast<int>(std::lround(v))); }
}  // namespace

KitPlayer* KitPlayer::instance() { return live_instance(g_player); }

void KitPlayer::on_create() {
    g_player = handle<KitPlayer>();
    // Where the player is, sounds are heard through the level.
    audio().set_line_blocked(&kit_sound_blocked);
    object().set_tag("Player");
    // Only empty references are looked up, so one set in the editor is kept.
    if (walker.empty()) walker = Handle<Walker>(object().get_component_in_children<Walker>(true));
    if (weapons.empty()) weapons = Handle<PlayerWeapons>(object().get_component_in_children<PlayerWeapons>(true));
    if (mouse_look.empty()) mouse_look = Handle<MouseLook>(object().get_component_in_children<MouseLook>(true));
    refresh_health_numbers();
}

// Shows the stored values without recomputing them, so numbers the game has overwritten survive a
// disable and enable.
void KitPlayer::on_enable() { show_health(); }

void KitPlayer::on_destroy() {
    // Another player may have registered since; its entry must stay.
    if (g_player.get() == this) g_player = Handle<KitPlayer>();
}

Walker* KitPlayer::player_walker() const { return walker.get(); }
PlayerWeapons* KitPlayer::player_weapons() const { return weapons.get(); }
MouseLook* KitPlayer::player_mouse_look() const { return mouse_look.get(); }

void KitPlayer::refresh_health_numbers() {
    health_text_value = hit_points;
    // A maximum of 0 gives 0 % instead of a division by zero.
    health_pct_value = max_hit_points > 0 ? hit_points / max_hit_points * 100.0f : 0.0f;
    show_health();
}

Color KitPlayer::health_color(float share) {
    // Green while well, amber from 60 %, red below 30 %: the colour warns before the number.
    constexpr Color kWell{0.42f, 0.9f, 0.38f, 1}, kHurt{1.0f, 0.78f, 0.2f, 1}, kLow{1.0f, 0.22f, 0.16f, 1};
    auto mix = [](const Color& a, const Color& b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
    };
    // Two blends with plain amber between them: a share of 0.25 is halfway from red to amber, 0.3
    // to 0.45 is amber, 0.525 is halfway to green, and 0.6 or more is green.
    if (!(share > 0.3f)) return mix(kLow, kHurt, (share - 0.2f) / 0.1f);
    return mix(kHurt, kWell, (share - 0.45f) / 0.15f);
}

void KitPlayer::show_health() {
    const Color c = health_color(health_pct_value / 100.0f);
    // The label's own alpha is kept, so a fade on it is not undone.
    for (Text* t : {health_text.get(), health_pct_text.get()})
        if (t) t->color = {c.r, c.g, c.b, t->color.a};
    if (Text* t = health_text.get()) t->set_text(whole_number(health_text_value));
    if (Text* t = health_pct_text.get()) t->set_text(whole_number(health_pct_value) + "%");
}

void KitPlayer::heal(float amount, bool hunger_thirst) {
    if (dead_ || !(amount > 0)) return;
    float healed = hit_points + amount;
    // The cap is never below the present hit points, so a plain heal cannot take away what food
    // added: at 120 of 100, healing 10 leaves 120.
    if (!hunger_thirst) healed = std::min(healed, std::max(hit_points, max_hit_points));
    hit_points = healed;
    refresh_health_numbers();
}

void KitPlayer::apply_damage(float amount) {
    // Written as a negation so that a NaN amount is turned away too.
    if (dead_ || !(amount > 0)) return;
    hit_points -= amount;
    if (hit_points > 0) {
        refresh_health_numbers();
        return;
    }
    hit_points = 0;
    // Set before the hook runs, so damage or healing from inside the hook returns at once and
    // death cannot run twice.
    dead_ = true;
    refresh_health_numbers();
    log_info("KitPlayer: the player died at ", object().path());
    if (auto& hook = kit_hooks().on_player_death) hook(*this);
}

void KitPlayer::start_bullet_time(float seconds) {
    if (!(seconds > 0)) return;
    World& w = world();
    if (w.time_scale() <= 0) return;  // a pause or a panel owns the time scale
    w.set_time_scale(bullet_time_scale);
    double end = w.time().real_time + seconds;
    // A short start cannot cut a longer one: running until 10.0, a start of 0.2 s at 9.5 keeps
    // 10.0.
    bullet_end_real_ = bullet_active_ ? std::max(bullet_end_real_, end) : end;
    bullet_active_ = true;
}

void KitPlayer::end_bullet_time() {
    bullet_active_ = false;
    // Only our own slow value is undone: a pause (0) or another owner's scale stays.
    if (world().time_scale() == bullet_time_scale) world().set_time_scale(1);
}

void KitPlayer::on_frame() {
    // Counted in real time: the slow motion must not stretch its own length.
    if (bullet_active_ && world().time().real_time + 1e-9 >= bullet_end_real_) end_bullet_time();
}

void KitPlayer::on_disable() {
    // A hidden player (a failed level) must not leave the world in slow motion.
    if (bullet_active_) end_bullet_time();
}

VT_COMPONENT(KitPlayer) {
    VT_FIELD(hit_points);
    VT_FIELD(max_hit_points);
    VT_FIELD(health_text_value);
    VT_FIELD(health_pct_value);
    VT_FIELD(health_text);
    VT_FIELD(health_pct_text);
    VT_FIELD(bullet_time_scale);
    VT_FIELD(walker);
    VT_FIELD(weapons);
    VT_FIELD(mouse_look);
    VT_OP(apply_damage);
    VT_OP(start_bullet_time);
    VT_OP(refresh_health_numbers);
}

}  // namespace vt
