// The shipped content's sounds: every clip a scene or template names is there and
// reads, the surface families are complete, and the guns do not share one shot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/host.h"
#include "platform/audio/audio.h"
#include "platform/audio/null_audio_backend.h"
#include "tests/support/content.h"
#include "tests/support/world_fixture.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

// The search is case-sensitive, hence both spellings; the last two keys contain neither and must
// match whole.
bool names_a_clip(const std::string& field) {
    return field.find("sound") != std::string::npos || field.find("Sound") != std::string::npos ||
           field == "clapping" || field == "clip";
}
bool names_a_family(const std::string& field) { return field == "impact_sound" || field == "footstep_sound"; }

void collect(const nlohmann::json& j, std::set<std::string>& clips, std::set<std::string>& families,
             std::set<std::string>& gunshots) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // Both family keys contain "sound" and so pass names_a_clip too; the family test then
            // keeps their values, which are folder prefixes, out of clips.
            if (it.value().is_string() && names_a_clip(it.key()) && !it.value().get<std::string>().empty()) {
                (names_a_family(it.key()) ? families : clips).insert(it.value().get<std::string>());
                // The value is in clips as well. Being a set, gunshots counts distinct clips: two
                // guns sharing one add a single entry.
                if (it.key() == "gunshot_sound") gunshots.insert(it.value().get<std::string>());
            }
            collect(it.value(), clips, families, gunshots);
        }
    } else if (j.is_array()) {
        for (const auto& e : j) collect(e, clips, families, gunshots);
    }
}

class ShippedSounds : public WorldTest {
protected:
    ShippedSounds() : WorldTest(shipped_content()) {}
};

TEST_F(ShippedSounds, EveryNamedClipPlaysAndTheGunsSoundTheirKind) {
    std::set<std::string> clips, families, gunshots;
    // Names come from the source folder even when the world plays the content that VANTORR_CONTENT
    // names. Malformed JSON throws and fails the test.
    for (const auto& e : fs::recursive_directory_iterator(VT_DEFAULT_CONTENT_DIR))
        if (e.path().extension() == ".json") collect(nlohmann::json::parse(std::ifstream(e.path())), clips, families, gunshots);
    audio().set_backend(nullptr);
    // Family "steps" adds four clips, "steps/concrete" to "steps/wood"; any other family adds
    // five, with flesh.
    for (const std::string& family : families)
        for (const char* surface : {"concrete", "sand", "metal", "wood", "flesh"})
            if (family != "steps" || std::string(surface) != "flesh") clips.insert(family + "/" + surface);
    // Without this floor, a walk that found no names would let the loop below pass unchecked.
    ASSERT_GT(clips.size(), 30u);
    for (const std::string& c : clips) EXPECT_TRUE(audio().clip_ready(world(), c, "content")) << c;
    EXPECT_GE(gunshots.size(), 7u) << "pistol, SMG, rifle, shotgun, sniper, machine gun, knife";
    // SetUp cleared the log, so a line here was logged since then, and each one fails the test.
    for (const LogLine& l : Log::get().lines()) ADD_FAILURE() << l.text;
}

}  // namespace
}  // namespace vt::test
