#pragma once
#include <string>

// The renderer's GLSL programs (GL 3.3 core) and their compiling.
namespace vt::front::shaders {

extern const char* kLitVs;     // instanced shapes, lit
extern const char* kLitFs;
extern const char* kShadowVs;  // instanced shapes, depth only from the sun
extern const char* kSkinVs;    // library models (skinned or not), lit by kLitFs
extern const char* kSkinShadowVs;
extern const char* kShadowFs;
extern const char* kQuadVs;    // a full-screen triangle pair
extern const char* kSkyFs;
extern const char* kBlitFs;

// A linked program, or 0 (the log says why).
unsigned compile(const char* vs, const char* fs);
// The same for a fragment source without its #version line, after `header` (defines).
unsigned compile(const char* vs, const std::string& header, const char* fs);

}  // namespace vt::front::shaders
