/*
 * Checks that content reads the same from a folder and from a zip pack. The parameterized tests
 * run once for each kind of root, over whole-file reads, listings and seekable streams; the plain
 * tests cover shared roots, roots that cannot be read and the pack made by the build. File names
 * are relative to the root with forward slashes, and a name in another form is refused before any
 * lookup result matters.
 */
#include "platform/engine/assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/world_fixture.h"

namespace vt::test {
namespace {

// Each line is exactly 28 bytes with its newline, for numbers up to 99999. Line i therefore starts
// at byte 28 * i, and the 56000 bytes of the file are 2000 lines; the tests compute their offsets
// from this.
std::string long_line(int i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "line %05d of the long file\n", i);
    return buf;
}

// The same files as a folder and as a zip pack must read alike.
class AssetsTest : public ::testing::TestWithParam<const char*> {
protected:
    Assets assets{fixtures(std::string("assets/") + GetParam())};
};

TEST_P(AssetsTest, ReadsFilesAndRefusesWhatIsNotAContentFile) {
    ASSERT_TRUE(assets.valid()) << assets.error();
    EXPECT_EQ(assets.is_pack(), std::string(GetParam()) == "pack.zip");
    std::string text, error;
    ASSERT_TRUE(assets.read("hello.txt", text, error)) << error;
    EXPECT_EQ(text, "hello\n");
    ASSERT_TRUE(assets.read("sub/inner/c.txt", text, error)) << error;
    EXPECT_EQ(text, "c\n");
    ASSERT_TRUE(assets.read("long.txt", text, error)) << error;
    EXPECT_EQ(text.size(), 56000u);
    EXPECT_EQ(text.substr(28 * 1999), long_line(1999));

    EXPECT_TRUE(assets.exists("sub/a.txt"));
    EXPECT_FALSE(assets.exists("sub")) << "a folder is not a file";
    EXPECT_FALSE(assets.read("missing.txt", text, error));
    // The whole message is compared, so changing its wording in the reader means changing it here.
    EXPECT_EQ(error, assets.where("missing.txt") + ": no such file");
    // Names that would climb out of the content, or that no pack can hold.
    for (const char* bad : {"", "../assets/folder/hello.txt", "sub/../hello.txt", "./hello.txt", "/hello.txt",
                            "sub//a.txt", "sub/", "sub\\a.txt", "C:hello.txt"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(assets.exists(bad));
        EXPECT_FALSE(assets.read(bad, text, error));
        EXPECT_NE(error.find("is not a content file name"), std::string::npos) << error;
    }
    // Only files directly in the folder are listed: sub/inner/c.txt, read above, does not appear,
    // nor does the folder inner.
    EXPECT_EQ(assets.list("sub"), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_TRUE(assets.list("nowhere").empty());
}

// The stream is opened from a reader that is gone before the first read, so it must keep alive
// whatever it needs. Then it seeks forward, back, near the end and past it.
TEST_P(AssetsTest, StreamsReadInPiecesSeekAndOutliveTheirReader) {
    std::string error;
    std::unique_ptr<AssetStream> s;
    {
        Assets own(fixtures(std::string("assets/") + GetParam()));
        s = own.open("long.txt", error);
    }
    ASSERT_NE(s, nullptr) << error;
    EXPECT_EQ(s->size(), 56000u);
    char buf[28];
    ASSERT_TRUE(s->seek(28 * 1500));
    ASSERT_EQ(s->read(buf, sizeof buf), sizeof buf);
    EXPECT_EQ(std::string(buf, sizeof buf), long_line(1500));
    EXPECT_EQ(s->tell(), 28u * 1501);
    ASSERT_TRUE(s->seek(11)) << "back to the start of a compressed entry";
    ASSERT_EQ(s->read(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "of t");
    ASSERT_TRUE(s->seek(56000 - 5));
    EXPECT_EQ(s->read(buf, sizeof buf), 5u) << "a short read at the end";
    EXPECT_EQ(s->read(buf, sizeof buf), 0u);
    EXPECT_TRUE(s->at_end());
    // One byte past the size is refused, yet the refusal does not count as a stream error.
    EXPECT_FALSE(s->seek(56001));
    EXPECT_EQ(s->error(), "");
}

INSTANTIATE_TEST_SUITE_P(FolderAndPack, AssetsTest, ::testing::Values("folder", "pack.zip"));

TEST(Assets, ReadersOfOneRootShareItAndEachRootSeesOnlyItsOwnFiles) {
    auto first = std::make_unique<Assets>(fixtures("assets/folder"));
    Assets second(fixtures("assets/folder"));
    Assets engine(fixtures("engine"));
    // Two readers share the folder. Closing one must not take the files from the other.
    first.reset();
    EXPECT_TRUE(second.exists("hello.txt")) << "the root stays mounted for its other reader";
    EXPECT_FALSE(engine.exists("hello.txt"));
    EXPECT_FALSE(second.exists("scenes/Tagged.json"));
    EXPECT_TRUE(engine.exists("scenes/Tagged.json"));
}

TEST(Assets, ARootThatIsNoFolderOrPackReadsNothing) {
    for (const std::string& root : {std::string(), fixtures("assets/missing"), fixtures("assets/folder/hello.txt")}) {
        SCOPED_TRACE(root);
        Assets a(root);
        EXPECT_FALSE(a.valid());
        EXPECT_FALSE(a.error().empty());
        std::string text, error;
        EXPECT_FALSE(a.read("hello.txt", text, error));
        // A read on a bad root repeats the root's own error, so the caller learns the cause and
        // not just that a file was not found.
        EXPECT_NE(error.find(a.error()), std::string::npos) << error;
    }
}

// The build's pack holds every file of the content folder, byte for byte.
TEST(Assets, TheBuiltPackHoldsTheContentFolder) {
    Assets pack(std::string(VT_BINARY_DIR) + "/content.pak");
    ASSERT_TRUE(pack.valid()) << pack.error();
    namespace fs = std::filesystem;
    int files = 0;
    // Walks the folder and looks each file up in the pack, so an extra entry in the pack goes
    // unnoticed here.
    for (const auto& e : fs::recursive_directory_iterator(VT_DEFAULT_CONTENT_DIR)) {
        if (!e.is_regular_file()) continue;
        const std::string name = fs::relative(e.path(), VT_DEFAULT_CONTENT_DIR).generic_string();
        SCOPED_TRACE(name);
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream want;
        want << in.rdbuf();
        std::string got, error;
        ASSERT_TRUE(pack.read(name, got, error)) << error;
        // Compared inside EXPECT_TRUE, so a mismatch does not print whole binary files.
        EXPECT_TRUE(got == want.str());
        ++files;
    }
    // Without this, a folder with no files would pass, as the loop would have nothing to compare.
    EXPECT_GT(files, 10);
}

}  // namespace
}  // namespace vt::test
