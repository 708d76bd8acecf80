#include "platform/front/renderer.h"

#include <cmath>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/render.h"
#include "platform/engine/world.h"
#include "platform/front/gl.h"

namespace vt::front {

namespace {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
};

Mat4 mul(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.at(i, k) * b.at(k, j);
            r.at(i, j) = s;
        }
    return r;
}

// Translation x rotation x scale.
Mat4 trs(const Vec3& p, const Quat& q, const Vec3& s) {
    Vec3 x = q * Vec3{1, 0, 0}, y = q * Vec3{0, 1, 0}, z = q * Vec3{0, 0, 1};
    Mat4 m;
    m.at(0, 0) = x.x * s.x; m.at(1, 0) = x.y * s.x; m.at(2, 0) = x.z * s.x;
    m.at(0, 1) = y.x * s.y; m.at(1, 1) = y.y * s.y; m.at(2, 1) = y.z * s.y;
    m.at(0, 2) = z.x * s.z; m.at(1, 2) = z.y * s.z; m.at(2, 2) = z.z * s.z;
    m.at(0, 3) = p.x; m.at(1, 3) = p.y; m.at(2, 3) = p.z;
    return m;
}

// The scene is left-handed with +z forward; GL looks down -z, so the view flips z.
Mat4 view_of(const Vec3& eye, const Quat& q) {
    Vec3 r = q * Vec3{1, 0, 0}, u = q * Vec3{0, 1, 0}, f = q * Vec3{0, 0, 1};
    Mat4 v;
    v.at(0, 0) = r.x; v.at(0, 1) = r.y; v.at(0, 2) = r.z; v.at(0, 3) = -dot(r, eye);
    v.at(1, 0) = u.x; v.at(1, 1) = u.y; v.at(1, 2) = u.z; v.at(1, 3) = -dot(u, eye);
    v.at(2, 0) = -f.x; v.at(2, 1) = -f.y; v.at(2, 2) = -f.z; v.at(2, 3) = dot(f, eye);
    return v;
}

Mat4 perspective(float fov_deg, float aspect, float n, float f) {
    float t = 1.0f / std::tan(fov_deg * kDeg2Rad * 0.5f);
    Mat4 p;
    p.at(0, 0) = t / aspect;
    p.at(1, 1) = t;
    p.at(2, 2) = (f + n) / (n - f);
    p.at(2, 3) = 2 * f * n / (n - f);
    p.at(3, 2) = -1;
    p.at(3, 3) = 0;
    return p;
}

const char* kLitVs = R"(#version 330 core
layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 nrm;
uniform mat4 mvp;
uniform mat4 model;
out vec3 wnormal;
out vec3 wpos;
void main() {
    wnormal = mat3(model) * nrm;
    wpos = (model * vec4(pos, 1.0)).xyz;
    gl_Position = mvp * vec4(pos, 1.0);
})";
const char* kLitFs = R"(#version 330 core
in vec3 wnormal;
in vec3 wpos;
uniform vec4 color;
uniform vec3 eye;
uniform vec3 fog;
out vec4 frag;
void main() {
    vec3 n = normalize(wnormal);
    vec3 l = normalize(vec3(0.4, 1.0, 0.3));
    float diffuse = max(dot(n, l), 0.0);
    // A fill light from the viewer's side keeps faces turned from the sun readable.
    float fill = 0.3 * max(dot(n, normalize(eye - wpos)), 0.0);
    vec3 c = color.rgb * (0.34 + 0.56 * diffuse + fill);
    float d = length(wpos - eye);
    float f = clamp((d - 40.0) / 160.0, 0.0, 0.7);
    frag = vec4(mix(c, fog, f), color.a);
})";
const char* kQuadVs = R"(#version 330 core
layout(location = 0) in vec3 pos;
out vec2 uv;
void main() {
    uv = pos.xy * 0.5 + 0.5;
    gl_Position = vec4(pos.xy, 0.0, 1.0);
})";
const char* kSkyFs = R"(#version 330 core
in vec2 uv;
uniform vec3 right;
uniform vec3 up;
uniform vec3 fwd;
uniform vec2 tan_half;
uniform float rotation;
uniform vec3 top;
uniform vec3 horizon;
out vec4 frag;
void main() {
    vec2 p = uv * 2.0 - 1.0;
    vec3 d = normalize(fwd + p.x * tan_half.x * right + p.y * tan_half.y * up);
    float a = atan(d.x, d.z) + radians(rotation);
    float h = d.y;
    vec3 c = mix(horizon, top, clamp(h * 1.6, 0.0, 1.0));
    float clouds = sin(a * 7.0) * sin(a * 3.0 + 1.3) * 0.5 + 0.5;
    clouds *= smoothstep(0.05, 0.25, h) * (1.0 - smoothstep(0.35, 0.7, h));
    c = mix(c, vec3(1.0), clouds * 0.45);
    if (h < 0.0) c = mix(horizon * 0.7, vec3(0.25, 0.28, 0.22), clamp(-h * 3.0, 0.0, 1.0));
    frag = vec4(c, 1.0);
})";
const char* kBlitFs = R"(#version 330 core
in vec2 uv;
uniform sampler2D image;
uniform float distortion;
uniform float time;
out vec4 frag;
void main() {
    vec2 q = uv;
    if (distortion > 0.0) {
        q += distortion * 0.015 * vec2(sin(uv.y * 38.0 + time * 9.0), cos(uv.x * 31.0 + time * 7.0));
    }
    vec3 c = texture(image, q).rgb;
    c = mix(c, vec3(c.r * 1.2 + 0.1, c.g * 0.7, c.b * 0.7), distortion * 0.5);
    frag = vec4(c, 1.0);
})";

