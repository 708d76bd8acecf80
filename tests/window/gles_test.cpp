// The phone's graphics API draws what desktop GL draws: the same paused level through an
// OpenGL ES 3.0 context and through desktop GL 3.3 core (the same seed: the same environment).
#include "tests/window/window_support.h"

#include "tests/support/temp_dir.h"

namespace vt::test {
namespace {

TEST(WindowGles, TheEsPictureMatchesTheDesktopOne) {
#ifdef VT_SANITIZED
    GTEST_SKIP() << "the GL driver is not built for the sanitizers";
#endif
    if (!xvfb_available()) GTEST_SKIP() << "no Xvfb here";
    // Mesa's software driver offers ES 3.2 unless told to be a phone's 3.0.
    setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);
    TempDir dir;
    Picture shots[2];
    for (int es = 0; es < 2; ++es) {
        SCOPED_TRACE(es ? "OpenGL ES 3.0" : "desktop GL");
        const std::string shot = dir.file(es ? "es.png" : "gl.png"), script = dir.file("script.txt");
        std::ofstream(script) << "load GamePlay\nframes 5\ncall GameController.OnPause\nwait 7\nscreenshot " << shot
                              << "\nframes 2\nquit\n";
        ASSERT_EQ(run_in_window(script, es ? std::vector<std::string>{"--gles"} : std::vector<std::string>{}), 0);
        shots[es] = read_png(shot);
        ASSERT_TRUE(shots[es].ok());
    }
    double sum = 0;
    for (unsigned char v : shots[1].rgb) sum += v;
    EXPECT_GT(sum / static_cast<double>(shots[1].rgb.size()), 8) << "the ES frame is not blank";
    // Outside the frame-time label. A window runs on the real clock, so the enemies walk
    // a little further in one run's five frames before the pause than in the other's (on a
    // loaded machine, up to a figure's width): a few figures' worth of pixels may differ.
    // An API that draws differently (a missing shadow, texture or pass) changes far more.
    const Picture& a = shots[0];
    EXPECT_LT(changed_share(a, shots[1], 32, 0, 0, a.w / 5, a.h / 20), 0.01);
}

}  // namespace
}  // namespace vt::test
