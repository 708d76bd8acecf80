/*
 * Defines the GL function pointers, null until load_gl fills them from the name list in gl.h, and
 * looks up extensions through two of those same pointers, so load_gl has to succeed before
 * gl_has_extension is called.
 */
#include "platform/front/gl.h"

#include <cstring>

namespace vt::front {

namespace gl {
#define VT_GL_DEFINE(type, name) type name = nullptr;
VT_GL_FUNCTIONS(VT_GL_DEFINE)
#undef VT_GL_DEFINE
}  // namespace gl

bool load_gl(void* (*get)(const char*), const char** missing) {
    bool ok = true;
#define VT_GL_LOAD(type, name)                                      \
    gl::name = reinterpret_cast<type>(get(#name));                  \
    if (!gl::name && ok) {                                          \
        ok = false;                                                 \
        if (missing) *missing = #name;                              \
    }
    // A miss does not stop the scan: the later pointers are still filled, while missing keeps the
    // first absent name.
    VT_GL_FUNCTIONS(VT_GL_LOAD)
#undef VT_GL_LOAD
    return ok;
}

bool gl_has_extension(const char* name) {
    GLint n = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; ++i) {
        const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (e && std::strcmp(e, name) == 0) return true;
    }
    return false;
}

}  // namespace vt::front
