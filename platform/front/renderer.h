#pragma once
// Draws the world: generated material textures on the scene's shapes (world-space
// texture coordinates for level geometry), a sun with soft shadow mapping, hemisphere
// ambient, lamps, distance fog, the environment's sky, humanoid enemies, gun models and
// the held gun, combat feedback; linear light, tone mapped, gamma encoded. Every shape
// is one instanced draw call per pass. It renders into an offscreen target of the
// render resolution times the quality level's scale, then scales that to the window
// with the distortion effect as a screen pass.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/gui.h"
#include "platform/front/draw_list.h"
#include "platform/front/effects.h"
#include "platform/front/gpu_resources.h"
#include "platform/front/meshes.h"
#include "platform/front/sprite_renderer.h"

struct ImDrawList;

namespace vt {

class World;

namespace front {

struct FrameStats {
    int draw_calls = 0;  // GL draw calls of the last frame (the scene's and the UI's)
    long triangles = 0;
    int instances = 0;   // shapes drawn
};

class Renderer {
public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current GL 3.3 core or GLES 3.0 context (shaders::use_glsl_es set to match). False when shaders fail to build. Starts
    // listening to the kit's shot and hit events, and adds the renderer's GL objects to
    // `gpu` as one entry ("renderer").
    bool init(GpuResources& gpu);
    // Deletes every GL object the renderer made and forgets it; the next frame (or
    // make_programs) makes them again in the current context. Effects, the draw list and
    // the texture pixels stay.
    void release_gpu();
    // Drops what can be made again: the kept texture pixels. Returns the bytes freed.
    std::size_t trim_memory();
    // Renders `world` at render_w x render_h and shows it in a window of win_w x win_h.
    void render(World& world, int render_w, int render_h, int win_w, int win_h);
    // Hit marker, hurt vignette, damage arrows; and the draw counts under the frame-rate
    // line when `stats` is on. Drawn in window pixels.
    void draw_overlay(ImDrawList* dl, int win_w, int win_h, bool playing, bool stats) const;
    // The menu gun titled `title` turning on its turntable, lit like the level, into
    // `rect` (window pixels from the top-left) of a window `win_h` pixels high. Called
    // from inside the UI's drawing; leaves depth testing off.
    void draw_menu_gun(const std::string& title, const GuiRect& rect, int win_h);
    // The UI's draw calls of the last frame, counted in the stats.
    void add_ui_draw_calls(int n) { ui_draw_calls_ = n; }
    const FrameStats& stats() const { return stats_; }

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0, instances = 0;
        int count = 0;
    };
    bool make_programs();
    void build_meshes(int detail);
    // The material textures of `size`, generated once and kept for the next quality
    // change back or a context rebuild (the newest two sizes).
    const std::vector<std::vector<std::uint8_t>>& material_pixels(int size);
    void apply_quality(int level);
    void ensure_target(int w, int h);
    void upload(const std::vector<Instance>& batch, Shape shape);
    // `cull`: skip instances and models wholly outside it (uploads what is left).
    void draw_batches(const DrawList::Batches& b, bool upload_now, bool shadow_pass, const Frustum* cull = nullptr);
    void load_models(const Assets& content);
    void draw_weapon_icon(int target_w, int target_h);
    void upload_models();
    void draw_models(const DrawList::Batches& b, bool shadow_pass, const Frustum* cull = nullptr);
    bool model_seen(const ModelDraw& d, const Frustum& cull) const;
    // The scene's light on a lit program: the view, sun, shadow map, fog and lamps.
    void set_lighting(unsigned program, bool point_lights);

    struct GpuModel {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;  // indices
    };
    struct FrameLight {
        Mat4 vp, light_vp;
        Vec3 eye, sun;
        bool shadows = false;
        int lamps = 0;
        float lamp_pos[18] = {}, lamp_col[18] = {};
    };

    unsigned lit_ = 0, shadow_prog_ = 0, sky_ = 0, blit_ = 0, skin_ = 0, skin_shadow_ = 0;
    ModelLibrary library_;
    std::array<GpuModel, ModelLibrary::Count> gpu_models_{};
    bool models_on_gpu_ = false;
    FrameLight light_;
    std::array<Mat4, kMaxSkinJoints> batch_mats_{};  // one instanced draw's copies
    std::array<float, kMaxSkinJoints * 3> batch_tints_{};
    std::array<Mesh, kShapeCount> meshes_{};
    Mesh quad_;
    bool has_anisotropy_ = false;     // the driver's optional anisotropic filtering
    std::vector<Instance> culled_;    // a batch's instances inside the view
    bool software_raster_ = false;    // no GPU: anisotropic lookups cost far too much
    unsigned albedo_ = 0;             // the material texture array
    std::array<float, 10> tex_norm_{};  // mean linear brightness per material layer
    int texture_size_ = 0;
    std::vector<std::pair<int, std::vector<std::vector<std::uint8_t>>>> pixels_;  // newest last
    unsigned shadow_fbo_ = 0, shadow_tex_ = 0;
    int shadow_size_ = 0;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int target_w_ = 0, target_h_ = 0;
    int quality_ = -1;
    double last_real_ = -1;
    DrawList list_;
    DrawList::Batches menu_gun_, icon_;
    std::vector<Part> menu_parts_;
    Effects effects_;
    SpriteRenderer sprites_;
    double now_ = 0;  // real seconds, for the effects
    FrameStats stats_, counting_;
    int ui_draw_calls_ = 0;
};

}  // namespace front
}  // namespace vt
