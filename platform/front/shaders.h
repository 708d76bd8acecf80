#pragma once
#include <string>

// The renderer's GLSL programs and their compiling. The sources carry no #version line:
// one prelude, chosen when the context is made, turns them into GLSL 3.30 core for
// desktop GL or GLSL ES 3.00 for OpenGL ES 3.0, so both APIs run the same shaders.
namespace vt::front::shaders {

// Which prelude compile() puts first: GLSL ES 3.00 (true) or GLSL 3.30 core.
void use_glsl_es(bool es);
// The #version line and the default precisions, for every stage.
const char* prelude();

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
// The same for a fragment source after `header` (defines).
unsigned compile(const char* vs, const std::string& header, const char* fs);

}  // namespace vt::front::shaders
