// One flipped bit in a store file with progress, in 300 reproducible trials (and in the
// write-ahead log a crash leaves): no value reads wrong without a log line, and no
// progress is lost. Prints the figures: harmless, recovered (logged, nothing lost),
// lost (logged, some values gone), silently wrong.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/log.h"
#include "platform/store/sqlite_store.h"
#include "tests/support/temp_dir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

constexpr int kTrials = 300;
constexpr std::uint64_t kSeed = 29;

using Value = std::variant<int, float, std::string>;
struct Setting {
    std::string key;
    Value value;
};

// A player some way into the game: coins, a level, guns bought, settings.
std::vector<Setting> progress() {
    std::vector<Setting> v{{"TotalCoins", 1000},       {"CurrentLevel", 7},       {"UnlockedLevels", 7},
                           {"Sensitivity", 2.5f},      {"Volume", 0.8f},          {"AutoFire", std::string("False")},
                           {"Music", std::string("True")}, {"Quality", 3},        {"SurvivalBest", 12},
                           {"PlayerName", std::string("Player One")}};
    for (int i = 0; i < 8; ++i) v.push_back({"Lock" + std::to_string(i), std::string(i < 3 ? "Unlock" : "Lock")});
    for (int i = 1; i <= 12; ++i) v.push_back({"Level" + std::to_string(i) + "Stars", i <= 6 ? 3 : 0});
    return v;
}

void write(Store& s, const Setting& x) {
    if (auto* i = std::get_if<int>(&x.value)) s.set_int(x.key, *i);
    else if (auto* f = std::get_if<float>(&x.value)) s.set_float(x.key, *f);
    else s.set_string(x.key, std::get<std::string>(x.value));
}

bool reads_right(const Store& s, const Setting& x) {
    if (auto* i = std::get_if<int>(&x.value)) return s.has_key(x.key) && s.get_int(x.key, *i + 1) == *i;
    if (auto* f = std::get_if<float>(&x.value)) return s.has_key(x.key) && s.get_float(x.key, *f + 1) == *f;
    const std::string& t = std::get<std::string>(x.value);
    return s.has_key(x.key) && s.get_string(x.key, t + "?") == t;
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Figures {
    int harmless = 0, recovered = 0, lost = 0, silently_wrong = 0;
    std::string wrong_examples;
};

// Every file of `from` copied into a fresh `to`, `name`'s byte `at` with `bit` flipped.
void copy_flipped(const fs::path& from, const fs::path& to, const std::string& name, std::size_t at, int bit) {
    fs::remove_all(to);
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from)) {
        std::string bytes = read_file(e.path());
        if (e.path().filename() == name) bytes.at(at) = static_cast<char>(bytes.at(at) ^ (1 << bit));
        std::ofstream(to / e.path().filename(), std::ios::binary) << bytes;
    }
}

// Opens the flipped copy and sorts the trial into the figures.
void judge(const fs::path& dir, const std::vector<Setting>& expected, Figures& f, const std::string& what) {
    Log::get().clear();
    int wrong = 0;
    std::string first_wrong;
    {
        SqliteStore store((dir / "settings.db").string());
        for (const Setting& s : expected)
            if (!reads_right(store, s) && wrong++ == 0) first_wrong = s.key;
    }
    bool logged = false;
    for (const LogLine& l : Log::get().lines()) logged = logged || l.level == LogLevel::Error;
    if (wrong == 0) ++(logged ? f.recovered : f.harmless);
    else if (logged) ++f.lost;
    else {
        ++f.silently_wrong;
        if (f.wrong_examples.size() < 300) f.wrong_examples += what + " (" + first_wrong + ") ";
    }
}

// `trials` flips of a random bit in bytes [from, file size) of `name` in the folder
// `files`, each judged on a fresh copy; prints the figures under `title`.
Figures flip_trials(const fs::path& files, const std::string& name, std::size_t from, int trials, std::uint64_t seed,
                    const std::vector<Setting>& expected, const char* title) {
    const std::size_t size = read_file(files / name).size();
    const fs::path trial = files.parent_path() / "trial";
    std::mt19937_64 rng(seed);
    Figures f;
    for (int t = 0; t < trials && size > from; ++t) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(from, size - 1)(rng);
        const int bit = std::uniform_int_distribution<int>(0, 7)(rng);
        copy_flipped(files, trial, name, at, bit);
        judge(trial, expected, f, name + " byte " + std::to_string(at) + " bit " + std::to_string(bit));
    }
    std::cout << title << " over " << trials << " trials: " << f.harmless << " harmless, " << f.recovered
              << " detected and recovered, " << f.lost << " detected with values lost, " << f.silently_wrong
              << " silently wrong\n";
    return f;
}

TEST(StoreFlips, OneFlippedBitInTheFileIsNeverReadWrongAndLosesNoProgress) {
    Log::get().set_echo(false);
    test::TempDir dir;
    const fs::path pristine = dir.path() / "pristine";
    fs::create_directories(pristine);
    const std::vector<Setting> expected = progress();
    {
        SqliteStore store((pristine / "settings.db").string());
        for (const Setting& s : expected) write(store, s);
    }
    ASSERT_GT(read_file(pristine / "settings.db").size(), 0u);
    Figures f = flip_trials(pristine, "settings.db", 0, kTrials, kSeed, expected, "one-bit flips in the store file");
    EXPECT_EQ(f.silently_wrong, 0) << f.wrong_examples;
    EXPECT_EQ(f.lost, 0);
}

TEST(StoreFlips, AFlipInTheLogACrashLeftIsLoggedAndRecovered) {
    Log::get().set_echo(false);
    test::TempDir dir;
    const fs::path crashed = dir.path() / "crashed";
    fs::create_directories(crashed);
    const std::string path = (crashed / "settings.db").string();
    std::vector<Setting> expected = progress();
    { SqliteStore store(path); for (const Setting& s : expected) write(store, s); }
    // A run that saves 40 more values and dies without closing the store: they are in
    // the write-ahead log only.
    std::vector<Setting> later;
    for (int i = 0; i < 40; ++i) later.push_back({"Run2Value" + std::to_string(i), 100 + i});
    pid_t pid = fork();
    if (pid == 0) {
        auto* store = new SqliteStore(path);  // never closed
        for (const Setting& s : later) write(*store, s);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_GT(read_file(crashed / "settings.db-wal").size(), 32u) << "the crash left a log";
    expected.insert(expected.end(), later.begin(), later.end());

    // The log's frames: past its 32-byte header.
    Figures f = flip_trials(crashed, "settings.db-wal", 32, 40, kSeed + 1, expected,
                            "one-bit flips in the log of a crashed run");
    EXPECT_EQ(f.silently_wrong, 0) << f.wrong_examples;
    EXPECT_EQ(f.lost, 0);

    // Without the copy (a store from before it): the loss is at least logged.
    const fs::path alone = dir.path() / "alone";
    fs::create_directories(alone);
    for (const char* name : {"settings.db", "settings.db-wal", "settings.db-shm"})
        if (fs::exists(crashed / name)) fs::copy_file(crashed / name, alone / name);
    Figures g = flip_trials(alone, "settings.db-wal", 0, 40, kSeed + 2, expected,
                            "one-bit flips in the log of a crashed run, without the copy");
    EXPECT_EQ(g.silently_wrong, 0) << g.wrong_examples;
}

}  // namespace
}  // namespace vt
