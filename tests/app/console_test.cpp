/*
 * Feeds command scripts to the console and checks the lines it prints and the status it ends with.
 * run_console takes a whole script and hands back the collected output, while plays takes a list
 * of steps, each a command with its expected answer and perhaps a note. Tests that pass
 * app_fixtures() read their scenes from the fixture content, where Probe gives them fields, an
 * overloaded operation and a routine to address. The last test calls the line and member parsers
 * directly, without a console.
 */
#include <gtest/gtest.h>

#include "app/console_parse.h"
#include "tests/support/console_run.h"
#include "tests/support/test_types.h"
#include "tests/support/world_fixture.h"

namespace vt {

// A component of the console's fixture scenes: fields of each printed kind, an
// operation overloaded by argument kind, and a routine.
class Probe : public Component {
public:
    float speed = 0;
    Vec3 offset;
    std::vector<int> counts;
    Handle<Object> link;
    bool started = false;
    int waited = 0;
    // Lets a script see whether the start-up had already run when load returned.
    void on_start() override { started = true; }
    std::string Where() { return object().path(); }
    // Each form puts its argument's kind in front, so the printed answer shows which overload was
    // chosen.
    std::string Pick(int v) { return "int " + std::to_string(v); }
    std::string Pick(float v) { return "float " + format_float(v); }
    std::string Pick(std::string v) { return "string " + v; }
    std::string Pick(Object* o) { return "object " + (o ? o->path() : std::string("none")); }
    Routine Wait() {
        co_await wait_seconds(0.5f);
        // Reached only when the routine is resumed after its half second, so a 1 here proves that
        // it was run on and not merely called.
        ++waited;
    }
};

VT_COMPONENT(Probe) {
    VT_FIELD(speed);
    VT_FIELD(offset);
    VT_FIELD(counts);
    VT_FIELD(link);
    VT_FIELD(started);
    VT_FIELD(waited);
    VT_OP(Where);
    VT_OP(Wait);
    // An overloaded name has no single address, so a cast has to pick the signature for each
    // registration.
    vt_type.op("Pick", static_cast<std::string (Probe::*)(int)>(&Probe::Pick));
    vt_type.op("Pick", static_cast<std::string (Probe::*)(float)>(&Probe::Pick));
    vt_type.op("Pick", static_cast<std::string (Probe::*)(std::string)>(&Probe::Pick));
    vt_type.op("Pick", static_cast<std::string (Probe::*)(Object*)>(&Probe::Pick));
}
VT_TEST_REGISTER(Probe);

namespace {

using test::plays;
using test::run_console;

app::Options app_fixtures() {
    app::Options o;
    o.content = test::fixtures("app");
    return o;
}

TEST(Console, KernelCommandsPrintOneLinePerQuery) {
    // The comment, the blank line, load and wait print nothing, which is why twelve lines of
    // script give eight answers.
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
    // Has to stop the test on a mismatch, because the checks below index the lines up to the
    // sixth.
    ASSERT_EQ(lines.size(), 6u) << r.out;
    // rfind from position 0 can match only at the start, which makes it a prefix test; the wording
    // after "error: " is left open.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)].rfind("error: ", 0), 0u) << lines[static_cast<std::size_t>(i)];
    EXPECT_EQ(lines[5], "still here");
}

TEST(Console, StoreCommandsKeepTypes) {
    // The stored kind matters on reading: the int 250 asked for as a string is an error, not a
    // conversion, and "False" stays text. Successful sets print nothing, so eleven commands give
    // eight lines.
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
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"absent", "250", "error: TotalCoins is stored as int, not string", "2.5",
                                                   "False", "true", "false", "error: not an int: x"}));
}

TEST(Console, AsyncLoadOfTheDemoReachesDone) {
    auto r = run_console("load Demo\ncall DemoLoader.Load \"Demo2\"\nframes 3\nfield DemoLoader.trace\nscene\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // The whole trace is compared, so a missing 0.9 step fails, and so does a load that isn't done
    // within the three frames.
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"requested -> 0.9 -> done", "Demo2"}));
}

TEST(Console, UntilActiveWaitsForAnObjectThatComesLaterAndGivesUpAtItsLimit) {
    // By the step with the limit 1e300 Arrived is already active, yet an error is expected: a
    // limit out of range is refused even when there is nothing to wait for.
    EXPECT_TRUE(plays({{"load Demo"},
                       {"until-active Demo 1", std::nullopt, "already active: no frame runs"},
                       {"call DemoLoader.Load \"Demo2\""},
                       {"until-active Arrived 1", std::nullopt, "made by the load a few frames later"},
                       {"scene", "Demo2"},
                       {"until-active Nowhere 0.5", "error: Nowhere not active after 0.5 s (no object at Nowhere)"},
                       {"until-active Arrived 1e300", "error: *"},
                       {"until-active", "error: *"}}));
}

