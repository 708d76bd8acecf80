#pragma once
// Turns a button into a rewarded-video button. Each click hands this button's reward
// to the ad controller as its reward event and shows a rewarded video: the first SDK's
// when it is ready and the device is online, else the second SDK's placement when that
// has loaded (and asks for the next one at once). With neither ready the click does
// nothing. The reward paid is always that of the button pressed last.
#include "platform/engine/component.h"
#include "platform/engine/scene_event.h"
#include "platform/ui/button.h"

class WatchVideo : public vt::Component {
public:
    // The button that starts the video; when not set, the button on this object.
    vt::Handle<vt::Button> WatchVideoButton;
    // What a completed video pays; bound in the scene.
    vt::SceneEvent RewadFunction;

    // The click handler, attached to the button before the first frame.
    void ShowWatchVideo();

    void on_start() override;
};
