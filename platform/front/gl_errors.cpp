/*
 * Brings GL errors into one counter by one of two paths. start tries to install a debug callback
 * and sets callback_ only if the setup raised no error; the driver then reaches report through
 * on_debug_message and after_frame returns at once. Otherwise after_frame drains glGetError and
 * passes each code to report as text.
 */
#include "platform/front/gl_errors.h"

#include <cstdint>

#include "platform/engine/log.h"
#include "platform/front/gl.h"

namespace vt::front {

namespace {

constexpr long kLogged = 10;  // messages logged before the rest are only counted

void GL_APIENTRY on_debug_message(GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message,
                                  const void* user) {
    // user is the GlErrors that start passed as this, so that object must not move or die while
    // the callback is installed.
    if (type == GL_DEBUG_TYPE_ERROR_KHR) static_cast<GlErrors*>(const_cast<void*>(user))->report(message);
}

const char* error_name(GLenum e) {
    switch (e) {
        case GL_INVALID_ENUM: return "invalid enum";
        case GL_INVALID_VALUE: return "invalid value";
        case GL_INVALID_OPERATION: return "invalid operation";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "invalid framebuffer operation";
        case GL_OUT_OF_MEMORY: return "out of memory";
        default: return "unknown error";
    }
}

}  // namespace

void GlErrors::start(void* (*get)(const char*)) {
    callback_ = false;
    // The core name (GL 4.3, GLES 3.2) and the extension's (KHR_debug on older versions).
    void* fn = nullptr;
    if (gl_has_extension("GL_KHR_debug")) {
        fn = get("glDebugMessageCallbackKHR");
        if (!fn) fn = get("glDebugMessageCallback");
    }
    if (!fn) return;
    // Older errors are cleared first, so that the check ending start sees only what the setup
    // calls raised.
    while (glGetError() != GL_NO_ERROR) {}
    reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKKHRPROC>(fn)(on_debug_message, this);
    glEnable(GL_DEBUG_OUTPUT_KHR);
    // Reported inside the call that failed, on this thread.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS_KHR);
    callback_ = glGetError() == GL_NO_ERROR;
}

void GlErrors::after_frame() {
    if (callback_) return;
    for (GLenum e; (e = glGetError()) != GL_NO_ERROR;) report(error_name(e));
}

void GlErrors::report(const char* message) {
    if (++count_ <= kLogged) log_error("front: GL error: ", message ? message : "?");
}

}  // namespace vt::front
