#include "app/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace vt::test {
namespace {

// The profile lives where the system keeps each app's own files, as a phone's does.
TEST(Paths, TheDataFolderIsThePerUserFolderOfTheApp) {
    TempDir dir;
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string kept = old ? old : "";
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    const std::string folder = app::data_folder();
    if (old) setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(folder, dir.file("vantorr") + "/");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
}  // namespace vt::test
