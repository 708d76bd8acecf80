#pragma once
// A scene's choice of music: when the scene starts, the registered sound manager plays
// `track` (one of its track operations by name), or `survival_track` in survival mode.
// The track already playing goes on uncut, so the menu's music runs straight on from
// the launch and a reloaded level keeps its track.
#include <string>

#include "platform/engine/component.h"

class MusicCue : public vt::Component {
public:
    std::string track = "StartGamePlaySound";  // StartGamePlaySound, StartSecondGamePlaySound, StartSurvivalSound
    std::string survival_track;                // empty: `track` in survival too

    void on_start() override;
};
