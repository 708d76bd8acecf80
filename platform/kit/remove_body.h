#pragma once
// Removes a body (a corpse or a ragdoll) when its stay time is up. It counts while
// enabled, from the moment it was enabled; the game disables it on living enemies and
// enables it, with the stay time, at death. When the time is up it reads the game's
// total-enemy count: non-zero destroys the object at once, 0 one second later.
#include "platform/engine/component.h"

namespace vt {

class RemoveBody : public Component {
public:
    float stay_time = 15;  // scaled seconds after enabling

    // Scaled seconds counted since the last enable.

    void on_enable() override;
    void on_frame() override;

private:
    double elapsed_ = 0;
    bool removing_ = false;
    double remove_at_ = 0;  // elapsed value at which the object goes
};

}  // namespace vt
