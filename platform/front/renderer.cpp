/*
 * Renders the 3D frame with OpenGL: the world is gathered into draw lists, drawn into a sun shadow
 * map and an offscreen target, and that target is stretched over the window. Calls need a current
 * GL context, and init has to succeed first. Each frame compares the quality level, content folder
 * and target size with what was built and remakes only what differs; a GL name of zero means not
 * yet made. The passes share light_, which set_lighting turns into uniforms, and draw_menu_gun
 * reuses the programs and look that the last render left.
 */
#include "platform/front/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/device/screen.h"
#include "platform/device/device_services.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/render.h"
#include "platform/engine/world.h"
#include "platform/front/gl.h"
#include "platform/front/quality.h"
#include "platform/front/shaders.h"
#include "platform/front/textures.h"
#include "platform/kit/kit_events.h"

namespace vt::front {

namespace {

// Limits how many lamps render copies into light_, whose position and colour arrays take three
// floats for each.
constexpr int kMaxLamps = 6;
// Instance is handed to GL as plain floats, and this is the step from one to the next.
constexpr int kFloats = sizeof(Instance) / sizeof(float);

// Colours are stored gamma encoded; the shaders light in linear space with gamma 2.
Vec3 lin(const Color& c) { return {c.r * c.r, c.g * c.g, c.b * c.b}; }

// Points from the scene towards the sun. Azimuth 0 lies along +z and 90 along +x, so elevation 30
// with azimuth 90 gives (0.866, 0.5, 0).
Vec3 sun_direction(const EnvironmentLook& l) {
    float el = l.sun_elevation * kDeg2Rad, az = l.sun_azimuth * kDeg2Rad;
    return Vec3{std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)}.normalized();
}

// How a mid-grey surface looks in this look's light next to how it looks unlit: the
// factor that lays a hole or splat into the scene (half the sun: much of a level is in
// shade, and the sprites have no shadow lookup).
Vec3 sprite_shade(const EnvironmentLook& l) {
    // Mid-grey 0.5 is 0.25 in linear light, hence the 0.25 below; the square root encodes the
    // result again and the division compares it with the unlit 0.5. A light of 1 at exposure 1
    // tonemaps to about 0.374, which encodes to 0.61 and gives a factor of 1.22. No light gives 0,
    // and 1.5 is the cap.
    auto tonemap = [](float x) { return std::clamp((x * (2.51f * x + 0.03f)) / (x * (2.43f * x + 0.59f) + 0.14f), 0.0f, 1.0f); };
    const Vec3 light = (lin(l.ambient_sky) + lin(l.ambient_ground)) * (0.5f * l.ambient_intensity) + lin(l.sun_color) * (0.25f * l.sun_intensity);
    auto seen = [&](float c) { return std::min(1.5f, std::sqrt(tonemap(0.25f * c * l.exposure)) / 0.5f); };
    return {seen(light.x), seen(light.y), seen(light.z)};
}

// These setters act on the program in use, so p must already be current. A name the shader does
// not have yields location -1, which GL ignores, so uniforms compiled out by a quality level do no
// harm.
void set3(unsigned p, const char* name, const Vec3& v) { glUniform3f(glGetUniformLocation(p, name), v.x, v.y, v.z); }
void set1(unsigned p, const char* name, float v) { glUniform1f(glGetUniformLocation(p, name), v); }
void seti(unsigned p, const char* name, int v) { glUniform1i(glGetUniformLocation(p, name), v); }

}  // namespace

// The handlers set in init capture this, so they are dropped before the object goes; a later shot
// would otherwise call into freed memory.
Renderer::~Renderer() {
    kit_events() = {};
    release_gpu();
}

// Deletes the GL objects and then zeroes their names and recorded sizes, because the create paths
// test those to decide what to make. The CPU side, the loaded models and generated pixels, stays,
// so a new context can be filled without reading or generating them again.
void Renderer::release_gpu() {
    // The shape meshes are listed by index, here and in the reset below, so a new shape has to be
    // added to both lists.
    for (Mesh* m : {&meshes_[0], &meshes_[1], &meshes_[2], &meshes_[3], &meshes_[4], &quad_}) {
        if (m->vbo) glDeleteBuffers(1, &m->vbo);
        if (m->instances) glDeleteBuffers(1, &m->instances);
        if (m->vao) glDeleteVertexArrays(1, &m->vao);
    }
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (shadow_fbo_) glDeleteFramebuffers(1, &shadow_fbo_);
    if (shadow_tex_) glDeleteTextures(1, &shadow_tex_);
    if (albedo_) glDeleteTextures(1, &albedo_);
    sprites_.release();
    for (unsigned p : {lit_, shadow_prog_, sky_, blit_, skin_, skin_shadow_})
        if (p) glDeleteProgram(p);
    for (GpuModel& g : gpu_models_) {
        if (g.vbo) glDeleteBuffers(1, &g.vbo);
        if (g.ibo) glDeleteBuffers(1, &g.ibo);
        if (g.vao) glDeleteVertexArrays(1, &g.vao);
    }
    for (Mesh* m : {&meshes_[0], &meshes_[1], &meshes_[2], &meshes_[3], &meshes_[4], &quad_}) *m = {};
    gpu_models_ = {};
    // Makes the next render upload the models again from the library in memory.
    models_on_gpu_ = false;
    fbo_ = color_ = depth_ = shadow_fbo_ = shadow_tex_ = albedo_ = 0;
    lit_ = shadow_prog_ = sky_ = blit_ = skin_ = skin_shadow_ = 0;
    // The sizes the objects were made for: zero makes the next frame make them again.
    target_w_ = target_h_ = texture_size_ = shadow_size_ = 0;
    // No level matches -1, so apply_quality also rebuilds the meshes, which it otherwise skips
    // when the texture size is unchanged.
    quality_ = -1;
}

