/*
 * Computes the RGBA pixels of the surface materials on the CPU from hashed lattice noise.
 * generate_textures starts one thread per material, and each thread runs generate_texture, which
 * samples shade at the centre of every texel. shade mixes fbm and value_noise, which both come
 * down to lattice, with stripes, seams and thresholds. Results depend on nothing but the
 * arguments, so the threads need no lock. The tiling rests on lattice wrapping at its period and
 * on regular patterns fitting a whole number of times into 0..1; a new pattern must keep both.
 */
#include "platform/front/textures.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/engine/math.h"

namespace vt::front {

namespace {

// Integer hash of a lattice point: the same on every platform, unlike std's engines.
float lattice(int x, int y, int px, int py, std::uint32_t seed) {
    // % keeps the sign of its left side, so a second step is needed: with px = 4, -1 becomes 3 and
    // 4 becomes 0. That makes the last cell blend into the first.
    x = ((x % px) + px) % px;
    y = ((y % py) + py) % py;
    // The hash stays in unsigned arithmetic, where overflow wraps by definition; in int it would
    // be undefined.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // A float holds 24-bit integers exactly, so this gives 0..1 with both ends possible.
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

float lattice(int x, int y, int period, std::uint32_t seed) { return lattice(x, y, period, period, seed); }

// Smooth value noise at (u, v) in [0,1)^2 with px by py cells per repeat, so it tiles.
float value_noise(float u, float v, int px, int py, std::uint32_t seed) {
    float x = u * px, y = v * py;
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - ix, fy = y - iy;
    // The smoothstep curve has zero slope at cell borders, which hides the grid: a position 0.2
    // into a cell becomes 0.04 * 2.6 = 0.104.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = lattice(ix, iy, px, py, seed), b = lattice(ix + 1, iy, px, py, seed);
    float c = lattice(ix, iy + 1, px, py, seed), d = lattice(ix + 1, iy + 1, px, py, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float value_noise(float u, float v, int period, std::uint32_t seed) { return value_noise(u, v, period, period, seed); }

// Octaves of value noise from `base` cells up, each half as strong: 0..1.
float fbm(float u, float v, int base, int octaves, std::uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // The cell count doubles per octave and stays whole, so the sum still tiles. The seed
        // shift gives the octaves different lattices.
        sum += amp * value_noise(u, v, base << o, seed + static_cast<std::uint32_t>(o) * 17u);
        norm += amp;
        amp *= 0.5f;
    }
    // Dividing by the summed weights (0.96875 for five octaves) brings the range back to 0..1.
    // With octaves at 0 this would be 0 / 0.
    return sum / norm;
}

struct Texel {
    float r, g, b;  // linear-ish 0..1 before encoding
    float h;        // height 0..1
};

float frac(float x) { return x - std::floor(x); }

Texel shade(Material m, float u, float v) {
    switch (m) {
        case Material::Concrete: {
            float n = fbm(u, v, 4, 5, 11);
            float pits = value_noise(u, v, 64, 12) > 0.86f ? 0.75f : 1.0f;
            // Joints lie at u or v of 0 and 0.5, each 0.005 of the repeat wide: five texels at
            // size 1024.
            float slab = (frac(u * 2) < 0.01f || frac(v * 2) < 0.01f) ? 0.7f : 1.0f;
            float g = (0.42f + 0.22f * n) * pits * slab;
            return {g, g * 0.99f, g * 0.96f, n * pits * slab};
        }
        case Material::Sand: {
            float n = fbm(u, v, 8, 5, 21);
            // Six whole ripples fit in v, so the sine meets itself at the edge; the noise bends
            // them by at most 0.15 of a ripple.
            float ripple = 0.5f + 0.5f * std::sin((v * 6 + 0.15f * fbm(u, v, 2, 3, 22)) * 2 * kPi);
            float grain = value_noise(u, v, 128, 23);
            float g = 0.44f + 0.12f * n + 0.06f * ripple + 0.05f * grain;
            return {g * 1.06f, g * 1.0f, g * 0.88f, 0.5f * ripple + 0.3f * n + 0.2f * grain};
        }
        case Material::Dirt: {
            float n = fbm(u, v, 4, 6, 31);
            float pebble = value_noise(u, v, 32, 32);
            float stones = pebble > 0.78f ? 1.0f : 0.0f;
            float g = 0.32f + 0.22f * n + 0.12f * stones;
            return {g * 1.1f, g * 0.92f, g * 0.72f, 0.6f * n + 0.4f * stones};
        }
        case Material::Metal: {
            // Few cells along u and many along v stretch the noise into streaks that run along u.
            float brushed = 0.6f * value_noise(u, v, 2, 96, 41) + 0.4f * value_noise(u, v, 4, 192, 43);
            float rust = fbm(u, v, 4, 4, 42);
            bool seam = frac(u * 2) < 0.012f || frac(v * 2) < 0.012f;
            float rivet = 0;
            float ru = frac(u * 2) - 0.04f, rv = frac(v * 8) - 0.5f;
            // The factor 4 and the different repeats in u and v make an ellipse about twice as
            // wide in u. It raises the height and leaves the colour alone.
            if (ru * ru * 4 + rv * rv < 0.004f) rivet = 1;
            float g = 0.5f + 0.12f * brushed;
            Texel t{g * 0.96f, g, g * 1.04f, 0.5f + 0.2f * brushed + 0.3f * rivet};
            if (rust > 0.68f) {
                // Rust fades in above the threshold: 0.73 gives k = 0.3, and from about 0.85 on it
                // covers the metal fully.
                float k = std::min(1.0f, (rust - 0.68f) * 6);
                t.r = t.r * (1 - k) + 0.45f * k;
                t.g = t.g * (1 - k) + 0.28f * k;
                t.b = t.b * (1 - k) + 0.18f * k;
            }
            // Seams come last so that they darken rust and flatten rivets too.
            if (seam) t = {t.r * 0.55f, t.g * 0.55f, t.b * 0.55f, 0};
            return t;
        }
        case Material::Wood: {
            // Planks across v; rings run along u with a wobble.
            float plank = std::floor(v * 4);
            // Shifting each plank keeps its grain from lining up with its neighbour's. `along` may
            // pass 1, which lattice wraps.
            float along = u + lattice(static_cast<int>(plank), 0, 4, 51) * 0.37f;
            float ring = frac((v * 4 - plank) * 3 + 0.6f * fbm(along, v, 2, 3, 52) * 4);
            float grain = 0.6f * value_noise(along, v, 3, 64, 53) + 0.4f * value_noise(along, v, 6, 128, 55);
            float tone = 0.85f + 0.3f * lattice(static_cast<int>(plank), 1, 4, 54);
            float g = (0.42f + 0.12f * grain + 0.08f * std::sin(ring * 2 * kPi)) * tone;
            bool gap = frac(v * 4) < 0.03f;
            Texel t{g * 1.2f, g * 0.92f, g * 0.62f, 0.6f + 0.2f * grain};
            if (gap) t = {t.r * 0.4f, t.g * 0.4f, t.b * 0.4f, 0};
            return t;
        }
        case Material::Paint: {
            float n = fbm(u, v, 4, 5, 61);
            float chip = fbm(u, v, 8, 4, 62);
            float g = 0.58f + 0.06f * n;
            Texel t{g, g, g, 0.7f + 0.1f * n};
            if (chip > 0.72f) t = {0.4f, 0.39f, 0.37f, 0.35f};  // plaster under the paint
            // Applied after the chips, so bare plaster is darkened as well; the height is kept.
            if (v < 0.06f) t = {t.r * 0.8f, t.g * 0.8f, t.b * 0.8f, t.h};  // grime line
            return t;
        }
        case Material::Cloth: {
            float warp = 0.5f + 0.5f * std::sin(u * 2 * kPi * 48);
            float weft = 0.5f + 0.5f * std::sin(v * 2 * kPi * 48);
            float n = fbm(u, v, 4, 4, 71);
            float camo = fbm(u, v, 2, 3, 72);
            float g = 0.46f + 0.06f * (warp * weft) + 0.1f * n - (camo > 0.58f ? 0.1f : 0.0f);
            return {g, g, g * 0.96f, 0.4f * warp + 0.4f * weft + 0.2f * n};
        }
        case Material::Skin: {
            float n = fbm(u, v, 8, 3, 81);
            float g = 0.55f + 0.05f * n;
            // The constant height leaves skin without a bump.
            return {g, g, g, 0.5f};
        }
        case Material::Foliage: {
            float n = fbm(u, v, 8, 5, 91);
            float leaf = value_noise(u, v, 48, 92);
            float g = 0.3f + 0.35f * n + 0.15f * leaf;
            return {g * 0.8f, g * 1.1f, g * 0.6f, 0.5f * n + 0.5f * leaf};
        }
        // These have no pattern and end at the flat mid grey below.
        case Material::Glow:
        case Material::Count: break;
    }
    return {0.5f, 0.5f, 0.5f, 0.5f};
}

std::uint8_t to_byte(float x) { return static_cast<std::uint8_t>(std::clamp(x, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

std::vector<std::uint8_t> generate_texture(Material material, int size) {
    size = std::clamp(size, 8, 1024);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    const float inv = 1.0f / static_cast<float>(size);
    std::size_t i = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Texel t = shade(material, (static_cast<float>(x) + 0.5f) * inv, (static_cast<float>(y) + 0.5f) * inv);
            px[i++] = to_byte(t.r);
            px[i++] = to_byte(t.g);
            px[i++] = to_byte(t.b);
            px[i++] = to_byte(t.h);
        }
    return px;
}

std::vector<std::vector<std::uint8_t>> generate_textures(int size) {
    // Sized before the threads start, so the outer vector does not reallocate under them; each
    // worker writes its own element.
    std::vector<std::vector<std::uint8_t>> out(static_cast<std::size_t>(kMaterialCount));
    std::vector<std::thread> workers;
    workers.reserve(out.size());
    for (int m = 0; m < kMaterialCount; ++m)
        workers.emplace_back([&out, m, size] {
            out[static_cast<std::size_t>(m)] = generate_texture(static_cast<Material>(m), size);
        });
    // The workers hold a reference to `out`, and destroying a joinable std::thread ends the
    // program, so the join must come before the return.
    for (std::thread& w : workers) w.join();
    return out;
}

}  // namespace vt::front
