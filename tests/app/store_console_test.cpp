// What the player's run shows when its store cannot save: the console's `set` says so.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/console.h"
#include "platform/store/sqlite_store.h"
#include "tests/platform/store/small_mount.h"
#include "tests/support/console_run.h"

namespace vt {
namespace {

// Saves a value on a tiny mounted disk, fills the disk, then plays a console script that reads the
// value and tries to write a large one. The read must still answer, the write must report an
// error, and the saved value must outlive both.
TEST(StoreConsole, AFullDiskAtStartKeepsTheProgressAndTheConsoleSaysNotSaved) {
    test::SmallMount disk(256 << 10);
    VT_SKIP_UNLESS_MOUNTED(disk);
    const std::string path = disk.file("settings.db");
    // The unnamed store is closed again here, before the disk fills.
    ASSERT_TRUE(SqliteStore(path).set_int("TotalCoins", 4242));
    disk.fill();
    app::Options o;
    o.store = path;
    test::ConsoleResult r = test::run_console("get int TotalCoins\nset string Profile " + std::string(64 << 10, 'p') +
                                                  "\n",
                                              o);
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.lines().size(), 2u) << r.out;
    EXPECT_EQ(r.lines().at(0), "4242");
    EXPECT_EQ(r.lines().at(1).rfind("error: ", 0), 0u) << r.lines().at(1);
    disk.free_space();
    // A full disk must not be taken for a damaged store and the file renamed.
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        EXPECT_EQ(e.path().string().find(".corrupt-"), std::string::npos) << "moved aside: " << e.path();
    EXPECT_EQ(SqliteStore(path).get_int("TotalCoins"), 4242);
}

}  // namespace
}  // namespace vt