// Drops the generated pixels and returns their size in bytes. Textures already on the GPU are
// unaffected; the next change of texture size generates its pixels again.
std::size_t Renderer::trim_memory() {
    std::size_t bytes = 0;
    for (const auto& [size, textures] : pixels_)
        for (const auto& t : textures) bytes += t.size();
    pixels_.clear();
    pixels_.shrink_to_fit();
    return bytes;
}

// Returns the pixels for one texture size, generating them on first use. The reference points into
// the cache, so it holds only until a later call adds a size or trim_memory runs.
const std::vector<std::vector<std::uint8_t>>& Renderer::material_pixels(int size) {
    auto it = std::find_if(pixels_.begin(), pixels_.end(), [&](const auto& p) { return p.first == size; });
    if (it == pixels_.end()) {
        // Two sizes are kept and the one added first goes: after 64 and 128, asking for 256 drops
        // 64, even if 64 was used last. This lets a player switch back and forth between two
        // levels without generating again.
        if (pixels_.size() >= 2) pixels_.erase(pixels_.begin());
        pixels_.emplace_back(size, generate_textures(size));
        return pixels_.back().second;
    }
    return it->second;
}

// May run again at another detail: buffers and vertex arrays keep their names and only the vertex
// data is replaced. Attributes 0 and 1 are position and normal for each vertex; 2 to 7 come from
// the instance buffer.
void Renderer::build_meshes(int detail) {
    for (int s = 0; s < kShapeCount; ++s) {
        Mesh& m = meshes_[static_cast<std::size_t>(s)];
        if (!m.vao) {
            glGenVertexArrays(1, &m.vao);
            glGenBuffers(1, &m.vbo);
            glGenBuffers(1, &m.instances);
        }
        std::vector<float> v = shape_vertices(static_cast<Shape>(s), detail);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
        // glVertexAttribPointer records whichever array buffer is bound at the time, so the
        // instance buffer has to be bound before attributes 2 to 7 are described.
        glBindBuffer(GL_ARRAY_BUFFER, m.instances);
        for (int a = 0; a < 6; ++a) {  // four matrix columns, colour, parameters
            glEnableVertexAttribArray(static_cast<GLuint>(2 + a));
            glVertexAttribPointer(static_cast<GLuint>(2 + a), 4, GL_FLOAT, GL_FALSE, kFloats * sizeof(float),
                                  reinterpret_cast<void*>(static_cast<std::size_t>(a) * 4 * sizeof(float)));
            // A divisor of 1 advances the attribute once per instance instead of once per vertex.
            glVertexAttribDivisor(static_cast<GLuint>(2 + a), 1);
        }
        m.count = static_cast<int>(v.size() / 6);
    }
    // The quad does not depend on detail, so it is made once per context. Its two triangles cover
    // -1 to 1 on both axes and serve the sky and the final copy.
    if (!quad_.vao) {
        std::vector<float> q;
        for (float p : {-1.f, -1.f, 0.f, 1.f, -1.f, 0.f, 1.f, 1.f, 0.f, -1.f, -1.f, 0.f, 1.f, 1.f, 0.f, -1.f, 1.f, 0.f})
            q.push_back(p);
        glGenVertexArrays(1, &quad_.vao);
        glGenBuffers(1, &quad_.vbo);
        glBindVertexArray(quad_.vao);
        glBindBuffer(GL_ARRAY_BUFFER, quad_.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(q.size() * sizeof(float)), q.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
        quad_.count = 6;
    }
    glBindVertexArray(0);
}

// Serves both the first start and the return of a lost context, so driver features are looked up
// again each time. They must be known before apply_quality, which reads them when it sets the
// texture filters.
bool Renderer::make_programs() {
    has_anisotropy_ = gl_has_extension("GL_EXT_texture_filter_anisotropic") ||
                      gl_has_extension("GL_ARB_texture_filter_anisotropic");
    // A GPU takes the extra texels of an anisotropic lookup in its texture units for next
    // to nothing; a software rasteriser (a CI machine, a desktop without a driver) takes
    // them one by one, and a frame at 4x costs fifty to a hundred times one without.
    const auto* gl_renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString can return null, for instance without a current context; the empty name then
    // matches no software rasteriser.
    const std::string_view name = gl_renderer ? gl_renderer : "";
    software_raster_ = name.find("llvmpipe") != name.npos || name.find("softpipe") != name.npos ||
                       name.find("SwiftShader") != name.npos;
    if (has_anisotropy_ && software_raster_) log_info("front: anisotropic filtering off on a software rasteriser (", name, ")");
    shadow_prog_ = shaders::compile(shaders::kShadowVs, shaders::kShadowFs);
    blit_ = shaders::compile(shaders::kQuadVs, shaders::kBlitFs);
    skin_shadow_ = shaders::compile(shaders::kSkinShadowVs, shaders::kShadowFs);
    apply_quality(screen().quality_level());
    // The lit, skin and sky programs are compiled inside apply_quality, so the check has to come
    // after it. One failed program fails the whole call.
    return lit_ && shadow_prog_ && sky_ && blit_ && skin_ && skin_shadow_;
}

// The callbacks registered here hold this, so the renderer must not move afterwards. Nothing is
// registered when the shaders fail.
bool Renderer::init(GpuResources& gpu) {
    if (!make_programs()) return false;
    gpu.add("renderer", [this] { release_gpu(); }, [this] { return make_programs(); });
    KitEvents& ev = kit_events();
    // The tracer starts at the held gun's muzzle as last gathered, or at the shot's own origin
    // when no gun is shown. Times are now_, the real time of the latest frame.
    ev.on_player_shot = [this](const PlayerShot& s) {
        effects_.player_shot(s, list_.have_view_model ? list_.muzzle_world : s.from, now_, quality_settings(quality_));
    };
    // An enemy's tracer leaves its gun's muzzle, not its eyes where the shot is aimed from.
    ev.on_enemy_shot = [this](const EnemyShot& s) { effects_.enemy_shot({list_.nearest_muzzle(s.from, 1.5f), s.to}, now_); };
    ev.on_player_hurt = [this](float amount, Vec3 from) { effects_.player_hurt(amount, from, now_); };
    return true;
}

// Recompiles the three programs that depend on the level, then rebuilds meshes, textures and the
// shadow map only where their size differs from the current one. The comparisons read the old
// values, so each is overwritten only after its test.
void Renderer::apply_quality(int level) {
    const auto started = std::chrono::steady_clock::now();
    const QualitySettings& q = quality_settings(level);
    for (unsigned p : {lit_, sky_, skin_})
        if (p) glDeleteProgram(p);
    // Features are compiled in or out instead of branched on in the shader. Level 3 gives TAPS 1,
    // LAMPS 1 and DETAIL 1; level 0 gives -1, 0 and 0, where -1 stands for no shadows at all,
    // since 0 already means one hard tap.
    const std::string lit_defs = "#define TAPS " + std::to_string(q.shadow_size > 0 ? q.shadow_taps : -1) +
                                 "\n#define LAMPS " + (q.point_lights ? "1" : "0") + "\n#define DETAIL " +
                                 (q.detail_normals ? "1" : "0") + "\n";
    lit_ = shaders::compile(shaders::kLitVs, lit_defs, shaders::kLitFs);
    skin_ = shaders::compile(shaders::kSkinVs, lit_defs, shaders::kLitFs);
    sky_ = shaders::compile(shaders::kQuadVs, std::string("#define CLOUDS ") + (q.clouds ? "1" : "0") + "\n", shaders::kSkyFs);
    // Mesh detail follows the texture size: 3 from 256 texels, 2 from 128, otherwise 1. Levels 1
    // and 2 both use 128, so moving between them keeps the meshes. This has to run before quality_
    // is overwritten.
    if (quality_ < 0 || (quality_settings(quality_).texture_size != q.texture_size)) build_meshes(q.texture_size >= 256 ? 3 : q.texture_size >= 128 ? 2 : 1);
    quality_ = level;
    if (q.texture_size != texture_size_) {
        texture_size_ = q.texture_size;
        if (!albedo_) glGenTextures(1, &albedo_);
        glBindTexture(GL_TEXTURE_2D_ARRAY, albedo_);
        // Reserves the storage for all layers first; the loop below then fills one layer per
        // material.
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, q.texture_size, q.texture_size, kMaterialCount, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        // Holding the reference is fine here because nothing in the loop asks for another size.
        const std::vector<std::vector<std::uint8_t>>& textures = material_pixels(q.texture_size);
        for (int m = 0; m < kMaterialCount; ++m) {
            const std::vector<std::uint8_t>& px = textures[static_cast<std::size_t>(m)];
            // Averages the squared colour channels, which is mean brightness in linear light under
            // gamma 2, and skips alpha. Three of four bytes count, hence the 0.75. A texture
            // filled with 128 gives about 0.25.
            double sum = 0;
            for (std::size_t i = 0; i < px.size(); i += 4)
                for (int c = 0; c < 3; ++c) {
                    double v = px[i + static_cast<std::size_t>(c)] / 255.0;
                    sum += v * v;
                }
            tex_norm_[static_cast<std::size_t>(m)] = static_cast<float>(sum / (static_cast<double>(px.size()) * 0.75));
            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, m, q.texture_size, q.texture_size, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                            px.data());
        }
        // Mip levels are derived from level 0, so this has to wait until each layer is uploaded.
        glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    // The filters of every level, also between two levels with the same texture size.
    glBindTexture(GL_TEXTURE_2D_ARRAY, albedo_);
    // The lowest level takes one texel per lookup when minified: the cheapest filter.
    const GLint min_filter = q.trilinear ? GL_LINEAR_MIPMAP_LINEAR : q.texture_size <= 64 ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, min_filter);
    // Anisotropic filtering is an extension in both APIs: set only where the driver has it.
    if (has_anisotropy_)
        glTexParameterf(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                        software_raster_ ? 1.0f : static_cast<float>(std::max(1, q.anisotropy)));
    // Size 0 records that shadows are off but leaves an existing map allocated. Turning them on
    // again differs from 0 and so sets the map up anew.
    if (q.shadow_size != shadow_size_) {
        shadow_size_ = q.shadow_size;
        if (shadow_size_ > 0) {
            if (!shadow_fbo_) {
                glGenFramebuffers(1, &shadow_fbo_);
                glGenTextures(1, &shadow_tex_);
            }
            glBindTexture(GL_TEXTURE_2D, shadow_tex_);
            // ES takes a 24-bit depth texture only as unsigned ints; desktop GL takes that too.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow_size_, shadow_size_, 0, GL_DEPTH_COMPONENT,
                         GL_UNSIGNED_INT, nullptr);
            // With the compare mode below, linear filtering blends the results of neighbouring
            // depth comparisons, not the depths themselves, which softens the edge even with one
            // tap.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex_, 0);
            // The framebuffer has depth only; naming no colour buffer to draw or read keeps it
            // complete on desktop GL.
            const GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
    }
    // What a player waits for when choosing a level: shaders, meshes and textures.
    log_info("front: quality ", level, " applied in ",
             static_cast<int>(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count()),
             " ms");
}

