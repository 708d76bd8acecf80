#pragma once
// Draws the effects' sprites (platform/front/sprites.h): one instanced draw of camera-
// or surface-aligned quads from the effects atlas, premultiplied, so light added
// (flames, sparks) and pictures laid over (smoke, holes, blood) go in the same draw.
// Needs a current GL context; makes what it needs on first use and again after
// release() (a lost context).
#include <string>
#include <vector>

#include "platform/front/mat4.h"
#include "platform/front/sprites.h"

namespace vt {
class Assets;
namespace front {

class SpriteRenderer {
public:
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer&) = delete;
    SpriteRenderer& operator=(const SpriteRenderer&) = delete;
    ~SpriteRenderer() = default;  // GL objects go with the context or release()

    // Makes the program, the quad and the atlas (read from `content`) where missing.
    // False when it cannot draw: a shader or the atlas failed (logged once).
    bool prepare(const Assets& content);
    // Draws `sprites` seen through `vp` over what is drawn, depth tested, writing no
    // depth; leaves blending off. Sprites that are not additive are multiplied by
    // `shade` (the scene's light on them). Returns the draw calls made (0 or 1).
    int draw(const std::vector<Sprite>& sprites, const Mat4& vp, const Vec3& shade);
    // Deletes the GL objects; the next prepare() makes them again.
    void release();

private:
    unsigned program_ = 0, vao_ = 0, corners_ = 0, instances_ = 0, atlas_ = 0;
    bool failed_ = false;  // the atlas or the program failed: logged, not tried every frame
};

}  // namespace front
}  // namespace vt
