#pragma once
// What the renderer draws: primitive shapes with a colour, the camera, and the sky.
// Headless runs keep these as plain data.
#include <string>
#include <unordered_map>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/world.h"

namespace vt {

// A visible primitive, centred on its object, sized by the object's scale.
class MeshRenderer : public Component {
public:
    // "box", "sphere", "capsule", "plane"; "ripple": no shape but a ripple of the view
    // around the object (its scale the radius), drawn over the whole screen. A model's
    // name ("pickup_health") draws that model filling the object's box, where the front
    // has it (a box where it does not).
    std::string shape = "box";
    Color color = Color::white();
    bool visible = true;        // hidden renderers keep their component enabled
};

class Camera : public Component {
public:
    float field_of_view = 60;  // vertical, degrees
    float near_clip = 0.05f;
    float far_clip = 1000;
    Color background{0.45f, 0.6f, 0.85f, 1};
    // The camera the renderer uses in `world`: the first enabled one tagged "MainCamera"
    // (scene order), else the first enabled one.
    static Camera* main(World& world);
    // The same in the world running now: the static lookup the front end and the game's
    // design use where no world is at hand; code in a component passes world().
    static Camera* main();
};

// Render state of one run: the sky material's float properties, e.g. "_Rotation" in
// degrees, and the distortion effect. A service of its world (World::service): it lives
// as long as that world, across its scene changes, and a new world starts from these
// defaults.
class RenderSettings : public WorldSystem {
public:
    static RenderSettings& of(World& world) { return world.service<RenderSettings>(); }
    float sky_float(const std::string& name, float fallback = 0) const {
        auto it = sky_.find(name);
        return it == sky_.end() ? fallback : it->second;
    }
    void set_sky_float(const std::string& name, float v) { sky_[name] = v; }
    Color sky_top{0.35f, 0.55f, 0.9f, 1};
    Color sky_horizon{0.8f, 0.85f, 0.95f, 1};
    // Strength 0..1 of the full-screen distortion effect; the front end draws it.
    float distortion = 0;

private:
    std::unordered_map<std::string, float> sky_;
};

}  // namespace vt
