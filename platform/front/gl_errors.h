#pragma once
// Counts the GL errors of a run in either API: through the driver's debug output where
// the context has it (KHR_debug, GL 4.3, GLES 3.2), otherwise by asking glGetError after
// each frame. The first few messages are logged, so that a count comes with its causes.
namespace vt::front {

class GlErrors {
public:
    // With the context current; `get` loads entry points (SDL_GL_GetProcAddress).
    void start(void* (*get)(const char*));
    // Collects what glGetError holds when there is no debug output.
    void after_frame();
    long count() const { return count_; }
    // "debug output" or "glGetError": how the count was made.
    const char* how() const { return callback_ ? "debug output" : "glGetError"; }

    void report(const char* message);

private:
    bool callback_ = false;
    long count_ = 0;
};

}  // namespace vt::front
