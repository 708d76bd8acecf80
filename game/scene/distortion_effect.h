#pragma once
// The screen distortion played where an enemy dies. One instance serves a scene: a
// second one created while the first lives removes its own component (its object stays),
// and once the first one's object is gone the next scene's first instance takes over.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

class distortion_effect : public vt::Component {
public:
    // The serving instance; never cleared, it simply reads empty once destroyed.
    static vt::Handle<distortion_effect> Instance;
    // The live serving instance, or nullptr.
    static distortion_effect* live() { return Instance.get(); }

    vt::Handle<vt::Object> Effect;  // the effect's visuals
    float _stopAfter = 3;           // scaled seconds the effect shows

    // Shows the effect and hides it _stopAfter seconds later. Each call waits on its
    // own, so overlapping calls are cut short by the earliest one.
    void playEffect();
    void StopEffect();

    void on_create() override;

private:
    vt::Routine StopAfter(float seconds);
};
