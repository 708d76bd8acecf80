#pragma once
// A minimal animation state holder: the AI names the state it wants ("idle", "walk",
// "shoot", "dead"); the renderer or a test reads it. Disabled, it ignores requests.
#include <string>

#include "platform/engine/component.h"

namespace vt {

class Animator : public Component {
public:
    std::string state = "idle";
    float speed = 1;

    // Ignored while disabled, as a frozen (ragdolled) body must not change pose.
    void play(const std::string& s) {
        if (enabled()) state = s;
    }
};

}  // namespace vt
