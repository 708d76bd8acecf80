/*
 * Maps an object to the surface word that footstep and impact clip names end in. The tag is asked
 * first, then the material its name suggests, with the active environment supplying the ground
 * material.
 */
#include "platform/kit/surface.h"

#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "platform/front_api/environment_look.h"
#include "platform/front_api/materials.h"

namespace vt {

std::string_view surface_name(Surface s) {
    switch (s) {
        case Surface::Sand: return "sand";
        case Surface::Metal: return "metal";
        case Surface::Wood: return "wood";
        case Surface::Flesh: return "flesh";
        // Concrete shares the return below the switch, so a value outside the enumerators also
        // gets a name.
        case Surface::Concrete: break;
    }
    return "concrete";
}

Surface surface_of(World& w, const Object& o) {
    if (o.tag() == "Flesh") return Surface::Flesh;
    using front::Material;
    // Stays concrete when no enabled EnvironmentLook is found.
    Material ground = Material::Concrete;
    if (auto* look = w.find_component_if<EnvironmentLook>([](EnvironmentLook& l) { return l.is_active_and_enabled(); }))
        ground = front::material_named(look->ground, Material::Concrete);
    switch (front::material_for_object(o.name(), ground)) {
        // Soft and loose underfoot: sandbags, dirt, bushes.
        case Material::Sand:
        case Material::Dirt:
        case Material::Cloth:
        case Material::Foliage: return Surface::Sand;
        case Material::Metal:
        case Material::Glow: return Surface::Metal;
        case Material::Wood: return Surface::Wood;
        case Material::Skin: return Surface::Flesh;
        default: return Surface::Concrete;
    }
}

}  // namespace vt
