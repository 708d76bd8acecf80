// The first level of the shipped game is a fair fight in every environment variant: a
// player who stands still where he spawned is found and shot at within half a minute,
// and lives long enough after the first hit to answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "tests/support/console_run.h"

namespace vt::test {
namespace {

constexpr int kSeconds = 30;
constexpr int kRunsPerVariant = 2;

struct IdleRun {
    int variant = -1;
    std::vector<float> hit_points;  // after each second
};

IdleRun idle_player(int seed) {
    std::string script = "set int CurrentLevel 1\nload GamePlay\nframes 1\nfield GameController.EnvNumber\n";
    for (int i = 0; i < kSeconds; ++i) script += "wait 1\nfield KitPlayer.hit_points\n";
    app::Options o;
    o.seed = seed;
    ConsoleResult r = run_console(script, o);
    EXPECT_EQ(r.status, 0) << r.out;
    IdleRun run;
    auto lines = r.lines();
    if (lines.size() != static_cast<std::size_t>(kSeconds + 1)) return run;
    run.variant = std::stoi(lines[0]);
    for (int i = 1; i <= kSeconds; ++i) run.hit_points.push_back(std::stof(lines[static_cast<std::size_t>(i)]));
    return run;
}

bool all_done(const std::map<int, int>& runs) {
    if (runs.size() < 3) return false;
    for (const auto& [variant, n] : runs)
        if (n < kRunsPerVariant) return false;
    return true;
}

TEST(FairFight, AnIdlePlayerIsFoundAndAttackedInEveryVariant) {
    std::map<int, int> runs;  // variant -> runs checked
    for (int seed = 1; seed <= 40 && !all_done(runs); ++seed) {
        IdleRun run = idle_player(seed);
        ASSERT_GE(run.variant, 0) << "seed " << seed;
        if (runs[run.variant] >= kRunsPerVariant) continue;
        ++runs[run.variant];
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", variant " << run.variant);
        int first_hit = -1;
        for (int s = 0; s < kSeconds && first_hit < 0; ++s)
            if (run.hit_points[static_cast<std::size_t>(s)] < 100) first_hit = s + 1;
        ASSERT_GT(first_hit, 0) << "nobody attacked the player in " << kSeconds << " s";
        // Fair: still standing ten seconds after the first hit, or at the end.
        int check = std::min(first_hit + 10, kSeconds);
        EXPECT_GT(run.hit_points[static_cast<std::size_t>(check - 1)], 0) << "first hit at " << first_hit << " s";
    }
    EXPECT_EQ(runs.size(), 3u) << "every environment variant was played";
}

}  // namespace
}  // namespace vt::test
