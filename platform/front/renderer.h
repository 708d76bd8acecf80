#pragma once
// Draws the scene's primitives (box, sphere, capsule, plane) with a colour and one
// directional light, the procedural sky turned by its "_Rotation" property, into an
// offscreen target of the render resolution, then scales that to the window with the
// distortion effect as a screen pass.
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"

namespace vt {

class World;

namespace front {

class Renderer {
public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current GL 3.3 context. False when shaders fail to build.
    bool init();
    // Renders `world` at render_w x render_h and shows it in a window of win_w x win_h.
    void render(World& world, int render_w, int render_h, int win_w, int win_h);
    // Objects drawn in the last frame (for the frame-time report).
    int drawn() const { return drawn_; }

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0;
        int count = 0;
    };
    void build_meshes();
    Mesh upload(const std::vector<float>& interleaved);
    void ensure_target(int w, int h);

    unsigned lit_ = 0, sky_ = 0, blit_ = 0;
    Mesh box_, sphere_, capsule_, plane_, quad_;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int target_w_ = 0, target_h_ = 0;
    int drawn_ = 0;
};

}  // namespace front
}  // namespace vt
