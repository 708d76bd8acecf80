// The windowed run: the same host and game as the headless one, on the real clock,
// drawn by the desktop front end. A --script runs its console commands in the window,
// plus a few that only make sense with a picture (quality levels, where to look).
#include <cmath>
#include <tuple>
#include <fstream>
#include <iostream>

#include "app/console.h"
#include "app/life_cycle.h"
#include "platform/device/device_services.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/parse.h"
#include "platform/engine/world.h"
#include "platform/front/desktop_front.h"
#include "platform/kit/enemy_ai.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/mouse_look.h"
#include "platform/kit/remove_body.h"
#include "platform/physics/rigidbody.h"

namespace vt::app {

namespace {
std::function<bool(const std::string&)> g_screenshot;

// Where a body is now: its first limb with a rigid body (the torso falls with physics).
Vec3 body_position(const Object& o) {
    for (std::size_t i = 0; i < o.child_count(); ++i)
        if (Object* limb = o.child(i); limb && limb->get_component<Rigidbody>()) return limb->transform().position();
    return o.transform().position();
}

// The nearest living enemy's root (or, with `dead`, the nearest body waiting for its
// removal: a ragdoll or a dead replacement) to `from`; null when there is none.
Object* nearest_enemy(World& w, const Vec3& from, bool dead) {
    Object* best = nullptr;
    auto consider = [&](Object& o) {
        if (!best || distance(o.transform().position(), from) < distance(best->transform().position(), from)) best = &o;
    };
    if (dead) {
        for (RemoveBody* r : w.find_components<RemoveBody>())
            if (r->is_active_and_enabled()) consider(r->object());
    } else {
        for (EnemyAI* ai : w.find_components<EnemyAI>())
            if (ai->alive()) consider(ai->object());
    }
    return best;
}

// Turns the player's view to `target` (world position).
void look_toward(const Vec3& target) {
    MouseLook* look = MouseLook::instance();
    if (!look) return;
    Vec3 d = target - look->transform().position();
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    look->rotation_x = std::atan2(d.x, d.z) * kRad2Deg;
    look->rotation_y = std::atan2(d.y, flat) * kRad2Deg;
    if (Object* p = look->object().parent()) look->rotation_x -= std::atan2(p->transform().forward().x, p->transform().forward().z) * kRad2Deg;
    look->apply_rotation();
}

int number(const std::vector<Arg>& a, std::size_t i, int fallback) {
    return i < a.size() ? parse_int(a[i].text).value_or(fallback) : fallback;
}

// Commands for pictures: "quality N" (without N it prints the level, as headless); "face-enemy [D]" turns toward the nearest living
// enemy's chest, first moving the player to D metres from it when D is given;
// "face-body [D]" the same toward the nearest fallen enemy's body; "turn YAW [PITCH]"
// turns the view by that many degrees (right and up), to aim beside what it faces;
// "stand X Z" puts the player there (at its height now), facing along +z.
void add_window_commands(Console& c) {
    c.add("quality", [](Console& con, const std::vector<Arg>& a) {
        if (!con.expect_args(a, 0, 1, "quality [N]")) return;
        if (a.empty()) return con.print(std::to_string(screen().quality_level()));
        auto level = parse_int(a[0].text);
        if (!level || !screen().set_quality_level(*level, true)) con.fail("no such quality level: " + a[0].text);
    });
    auto face = [](Console& con, const std::vector<Arg>& a, bool dead) {
        KitPlayer* player = KitPlayer::instance();
        Object* enemy = player ? nearest_enemy(con.world(), player->transform().position(), dead) : nullptr;
        if (!enemy) return con.fail(dead ? "no fallen enemy" : "no living enemy");
        Vec3 at = dead ? body_position(*enemy) - Vec3{0, 1.0f, 0} : enemy->transform().position();
        if (!a.empty()) {
            Vec3 p = player->transform().position();
            Vec3 d = p - at;
            d.y = 0;
            float len = d.length();
            d = len > 0.01f ? d / len : Vec3{0, 0, -1};
            float want = static_cast<float>(number(a, 0, 3));
            player->object().transform().set_position({at.x + d.x * want, p.y, at.z + d.z * want});
        }
        look_toward(at + Vec3{0, dead ? 0.6f : 1.3f, 0});
    };
    c.add("face-enemy", [face](Console& con, const std::vector<Arg>& a) { face(con, a, false); });
    c.add("face-body", [face](Console& con, const std::vector<Arg>& a) { face(con, a, true); });
    c.add("stand", [](Console& con, const std::vector<Arg>& a) {
        if (!con.expect_args(a, 2, 2, "stand X Z")) return;
        KitPlayer* player = KitPlayer::instance();
        auto x = parse_float(a[0].text), z = parse_float(a[1].text);
        if (!player || !x || !z) return con.fail(player ? "stand takes metres" : "no player");
        const Vec3 p = player->transform().position();
        player->object().transform().set_position({*x, p.y, *z});
        look_toward({*x, p.y + 0.6f, *z + 10});
    });
    c.add("turn", [](Console& con, const std::vector<Arg>& a) {
        if (!con.expect_args(a, 1, 2, "turn YAW [PITCH]")) return;
        MouseLook* look = MouseLook::instance();
        auto yaw = parse_float(a[0].text);
        auto pitch = a.size() > 1 ? parse_float(a[1].text) : std::optional<float>(0.0f);
        if (!look || !yaw || !pitch) return con.fail(look ? "turn takes degrees" : "no player view");
        look->rotation_x += *yaw;
        look->rotation_y += *pitch;
        look->apply_rotation();
    });
}

}  // namespace

std::function<bool(const std::string&)>& screenshot_handler() { return g_screenshot; }

int run_windowed(const Options& options) {
    Host host(options, false);
    front::DesktopFront front;
    front::FrontConfig cfg;
    cfg.touch = options.touch;
    if (options.size) std::tie(cfg.width, cfg.height) = *options.size;
    if (options.dpi) cfg.dpi = *options.dpi;
    if (options.safe_area) cfg.safe_area = *options.safe_area;
    cfg.on_background = [&host](bool background) {
        LifeCycle& life = LifeCycle::of(host.world());
        if (background) life.enter_background(host.world());
        else life.enter_foreground(host.world());
    };
    cfg.on_low_memory = [] { on_low_memory(); };
    cfg.gles = options.gles;
    cfg.content = host.world().shared_assets();
    if (!front.open(cfg)) return -1;
    window_services() = {[&front] { return front.lose_context(); }, [&front] { return front.trim_memory(); }};
    struct Unset {
        ~Unset() { window_services() = {}; }
    } unset;  // the services name this front end, which ends with this function
    front.attach(host.world());
    // The shot is the next presented frame: it is drawn now, so that the command can
    // tell whether the file was written.
    g_screenshot = [&front, &host](const std::string& path) {
        front.screenshot(path);
        // The very first frame has nothing drawn yet to present.
        for (int i = 0; i < 2 && front.screenshot_pending(); ++i) host.world().frame();
        return !front.screenshot_pending() && front.last_screenshot_saved();
    };
    int status = 0;
    if (!options.script.empty()) {
        std::ifstream f(options.script);
        if (!f) {
            std::cout << "error: cannot read " << options.script << '\n';
            g_screenshot = nullptr;
            return 1;
        }
        Console console(host, std::cout);
        add_window_commands(console);
        status = console.run(f);
        host.world().frame();  // presents the last frame, and saves a pending screenshot
    } else {
        std::string error;
        if (!host.boot(error, 60)) {
            log_error("boot: ", error);
            status = 1;
        } else {
            front.run(host.world(), [&host] { return host.quit_requested(); });
        }
    }
    log_info("front: mean frame time ", front.mean_frame_ms(), " ms, ", front.mean_play_frame_ms(), " ms in a level");
    g_screenshot = nullptr;
    return status;
}

}  // namespace vt::app
