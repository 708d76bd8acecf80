#pragma once
// Console routes through the shipped menus that several scenarios take.
#include <string>

namespace vt::test {

// From a fresh boot to map 0's first level, through gun selection; the level has started.
inline const std::string kIntoFirstMapLevel =
    "press Menu/Main/Play\n"
    "wait 2.6\n"
    "press Menu/GunSelection/Play\n"
    "press Menu/LevelChoice/Maps/Map0\n"
    "press Menu/LevelChoice/MapLevels/Map0/Buttons/Level1\n"
    "until-scene GamePlay\n"
    "frames 1\n";

}  // namespace vt::test
