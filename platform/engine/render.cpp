/*
 * Chooses the camera a world is drawn with and registers which members of the renderer's
 * components scene data can set.
 */
#include "platform/engine/render.h"

#include "platform/engine/reflect.h"
#include "platform/engine/world.h"

namespace vt {

namespace {
struct MainCameraLookup : ActivityLookup<Camera> {};
}  // namespace

Camera* Camera::main(World& w) {
    return w.service<MainCameraLookup>().get(w, [&w] {
        Camera* any = nullptr;
        // Returning false for an untagged camera keeps the search going while `any` holds the
        // first enabled one: with untagged A before tagged B, B is returned.
        Camera* tagged = w.find_component_if<Camera>([&any](Camera& c) {
            if (!c.enabled()) return false;
            if (c.object().tag() == "MainCamera") return true;
            if (!any) any = &c;
            return false;
        });
        return tagged ? tagged : any;
    });
}

Camera* Camera::main() {
    World* w = World::current_ptr();
    return w ? main(*w) : nullptr;
}

VT_COMPONENT(MeshRenderer) {
    VT_FIELD(shape);
    VT_FIELD(color);
    VT_FIELD(visible);
}

VT_COMPONENT(Camera) {
    VT_FIELD(field_of_view);
    VT_FIELD(near_clip);
    VT_FIELD(far_clip);
    VT_FIELD(background);
}

}  // namespace vt
