/*
 * Holds the GLSL text for the lit, shadow, sky and blit passes and turns a vertex and a fragment
 * source into a linked GL program. Quality switches such as TAPS, LAMPS, DETAIL and CLOUDS reach a
 * fragment source through the compile() overload that takes a header; that one joins the texts and
 * hands over to the plain compile(). There each stage is sent to GL as two strings, the prelude
 * and then the source. The prelude depends on one flag shared by the whole process, so
 * use_glsl_es() has to run before the first program is built. A failure is logged and comes back
 * as 0.
 */
#include "platform/front/shaders.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/front/gl.h"

namespace vt::front::shaders {

// What the lit pass's two vertex shaders hand its fragment shader, written once: the
// three programs must declare it alike ("out" in the vertex shaders, "in" after).
#define VT_LIT_VARYINGS(dir)                                                                     \
    dir " vec3 v_wpos;\n" dir " vec3 v_wnrm;\n" dir " vec3 v_tpos;\n" dir " vec3 v_tnrm;\n" dir \
        " vec4 v_color;\nflat " dir " vec4 v_params;\n"

// Per instance: the model matrix in attributes 2..5, the colour in 6, the parameters
// (material layer, world-space texture, glow, casts shadow) in 7.
const char* kLitVs = R"(layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 nrm;
layout(location = 2) in mat4 model;
layout(location = 6) in vec4 color;
layout(location = 7) in vec4 params;
uniform mat4 vp;
)" VT_LIT_VARYINGS("out") R"(void main() {
    vec4 w = model * vec4(pos, 1.0);
    v_wpos = w.xyz;
    v_wnrm = mat3(model) * nrm;
    vec3 scale = vec3(length(model[0].xyz), length(model[1].xyz), length(model[2].xyz));
    // Level geometry takes its texture from world space, so neighbouring pieces line
    // up; moving things from their own space, so the texture moves with them.
    v_tpos = params.y > 0.5 ? w.xyz : pos * scale;
    v_tnrm = params.y > 0.5 ? v_wnrm : nrm;
    v_color = color;
    v_params = params;
    gl_Position = vp * w;
})";

// Built with TAPS (-1: no shadows), LAMPS, DETAIL and TEXTURED defined per quality
// level: a software rasteriser runs both sides of a branch, so what a level leaves out
// must not be in its program at all.
const char* kLitFs = "\n" VT_LIT_VARYINGS("in") R"(uniform sampler2DArray albedo;
uniform float tex_norm[10];
uniform float tex_texel;
uniform vec3 eye;
uniform vec3 sun_dir;
uniform vec3 sun_col;
uniform vec3 amb_sky;
uniform vec3 amb_ground;
uniform vec3 fog_col;
uniform float fog_start;
uniform float fog_density;
uniform float exposure;
uniform sampler2DShadow shadow_map;
uniform mat4 light_vp;
uniform float shadow_texel;
uniform int lamp_count;
#if LAMPS
uniform vec3 lamp_pos[6];
uniform vec3 lamp_col[6];
uniform float lamp_range;
#endif
out vec4 frag;

vec3 tonemap(vec3 x) { return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0); }
// Gamma 2 rather than 2.2: a square root is far cheaper on a phone, and looks the same.
vec3 to_screen(vec3 c) { return sqrt(tonemap(c * exposure)); }
vec3 fogged(vec3 c) {
    float d = length(v_wpos - eye);
    float f = 1.0 - exp(-max(d - fog_start, 0.0) * fog_density);
    return mix(c, fog_col, clamp(f, 0.0, 1.0));
}

float sun_shadow(vec3 n) {
#if TAPS < 0
    return 1.0;
#else
    vec4 p = light_vp * vec4(v_wpos + n * 0.04, 1.0);
    vec3 s = p.xyz / p.w * 0.5 + 0.5;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    s.z -= 0.0015;
#if TAPS == 0
    return texture(shadow_map, s);
#else
    // Each lookup already blends 2 x 2 texels; four of them soften the edge over
    // about three texels, nine over five.
    float sum = 0.0, count = 0.0;
    float r = TAPS == 1 ? 0.5 : 1.0;
    for (float y = -r; y <= r + 0.01; y += 1.0)
        for (float x = -r; x <= r + 0.01; x += 1.0) {
            sum += texture(shadow_map, vec3(s.xy + vec2(x, y) * shadow_texel * 1.6, s.z));
            count += 1.0;
        }
    return sum / count;
#endif
#endif
}

