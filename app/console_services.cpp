// Console commands of the services the game runs on: store, statistics, device,
// audio and the simulated ad networks.
#include "app/console.h"
#include "platform/adsdk/ad_networks.h"
#include "platform/adsdk/simulated_first_sdk.h"
#include "platform/adsdk/simulated_second_sdk.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_listener.h"
#include "platform/ui/event_system.h"
#include "platform/device/device_services.h"
#include "platform/kit/console_ops.h"
#include "platform/stats/stats.h"
#include "platform/store/store.h"

namespace vt::app {

namespace {

std::string join(const std::vector<std::string>& v) {
    // An empty list still prints something, so a reader that expects one line per query is not
    // left with a blank one.
    if (v.empty()) return "(none)";
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + v[i];
    return s;
}

bool is_type(const std::string& t) { return t == "int" || t == "float" || t == "string"; }

}  // namespace

// The handlers capture nothing and fetch each service when the command runs, so registering them
// here does not touch the store, the audio or the ad networks.
void add_service_commands(Console& con) {
    con.add("get", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 2, 2, "get int|float|string KEY")) return;
        // The type word is checked before the key, so a wrong type fails even for a key that is
        // absent.
        if (!is_type(a[0].text)) return c.fail("get takes int, float or string");
        Store& s = game_store();
        const std::string& key = a[1].text;
        // A missing key is an answer and not a failure: it prints absent and the exit status stays
        // as it was.
        if (!s.has_key(key)) return c.print("absent");
        // A key of another type is there (`has` says so): saying "absent" would hide it.
        if (const std::string stored = s.type_of(key); stored != a[0].text)
            return c.fail(key + " is stored as " + (stored.empty() ? std::string("an unknown type") : stored) + ", not " + a[0].text);
        // The stored type equals the requested one from here on, so each getter reads a value of
        // its own type and the 0 passed to get_float is only a formal default.
        if (a[0].text == "int") c.print(std::to_string(s.get_int(key)));
        else if (a[0].text == "float") c.print(format_float(s.get_float(key, 0)));
        else c.print(s.get_string(key));
    });
    con.add("set", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 3, 3, "set int|float|string KEY VALUE")) return;
        // Unlike `get`, this does not compare the type with the one already stored under the key.
        Store& s = game_store();
        const std::string& key = a[1].text;
        const std::string& v = a[2].text;
        if (a[0].text == "int") {
            // The text is parsed before the store is touched, so a bad number leaves the old value
            // in place.
            auto n = parse_int(v);
            if (!n) return c.fail("not an int: " + v);
            // The setter's result tells whether the value could be saved; ignoring it would let a
            // script go on as if the value were kept.
            if (!s.set_int(key, *n)) c.fail("cannot save " + key + ": the store file cannot be written now");
        } else if (a[0].text == "float") {
            auto f = parse_float(v);
            if (!f) return c.fail("not a float: " + v);
            if (!s.set_float(key, *f)) c.fail("cannot save " + key + ": the store file cannot be written now");
        } else if (a[0].text == "string") {
            // The string form takes the argument as it is, so only a failed save can refuse it; a
            // value with blanks has to be quoted to arrive as one argument.
            if (!s.set_string(key, v)) c.fail("cannot save " + key + ": the store file cannot be written now");
        } else {
            c.fail("set takes int, float or string");
        }
    });
    con.add("has", [](Console& c, const std::vector<Arg>& a) {
        if (c.expect_args(a, 1, 1, "has KEY")) c.print(game_store().has_key(a[0].text) ? "true" : "false");
    });
    con.add("events", [](Console& c, const std::vector<Arg>& a) {
        if (c.expect_args(a, 0, 0, "events")) c.print(join(game_stats().take_recent()));
    });
    con.add("quality", [](Console& c, const std::vector<Arg>& a) {
        if (c.expect_args(a, 0, 0, "quality")) c.print(std::to_string(screen().quality_level()));
    });
    con.add("resolution", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 0, 0, "resolution")) return;
        auto r = screen().resolution();
        c.print(std::to_string(r.width) + " x " + std::to_string(r.height));
    });
    // The name holds a space because execute joins "ads" with the word after it: "ads fill first
    // on" looks up "ads fill" and passes first and on.
    con.add("ads shown", [](Console& c, const std::vector<Arg>& a) {
        if (c.expect_args(a, 0, 0, "ads shown")) c.print(join(ad_networks().take_shown()));
    });
    con.add("ads fill", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 2, 2, "ads fill first|second on|off")) return;
        // Checked before the network is chosen, so that anything other than on or off is refused
        // and does not silently count as off.
        if (a[1].text != "on" && a[1].text != "off") return c.fail("ads fill takes on or off");
        bool on = a[1].text == "on";
        if (a[0].text == "first") {
            // The pointer is null when this network is not a simulated one, and then there is no
            // fill to switch.
            if (auto* s = ad_networks().simulated_first()) s->set_fill(on);
            else c.fail("the first network is not simulated");
        } else if (a[0].text == "second") {
            if (auto* s = ad_networks().simulated_second()) s->set_fill(on);
            else c.fail("the second network is not simulated");
        } else {
            c.fail("ads fill takes first or second");
        }
    });
    con.add("ads online", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 0, 0, "ads online")) return;
        // The switch is the reachability the desktop device reports, not a setting of the ad
        // networks, so other code that asks the device sees the change too. Without a desktop
        // device nothing happens and the command still succeeds.
        if (auto* d = device_services().desktop_device()) d->set_internet_reachability(Reachability::ViaLocalAreaNetwork);
    });
    con.add("ads offline", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 0, 0, "ads offline")) return;
        if (auto* d = device_services().desktop_device()) d->set_internet_reachability(Reachability::NotReachable);
    });
    con.add("ads skip", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 0, 0, "ads skip")) return;
        // Skipping needs a rewarded video on show at that moment, so a script has to bring one up
        // first or the command fails.
        if (!ad_networks().skip_rewarded()) c.fail("no rewarded video is being shown");
    });
    con.add("volume", [](Console& c, const std::vector<Arg>& a) {
        if (c.expect_args(a, 0, 0, "volume")) c.print(format_float(AudioListener::volume()));
    });
    con.add("sounds", [](Console& c, const std::vector<Arg>& a) {
        if (c.expect_args(a, 0, 0, "sounds")) c.print(audio().take_heard());
    });
    con.add("press", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 1, 1, "press PATH")) return;
        Object* o = c.world().find_path(a[0].text);
        if (!o) return c.fail("no object at " + a[0].text);
        // press returns the reason why it could not act, and an empty text means success; the
        // reason is passed on as the error message.
        std::string why = EventSystem::of(c.world()).press(*o);
        if (!why.empty()) c.fail(why);
    });
    con.add("enemies", [](Console& c, const std::vector<Arg>& a) {
        if (c.expect_args(a, 0, 0, "enemies")) c.print(std::to_string(living_enemy_count(c.world())));
    });
    con.add("positions", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 0, 0, "positions")) return;
        std::string s = "[";
        // A size above 1 means that something already follows the opening bracket, so the
        // separator goes before every position but the first. Without enemies the answer is [].
        for (const Vec3& p : living_enemy_positions(c.world())) s += (s.size() > 1 ? ", " : "") + FieldTraits<Vec3>::format(p);
        c.print(s + "]");
    });
    con.add("kill", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 1, 1, "kill N")) return;
        auto n = parse_int(a[0].text);
        if (!n || *n < 0) return c.fail("kill takes a count");
        int living = living_enemy_count(c.world());
        // Too large a count is refused as a whole and not cut down: with 3 living enemies, kill 5
        // kills none and fails, while kill 3 goes ahead.
        if (*n > living) return c.fail("only " + std::to_string(living) + " living enemies");
        kill_enemies(c.world(), *n);
    });
    con.add("hurt-player", [](Console& c, const std::vector<Arg>& a) {
        if (!c.expect_args(a, 1, 1, "hurt-player AMOUNT")) return;
        auto amount = parse_float(a[0].text);
        if (!amount) return c.fail("hurt-player takes an amount");
        // False is reported as a missing player, so the command fails in a scene that has none.
        if (!hurt_player(c.world(), *amount)) c.fail("no player");
    });
}

}  // namespace vt::app
