#include "game/progress/keys.h"

#include "platform/engine/log.h"

namespace keys {

namespace {

// Map 0 has the bare name; maps 1..4 carry the 1-based map number.
std::optional<IntKey> of_map(const char* base, int map, const char* who) {
    if (map < 0 || map >= kMapCount) {
        vt::log_error(who, ": map ", map, " has no \"", base, "\" key (maps are 0 to ", kMapCount - 1, ")");
        return std::nullopt;
    }
    if (map == 0) return IntKey(std::string(base));
    return IntKey(std::string(base) + "Map" + std::to_string(map + 1));
}

}  // namespace

std::optional<IntKey> UnlockLevelsOfMap(int map, const char* who) { return of_map("UnlockLevels", map, who); }
std::optional<IntKey> LevelNoOfMap(int map, const char* who) { return of_map("LevelNo", map, who); }

}  // namespace keys