// Remakes the offscreen target when the size changes and is nearly free otherwise. Existing
// objects keep their names and only get new storage.
void Renderer::ensure_target(int w, int h) {
    if (w == target_w_ && h == target_h_ && fbo_) return;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &color_);
        glGenRenderbuffers(1, &depth_);
    }
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minification filter expects mip levels, which this texture lacks; without this
    // line it would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    target_w_ = w;
    target_h_ = h;
}

// Replaces the whole instance buffer for one shape. The vertex array refers to the buffer by name,
// so its attribute setup survives the new storage.
void Renderer::upload(const std::vector<Instance>& batch, Shape shape) {
    Mesh& m = meshes_[static_cast<std::size_t>(shape)];
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(Instance)), batch.data(), GL_STREAM_DRAW);
}

// Draws each shape's instances in one call with the program already in use, which the caller must
// have bound and filled. Without a cull frustum and with upload_now false, it draws whatever the
// last upload left in the buffers.
void Renderer::draw_batches(const DrawList::Batches& b, bool upload_now, bool shadow_pass, const Frustum* cull) {
    for (int s = 0; s < kShapeCount; ++s) {
        const std::vector<Instance>* source = &b[static_cast<std::size_t>(s)];
        if (cull) {
            // How far each shape reaches from its centre (meshes.h): a box's half
            // diagonal, a capsule's half height, the 10 m plane's half diagonal.
            static constexpr float kReach[kShapeCount] = {0.87f, 0.5f, 1.0f, 0.71f, 7.08f};
            // Scratch list kept as a member so that its memory is reused from one shape and frame
            // to the next.
            culled_.clear();
            for (const Instance& in : *source) {
                Mat4 m;
                std::memcpy(m.m, in.model, sizeof m.m);
                if (cull->sees(m, kReach[s])) culled_.push_back(in);
            }
            source = &culled_;
            // The surviving subset differs for each frustum, so what an earlier pass uploaded
            // cannot be reused.
            upload_now = true;
        }
        const auto& batch = *source;
        if (batch.empty()) continue;
        const Mesh& m = meshes_[static_cast<std::size_t>(s)];
        if (upload_now) upload(batch, static_cast<Shape>(s));
        glBindVertexArray(m.vao);
        // A box is closed: its far faces are always behind its near ones, so they are not
        // shaded at all. The scene's z flip makes them GL's front faces.
        const bool closed = s == static_cast<int>(Shape::Box);
        if (closed) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
        }
        glDrawArraysInstanced(GL_TRIANGLES, 0, m.count, static_cast<GLsizei>(batch.size()));
        // Switched off again at once: other shapes and later passes rely on culling being off.
        if (closed) glDisable(GL_CULL_FACE);
        ++counting_.draw_calls;
        counting_.triangles += static_cast<long>(m.count / 3) * static_cast<long>(batch.size());
        // Shadow passes add draw calls and triangles but no instances, so an object drawn in both
        // passes counts once.
        if (!shadow_pass) counting_.instances += static_cast<int>(batch.size());
    }
}

