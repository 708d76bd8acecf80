// The command line: usage and help, option values, and the files the options name,
// which are refused before anything is opened.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/options.h"
#include "platform/engine/log.h"
#include "platform/store/store_lock.h"
#include "tests/support/temp_dir.h"

namespace vt {
namespace {

// Plays whole command lines inside the test process, with string streams in place of the standard
// ones, and checks the exit status and both texts. Each status stands for an outcome: 0 for a good
// run, 1 for a write that was not saved, 2 for a refused option, 3 for a store in use. Tests that
// name files keep them in a temporary folder, so they can also check what a run left there. Two
// tests fork a child, since one process cannot play both sides of a pipe or a lock.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// The argv pointers borrow the strings in args, so the program name goes in before they are
// collected: a later insert could move the strings and leave them dangling.
Outcome run(std::vector<std::string> args, const std::string& input = "") {
    Log::get().set_echo(false);
    args.insert(args.begin(), "vantorr");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::istringstream in(input);
    std::ostringstream out, err;
    Outcome r;
    r.status = app::run_main(static_cast<int>(argv.size()), argv.data(), in, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Sorted because a directory is walked in no fixed order, and the callers compare against exact
// lists.
std::vector<std::string> names_in(const std::filesystem::path& dir) {
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(dir)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

TEST(Options, HelpGoesToStandardOutputAndAnUnknownOptionToStandardError) {
    for (const char* help : {"--help", "-h"}) {
        Outcome r = run({"--headless", help});
        EXPECT_EQ(r.status, 0) << help;
        EXPECT_EQ(r.out, app::usage()) << help;
        EXPECT_EQ(r.err, "") << help;
    }
    Outcome bad = run({"--bogus"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, std::string("vantorr: unknown option --bogus\n") + app::usage());
}

TEST(Options, TheUsageHasALineForEveryOption) {
    const std::string usage = app::usage();
    // The newline and two spaces before the name and the space after it match only the start of an
    // entry, so a mention inside another option's text does not count. The list is kept by hand: a
    // new option needs its name here.
    for (const char* option : {"--headless", "--autoplay", "--script", "--store", "--seed", "--fps", "--api-level",
                               "--no-bridge", "--memory-mb", "--model", "--offline", "--content", "--size", "--dpi",
                               "--safe-area", "--touch", "--gles", "--help, -h"})
        EXPECT_NE(usage.find(std::string("\n  ") + option + " "), std::string::npos) << option;
}

TEST(Options, WindowOptionsAreAcceptedHeadlessAndBadValuesRefused) {
    Outcome ok = run({"--headless", "--store", ":memory:", "--size", "1280x720", "--dpi", "401.5", "--safe-area", "0,40,0,20",
                  "--touch", "--gles"},
                 "echo played\n");
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out, "played\n");

    app::Options o;
    std::string error;
    const char* argv[] = {"vantorr", "--size", "800x600", "--dpi", "320", "--safe-area", "1,2,3,4"};
    // Parsed directly, because run() shows only the streams and not the values. The count 7 is the
    // program name plus three options with a value each.
    ASSERT_TRUE(app::parse_options(7, argv, o, error)) << error;
    EXPECT_EQ(o.size, (std::pair{800, 600}));
    EXPECT_EQ(o.dpi, 320.0f);
    EXPECT_EQ(o.safe_area, (std::array<int, 4>{1, 2, 3, 4}));

    for (std::vector<std::string> bad : std::initializer_list<std::vector<std::string>>{
             {"--size", "0x600"}, {"--size", "800"}, {"--size", "800x600x2"}, {"--size", "-1x5"},
             {"--dpi", "0"}, {"--dpi", "wide"}, {"--safe-area", "1,2,3"}, {"--safe-area", "1,2,3,-4"},
             {"--store", ""}, {"--script", ""}, {"--store"}}) {
        // With --headless in front, bad[1] is the option under test, which the message must name.
        // The last case, a bare --store, ends the line with its value missing.
        bad.insert(bad.begin(), "--headless");
        Outcome r = run(bad);
        EXPECT_EQ(r.status, 2) << bad[1];
        // Searching backwards from position 0 can match only at 0, so this is a "starts with"
        // test.
        EXPECT_EQ(r.err.rfind("vantorr: " + bad[1], 0), 0u) << r.err;
    }
}

TEST(Options, AStoreThatIsSomebodyElsesFileIsRefusedAndLeftAlone) {
    test::TempDir dir;
    const std::string notes = dir.file("notes.txt");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // run looks at it.
    std::ofstream(notes) << "shopping: milk, eggs\n";
    Outcome r = run({"--headless", "--store", notes}, "set int TotalCoins 5\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("--store " + notes + ": not a store file"), std::string::npos) << r.err;
    // Compares the whole folder, so a lock, journal or renamed copy would fail the test too.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"notes.txt"}) << "nothing made or moved beside it";
    std::ifstream in(notes);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "shopping: milk, eggs\n");
}

TEST(Options, AStorePathTheStoreCannotKeepGetsNoStatisticsFileBesideIt) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.file("profile"));
    Outcome r = run({"--headless", "--store", dir.file("profile")}, "set int TotalCoins 5\n");
    // Status 1 and not 2: a folder passes the option check, and the failure shows only when the
    // script writes.
    EXPECT_EQ(r.status, 1) << "the write is not saved, and says so";
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"profile"});
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("profile")));
}

