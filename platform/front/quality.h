#pragma once
// What each of the six quality levels (0 Very Low ... 5 Ultra, vt::screen()) costs in
// the window. GL-free: the table is plain data the renderer applies when the level
// changes, and tests read it.
namespace vt::front {

struct QualitySettings {
    int shadow_size = 0;      // sun shadow map edge in texels; 0: no shadows
    int shadow_taps = 0;      // soft edge: PCF kernel radius in texels (0: one hard tap)
    int texture_size = 64;    // edge of each generated material texture in texels
    float render_scale = 1;   // share of the render resolution drawn, per axis
    bool detail_normals = false;  // bump from the textures' height channel
    bool point_lights = false;    // lamps light their surroundings
    bool clouds = false;          // noise clouds in the sky (else a flat gradient)
    bool trilinear = false;       // mip levels blended (no seam where one level meets the next)
    int anisotropy = 1;           // texels a lookup may take along a grazing view (1: off)
    int max_marks = 0;            // bullet marks and blood kept on surfaces
    int max_puffs = 0;            // impact puffs alive at once
};

// The settings of `level`; a level outside 0..5 reads as the nearest one.
const QualitySettings& quality_settings(int level);

}  // namespace vt::front
