// The phone's life cycle through the console: the background pauses a level and saves,
// the foreground leaves it paused, a menu stays as it was; a game killed in the
// background loses nothing.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/stats/sqlite_stats_queue.h"
#include "tests/support/console_run.h"
#include "tests/support/emulated.h"
#include "tests/support/temp_dir.h"

namespace vt::test {
namespace {

TEST(LifeCycleScenario, BackgroundPausesALevelSilencesItAndTheForegroundLeavesItPaused) {
    EXPECT_TRUE(plays({{"load GamePlay"},
                       {"volume", "1"},
                       {"background"},
                       {"active GameController.PausePannel", "true", "the level's own pause panel"},
                       {"timescale", "0"},
                       {"volume", "0"},
                       {"log-has \"settings and statistics saved\"", "true"},
                       {"wait 4"},
                       {"foreground"},
                       {"active GameController.PausePannel", "true", "back from the background: still paused"},
                       {"timescale", "0"},
                       {"wait 1"},
                       {"press Panels/PausePanel/Window/Resume"},
                       {"timescale", "1"},
                       {"volume", "1"}}));
}

TEST(LifeCycleScenario, AMenuStaysAsItWasAndItsSoundComesBack) {
    EXPECT_TRUE(plays({{"boot"},
                       {"active Menu/Privacy", "true"},
                       {"background"},
                       {"volume", "0", "silent in the background"},
                       {"background", std::nullopt, "a second report changes nothing"},
                       {"frames 10"},
                       {"foreground"},
                       {"scene", "MainMenu"},
                       {"active Menu/Privacy", "true"},
                       {"volume", "1"},
                       {"foreground", std::nullopt, "already in front"},
                       {"volume", "1"}}));
}

TEST(LifeCycleScenario, LowMemoryLogsWhatItFreedAndHeadlessHasNoContextToLose) {
    EXPECT_TRUE(plays({{"low-memory"},
                       {"log-has \"low memory: freed\"", "true"},
                       {"lose-context", "error: *"}}));
}

// The game is killed (as a phone's system does to a background app) right after it
// went to the background: the coins it earned, a setting and the statistics events are
// all in the files the next launch reads.
TEST(LifeCycleScenario, KilledInTheBackgroundLosesNothing) {
    if (kEmulated) GTEST_SKIP() << "starts the game as a program of its own";
    TempDir dir;
    const std::string store = dir.file("profile.db");
    int to_game[2], from_game[2];
    ASSERT_EQ(pipe(to_game), 0);
    ASSERT_EQ(pipe(from_game), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(to_game[0], 0);
        dup2(from_game[1], 1);
        if (FILE* null = std::fopen("/dev/null", "w")) dup2(fileno(null), 2);  // its log
        close(to_game[1]);
        close(from_game[0]);
        const std::string exe = std::string(VT_BINARY_DIR) + "/bin/vantorr";
        execl(exe.c_str(), exe.c_str(), "--headless", "--store", store.c_str(), "--seed", "1", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_game[0]);
    close(from_game[1]);
    const std::string script =
        "set int UnlockedLevels 1\nset int CurrentLevel 1\nset int LevelNo 2\nset string Music False\n"
        "load GamePlay\nkill 1\nwait 1\nkill 1\nwait 1\nkill 1\nwait 6.5\nget int TotalCoins\nbackground\necho in-background\n";
    ASSERT_EQ(write(to_game[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
    std::string out;
    char buf[512];
    while (out.find("in-background\n") == std::string::npos) {
        const ssize_t n = read(from_game[0], buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    kill(pid, SIGKILL);  // no quit, no destructors: what is on the disk is all there is
    int status = 0;
    waitpid(pid, &status, 0);
    close(to_game[1]);
    close(from_game[0]);
    ASSERT_NE(out.find("150\nin-background\n"), std::string::npos) << "level 2's reward was paid: " << out;

    app::Options again;
    again.store = store;
    ConsoleResult r = run_console("get int TotalCoins\nget int UnlockedLevels\nget string Music\n", again);
    EXPECT_EQ(r.out, "150\n2\nFalse\n");
    SqliteStatsQueue queue((std::filesystem::path(store).parent_path() / "profile-events.db").string());
    bool completed = false;
    for (const QueuedEvent& e : queue.pending()) completed = completed || e.name == "CompleteLevel1";
    EXPECT_TRUE(completed) << "the level's statistics event waits in the queue for its upload";
}

}  // namespace
}  // namespace vt::test