void Renderer::load_models(const Assets& content) {
    library_.load(content);
    upload_models();
}

// Kept apart from loading so that a restored context can refill the buffers from memory.
void Renderer::upload_models() {
    for (int i = 0; i < ModelLibrary::Count; ++i) {
        const ModelAsset* m = library_.get(static_cast<ModelLibrary::Id>(i));
        GpuModel& g = gpu_models_[static_cast<std::size_t>(i)];
        // A model that could not be loaded gets no buffers here, and draw_models skips models
        // without a vertex array.
        if (!m) continue;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->vertices.size() * sizeof(ModelVertex)), m->vertices.data(),
                     GL_STATIC_DRAW);
        // The element buffer binding is stored in the vertex array, so it has to happen while
        // g.vao is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->indices.size() * sizeof(std::uint32_t)),
                     m->indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(ModelVertex));
        auto attr = [&](GLuint at, int n, GLenum type, bool normalized, std::size_t offset) {
            glEnableVertexAttribArray(at);
            glVertexAttribPointer(at, n, type, normalized ? GL_TRUE : GL_FALSE, stride, reinterpret_cast<void*>(offset));
        };
        attr(0, 3, GL_FLOAT, false, offsetof(ModelVertex, pos));
        attr(1, 3, GL_FLOAT, false, offsetof(ModelVertex, nrm));
        attr(2, 4, GL_FLOAT, false, offsetof(ModelVertex, color));
        attr(3, 2, GL_FLOAT, false, offsetof(ModelVertex, extra));
        // Joint indices are not normalized, so byte 3 arrives as 3.0; weights on the next line
        // are, so byte 255 arrives as 1.0.
        attr(4, 4, GL_UNSIGNED_BYTE, false, offsetof(ModelVertex, joints));
        attr(5, 4, GL_UNSIGNED_BYTE, true, offsetof(ModelVertex, weights));
        g.count = static_cast<int>(m->indices.size());
    }
    glBindVertexArray(0);
    list_.models = &library_;
    models_on_gpu_ = true;
}

// A figure's bind-pose bounds around its root joint, widened for limbs a pose or a
// ragdoll spreads; a static model's bounds where its matrix puts them.
bool Renderer::model_seen(const ModelDraw& d, const Frustum& cull) const {
    const ModelAsset* a = library_.get(d.model);
    // Without bounds there is nothing to test, so the model counts as visible.
    if (!a) return true;
    const Mat4& m = list_.joints[static_cast<std::size_t>(d.first)];
    const Vec3 centre = m.point((a->lo + a->hi) * 0.5f);
    // Half the box's diagonal, a sphere that holds under any rotation. A box of 1 by 2 by 1 at
    // scale 1 reaches 1.22; with a skeleton that becomes 1.22 * 1.5 + 0.5, about 2.34.
    const float reach = (a->hi - a->lo).length() * 0.5f * Frustum::max_scale(m);
    return cull.sees(centre, d.count == 1 ? reach : reach * 1.5f + 0.5f);
}

