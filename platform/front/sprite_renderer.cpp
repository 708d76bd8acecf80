#include "platform/front/sprite_renderer.h"

#include <stb/stb_image.h>

#include "platform/engine/assets.h"
#include "platform/engine/log.h"
#include "platform/front/gl.h"
#include "platform/front/shaders.h"

namespace vt::front {

namespace {

constexpr const char* kAtlasFile = "textures/effects.png";

// Per instance (attributes 1..6): centre and softness, the two half extents (with the
// additive flag in u's w), colour, atlas cell, the plane it fades toward.
const char* kSpriteVs = R"(layout(location = 0) in vec2 corner;
layout(location = 1) in vec4 centre;
layout(location = 2) in vec4 u;
layout(location = 3) in vec4 v;
layout(location = 4) in vec4 color;
layout(location = 5) in vec4 cell;
layout(location = 6) in vec4 plane;
uniform mat4 vp;
out vec2 v_uv;
out vec4 v_color;
out float v_near;
flat out float v_add;
void main() {
    vec3 w = centre.xyz + u.xyz * corner.x + v.xyz * corner.y;
    v_uv = cell.xy + vec2(corner.x * 0.5 + 0.5, 0.5 - corner.y * 0.5) * cell.zw;
    v_color = color;
    // Distance from the plane in units of the softness: linear over the quad, so the
    // vertices' values interpolate exactly.
    v_near = centre.w > 0.0 ? (dot(plane.xyz, w) - plane.w) / centre.w : 1.0;
    v_add = u.w;
    gl_Position = vp * vec4(w, 1.0);
})";

// The atlas is premultiplied; blending is ONE, ONE_MINUS_SRC_ALPHA, so an additive sprite
// writes no alpha and only adds its light.
const char* kSpriteFs = R"(in vec2 v_uv;
in vec4 v_color;
in float v_near;
flat in float v_add;
uniform sampler2D atlas;
uniform vec3 shade;
out vec4 frag;
void main() {
    vec4 t = texture(atlas, v_uv);
    float k = v_color.a * clamp(v_near, 0.0, 1.0);
    // What is laid over a surface (holes, blood, dust) takes the scene's light; flames give their own.
    vec3 lit = mix(shade, vec3(1.0), v_add);
    frag = vec4(t.rgb * v_color.rgb * lit * k, t.a * k * (1.0 - v_add));
})";

constexpr int kFloats = static_cast<int>(sizeof(Sprite) / sizeof(float));

}  // namespace

bool SpriteRenderer::prepare(const Assets& content) {
    if (failed_) return false;
    if (!program_) {
        program_ = shaders::compile(kSpriteVs, kSpriteFs);
        if (!program_) {
            failed_ = true;
            return false;
        }
    }
    if (!vao_) {
        static constexpr float kCorners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &corners_);
        glGenBuffers(1, &instances_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, corners_);
        glBufferData(GL_ARRAY_BUFFER, sizeof kCorners, kCorners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, instances_);
        for (int a = 0; a < 6; ++a) {
            glEnableVertexAttribArray(static_cast<GLuint>(1 + a));
            glVertexAttribPointer(static_cast<GLuint>(1 + a), 4, GL_FLOAT, GL_FALSE, kFloats * sizeof(float),
                                  reinterpret_cast<void*>(static_cast<std::size_t>(a) * 4 * sizeof(float)));
            glVertexAttribDivisor(static_cast<GLuint>(1 + a), 1);
        }
        glBindVertexArray(0);
    }
    if (!atlas_) {
        std::vector<unsigned char> bytes;
        std::string error;
        int w = 0, h = 0, n = 0;
        unsigned char* px = content.read(kAtlasFile, bytes, error)
                                ? stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4)
                                : nullptr;
        if (!px) {
            log_error("front: the effects atlas ", content.where(kAtlasFile), " cannot be read", error.empty() ? "" : ": ",
                      error);
            failed_ = true;
            return false;
        }
        // Premultiplied, so filtering and mipmaps never pull the colour of see-through
        // texels (black) into an edge.
        const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        for (std::size_t i = 0; i < size; i += 4)
            for (std::size_t c = 0; c < 3; ++c) px[i + c] = static_cast<unsigned char>((px[i + c] * px[i + 3] + 127) / 255);
        glGenTextures(1, &atlas_);
        glBindTexture(GL_TEXTURE_2D, atlas_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        stbi_image_free(px);
        glGenerateMipmap(GL_TEXTURE_2D);
        // One mip level per lookup: the cheaper filter on a software rasteriser, and
        // effects move too fast to show the step between levels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        // Cells no smaller than 16 texels: a spark squeezed into a thin streak picks a
        // level by its short side, and a smaller one would have blurred it away.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 3);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return true;
}

int SpriteRenderer::draw(const std::vector<Sprite>& sprites, const Mat4& vp, const Vec3& shade) {
    if (sprites.empty() || !program_ || !atlas_) return 0;
    glUseProgram(program_);
    glUniformMatrix4fv(glGetUniformLocation(program_, "vp"), 1, GL_FALSE, vp.m);
    glUniform3f(glGetUniformLocation(program_, "shade"), shade.x, shade.y, shade.z);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glUniform1i(glGetUniformLocation(program_, "atlas"), 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites.size() * sizeof(Sprite)), sprites.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Holes and splats lie on their surface: pulled toward the eye so they win the depth test.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(sprites.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return 1;
}

void SpriteRenderer::release() {
    if (program_) glDeleteProgram(program_);
    if (corners_) glDeleteBuffers(1, &corners_);
    if (instances_) glDeleteBuffers(1, &instances_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (atlas_) glDeleteTextures(1, &atlas_);
    program_ = vao_ = corners_ = instances_ = atlas_ = 0;
}

}  // namespace vt::front
