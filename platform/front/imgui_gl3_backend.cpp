// Dear ImGui's OpenGL3 backend, built here from its sources with its ES3 setting: that
// keeps it to calls both desktop GL 3.3 core and GLES 3.0 have (the prebuilt one in
// libimgui is desktop-only: it calls glPolygonMode), and its GL calls go through our
// loaded entry points. The GLSL version comes at run time (ImGui_ImplOpenGL3_Init).
#include "platform/front/gl.h"

using namespace vt::front::gl;

#define IMGUI_IMPL_OPENGL_ES3
#include VT_IMGUI_GL3_SOURCE
