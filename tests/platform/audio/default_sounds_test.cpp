/*
 * Writes the default clips into a temporary folder, then holds each one against the file of the
 * same name in the content folder. Each clip must parse as WAV, last longer than 0.03 s and stay
 * under 100 KiB. Decoded samples are compared, not raw bytes, so a small rounding difference
 * passes. With the environment variable set to 1 the content folder is rewritten first, and the
 * comparison then runs against the new files.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/default_sounds.h"
#include "platform/audio/wav.h"
#include "tests/support/temp_dir.h"

namespace vt {
namespace {

// Joins each pair low byte first: 0x34 0x12 gives 0x1234, and 0xFF 0xFF gives -1. The unsigned
// char casts keep a negative char from spreading its sign bits over the other byte. A file with no
// data after the header gives an empty vector.
std::vector<std::int16_t> samples_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> out;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)  // the writer's canonical 44-byte header
        out.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                static_cast<unsigned char>(bytes[i + 1]) << 8));
    return out;
}

// The shipped clips are the generator's output. Set VT_REGENERATE_SOUNDS=1 to rewrite
// content/sounds after changing the generator.
TEST(DefaultSoundsTest, GeneratedClipsAreSmallValidAndShipped) {
    const std::string content_sounds = std::string(VT_DEFAULT_CONTENT_DIR) + "/sounds";
    if (const char* e = std::getenv("VT_REGENERATE_SOUNDS"); e && std::string(e) == "1") {
        std::string err;
        ASSERT_TRUE(write_default_sounds(content_sounds, err)) << err;
    }
    const test::TempDir folder;
    const std::string dir = folder.path().string();
    std::string err;
    ASSERT_TRUE(write_default_sounds(dir, err)) << err;
    ASSERT_FALSE(default_sound_names().empty());
    for (const std::string& name : default_sound_names()) {
        SCOPED_TRACE(name);
        const std::string made = dir + "/" + name + ".wav";
        WavInfo info;
        ASSERT_TRUE(read_wav_info(made, info, err)) << err;
        EXPECT_GT(info.seconds(), 0.03);
        EXPECT_LT(std::filesystem::file_size(made), 100u * 1024u);

        const std::string shipped = content_sounds + "/" + name + ".wav";
        ASSERT_TRUE(std::filesystem::exists(shipped)) << "run with VT_REGENERATE_SOUNDS=1";
        auto a = samples_of(made);
        auto b = samples_of(shipped);
        // Unequal lengths end the test here, because the loop below indexes b by the size of a.
        ASSERT_EQ(a.size(), b.size());
        // Another maths library may round a sample differently; more than that is a change.
        int worst = 0;
        for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
        EXPECT_LE(worst, 2) << "run with VT_REGENERATE_SOUNDS=1";
    }
}

}  // namespace
}  // namespace vt
