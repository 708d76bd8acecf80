#pragma once
// Runs the game in a real window under a private Xvfb server (software GL) with a
// console script, and reads the screenshots it saved. Skips when Xvfb is missing, and
// in sanitizer builds (the GL driver's own leaks would fail the run).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "tests/support/emulated.h"

#if defined(__SANITIZE_ADDRESS__)
#define VT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define VT_SANITIZED 1
#endif
#endif

namespace vt::test {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    bool ok() const { return w > 0; }
};

inline Picture read_png(const std::string& path) {
    Picture p;
    int n = 0;
    unsigned char* px = stbi_load(path.c_str(), &p.w, &p.h, &n, 3);
    if (!px) return {};
    p.rgb.assign(px, px + static_cast<std::size_t>(p.w) * p.h * 3);
    stbi_image_free(px);
    return p;
}

// The share of pixels (0..1) that differ by more than `tolerance` in a channel, outside
// the rectangle `skip` (x, y, w, h).
inline double changed_share(const Picture& a, const Picture& b, int tolerance, int sx = 0, int sy = 0, int sw = 0, int sh = 0) {
    if (a.w != b.w || a.h != b.h) return 1;
    long changed = 0, n = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            if (x >= sx && x < sx + sw && y >= sy && y < sy + sh) continue;
            ++n;
            for (int c = 0; c < 3; ++c) {
                const std::size_t i = (static_cast<std::size_t>(y) * a.w + x) * 3 + c;
                if (std::abs(a.rgb[i] - b.rgb[i]) > tolerance) {
                    ++changed;
                    break;
                }
            }
        }
    return n ? static_cast<double>(changed) / static_cast<double>(n) : 0;
}

// False in the emulated suite too: the window tests start the game as a program of its own.
inline bool xvfb_available() { return !kEmulated && std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

// Runs `script` in a window of the screen size given; returns the game's exit status
// (-1 when it could not run). `args` are extra options.
inline int run_in_window(const std::string& script_path, const std::vector<std::string>& args, int screen_w = 1920,
                         int screen_h = 1080) {
    const int display = 300 + static_cast<int>(getpid() % 600);
    const std::string name = ":" + std::to_string(display);
    const pid_t xvfb = fork();
    if (xvfb == 0) {
        const std::string geometry = std::to_string(screen_w) + "x" + std::to_string(screen_h) + "x24";
        if (FILE* null = std::fopen("/dev/null", "w")) {
            dup2(fileno(null), 1);
            dup2(fileno(null), 2);
        }
        execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", geometry.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int status = -1;
    const pid_t game = fork();
    if (game == 0) {
        setenv("DISPLAY", name.c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (FILE* null = std::fopen("/dev/null", "w")) {
            dup2(fileno(null), 1);
            dup2(fileno(null), 2);
        }
        const std::string exe = std::string(VT_BINARY_DIR) + "/bin/vantorr";
        std::vector<std::string> all{exe, "--store", ":memory:", "--seed", "2", "--script", script_path};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    int st = 0;
    if (game > 0 && waitpid(game, &st, 0) == game && WIFEXITED(st)) status = WEXITSTATUS(st);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return status;
}

}  // namespace vt::test
