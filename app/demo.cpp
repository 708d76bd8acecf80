// Components of the kernel demo scene: a routine that ticks, and an asynchronous
// scene load whose progress the console can read.
#include <memory>

#include "platform/engine/reflect.h"
#include "platform/engine/world.h"

namespace vt::app {

class DemoTicker : public Component {
public:
    int ticks = 0;
    int crates = 0;
    float period = 0.5f;
    void on_create() override { crates = static_cast<int>(world().find_all_with_tag("Crate").size()); }
    void on_start() override { start_routine(tick()); }
    Routine tick() {
        for (;;) {
            co_await wait_seconds(period);
            ++ticks;
        }
    }
};

// Survives the load it starts, so that it can tell how the load went.
class DemoLoader : public Component {
public:
    std::string trace;
    void on_create() override { world().keep_across_loads(&object()); }
    Routine Load(std::string scene) {
        auto op = world().load_scene_async(scene);
        trace = "requested";
        while (!op->done()) {
            co_await next_frame();
            trace += op->done() ? " -> done" : " -> " + format_float(op->progress());
        }
    }
};

VT_COMPONENT(DemoTicker) {
    VT_FIELD(ticks);
    VT_FIELD(crates);
    VT_FIELD(period);
}

VT_COMPONENT(DemoLoader) {
    VT_FIELD(trace);
    VT_OP(Load);
}

}  // namespace vt::app