unsigned compile(const char* vs, const char* fs) {
    auto stage = [](GLenum type, const char* src) {
        unsigned s = glCreateShader(type);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        int ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char buf[1024];
            glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
            log_error("front: shader failed: ", buf);
        }
        return s;
    };
    unsigned p = glCreateProgram();
    unsigned v = stage(GL_VERTEX_SHADER, vs), f = stage(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    int ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    return ok ? p : 0;
}

void push(std::vector<float>& v, const Vec3& p, const Vec3& n) {
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

std::vector<float> box_mesh() {
    std::vector<float> v;
    const Vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& f : n) {
        Vec3 a = std::fabs(f.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 b = cross(f, a);
        Vec3 c = f * 0.5f;
        Vec3 p0 = c - a * 0.5f - b * 0.5f, p1 = c + a * 0.5f - b * 0.5f, p2 = c + a * 0.5f + b * 0.5f,
             p3 = c - a * 0.5f + b * 0.5f;
        for (const Vec3& p : {p0, p1, p2, p0, p2, p3}) push(v, p, f);
    }
    return v;
}

// A capsule of radius 0.5 and the given cylinder half-length; 0 makes a sphere.
std::vector<float> round_mesh(float half) {
    std::vector<float> v;
    const int rings = 16, segs = 24;
    auto point = [&](int ring, int seg, Vec3& n) {
        float t = static_cast<float>(ring) / rings;  // 0 at the top pole
        float phi = t * kPi;
        float th = static_cast<float>(seg) / segs * 2 * kPi;
        n = {std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
        Vec3 p = n * 0.5f;
        p.y += n.y >= 0 ? half : -half;
        return p;
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segs; ++s) {
            Vec3 n00, n10, n11, n01;
            Vec3 p00 = point(r, s, n00), p10 = point(r + 1, s, n10), p11 = point(r + 1, s + 1, n11),
                 p01 = point(r, s + 1, n01);
            push(v, p00, n00); push(v, p10, n10); push(v, p11, n11);
            push(v, p00, n00); push(v, p11, n11); push(v, p01, n01);
        }
    return v;
}

}  // namespace

Renderer::~Renderer() {
    for (Mesh* m : {&box_, &sphere_, &capsule_, &plane_, &quad_}) {
        if (m->vbo) glDeleteBuffers(1, &m->vbo);
        if (m->vao) glDeleteVertexArrays(1, &m->vao);
    }
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    for (unsigned p : {lit_, sky_, blit_})
        if (p) glDeleteProgram(p);
}

Renderer::Mesh Renderer::upload(const std::vector<float>& data) {
    Mesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    m.count = static_cast<int>(data.size() / 6);
    return m;
}

void Renderer::build_meshes() {
    box_ = upload(box_mesh());
    sphere_ = upload(round_mesh(0));
    capsule_ = upload(round_mesh(0.5f));  // height 2, radius 0.5, as the capsule collider's default
    std::vector<float> plane;
    for (const Vec3& p : {Vec3{-5, 0, -5}, Vec3{5, 0, -5}, Vec3{5, 0, 5}, Vec3{-5, 0, -5}, Vec3{5, 0, 5}, Vec3{-5, 0, 5}})
        push(plane, p, {0, 1, 0});
    plane_ = upload(plane);
    std::vector<float> quad;
    for (const Vec3& p : {Vec3{-1, -1, 0}, Vec3{1, -1, 0}, Vec3{1, 1, 0}, Vec3{-1, -1, 0}, Vec3{1, 1, 0}, Vec3{-1, 1, 0}})
        push(quad, p, {0, 0, 1});
    quad_ = upload(quad);
}

bool Renderer::init() {
    lit_ = compile(kLitVs, kLitFs);
    sky_ = compile(kQuadVs, kSkyFs);
    blit_ = compile(kQuadVs, kBlitFs);
    if (!lit_ || !sky_ || !blit_) return false;
    build_meshes();
    return true;
}

void Renderer::ensure_target(int w, int h) {
    if (w == target_w_ && h == target_h_ && fbo_) return;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &color_);
        glGenRenderbuffers(1, &depth_);
    }
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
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