void main() {
    vec3 base = v_color.rgb * v_color.rgb;
    int layer = int(v_params.x + 0.5);
    if (v_params.z > 0.0) {
        frag = vec4(to_screen(fogged(base * v_params.z)), v_color.a);
        return;
    }
    vec3 n = normalize(v_wnrm);
    vec3 tn = normalize(v_tnrm);
    vec3 an = abs(tn);
    vec2 uv;
    vec3 T, B;
    if (an.y >= an.x && an.y >= an.z) { uv = v_tpos.xz; T = vec3(1, 0, 0); B = vec3(0, 0, 1); }
    else if (an.x >= an.z) { uv = v_tpos.zy; T = vec3(0, 0, 1); B = vec3(0, 1, 0); }
    else { uv = v_tpos.xy; T = vec3(1, 0, 0); B = vec3(0, 1, 0); }
    uv *= 0.5;
    vec4 t = texture(albedo, vec3(uv, float(layer)));
    vec3 a = base * (t.rgb * t.rgb) / tex_norm[layer];
#if DETAIL
    if (v_params.y > 0.5) {
        float hx = texture(albedo, vec3(uv + vec2(tex_texel, 0.0), float(layer))).a;
        float hy = texture(albedo, vec3(uv + vec2(0.0, tex_texel), float(layer))).a;
        n = normalize(n - (T * (hx - t.a) + B * (hy - t.a)) * 3.0);
    }
#endif
    float ndl = max(dot(n, sun_dir), 0.0);
    vec3 light = sun_col * ndl * sun_shadow(normalize(v_wnrm));
    light += mix(amb_ground, amb_sky, n.y * 0.5 + 0.5);
#if LAMPS
    for (int i = 0; i < lamp_count; ++i) {
        vec3 l = lamp_pos[i] - v_wpos;
        float d = length(l);
        float att = max(0.0, 1.0 - d / lamp_range);
        light += lamp_col[i] * att * att * max(dot(n, l / max(d, 1e-3)), 0.0);
    }
#endif
    float alpha = v_color.a;
    // Soft particles (smoke, dust): no hard rim, the edge thins out where the view grazes it.
    if (v_params.z < 0.0) alpha *= smoothstep(0.05, 0.85, abs(dot(normalize(v_wnrm), normalize(eye - v_wpos))));
    frag = vec4(to_screen(fogged(a * light)), alpha);
})";

// Library models: up to 32 joint matrices (skin matrices in world space) blend each
// vertex; a static model is one matrix with every weight on it. The outputs are the
// instanced program's, so the same fragment shader lights both.
const char* kSkinVs = R"(layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 nrm;
layout(location = 2) in vec4 color;
layout(location = 3) in vec2 extra;
layout(location = 4) in vec4 joints;
layout(location = 5) in vec4 weights;
uniform mat4 vp;
uniform mat4 bones[32];
uniform vec3 accent;
// 1: up to 32 copies of a model without a skeleton, one matrix and tint each.
uniform int instanced;
uniform vec3 accents[32];
uniform vec4 flat_color;  // a > 0: the model as a flat, unlit silhouette (an icon)
)" VT_LIT_VARYINGS("out") R"(void main() {
    mat4 skin = instanced == 1 ? bones[gl_InstanceID]
                               : bones[int(joints.x)] * weights.x + bones[int(joints.y)] * weights.y +
                                     bones[int(joints.z)] * weights.z + bones[int(joints.w)] * weights.w;
    vec3 tint = instanced == 1 ? accents[gl_InstanceID] : accent;
    vec4 w = skin * vec4(pos, 1.0);
    v_wpos = w.xyz;
    v_wnrm = mat3(skin) * nrm;
    // Textures follow the body: coordinates from the bind pose, at the drawn size.
    v_tpos = pos * vec3(length(skin[0].xyz), length(skin[1].xyz), length(skin[2].xyz));
    v_tnrm = nrm;
    v_color = vec4(flat_color.a > 0.0 ? flat_color.rgb : extra.y > 0.5 ? tint : color.rgb, 1.0);
    v_params = vec4(color.a, 0.0, flat_color.a > 0.0 ? 1.0 : extra.x, 1.0);
    gl_Position = vp * w;
})";

// Repeats the skinning of kSkinVs without its lighting outputs, so a change to the blend there has
// to be made here too, or the shadow no longer fits the body. The inputs keep the locations they
// have in kSkinVs (0, 4 and 5), which lets both programs read the same vertex layout. With
// instanced at 1 the joints and weights are ignored and gl_InstanceID picks the matrix, so one
// draw may hold at most 32 instances: the bones array ends there.
const char* kSkinShadowVs = R"(layout(location = 0) in vec3 pos;
layout(location = 4) in vec4 joints;
layout(location = 5) in vec4 weights;
uniform mat4 vp;
uniform mat4 bones[32];
uniform int instanced;
void main() {
    mat4 skin = instanced == 1 ? bones[gl_InstanceID]
                               : bones[int(joints.x)] * weights.x + bones[int(joints.y)] * weights.y +
                                     bones[int(joints.z)] * weights.z + bones[int(joints.w)] * weights.w;
    gl_Position = vp * (skin * vec4(pos, 1.0));
})";

