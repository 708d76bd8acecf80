// A lost GL context in a real window: the frame after the rebuild looks as the one before.
#include "tests/window/window_support.h"

#include "tests/support/temp_dir.h"

namespace vt::test {
namespace {

TEST(WindowContextLoss, EveryGpuResourceIsRebuiltAndThePictureIsTheSame) {
#ifdef VT_SANITIZED
    GTEST_SKIP() << "the GL driver is not built for the sanitizers";
#endif
    if (!xvfb_available()) GTEST_SKIP() << "no Xvfb here";
    TempDir dir;
    const std::string before = dir.file("before.png"), after = dir.file("after.png"), script = dir.file("script.txt");
    // A paused level: the 3-D view (textures, shadows, models, the held gun), the HUD and
    // a panel, and nothing that moves between the two pictures.
    std::ofstream(script) << "load GamePlay\nframes 5\ncall GameController.OnPause\nwait 7\nscreenshot " << before << "\nframes 2\n"
                             "lose-context\nframes 2\nscreenshot " << after << "\nframes 1\nquit\n";
    ASSERT_EQ(run_in_window(script, {}), 0);
    Picture a = read_png(before), b = read_png(after);
    ASSERT_TRUE(a.ok() && b.ok());
    double black = 0;
    for (unsigned char v : b.rgb) black += v;
    EXPECT_GT(black / static_cast<double>(b.rgb.size()), 8) << "the rebuilt frame is not blank";
    // The frame-time label in the top-left corner changes between any two frames.
    // An enemy's idle clip runs on in real time behind the panel: a few pixels.
    EXPECT_LT(changed_share(a, b, 32, 0, 0, a.w / 5, a.h / 20), 0.003);
}

}  // namespace
}  // namespace vt::test
