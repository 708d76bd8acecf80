#pragma once
// Material textures generated at start from tileable noise: our own art, no files.
// GL-free, deterministic for a size (the same pixels on every run and machine).
#include <cstdint>
#include <vector>

#include "platform/front_api/materials.h"

namespace vt::front {

// `size` x `size` RGBA8 texels, rows from v = 0: RGB is the albedo as sRGB, darker and
// lighter around a mid grey so that the object's colour sets the hue; A is a height
// (0 low .. 255 high) the shader turns into a bump. The pattern tiles seamlessly and
// spans one texture repeat (about a metre of surface). `size` is clamped to 8..1024.
std::vector<std::uint8_t> generate_texture(Material material, int size);

// Every material's texture, indexed by Material, each made on a thread of its own: a
// quality change waits for the slowest one instead of their sum.
std::vector<std::vector<std::uint8_t>> generate_textures(int size);

}  // namespace vt::front