TEST(Console, AScreenshotThatCannotBeWrittenIsAnError) {
    auto& handler = app::screenshot_handler();
    std::vector<std::string> asked;
    handler = [&asked](const std::string& path) {
        asked.push_back(path);
        return path != "/nonexistent/shot.png";
    };
    auto r = run_console("screenshot /nonexistent/shot.png\nscreenshot ok.png\n");
    // Cleared before `asked` goes out of scope, since the lambda holds a reference to that local
    // and the handler is reached from outside this test.
    handler = nullptr;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"error: cannot write the screenshot /nonexistent/shot.png"}));
    // The second screenshot prints nothing when it succeeds, so the recorded paths are what shows
    // that it was still asked for after the first had failed.
    EXPECT_EQ(asked, (std::vector<std::string>{"/nonexistent/shot.png", "ok.png"}));
}

TEST(Console, AnOverlongLineIsRefusedWholeAndTheRunGoesOn) {
    // "echo " adds five bytes to the 65536, so the line is 65541 long. Its second copy ends the
    // script without a line break, which covers an overlong line cut off by the end of input. The
    // edge case further down uses 5 + 65531 bytes, exactly 65536.
    const std::string huge = "echo " + std::string(app::Console::kMaxLineBytes, 'x');
    auto r = run_console("echo before\n" + huge + "\necho after\n" + huge);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"before", "error: line 2 is longer than 65536 bytes; skipped", "after",
                                                   "error: line 4 is longer than 65536 bytes; skipped"}));
    // Exactly at the limit still runs.
    auto edge = run_console(std::string("echo ") + std::string(app::Console::kMaxLineBytes - 5, 'y') + "\n");
    EXPECT_EQ(edge.status, 0);
}

TEST(Console, ALabelWithLineBreaksStillAnswersOnOneLine) {
    auto r = run_console("load Label\ntext Canvas/Note\necho after\n", app_fixtures());
    EXPECT_EQ(r.status, 0) << r.out;
    // The expected text holds a backslash and an n, not a line break: the label's break is printed
    // escaped.
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"two\\nlines", "after"}));
}

TEST(Console, LoadReturnsAfterTheStartUpAndARefusedSceneKeepsTheCurrentOne) {
    // The three failing loads come before the last two steps on purpose: if a load dropped the
    // current scene before it knew that the new one was good, the scene name or Second's speed of
    // 2 would no longer be there.
    EXPECT_TRUE(plays({{"load Probes"},
                       {"field Probe.started", "true", "start-up done when load returns"},
                       {"load NoSuchScene", "error: *"},
                       {"load Refused", "error: *", "a file the loader refuses"},
                       {"load ../Probes", "error: *"},
                       {"scene", "Probes"},
                       {"field Second:Probe.speed", "2", "the objects are still there"}},
                      app_fixtures()));
}

TEST(Console, MembersAreAddressedByClassOrByPathAndPrintInTheirForms) {
    // A handle field can stand where an object is expected: First's link leads to Second/Inner, so
    // `active First:Probe.link` answers for that object. An empty handle prints as "none" and
    // isn't an error.
    EXPECT_TRUE(plays({{"load Probes"},
                       {"field Probe.speed", "1.5", "the first live one in scene order"},
                       {"field Quiet:Probe.speed", "7", "a disabled one by its path"},
                       {"field Second:Probe.speed", "2"},
                       {"field Probe.offset", "(1, 2.5, -3)"},
                       {"field Probe.counts", "[1, 2, 3]"},
                       {"field Probe.link", "Second/Inner"},
                       {"field Second:Probe.link", "none"},
                       {"active First:Probe.link", "true"},
                       {"pos Second/Inner", "(10, 1, 0.25)", "a world position"},
                       {"field Second/Inner:Probe.speed", "error: *", "no Probe on that object"},
                       {"field Nowhere:Probe.speed", "error: *"},
                       {"field Second:Probe.nope", "error: *"},
                       {"pos Nowhere", "error: *"},
                       {"call Probe.Where", "First"},
                       {"call Second:Probe.Where", "Second"},
                       {"call Quiet:Probe.Where", "Quiet", "the path reaches a disabled one"},
                       {"call Nowhere:Probe.Where", "error: *"}},
                      app_fixtures()));
}

