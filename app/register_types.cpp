#include "app/register_types.h"

#include "game/register_types.h"
#include "platform/audio/register_types.h"
#include "platform/engine/register_types.h"
#include "platform/engine/reflect.h"
#include "platform/front_api/register_types.h"
#include "platform/hudnav/register_types.h"
#include "platform/kit/register_types.h"
#include "platform/physics/register_types.h"
#include "platform/ui/register_types.h"

namespace vt::app {

// The runner's own: the kernel demo scene's.
static void register_app_types() {
    VT_REGISTER(DemoLoader);
    VT_REGISTER(DemoTicker);
}

// A module's types may name a base type from a module before it; the store, statistics,
// device, ads, navigation and front-end modules have no component types.
void register_all_types() {
    static bool done = false;
    if (done) return;
    done = true;
    register_engine_types();
    register_ui_types();
    register_audio_types();
    register_physics_types();
    register_hudnav_types();
    register_front_api_types();
    register_kit_types();
    register_game_types();
    register_app_types();
}

}  // namespace vt::app
