/*
 * Counts frame time from each enable and destroys its own object after the stay time, fixing the
 * moment of removal once per enable.
 */
#include "platform/kit/remove_body.h"

#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"
#include "platform/kit/hooks.h"

namespace vt {

void RemoveBody::on_enable() {
    elapsed_ = 0;
    removing_ = false;
}

void RemoveBody::on_frame() {
    if (object().destroyed()) return;
    elapsed_ += world().time().dt;
    if (!removing_) {
        if (elapsed_ + 1e-9 < stay_time) return;
        auto& hook = kit_hooks().total_enemies;
        int total = hook ? hook() : 0;
        removing_ = true;
        // An unset hook counts as 0, so stay_time 15 then removes at 16; otherwise the check below
        // passes this frame.
        remove_at_ = total != 0 ? elapsed_ : stay_time + 1.0;
    }
    if (elapsed_ + 1e-9 >= remove_at_) world().destroy(&object());
}

VT_COMPONENT(RemoveBody) { VT_FIELD(stay_time); }

}  // namespace vt