// Locations 0, 2 and 7 agree with kLitVs, so the same instance buffer layout feeds both passes;
// the mat4 takes up 2 to 5. An instance whose params.w is 0 gets (2, 2, 2, 1) for all its
// vertices. With w at 1 the clip range is -1 to 1, so its triangles lie wholly outside and also
// have no area, and nothing reaches the shadow map.
const char* kShadowVs = R"(layout(location = 0) in vec3 pos;
layout(location = 2) in mat4 model;
layout(location = 7) in vec4 params;
uniform mat4 vp;
void main() {
    // Instances that cast no shadow are pushed out of the light's box.
    gl_Position = params.w > 0.5 ? vp * (model * vec4(pos, 1.0)) : vec4(2.0, 2.0, 2.0, 1.0);
})";

// Empty because the depth comes from gl_Position alone and no colour is written. compile()
// attaches a fragment stage to each program, so the depth passes still need a source to give it.
const char* kShadowFs = R"(void main() {}
)";

// Takes corners already in clip space and ignores pos.z; x = -1 gives uv 0 and x = 1 gives uv 1.
// The output must keep the name uv, since kSkyFs and kBlitFs both read it. With z and w both 1 the
// depth after the divide is exactly 1.0, so over a depth buffer cleared to 1 the test must let
// equal values through (GL_LEQUAL); GL_LESS would drop every pixel.
const char* kQuadVs = R"(layout(location = 0) in vec3 pos;
out vec2 uv;
void main() {
    uv = pos.xy * 0.5 + 0.5;
    // At the far plane: the sky is drawn after the scene, only where nothing else is.
    gl_Position = vec4(pos.xy, 1.0, 1.0);
})";

// Built with CLOUDS defined 0 or 1.
const char* kSkyFs = R"(
in vec2 uv;
uniform vec3 right;
uniform vec3 up;
uniform vec3 fwd;
uniform vec2 tan_half;
uniform float rotation;
uniform vec3 top;
uniform vec3 horizon;
uniform vec3 ground;
uniform vec3 sun_dir;
uniform vec3 sun_col;
uniform float cover;
uniform float exposure;
out vec4 frag;
vec3 tonemap(vec3 x) { return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0); }
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), f.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), f.x), f.y);
}
float fbm(vec2 p) {
    float s = 0.0, a = 0.5;
    for (int i = 0; i < 5; ++i) { s += a * noise(p); p *= 2.03; a *= 0.5; }
    return s;
}
void main() {
    vec2 p = uv * 2.0 - 1.0;
    vec3 d = normalize(fwd + p.x * tan_half.x * right + p.y * tan_half.y * up);
    float h = d.y;
    vec3 c = mix(horizon, top, pow(clamp(h, 0.0, 1.0), 0.6));
    float sd = max(dot(d, sun_dir), 0.0);
    c += sun_col * (pow(sd, 900.0) * 40.0 + pow(sd, 12.0) * 0.25);
#if CLOUDS
    if (h > 0.0) {
        float a = radians(rotation);
        vec2 q = d.xz / (h + 0.12) * 1.4;
        q = mat2(cos(a), -sin(a), sin(a), cos(a)) * q;
        float n = fbm(q);
        float k = smoothstep(1.0 - cover - 0.15, 1.0 - cover + 0.35, n) * smoothstep(0.0, 0.2, h);
        vec3 lit = mix(horizon * 1.1, vec3(1.0), 0.6) * (0.75 + 0.35 * pow(sd, 3.0));
        c = mix(c, lit * (1.0 - 0.35 * n * cover), k * 0.9);
    }
#endif
    if (h < 0.0) c = mix(horizon, ground, clamp(-h * 4.0, 0.0, 1.0));
    frag = vec4(sqrt(tonemap(c * exposure)), 1.0);
})";

