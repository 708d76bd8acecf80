#pragma once
// The fixed content of the briefing panels: mission briefings and their bonus cash
// (mission n is entry n - 1, missions 1 to 20), mode descriptions (modes 1 to 3) and
// chapter descriptions (chapters 1 to 4).
#include <string>
#include <vector>

namespace menus {

const std::vector<std::string>& MissionBriefings();
// The initial bonus of each mission; a scene may set others on the panel.
const std::vector<int>& MissionBonusCash();
const std::vector<std::string>& ModeDescriptions();
const std::vector<std::string>& ChapterDescriptions();

}  // namespace menus
