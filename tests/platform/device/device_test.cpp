/*
 * Checks the shared device services: device facts, screen settings, link opening and the quit
 * flag, plus the search for a program on PATH. The desktop implementations are the starting point,
 * and tests replace them or override their values and then read back through device(), screen() or
 * the services. Rejected input is checked in two ways: the old state must remain, and a log line
 * must tell of it. Since services and log are shared by the whole program, the fixture resets them
 * around each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/device/device_services.h"
#include "platform/device/process.h"
#include "platform/engine/log.h"

namespace vt {
namespace {

// The log is cleared as well as the services, because several tests count its lines or look for a
// text in it.
class DeviceServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        device_services().reset();
        Log::get().clear();
    }
    void TearDown() override { device_services().reset(); }
};

TEST_F(DeviceServicesTest, DesktopDefaultsAndOverrides) {
    DesktopDeviceInfo* d = device_services().desktop_device();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(device().model(), "Desktop");
    EXPECT_EQ(device().internet_reachability(), Reachability::ViaLocalAreaNetwork);
    EXPECT_GT(device().system_memory_mb(), 0);
    EXPECT_EQ(device().system_memory_mb(), DesktopDeviceInfo::machine_memory_mb());

    d->set_model("Pixel Z");
    d->set_system_memory_mb(599);
    d->set_internet_reachability(Reachability::NotReachable);
    EXPECT_EQ(device().model(), "Pixel Z");
    EXPECT_EQ(device().system_memory_mb(), 599);
    EXPECT_EQ(device().internet_reachability(), Reachability::NotReachable);

    // A negative size removes the override: the value goes back from 599 to what the machine
    // itself reports.
    d->set_system_memory_mb(-1);
    EXPECT_EQ(device().system_memory_mb(), DesktopDeviceInfo::machine_memory_mb());
}

TEST_F(DeviceServicesTest, InjectedDeviceReplacesDesktop) {
    struct Phone : DeviceInfo {
        std::string model() const override { return "Phone"; }
        int system_memory_mb() const override { return 3000; }
        Reachability internet_reachability() const override { return Reachability::ViaCarrierData; }
    };
    device_services().set_device(std::make_unique<Phone>());
    // The accessor gives null once another kind of device is installed, so code that wants to set
    // desktop values has to check it first.
    EXPECT_EQ(device_services().desktop_device(), nullptr);
    EXPECT_EQ(device().model(), "Phone");
    EXPECT_EQ(device().internet_reachability(), Reachability::ViaCarrierData);
}

TEST_F(DeviceServicesTest, QualityLevels) {
    // The table below uses the fixed indices 0, 2 and 4 as valid ones, which needs at least five
    // levels.
    ASSERT_GE(Screen::quality_names().size(), 5u);
    Screen& s = screen();
    struct Case {
        int index;
        bool expensive;
        bool takes;
    };
    const int last = static_cast<int>(Screen::quality_names().size()) - 1;
    // The cases run on one screen, so each starts from the state the previous one left. After the
    // last level is taken with the expensive flag set, the case last + 1 passes false: the flag
    // must stay true, which shows that a refused index changes neither value.
    const Case cases[] = {{0, true, true}, {4, false, true}, {last, true, true}, {-1, true, false},
                          {last + 1, false, false}, {1000, true, false}, {2, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const int before = s.quality_level();
        const bool before_expensive = s.quality_applied_expensive();
        // Cleared for each case; a message from an earlier refusal would otherwise fail the next
        // accepted case.
        Log::get().clear();
        EXPECT_EQ(s.set_quality_level(c.index, c.expensive), c.takes);
        if (c.takes) {
            EXPECT_EQ(s.quality_level(), c.index);
            EXPECT_EQ(s.quality_applied_expensive(), c.expensive);
            EXPECT_FALSE(Log::get().contains("quality level index"));
        } else {
            EXPECT_EQ(s.quality_level(), before);
            EXPECT_EQ(s.quality_applied_expensive(), before_expensive);
            EXPECT_TRUE(Log::get().contains("quality level index " + std::to_string(c.index)));
        }
    }
}

TEST_F(DeviceServicesTest, ResolutionAndFrameRate) {
    Screen& s = screen();
    EXPECT_EQ(s.display(), (Resolution{1920, 1080}));
    EXPECT_EQ(s.resolution(), s.display());
    EXPECT_EQ(s.target_frame_rate(), Screen::kNoFrameRateTarget);

    s.set_display(1080, 2340);
    // No resolution has been chosen yet, so it follows the display. After the explicit 810 x 1755
    // below, the two are independent.
    EXPECT_EQ(s.resolution(), (Resolution{1080, 2340}));
    s.set_resolution(810, 1755, true);
    EXPECT_EQ(s.resolution(), (Resolution{810, 1755}));
    EXPECT_TRUE(s.fullscreen());
    EXPECT_EQ(s.display(), (Resolution{1080, 2340}));
    // Twice the display is a legal request.
    s.set_resolution(2160, 4680, false);
    EXPECT_EQ(s.resolution(), (Resolution{2160, 4680}));
    EXPECT_FALSE(s.fullscreen());

    // One zero and one negative side. Both calls pass true for fullscreen while the screen is
    // windowed, so the checks below also catch a flag that is stored before the size is tested.
    // Each refusal logs one line, hence the count of 2.
    s.set_resolution(0, 100, true);
    s.set_resolution(100, -3, true);
    EXPECT_EQ(s.resolution(), (Resolution{2160, 4680}));
    EXPECT_FALSE(s.fullscreen());
    EXPECT_EQ(Log::get().count_containing("resolution"), 2u);

    s.set_target_frame_rate(60);
    EXPECT_EQ(s.target_frame_rate(), 60);
    // Zero is stored as the no-target constant, not as a rate of 0.
    s.set_target_frame_rate(0);
    EXPECT_EQ(s.target_frame_rate(), Screen::kNoFrameRateTarget);
}

// An opener that keeps what it is handed.
struct Recording : UrlOpener {
    // Points to a vector owned by the test, since the opener itself is moved into the services.
    // The vector has to outlive the last link opened through it.
    std::vector<std::string>* seen;
    explicit Recording(std::vector<std::string>* s) : seen(s) {}
    void open(const std::string& url) override { seen->push_back(url); }
};

TEST_F(DeviceServicesTest, OpenUrlGoesToTheInjectedOpenerAndIsRecorded) {
    // Headless runs and tests must never start a process: the default only logs.
    EXPECT_NE(dynamic_cast<LoggingUrlOpener*>(&device_services().url_opener()), nullptr);
    device_services().open_url("mailto:someone@example.com?subject=Hi");
    EXPECT_EQ(device_services().last_opened_url(), "mailto:someone@example.com?subject=Hi");
    EXPECT_TRUE(Log::get().contains("mailto:someone@example.com?subject=Hi"));

    std::vector<std::string> seen;
    device_services().set_url_opener(std::make_unique<Recording>(&seen));
    device_services().open_url("https://example.com/a b");
    EXPECT_EQ(seen, std::vector<std::string>{"https://example.com/a b"});
    EXPECT_EQ(device_services().last_opened_url(), "https://example.com/a b");
    EXPECT_EQ(device_services().opened_url_count(), 2);
}

TEST(UrlOpener, OnlyWebAndMailLinksAreOpenableInAnyCase) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {{"mailto:a@b.c", true},       {"https://x.y/z", true},     {"http://x.y", true},
                          {"HTTPS://X.Y", true},        {"MailTo:a@b.c", true},      {"hTtP://x", true},
                          {"file:///etc/passwd", false}, {"FILE:///etc/passwd", false}, {"File:///etc/passwd", false},
                          {"javascript:alert(1)", false}, {"JavaScript:x", false},     {"market://details?id=x", false},
                          {"ftp://x.y", false},         {"--help", false},           {"-x:y", false},
                          {"/etc/passwd", false},       {"", false},                 {":x", false},
                          {"https", false},             {" https://x", false},       {"relative/path", false}};
    for (const Case& c : cases) EXPECT_EQ(is_openable_url(c.url), c.ok) << c.url;
}

// The check comes before the opener: a refused link is neither handed on nor counted, and leaves
// one log line. Two refused links therefore give an empty list, a count of 0 and two lines.
TEST_F(DeviceServicesTest, ARefusedLinkReachesNoOpener) {
    std::vector<std::string> seen;
    device_services().set_url_opener(std::make_unique<Recording>(&seen));
    device_services().open_url("FILE:///etc/shadow");
    device_services().open_url("javascript:void(0)");
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(device_services().opened_url_count(), 0);
    EXPECT_EQ(Log::get().count_containing("Open URL: refused"), 2u);
}

TEST_F(DeviceServicesTest, QuitRequestIsAFlag) {
    EXPECT_FALSE(device_services().quit_requested());
    device_services().request_quit();
    EXPECT_TRUE(device_services().quit_requested());
    device_services().reset();
    EXPECT_FALSE(device_services().quit_requested());
}

// Builds a folder with an executable file, a plain file and a subfolder, and makes it the last
// entry of PATH. The search has to get past a folder that does not exist and an empty entry before
// it finds the tool.
TEST(Process, FindOnPathTakesOnlyExecutableFiles) {
    namespace fs = std::filesystem;
    // The process id keeps test programs that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("vt_path_" + std::to_string(getpid()));
    fs::create_directories(dir / "adir");
    std::ofstream(dir / "tool") << "#!/bin/sh\n";
    std::ofstream(dir / "plain") << "text\n";
    chmod((dir / "tool").c_str(), 0755);
    chmod((dir / "plain").c_str(), 0644);

    const char* old = std::getenv("PATH");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    setenv("PATH", ("/nonexistent::" + dir.string()).c_str(), 1);
    auto tool = find_on_path("tool");
    auto plain = find_on_path("plain");
    auto adir = find_on_path("adir");
    // Joined to the folder, this name would lead back to the real executable, so an empty result
    // shows that a name with a slash is refused as such.
    auto slash = find_on_path("../" + dir.filename().string() + "/tool");
    // PATH and the folder are put back before the first assertion, since a failing ASSERT returns
    // at once and would skip the cleanup.
    setenv("PATH", saved.c_str(), 1);
    fs::remove_all(dir);

    ASSERT_TRUE(tool.has_value());
    EXPECT_EQ(*tool, (dir / "tool").string());
    EXPECT_FALSE(plain.has_value());
    EXPECT_FALSE(adir.has_value());
    EXPECT_FALSE(slash.has_value());
}

}  // namespace
}  // namespace vt
