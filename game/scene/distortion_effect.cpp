/*
 * Shows an effect object for a limited time. A play call activates it and starts a timed routine,
 * which hides it through the same stop call that other code can use.
 */
#include "game/scene/distortion_effect.h"

#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"

vt::Handle<distortion_effect> distortion_effect::Instance;

VT_COMPONENT(distortion_effect) {
    VT_FIELD(Effect);
    VT_FIELD(_stopAfter);
    VT_OP(playEffect);
    VT_OP(StopEffect);
}

void distortion_effect::on_create() {
    distortion_effect* serving = Instance.get();
    if (serving && serving != this) {
        world().destroy(this);
        return;
    }
    Instance = handle<distortion_effect>();
}

void distortion_effect::playEffect() {
    if (vt::Object* effect = Effect.get()) effect->set_active(true);
    start_routine(StopAfter(_stopAfter));
}

void distortion_effect::StopEffect() {
    // The handle is resolved again here, so an effect destroyed during the wait is skipped.
    if (vt::Object* effect = Effect.get()) effect->set_active(false);
}

vt::Routine distortion_effect::StopAfter(float seconds) {
    co_await vt::wait_seconds(seconds);
    StopEffect();
}