void Renderer::render(World& world, int rw, int rh, int ww, int wh) {
    if (rw < 1 || rh < 1) {
        rw = ww;
        rh = wh;
    }
    ensure_target(rw, rh);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, rw, rh);
    glDisable(GL_CULL_FACE);
    glClearColor(0.5f, 0.6f, 0.8f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Camera* cam = Camera::main();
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
    float aspect = static_cast<float>(rw) / static_cast<float>(rh);
    const RenderSettings& rs = RenderSettings::get();

    // Sky first, without depth.
    glDisable(GL_DEPTH_TEST);
    glUseProgram(sky_);
    Vec3 r = rot * Vec3{1, 0, 0}, u = rot * Vec3{0, 1, 0}, fw = rot * Vec3{0, 0, 1};
    float th = std::tan(fov * kDeg2Rad * 0.5f);
    glUniform3f(glGetUniformLocation(sky_, "right"), r.x, r.y, r.z);
    glUniform3f(glGetUniformLocation(sky_, "up"), u.x, u.y, u.z);
    glUniform3f(glGetUniformLocation(sky_, "fwd"), fw.x, fw.y, fw.z);
    glUniform2f(glGetUniformLocation(sky_, "tan_half"), th * aspect, th);
    glUniform1f(glGetUniformLocation(sky_, "rotation"), rs.sky_float("_Rotation"));
    glUniform3f(glGetUniformLocation(sky_, "top"), rs.sky_top.r, rs.sky_top.g, rs.sky_top.b);
    glUniform3f(glGetUniformLocation(sky_, "horizon"), rs.sky_horizon.r, rs.sky_horizon.g, rs.sky_horizon.b);
    glBindVertexArray(quad_.vao);
    glDrawArrays(GL_TRIANGLES, 0, quad_.count);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(lit_);
    Mat4 vp = mul(perspective(fov, aspect, n, f), view_of(eye, rot));
    int mvp_loc = glGetUniformLocation(lit_, "mvp"), model_loc = glGetUniformLocation(lit_, "model"),
        color_loc = glGetUniformLocation(lit_, "color");
    glUniform3f(glGetUniformLocation(lit_, "eye"), eye.x, eye.y, eye.z);
    glUniform3f(glGetUniformLocation(lit_, "fog"), rs.sky_horizon.r, rs.sky_horizon.g, rs.sky_horizon.b);
    drawn_ = 0;
    // The world's per-frame list: no gathering (and no allocation) per frame.
    for (Component* c : world.components()) {
        auto* m = dynamic_cast<MeshRenderer*>(c);
        if (!m || !m->visible || !m->is_active_and_enabled()) continue;
        const Mesh* mesh = m->shape == "sphere" ? &sphere_ : m->shape == "capsule" ? &capsule_ : m->shape == "plane" ? &plane_ : &box_;
        Transform& t = m->transform();
        Mat4 model = trs(t.position(), t.rotation(), t.lossy_scale());
        Mat4 mvp = mul(vp, model);
        glUniformMatrix4fv(mvp_loc, 1, GL_FALSE, mvp.m);
        glUniformMatrix4fv(model_loc, 1, GL_FALSE, model.m);
        glUniform4f(color_loc, m->color.r, m->color.g, m->color.b, m->color.a);
        glBindVertexArray(mesh->vao);
        glDrawArrays(GL_TRIANGLES, 0, mesh->count);
        ++drawn_;
    }
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);

    // Scale the render target to the window, keeping its shape.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, ww, wh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    float scale = std::min(static_cast<float>(ww) / rw, static_cast<float>(wh) / rh);
    int vw = static_cast<int>(rw * scale), vh = static_cast<int>(rh * scale);
    glViewport((ww - vw) / 2, (wh - vh) / 2, vw, vh);
    glUseProgram(blit_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glUniform1i(glGetUniformLocation(blit_, "image"), 0);
    glUniform1f(glGetUniformLocation(blit_, "distortion"), rs.distortion);
    glUniform1f(glGetUniformLocation(blit_, "time"), static_cast<float>(world.time().real_time));
    glBindVertexArray(quad_.vao);
    glDrawArrays(GL_TRIANGLES, 0, quad_.count);
    glBindVertexArray(0);
    glViewport(0, 0, ww, wh);
}

}  // namespace vt::front
