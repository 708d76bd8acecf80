#include <gtest/gtest.h>

#include "tests/support/console_run.h"
#include "tests/support/world_fixture.h"

namespace vt {
namespace {

using test::run_console;

TEST(Console, KernelCommandsPrintOneLinePerQuery) {
    auto r = run_console(
        "# comment\n"
        "\n"
        "load Demo\n"
        "scene\n"
        "field DemoTicker.crates\n"
        "field DemoTicker.period\n"
        "active Demo\n"
        "timescale\n"
        "echo hello world\n"
        "log-has \"no such line\"\n"
        "wait 1.0\n"
        "field DemoTicker.ticks\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // load returns after the scene's start-up, so its ticker ticks at 0.5 s and 1 s.
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"Demo", "2", "0.5", "true", "1", "hello world", "false", "2"}));
}

TEST(Console, FailedCommandsPrintAnErrorLineAndTheRunGoesOn) {
    auto r = run_console(
        "nosuch\n"
        "load NoSuchScene\n"
        "field Nope.x\n"
        "call DemoTicker.Missing\n"
        "until-scene Elsewhere 0.5\n"
        "echo still here\n");
    EXPECT_EQ(r.status, 1);
    auto lines = r.lines();
    ASSERT_EQ(lines.size(), 6u) << r.out;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)].rfind("error: ", 0), 0u) << lines[static_cast<std::size_t>(i)];
    EXPECT_EQ(lines[5], "still here");
}

TEST(Console, StoreCommandsKeepTypes) {
    auto r = run_console(
        "get int TotalCoins\n"
        "set int TotalCoins 250\n"
        "get int TotalCoins\n"
        "get string TotalCoins\n"
        "set float Sensitivity 2.5\n"
        "get float Sensitivity\n"
        "set string Music \"False\"\n"
        "get string Music\n"
        "has Music\n"
        "has Nothing\n"
        "set int Bad x\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"absent", "250", "absent", "2.5", "False", "true", "false",
                                                   "error: not an int: x"}));
}

TEST(Console, AsyncLoadOfTheDemoReachesDone) {
    auto r = run_console("load Demo\ncall DemoLoader.Load \"Demo2\"\nframes 3\nfield DemoLoader.trace\nscene\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"requested -> 0.9 -> done", "Demo2"}));
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

TEST(Console, ALabelWithLineBreaksStillAnswersOnOneLine) {
    app::Options o;
    o.content = test::fixtures("app");
    auto r = test::run_console("load Label\ntext Canvas/Note\necho after\n", o);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"two\\nlines", "after"}));
}

}  // namespace
}  // namespace vt
