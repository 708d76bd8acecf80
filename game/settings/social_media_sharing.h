#pragma once
// The share button: hands a plain-text share (subject `name`, text `AppstoreLink`, both
// unescaped) to the apps on the device through an Android send intent started on the
// current activity. No chooser is built; the system offers its own choice.
#include <string>

#include "platform/engine/component.h"

class SocialMedia_Sharing : public vt::Component {
public:
    std::string AppstoreLink;  // the shared text: the game's store link
    std::string name;          // the subject of the share

    // A missing bridge or a step it refuses ends the request with an error line.
    void ShareOnAllAppsInstalled();
};