// Expects the model program for the pass to be in use already. The bones array has two roles: for
// a skinned figure it holds one model's joints, for rigid models one matrix per copy, and the
// instanced uniform tells the shader which.
void Renderer::draw_models(const DrawList::Batches& b, bool shadow_pass, const Frustum* cull) {
    const unsigned p = shadow_pass ? skin_shadow_ : skin_;
    const GLint bones = glGetUniformLocation(p, "bones"), accent = glGetUniformLocation(p, "accent");
    const GLint instanced = glGetUniformLocation(p, "instanced"), accents = glGetUniformLocation(p, "accents");
    // Skips draws that would overrun the shader's matrix array or read past the gathered joints.
    auto valid = [&](const ModelDraw& d) {
        return gpu_models_[static_cast<std::size_t>(d.model)].vao && d.count >= 1 && d.count <= kMaxSkinJoints &&
               static_cast<std::size_t>(d.first + d.count) <= list_.joints.size();
    };
    auto draw = [&](const GpuModel& g, int copies) {
        glBindVertexArray(g.vao);
        glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, copies);
        ++counting_.draw_calls;
        counting_.triangles += static_cast<long>(g.count / 3) * copies;
        if (!shadow_pass) counting_.instances += copies;
    };
    // Skinned figures: one draw each with their joints.
    glUniform1i(instanced, 0);
    for (const ModelDraw& d : b.models) {
        // A count of 1 marks a rigid model, which the second loop handles.
        if (d.count == 1 || !valid(d) || (cull && !model_seen(d, *cull))) continue;
        glUniformMatrix4fv(bones, d.count, GL_FALSE, list_.joints[static_cast<std::size_t>(d.first)].m);
        if (!shadow_pass) glUniform3f(accent, d.accent.r, d.accent.g, d.accent.b);
        draw(gpu_models_[static_cast<std::size_t>(d.model)], 1);
    }
    // Models without a skeleton (guns, props): copies of one model in one draw, 32 at a time.
    glUniform1i(instanced, 1);
    for (int id = 0; id < ModelLibrary::Count; ++id) {
        int n = 0;
        // Draws the collected copies and empties the batch. It runs when the batch is full and
        // once after the list, so 70 guns of one model go out as 32, 32 and 6.
        auto flush = [&] {
            if (!n) return;
            glUniformMatrix4fv(bones, n, GL_FALSE, batch_mats_[0].m);
            if (!shadow_pass) glUniform3fv(accents, n, batch_tints_.data());
            draw(gpu_models_[static_cast<std::size_t>(id)], n);
            n = 0;
        };
        for (const ModelDraw& d : b.models) {
            if (d.model != id || d.count != 1 || !valid(d) || (cull && !model_seen(d, *cull))) continue;
            batch_mats_[static_cast<std::size_t>(n)] = list_.joints[static_cast<std::size_t>(d.first)];
            const std::size_t t = static_cast<std::size_t>(n) * 3;
            batch_tints_[t] = d.accent.r;
            batch_tints_[t + 1] = d.accent.g;
            batch_tints_[t + 2] = d.accent.b;
            if (++n == kMaxSkinJoints) flush();
        }
        flush();
    }
    // Leaves the program in its single-figure mode for the next user.
    glUniform1i(instanced, 0);
}

// Makes p current and fills its light uniforms from light_ and the gathered look, which must not
// be null. Any change to light_ therefore has to come before this call.
void Renderer::set_lighting(unsigned p, bool point_lights) {
    const EnvironmentLook& lk = *list_.look.values;
    glUseProgram(p);
    glUniformMatrix4fv(glGetUniformLocation(p, "vp"), 1, GL_FALSE, light_.vp.m);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, albedo_);
    seti(p, "albedo", 0);
    // The count is written out, so tex_norm_ must hold at least ten floats.
    glUniform1fv(glGetUniformLocation(p, "tex_norm"), 10, tex_norm_.data());
    set1(p, "tex_texel", 1.0f / static_cast<float>(texture_size_));
    set3(p, "eye", light_.eye);
    set3(p, "sun_dir", light_.sun);
    set3(p, "sun_col", lin(lk.sun_color) * lk.sun_intensity);
    set3(p, "amb_sky", lin(lk.ambient_sky) * lk.ambient_intensity);
    set3(p, "amb_ground", lin(lk.ambient_ground) * lk.ambient_intensity);
    set3(p, "fog_col", lin(lk.sky_horizon));
    set1(p, "fog_start", lk.fog_start);
    set1(p, "fog_density", lk.fog_density);
    set1(p, "exposure", lk.exposure);
    if (light_.shadows) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadow_tex_);
        seti(p, "shadow_map", 1);
        set1(p, "shadow_texel", 1.0f / static_cast<float>(shadow_size_));
        glUniformMatrix4fv(glGetUniformLocation(p, "light_vp"), 1, GL_FALSE, light_.light_vp.m);
        // Back to unit 0, which later texture binds take for granted.
        glActiveTexture(GL_TEXTURE0);
    }
    // When this is false the lamp uniforms are not touched and keep their earlier values.
    if (point_lights) {
        if (light_.lamps) {
            glUniform3fv(glGetUniformLocation(p, "lamp_pos"), light_.lamps, light_.lamp_pos);
            glUniform3fv(glGetUniformLocation(p, "lamp_col"), light_.lamps, light_.lamp_col);
        }
        set1(p, "lamp_range", lk.lamp_range);
        seti(p, "lamp_count", light_.lamps);
    }
}

void Renderer::draw_weapon_icon(int tw, int th) {
    const ModelAsset* m = library_.get(gun_model_id(list_.held_kind));
    if (!m) return;
    // A light silhouette of the held gun, side on, above the health numbers at the lower
    // left: the shape says which gun is in hand at a glance.
    const int h = std::max(8, th * 10 / 100), w = h * 3;
    // Sizes are shares of the target, measured from GL's lower left corner. At 1280 by 720 the
    // icon is 216 by 72 and sits at x 32, y 108.
    const int x = tw * 25 / 1000, y = th * 15 / 100;
    const Vec3 size = m->hi - m->lo, centre = (m->lo + m->hi) * 0.5f;
    // Fits both length and height into the 3 to 1 frame with ten percent to spare. A gun 0.9 long
    // and 0.25 high gives max(0.495, 0.4125), so half_w is 0.495 and half_h 0.165.
    const float half_w = std::max(size.z * 0.55f, size.y * 0.55f * 3), half_h = half_w / 3;
    const Vec3 eye = centre + Vec3{-2, 0, 0};
    const Mat4 vp = orthographic(half_w, half_h, 0.5f, 4) * view_of(eye, Quat::look_rotation({1, 0, 0}));
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glViewport(x, y, w, h);
    // The scissor limits this to the icon's rectangle. Colour is not cleared, so the scene stays
    // visible around the silhouette.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // set_lighting reads light_, so the icon's camera is put there for a moment and the scene's is
    // restored afterwards.
    const FrameLight scene = light_;
    light_.vp = vp;
    light_.eye = eye;
    set_lighting(skin_, false);
    glUniform4f(glGetUniformLocation(skin_, "flat_color"), 0.92f, 0.94f, 0.96f, 1);
    DrawList::Batches& icon = icon_;
    icon.clear();
    // The identity matrix goes at the end of the joint list, so indices held by draws already
    // gathered stay valid.
    const std::size_t first = list_.joints.size();
    list_.joints.push_back(Mat4{});
    icon.models.push_back({gun_model_id(list_.held_kind), static_cast<int>(first), 1, Color::white()});
    draw_models(icon, false);
    // Uniforms persist in the program, so the flat colour has to be cleared or later models would
    // be drawn as silhouettes too.
    glUniform4f(glGetUniformLocation(skin_, "flat_color"), 0, 0, 0, 0);
    light_ = scene;
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
}