// The slow-motion ripple: a refracting ring that spreads from the kill over its life,
// with the view cooled and softened inside it. ripple.xy: its centre (0..1), z: its
// radius as a share of the height, w: its life so far (0..1; below 0, none).
const char* kBlitFs = R"(in vec2 uv;
uniform sampler2D image;
uniform float distortion;
uniform float time;
uniform vec4 ripple;
uniform float aspect;
out vec4 frag;
void main() {
    vec2 q = uv;
    if (distortion > 0.0) {
        q += distortion * 0.015 * vec2(sin(uv.y * 38.0 + time * 9.0), cos(uv.x * 31.0 + time * 7.0));
    }
    float inside = 0.0;
    if (ripple.w >= 0.0) {
        vec2 d = (uv - ripple.xy) * vec2(aspect, 1.0);
        float r = length(d);
        float t = ripple.w;
        float front = ripple.z * (0.25 + 1.1 * sqrt(t));
        float width = 0.035 + 0.05 * t;
        float ring = exp(-((r - front) * (r - front)) / (width * width));
        float fade = 1.0 - smoothstep(0.6, 1.0, t);
        q -= d / max(r, 1e-4) * ring * 0.018 * fade / vec2(aspect, 1.0);
        inside = (1.0 - smoothstep(front * 0.85, front, r)) * fade * min(1.0, t * 8.0);
    }
    vec3 c = texture(image, q).rgb;
    c = mix(c, vec3(c.r * 1.2 + 0.1, c.g * 0.7, c.b * 0.7), distortion * 0.5);
    float grey = dot(c, vec3(0.3, 0.59, 0.11));
    c = mix(c, vec3(grey * 0.85, grey * 0.97, grey * 1.12 + 0.03), inside * 0.45);
    frag = vec4(c, 1.0);
})";

namespace {
// Desktop GLSL until told otherwise. It is read each time a stage is compiled, so changing it
// affects later programs and leaves linked ones as they are.
bool g_es = false;
}  // namespace

void use_glsl_es(bool es) { g_es = es; }

// GLSL wants #version ahead of everything but blanks and comments, so this text must be the first
// string of a stage. Both variants end in a newline because GL joins the strings with nothing
// between them, and the source would otherwise run on in the #version line. The result is a string
// literal: it stays valid and must not be freed.
const char* prelude() {
    // ES has no default precision for floats in fragment shaders nor for these samplers.
    return g_es ? "#version 300 es\n"
                  "precision highp float;\n"
                  "precision highp int;\n"
                  "precision highp sampler2DArray;\n"
                  "precision highp sampler2DShadow;\n"
                : "#version 330 core\n";
}

// Only the fragment stage sees the header; the vertex source is compiled without those defines.
// Each define needs its own line end: kLitFs and kSkyFs begin with a newline, but a source such as
// kBlitFs does not, and its first line would become part of an unterminated last define.
unsigned compile(const char* vs, const std::string& header, const char* fs) {
    // A named string keeps the pointer from c_str() valid through the whole call below, which
    // takes the overload without a header.
    const std::string full = header + fs;
    return compile(vs, full.c_str());
}

namespace {

// Logs what GL says about a failed shader or program; `status` names which check.
template <typename GetIv, typename GetLog>
bool checked(unsigned id, GLenum status, GetIv get_iv, GetLog get_log, const char* what) {
    // Starting from 0 makes a query that writes nothing count as a failure.
    int ok = 0;
    get_iv(id, status, &ok);
    if (ok) return true;
    // GL cuts a longer log to fit, 2047 characters and the terminating zero, so the text can be
    // logged without asking for its length.
    char buf[2048];
    get_log(id, static_cast<GLsizei>(sizeof buf), nullptr, buf);
    log_error("front: shader ", what, " failed: ", buf);
    return false;
}

}  // namespace

// Needs a current GL context. The caller owns the program returned and deletes it with
// glDeleteProgram.
unsigned compile(const char* vs, const char* fs) {
    auto stage = [](GLenum type, const char* src) {
        unsigned s = glCreateShader(type);
        const char* parts[] = {prelude(), src};
        // The null length array tells GL that both strings end in a zero. GL copies them during
        // the call, so the sources need not outlive it.
        glShaderSource(s, 2, parts, nullptr);
        glCompileShader(s);
        // The result is not used: a stage that failed is returned and attached all the same, the
        // link then fails too, and the check after it is the one place that gives up. A broken
        // shader therefore logs a compile message followed by a link message.
        checked(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, "compile");
        return s;
    };
    unsigned p = glCreateProgram();
    unsigned v = stage(GL_VERTEX_SHADER, vs), f = stage(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked here and goes when its program does. Marking both before
    // the link check covers the failing and the successful way out.
    glDeleteShader(v);
    glDeleteShader(f);
    if (!checked(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, "link")) {
        // Also frees the two marked shaders. 0 is never the name of a real program, so callers can
        // test for it.
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace vt::front::shaders
