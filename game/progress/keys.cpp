/*
 * Keeps stored ints inside their keys' ranges and builds the per-map keys. Reading, writing and
 * adding share one clamp, so they agree on the nearest valid value.
 */
#include "game/progress/keys.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace keys {

namespace {

int clamp_to(long long v, int lo, int hi) { return static_cast<int>(std::clamp<long long>(v, lo, hi)); }

std::string range_text(const IntKey& k) { return std::to_string(k.min()) + " to " + std::to_string(k.max()); }

// Map 0 has the bare name; maps 1..4 carry the 1-based map number after "Map".
std::optional<IntKey> of_map(const IntKey& map0, const char* family, int map) {
    if (map < 0 || map >= kMapCount) return std::nullopt;
    if (map == 0) return map0;
    // The range is copied from map 0's key, so a family's limits are set in one place; map 1 of
    // "LevelNoMap" gives "LevelNoMap2".
    return IntKey(family, map + 1, map0.min(), map0.max());
}

}  // namespace

int IntKey::get(int def) const {
    const std::string key = name();
    // A value of another type counts as absent. The default is returned as given, without
    // clamping, so it may lie outside the range.
    if (vt::game_store().type_of(key) != "int") return def;
    const int v = vt::game_store().get_int(key, def);
    if (v >= min_ && v <= max_) return v;
    const int used = clamp_to(v, min_, max_);
    vt::log_error("stored \"", key, "\" holds ", v, ", outside ", range_text(*this), "; read as ", used);
    return used;
}

void IntKey::set(int value) const {
    const std::string key = name();
    if (value < min_ || value > max_) {
        const int kept = clamp_to(value, min_, max_);
        vt::log_error("\"", key, "\" = ", value, " is outside ", range_text(*this), "; ", kept, " is stored");
        value = kept;
    }
    vt::game_store().set_int(key, value);
}

int IntKey::add(long long delta) const {
    // The sum is formed in long long before clamping: 2147483600 coins plus 250 would overflow an
    // int, but here stores 2147483647.
    const int result = clamp_to(static_cast<long long>(get(0)) + delta, min_, max_);
    // The result is already in range, so it is written directly and saturation is not logged as an
    // error.
    vt::game_store().set_int(name(), result);
    return result;
}

std::optional<IntKey> UnlockLevelsOfMap(int map) { return of_map(UnlockLevels, "UnlockLevelsMap", map); }
std::optional<IntKey> LevelNoOfMap(int map) { return of_map(LevelNo, "LevelNoMap", map); }

}  // namespace keys
