#include "platform/engine/render.h"

#include "platform/engine/reflect.h"
#include "platform/engine/world.h"

namespace vt {

Camera* Camera::main() {
    World* w = World::current_ptr();
    if (!w) return nullptr;
    Camera* any = nullptr;
    for (Camera* c : w->find_components<Camera>()) {
        if (!c->enabled()) continue;
        if (c->object().tag() == "MainCamera") return c;
        if (!any) any = c;
    }
    return any;
}

RenderSettings& RenderSettings::get() { return of(World::current()); }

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