// Runs one frame in a fixed order: bring resources up to date, gather, shadow map, opaque scene,
// sky, blended parts, held gun, icon, then the copy to the window. rw and rh are the chosen render
// resolution, ww and wh the window's size.
void Renderer::render(World& world, int rw, int rh, int ww, int wh) {
    if (rw < 1 || rh < 1) {
        rw = ww;
        rh = wh;
    }
    if (screen().quality_level() != quality_) apply_quality(screen().quality_level());
    if (!lit_ || !sky_) return;
    // A different content folder means other models, so the library is loaded again.
    if (!library_.loaded() || library_.content_dir() != world.content_dir()) load_models(world.assets());
    else if (!models_on_gpu_) upload_models();  // after a lost context
    sprites_.prepare(world.assets());
    const QualitySettings& q = quality_settings(quality_);
    // The view fills the window whatever its shape (4:3 to 21:9): the render resolution
    // sets how many pixels are drawn, the window their shape.
    const float fill = std::sqrt(static_cast<float>(rw) * static_cast<float>(rh) /
                                 (static_cast<float>(std::max(ww, 1)) * static_cast<float>(std::max(wh, 1))));
    // Keeps the pixel count of the render resolution in the window's shape. 1280 by 720 in a 1600
    // by 1200 window gives a factor of 0.693 and a target of 1108 by 831. Render scale applies per
    // axis, so 0.6 draws 36 percent of the pixels.
    const int tw = std::max(1, static_cast<int>(static_cast<float>(ww) * fill * q.render_scale));
    const int th = std::max(1, static_cast<int>(static_cast<float>(wh) * fill * q.render_scale));
    ensure_target(tw, th);
    counting_ = {};

    const double real = world.time().real_time;
    // The first frame has no predecessor and gets a step of zero instead of a jump.
    const float real_dt = last_real_ < 0 ? 0.0f : static_cast<float>(real - last_real_);
    last_real_ = real;
    now_ = real;
    list_.gather(world, world.time().time, real_dt);
    effects_.step(now_);
    const EnvironmentLook& lk = *list_.look.values;

    Camera* cam = Camera::main();
    // Used when there is no main camera, so that the frame still draws.
    Vec3 eye{0, 1.7f, -5};
    Quat rot{};
    float fov = 60, n = 0.05f, f = 1000;
    if (cam) {
        eye = cam->transform().position();
        rot = cam->transform().rotation();
        fov = cam->field_of_view;
        n = cam->near_clip;
        f = cam->far_clip;
    }
    // Has to follow gather, since it adds to the same lists, and come before the lamps are sorted,
    // so that flashes compete for the lamp slots.
    effects_.draw(list_, now_, eye);
    const Vec2 shake = effects_.shake(now_);
    // Shake turns only the view. The shadow box and the held gun use the unshaken rotation.
    const Quat view_rot = rot * Quat::angle_axis(-shake.x, {1, 0, 0}) * Quat::angle_axis(shake.y, {0, 1, 0});
    const float aspect = static_cast<float>(tw) / static_cast<float>(th);
    const Mat4 vp = perspective(fov, aspect, n, f) * view_of(eye, view_rot);
    const Vec3 sun = sun_direction(lk);

    // Sun shadows: an orthographic box that follows the eye, moved in whole texels so
    // the edges do not crawl.
    Mat4 light_vp;
    const bool shadows = q.shadow_size > 0 && shadow_fbo_;
    glEnable(GL_DEPTH_TEST);
    if (shadows) {
        const float half = 38;
        // Looking straight along the up vector leaves the roll undefined, so a sun almost overhead
        // gets z as its up.
        const Quat lr = Quat::look_rotation(-sun, std::fabs(sun.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0});
        // The box is 76 m wide; moving its centre 12 m ahead spends more of the map on what is in
        // view.
        Vec3 centre = eye + (rot * Vec3{0, 0, 1}) * 12.0f;
        Vec3 r = lr * Vec3{1, 0, 0}, u = lr * Vec3{0, 1, 0};
        const float texel = 2 * half / static_cast<float>(shadow_size_);
        // Snaps the centre along the light's own right and up axes. With a 2048 map a texel covers
        // 76 / 2048, about 0.037 m, and the box moves only in steps of that.
        float cr = std::floor(dot(centre, r) / texel) * texel, cu = std::floor(dot(centre, u) / texel) * texel;
        centre = centre - r * (dot(centre, r) - cr) - u * (dot(centre, u) - cu);
        // The light's eye stands 120 m towards the sun, so depths 1 to 260 cover from 119 m on the
        // sun's side of the centre to 140 m beyond it.
        light_vp = orthographic(half, half, 1, 260) * view_of(centre + sun * 120.0f, lr);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
        glViewport(0, 0, shadow_size_, shadow_size_);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(shadow_prog_);
        glUniformMatrix4fv(glGetUniformLocation(shadow_prog_, "vp"), 1, GL_FALSE, light_vp.m);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes stored depths slightly away from the light, so that lit surfaces do not shadow
        // themselves in speckles.
        glPolygonOffset(1.5f, 3.0f);
        const Frustum light_box(light_vp);
        // Culls against the light's box and not the camera's view, since an object out of sight
        // can still cast a shadow into it.
        draw_batches(list_.opaque, true, true, &light_box);
        glUseProgram(skin_shadow_);
        glUniformMatrix4fv(glGetUniformLocation(skin_shadow_, "vp"), 1, GL_FALSE, light_vp.m);
        draw_models(list_.opaque, true, &light_box);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, tw, th);
    glDisable(GL_CULL_FACE);
    // Colour needs no clearing, because the sky pass covers each pixel the scene leaves open.
    glClear(GL_DEPTH_BUFFER_BIT);

    // The nearest lamps light the scene (muzzle flashes are lamps too).
    light_.vp = vp;
    light_.light_vp = light_vp;
    light_.eye = eye;
    light_.sun = sun;
    light_.shadows = shadows;
    light_.lamps = 0;
    if (q.point_lights) {
        auto& l = list_.lamps;
        // Nearest first, so the limit of kMaxLamps drops the farthest ones.
        std::sort(l.begin(), l.end(), [&](const Lamp& a, const Lamp& b) { return distance(a.position, eye) < distance(b.position, eye); });
        for (const Lamp& lamp : l) {
            if (light_.lamps == kMaxLamps) break;
            Vec3 c = lin(lamp.color) * 2.5f;
            float* pos = light_.lamp_pos + light_.lamps * 3;
            float* col = light_.lamp_col + light_.lamps * 3;
            pos[0] = lamp.position.x; pos[1] = lamp.position.y; pos[2] = lamp.position.z;
            col[0] = c.x; col[1] = c.y; col[2] = c.z;
            ++light_.lamps;
        }
    }
    glEnable(GL_DEPTH_TEST);
    const Frustum view(vp);
    set_lighting(skin_, q.point_lights);
    draw_models(list_.opaque, false, &view);
    // Switches to the shape program; draw_batches binds none itself.
    set_lighting(lit_, q.point_lights);
    draw_batches(list_.opaque, !shadows, false, &view);
    // The sky where the scene left the far plane: no shading of hidden sky.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(sky_);
    Vec3 r = view_rot * Vec3{1, 0, 0}, u = view_rot * Vec3{0, 1, 0}, fw = view_rot * Vec3{0, 0, 1};
    float tan_half = std::tan(fov * kDeg2Rad * 0.5f);
    set3(sky_, "right", r);
    set3(sky_, "up", u);
    set3(sky_, "fwd", fw);
    glUniform2f(glGetUniformLocation(sky_, "tan_half"), tan_half * aspect, tan_half);
    set1(sky_, "rotation", RenderSettings::of(world).sky_float("_Rotation"));
    set3(sky_, "top", lin(lk.sky_top));
    set3(sky_, "horizon", lin(lk.sky_horizon));
    set3(sky_, "ground", lin(lk.ambient_ground));
    set3(sky_, "sun_dir", sun);
    set3(sky_, "sun_col", lin(lk.sun_color) * (lk.sun_intensity / 3));
    set1(sky_, "cover", lk.cloud_cover);
    set1(sky_, "exposure", lk.exposure);
    glBindVertexArray(quad_.vao);
    glDrawArrays(GL_TRIANGLES, 0, quad_.count);
    ++counting_.draw_calls;

    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glUseProgram(lit_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended parts are still hidden by the scene in front of them but write no depth, so one does
    // not cut out another behind it.
    glDepthMask(GL_FALSE);
    draw_batches(list_.blended, true, false, &view);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    counting_.draw_calls += sprites_.draw(list_.blended.sprites, vp, sprite_shade(lk));
    // The sprite draw may leave another program bound, and the uniform set below goes to the
    // current one.
    glUseProgram(lit_);
    // The held gun over everything, lit by the same light; the view's shake moves
    // the world, not the hands.
    if (list_.have_view_model) {
        // Removes the scene's depth, so the gun is not cut off where it reaches into a wall.
        glClear(GL_DEPTH_BUFFER_BIT);
        // Near plane 0.02 keeps parts close to the eye from being clipped. Positions are still in
        // world space, so for the shape program only the view matrix changes and its lights and
        // shadows carry over.
        const Mat4 hands_vp = perspective(fov, aspect, 0.02f, 10) * view_of(eye, rot);
        glUniformMatrix4fv(glGetUniformLocation(lit_, "vp"), 1, GL_FALSE, hands_vp.m);
        draw_batches(list_.view, true, false);
        if (!list_.view.models.empty()) {
            light_.vp = hands_vp;
            set_lighting(skin_, q.point_lights);
            draw_models(list_.view, false);
        }
        counting_.draw_calls += sprites_.draw(list_.view.sprites, hands_vp, {1, 1, 1});
    }
    glDisable(GL_DEPTH_TEST);

    if (list_.have_view_model) draw_weapon_icon(tw, th);

    // Scale the render target to the whole window: its shape is the window's.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, ww, wh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, ww, wh);
    glUseProgram(blit_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    seti(blit_, "image", 0);
    set1(blit_, "distortion", RenderSettings::of(world).distortion);
    set1(blit_, "aspect", aspect);
    {
        // The nearest ripple in front of the eye, projected; it lives as long as its object
        // shows (the game's timing), and its rings spread over the first three seconds.
        float rip[4] = {0, 0, 0, -1};
        // Depth of the nearest ripple so far. Without any, the fourth value stays -1, which no
        // real age can give because ages are clamped to 0 to 1.
        float best = 1e9f;
        for (const Ripple& r : list_.ripples) {
            const float x = vp.at(0, 0) * r.at.x + vp.at(0, 1) * r.at.y + vp.at(0, 2) * r.at.z + vp.at(0, 3);
            const float y = vp.at(1, 0) * r.at.x + vp.at(1, 1) * r.at.y + vp.at(1, 2) * r.at.z + vp.at(1, 3);
            const float w = vp.at(3, 0) * r.at.x + vp.at(3, 1) * r.at.y + vp.at(3, 2) * r.at.z + vp.at(3, 3);
            // w is the depth along the view, so this drops points behind the near plane and those
            // farther than the best one. It also keeps the divisions below away from zero.
            if (w < n || w > best) continue;
            best = w;
            const float tan_half = std::tan(fov * kDeg2Rad * 0.5f);
            rip[0] = 0.5f + 0.5f * x / w;
            rip[1] = 0.5f + 0.5f * y / w;
            // Radius as a share of the screen's height. Radius 2 at depth 10 with a field of view
            // of 60 gives 1 / 5.77, about 0.17.
            rip[2] = std::min(1.5f, 0.5f * r.radius / (w * tan_half));
            rip[3] = std::clamp(r.age / 3.0f, 0.0f, 1.0f);
        }
        glUniform4fv(glGetUniformLocation(blit_, "ripple"), 1, rip);
    }
    set1(blit_, "time", static_cast<float>(real));
    glBindVertexArray(quad_.vao);
    glDrawArrays(GL_TRIANGLES, 0, quad_.count);
    ++counting_.draw_calls;
    glBindVertexArray(0);
    glViewport(0, 0, ww, wh);
    counting_.draw_calls += ui_draw_calls_;
    // Published only when complete, so readers never see a half counted frame.
    stats_ = counting_;
}

// Draws a turning gun straight into the bound framebuffer, inside a rectangle measured from the
// window's top left.
void Renderer::draw_menu_gun(const std::string& title, const GuiRect& rect, int win_h) {
    if (!lit_ || rect.w < 1 || rect.h < 1) return;
    const GunKind kind = gun_kind_for_title(title);
    // Frame the gun's box: its centre on the turntable's axis, the camera far enough
    // back that the turning length fits the rectangle's width and its height fits too.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    if (const ModelAsset* m = library_.get(gun_model_id(kind))) {
        lo = m->lo;
        hi = m->hi;
    } else {
        // Without a loaded model the bounds come from the procedural parts. Only their extents
        // matter here, so the accent colour is arbitrary.
        menu_parts_.clear();
        gun_parts(kind, Color::black(), menu_parts_);
        for (const Part& p : menu_parts_)
            for (int c = 0; c < 8; ++c) {
                // The three low bits of c choose the corner of the unit cube; c = 5 gives (0.5,
                // -0.5, 0.5).
                const Vec3 v = p.local.point({c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f});
                lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
                hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
            }
    }
    const Vec3 centre = (lo + hi) * 0.5f;
    // Half the diagonal seen from above, the farthest the gun reaches sideways at any moment of
    // its turn.
    const float radius = std::max(0.05f, 0.5f * std::hypot(hi.x - lo.x, hi.z - lo.z));
    const float half_h = std::max(0.05f, 0.5f * (hi.y - lo.y));
    const float fov = 30, tan_half = std::tan(fov * kDeg2Rad * 0.5f);
    const float aspect = rect.w / rect.h;
    // Takes the stricter of width and height, adds 30 percent of margin, then the radius so that
    // the end swinging forward stays in frame. Radius 0.5, half height 0.15 and aspect 2 give 1.3
    // * 0.93 + 0.5, about 1.71.
    const float dist = 1.3f * std::max(radius / (tan_half * aspect), half_h / tan_half) + radius;
    // A slow turn (24 degrees a second of real time), seen a little from above.
    const Quat turn = Quat::angle_axis(static_cast<float>(std::fmod(now_ * 24.0, 360.0)), {0, 1, 0});
    menu_gun_.clear();
    // The centre is moved to the origin before the turn; the other order would swing the gun
    // around its grip.
    list_.gun(menu_gun_, kind, title, trs({}, turn, {1, 1, 1}) * translate(centre * -1.0f));
    // The camera stands with the sun at its back, so the side it sees is the lit one.
    Vec3 sun = list_.look.values ? sun_direction(*list_.look.values) : Vec3{0, 1, 0};
    sun.y = 0;
    // With the sun almost overhead nothing horizontal is left to normalize, so a fixed side is
    // used.
    if (sun.length() < 0.1f) sun = {-1, 0, 0};
    const Vec3 eye = (sun.normalized() + Vec3{0, 0.3f, 0}).normalized() * dist;
    const Mat4 vp = perspective(fov, aspect, dist * 0.05f, dist * 4) * view_of(eye, Quat::look_rotation(eye * -1.0f));

    // GL counts from the bottom: in a window 1080 high, a rectangle at y 100 with height 300
    // starts at 680.
    const int x = static_cast<int>(rect.x), y = win_h - static_cast<int>(rect.y + rect.h);
    const int w = static_cast<int>(rect.w), h = static_cast<int>(rect.h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glViewport(x, y, w, h);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(lit_);
    // The level's light uniforms stay from this frame's scene; no shadow map or lamps
    // reach the turntable (a light box that places every point outside the map).
    glUniformMatrix4fv(glGetUniformLocation(lit_, "vp"), 1, GL_FALSE, vp.m);
    set3(lit_, "eye", eye);
    Mat4 outside{};
    for (float& v : outside.m) v = 0;
    // With all else zero, each point lands at x = 5 and w = 1, far beyond the map's range of -1 to
    // 1.
    outside.m[12] = 5;
    outside.m[15] = 1;
    glUniformMatrix4fv(glGetUniformLocation(lit_, "light_vp"), 1, GL_FALSE, outside.m);
    seti(lit_, "lamp_count", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, albedo_);
    draw_batches(menu_gun_, true, false);
    if (!menu_gun_.models.empty()) {
        // The same light on the model program (the turntable's view, no shadows or lamps).
        const FrameLight scene = light_;
        light_.vp = vp;
        light_.eye = eye;
        light_.light_vp = outside;
        light_.lamps = 0;
        // Passing true sends the lamp count of zero; with false the scene's lamps would remain in
        // the program.
        if (list_.look.values) set_lighting(skin_, true);
        draw_models(menu_gun_, false);
        light_ = scene;
    }
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace vt::front