TEST(Options, AScriptMustBeARegularFileOrAPipe) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    // /dev/zero never ends, so a run that tried to read it all as a script would not finish.
    for (const std::string& path : {dir.file("folder"), std::string("/dev/zero"), dir.file("missing")}) {
        Outcome r = run({"--headless", "--store", ":memory:", "--script", path});
        EXPECT_EQ(r.status, 2) << path;
        EXPECT_EQ(r.err.rfind("vantorr: --script " + path + ": ", 0), 0u) << r.err;
    }
    const std::string pipe = dir.file("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Opening a named pipe for writing blocks until a reader opens it, so the writer needs its own
    // process while this one runs the script.
    pid_t writer = fork();
    if (writer == 0) {
        std::ofstream(pipe) << "echo through a pipe\n";
        // Leaves without the exit handlers and buffered output that the child copied from the test
        // runner.
        _exit(0);
    }
    Outcome r = run({"--headless", "--store", ":memory:", "--script", pipe});
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "through a pipe\n");
}

TEST(Options, ASecondCopyOfTheGameOnOneStoreIsRefusedWhileTheFirstPlaysOn) {
    test::TempDir dir;
    const std::string store = dir.file("settings.db");
    ASSERT_EQ(run({"--headless", "--store", store}, "set int TotalCoins 5000\n").status, 0);

    // The first copy: another process holding the store until told to finish.
    int go[2], ready[2];
    // Two pipes order the processes: the child reports on ready once it has tried the lock, then
    // waits on go until it may end.
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(ready), 0);
    pid_t first = fork();
    if (first == 0) {
        StoreLock lock;
        char c = lock.take(store) == StoreLock::Taken ? 'y' : 'n';
        // The read blocks with the lock still held, which keeps the store busy during the second
        // run. Status 4 marks a broken pipe exchange.
        if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(4);
        _exit(0);
    }
    char c = 0;
    // Waits for the child's answer, so the second run cannot start before the store is taken.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    Outcome second = run({"--headless", "--store", store}, "set int TotalCoins 2000\n");
    EXPECT_EQ(second.status, 3);
    EXPECT_EQ(second.out, "");
    EXPECT_NE(second.err.find("in use by another copy of the game"), std::string::npos) << second.err;

    ASSERT_EQ(write(go[1], "x", 1), 1);
    int status = 0;
    // The child must be gone before the store is opened again, as its hold lasts until its process
    // ends.
    waitpid(first, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    Outcome after = run({"--headless", "--store", store}, "get int TotalCoins\n");
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(after.out, "5000\n") << "the refused copy wrote nothing; the next one starts once the first ends";
    for (int fd : {go[0], go[1], ready[0], ready[1]}) close(fd);
}

}  // namespace
}  // namespace vt