TEST(Console, CallChoosesTheOverloadByItsArgumentsKind) {
    // The way an argument is written decides its kind: a decimal point makes -2.50 a float, quotes
    // make a string and a bare @ an object. 99999999999 is too large for an int and is refused,
    // although the float form could have taken a rounded value.
    EXPECT_TRUE(plays({{"load Probes"},
                       {"call Probe.Pick 3", "int 3"},
                       {"call Probe.Pick -2.50", "float -2.5"},
                       {"call Probe.Pick \"a b\"", "string a b"},
                       {"call Probe.Pick \"@First\"", "string @First", "a quoted @ is a string"},
                       {"call Probe.Pick @Second/Inner", "object Second/Inner"},
                       {"call Probe.Pick true", "error: *", "no bool form"},
                       {"call Probe.Pick", "error: *", "no form without an argument"},
                       {"call Probe.Pick @Nowhere", "error: *"},
                       {"call Probe.Pick 99999999999", "error: *", "an int out of range"},
                       {"call Probe.Wait"},
                       {"wait 0.5"},
                       {"field Probe.waited", "1", "a returned routine runs on the component"}},
                      app_fixtures()));
}

TEST(Console, CountsAndDurationsOutsideADayAreRefused) {
    // The values sit outside a limit or are written in a form that isn't accepted. A day has 86400
    // seconds, so 86400.5 is just over; 1e39 is beyond a float's range. The forms nan, inf, 0x10
    // and a leading space are ones the C library's number functions would accept, so the console
    // has to refuse them itself.
    std::vector<test::Step> steps{{"load Probes"}};
    for (const char* bad : {"frames 1e10", "frames -1", "frames 2.5", "frames 5184001", "wait 86400.5", "wait 1e300",
                            "wait -1", "wait nan", "wait inf", "wait 0x10", "until-scene Elsewhere 1e300",
                            "until-scene Elsewhere 90000", "kill 1e10", "kill -1", "hurt-player inf",
                            "set int Coins 99999999999", "set float Speed 1e39", "set int Coins \" 5\""})
        steps.push_back({bad, "error: *"});
    // Ordinary amounts still work after all the refusals, and an exponent is fine when the value
    // is in range: -1.5e2 reads back as -150.
    steps.push_back({"frames 3"});
    steps.push_back({"wait 0.25"});
    steps.push_back({"set float Speed -1.5e2"});
    steps.push_back({"get float Speed", "-150"});
    EXPECT_TRUE(plays(steps, app_fixtures()));
}

TEST(ConsoleParse, LinesSplitIntoArgumentsAndMembersIntoTheirParts) {
    std::string error;
    // Two spaces or a tab separate just like one space, and the empty quotes at the end still
    // count, which makes five arguments. Inside quotes, a backslash lets a quote or another
    // backslash stand for itself.
    auto args = app::split_line("set  string\tKey \"a \\\"b\\\" \\\\ c\" \"\"", error);
    ASSERT_TRUE(error.empty());
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(args[3].text, "a \"b\" \\ c");
    EXPECT_TRUE(args[3].quoted);
    EXPECT_EQ(args[4].text, "");
    // An unclosed string gives up the whole line: not even the "echo" before it is returned.
    EXPECT_TRUE(app::split_line("echo \"open", error).empty());
    EXPECT_EQ(error, "unterminated string");

    struct Case {
        const char* text;
        bool ok;
        const char* path;
        const char* cls;
        const char* name;
    };
    // A/B:Probe.Pick splits at the colon into path and member, then at the dot into class and
    // name. The refused texts lack, in order, the dot, the class, the name and the path before the
    // colon.
    for (const Case& c : {Case{"Probe.speed", true, "", "Probe", "speed"},
                          Case{"A/B:Probe.Pick", true, "A/B", "Probe", "Pick"},
                          Case{"Probe", false, "", "", ""}, Case{".speed", false, "", "", ""},
                          Case{"Probe.", false, "", "", ""}, Case{":Probe.speed", false, "", "", ""}}) {
        // Made anew for each case, so parts left over from the one before can't satisfy the
        // checks.
        app::MemberRef m;
        ASSERT_EQ(app::parse_member(c.text, m), c.ok) << c.text;
        // After a refusal only the return value is checked; nothing is expected of the parts.
        if (!c.ok) continue;
        EXPECT_EQ(m.path, c.path) << c.text;
        EXPECT_EQ(m.cls, c.cls) << c.text;
        EXPECT_EQ(m.name, c.name) << c.text;
    }
}

}  // namespace
}  // namespace vt
