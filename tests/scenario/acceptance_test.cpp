// The console as an outside tester drives it on the shipped content: each query's one
// line in its printed form, and content files the loader refuses while the game goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/host.h"
#include "tests/support/console_run.h"
#include "tests/support/temp_dir.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

TEST(Acceptance, EveryQueryAnswersInOneLineOfItsForm) {
    // The rows run in order and build on each other. Asking for events or sounds uses up what was
    // collected, so the same question straight afterwards answers "(none)". The failing commands
    // stand near the end, and the last row shows that the scene is still the menu after them.
    EXPECT_TRUE(plays({
        {"scene", "", "nothing is loaded before boot"},
        {"get int TotalCoins", "absent"},
        {"has TotalCoins", "false"},
        {"set float Probe 2.50"},
        {"get float Probe", "2.5", "trailing zeros dropped"},
        {"set float Probe 0.123456"},
        {"get float Probe", "0.1235", "at most 4 decimals"},
        {"boot"},
        {"scene", "MainMenu"},
        {"events", "GameStarted"},
        {"events", "(none)", "only what came since the last events"},
        {"sounds", "music/menu:0.80/0.80", "the menu's track, the same in both ears"},
        {"sounds", "(none)", "only what started since the last sounds"},
        {"ads shown", "(none)", "the banner has not loaded yet"},
        {"timescale", "1"},
        {"volume", "1"},
        {"resolution", "1920 x 1080"},
        {"static selectedLevel", "0"},
        {"static autofireflag", "true"},
        {"field ResolutionScaler.resolutionScale", "0.75"},
        {"field \"Main Camera:Camera.background\"", "(0.05, 0.06, 0.08, 1)", "a quoted path with a space"},
        {"field MainMenuController.GunModelPrice", "[0, 1500, 3000, 5000, 8000, 12000]"},
        {"field MainMenuController.TotalCoinsText", "Menu/CoinBox/Coins", "a reference prints its path"},
        {"text MainMenuController.TotalCoinsText", "0"},
        {"active MainMenuController.ExitPannel", "false"},
        {"active Menu/Privacy", "true"},
        {"call AdsController.CheckInternet", "true", "a returned bool"},
        {"enemies", "0"},
        {"positions", "[]"},
        {"pos Sky", "(0, 0, 0)"},
        {"log-has \"no line holds this\"", "false"},
        {"echo two  words", "two words"},
        {"frames 1e10", "error: *"},
        {"wait 1e300", "error: *"},
        {"until-scene MainMenu 1e300", "error: *"},
        {"ads skip", "error: *", "no rewarded video is up"},
        {"scene", "MainMenu", "failed commands change nothing"},
    }));
}

// Copies of shipped content with one file the loader must refuse whole.
TEST(Acceptance, ARefusedSceneFileIsNamedAndTheMenuStays) {
    // The text is a std::string and not a C string because one case contains a NUL byte, where a C
    // string would end. The reason is only a part of the expected error line.
    struct Case {
        const char* scene;
        std::string text;
        const char* reason;
    };
    // The part before the NUL is complete, valid JSON. A reader that stopped at the NUL would
    // accept the file and miss the broken rest.
    const std::string nul_then_bytes = std::string("{\"objects\":[{\"name\":\"a\"}]}") + '\0' + "{\"more\": [";
    // Each file passes a different limit: 99999999999 is above the largest 32-bit int, 2147483647,
    // and 1e400 is above the largest double, about 1.8e308. The last file is tiny itself and grows
    // only when its templates are expanded.
    const std::vector<Case> cases{
        {"IntTooBig",
         R"({"objects":[{"name":"a","components":[{"type":"MainMenuController","fields":{"TotalCoins":99999999999}}]}]})",
         "object 'a', component MainMenuController, field 'TotalCoins': 99999999999 does not fit an int"},
        {"BeyondDouble", R"({"objects":[{"name":"a","layer":1e400}]})", "number overflow"},
        {"BytesAfterNul", nul_then_bytes, "NUL"},
        {"Expands", R"({"objects":[{"template":"Blowup/T10"}]})", "expands to more than"},
    };
    // The refused files go into a copy, so the shipped content stays untouched. The folder has to
    // last until the console run at the end of the test.
    TempDir dir;
    fs::copy(VT_DEFAULT_CONTENT_DIR, dir.path(), fs::copy_options::recursive);
    // Ten levels of ten copies each: 10^10 objects if nothing stopped it.
    fs::create_directories(dir.path() / "templates/Blowup");
    // The leaf that ends the chain. The stream is a temporary, so the file is flushed and closed
    // at the end of the statement, before the loader reads it.
    std::ofstream(dir.path() / "templates/Blowup/T0.json") << R"({"object":{"name":"leaf"}})";
    // Each level lists the one below it ten times, so T1 stands for 10 leaves, T2 for 100 and T10
    // for 10^10, while each file on disk stays small.
    for (int level = 1; level <= 10; ++level) {
        std::string kids;
        for (int k = 0; k < 10; ++k)
            kids += std::string(k ? "," : "") + "{\"template\":\"Blowup/T" + std::to_string(level - 1) + "\"}";
        std::ofstream(dir.path() / ("templates/Blowup/T" + std::to_string(level) + ".json"))
            << "{\"object\":{\"name\":\"n\",\"children\":[" << kids << "]}}";
    }
    // Binary mode writes the bytes as they are, and streaming a std::string writes its full
    // length, including the NUL and what follows it.
    for (const Case& c : cases) std::ofstream(dir.path() / "scenes" / (std::string(c.scene) + ".json"), std::ios::binary) << c.text;

    app::Options o;
    o.content = dir.path().string();
    // The coins are stored before boot, so the menu has a balance to show that can be recognised
    // after the refused loads.
    std::vector<Step> steps{{"set int TotalCoins 1150"}, {"boot"}};
    for (const Case& c : cases) {
        // The error names the file by its full path, so the expected path is built from the same
        // folder that is passed as the content option.
        const std::string file = (dir.path() / "scenes" / (std::string(c.scene) + ".json")).string();
        // The stars stand for text that may vary around the reason; the scene name and the path
        // must match as written.
        steps.push_back({std::string("load ") + c.scene, "error: scene " + std::string(c.scene) + " was not loaded: " + file + ": *" + c.reason + "*"});
        steps.push_back({"scene", "MainMenu", "the menu stays"});
    }
    steps.push_back({"text MainMenuController.TotalCoinsText", "1150", "and still answers"});
    // This scene was copied unchanged, so loading it shows that the refused neighbours do not
    // spoil the rest of the folder.
    steps.push_back({"load GamePlay"});
    steps.push_back({"static enemiesActive", "3", "the intact level of the same folder loads"});
    EXPECT_TRUE(plays(steps, o));
}

// A template the level names, or one such a template names in turn, that the loader would
// refuse at the first spawn refuses the level when it loads: it could never be won.
TEST(Acceptance, ALevelWhoseTemplatesAreRefusedIsNotLoaded) {
    struct Case {
        // Templates whose number is overwritten. The field name below carries its JSON quotes, so
        // that the search finds the whole key and not a part of a longer word.
        std::vector<std::string> templates;
        const char* field;
        const char* reason;
    };
    // 1e39 fits a double but is above the largest float, about 3.4e38, so the text parses and the
    // refusal comes from the field's type. In the second case the broken body is reached through
    // the scout, and the message names both templates in that order.
    const std::vector<Case> cases{
        {{"Enemies/Grunt", "Enemies/Heavy", "Enemies/Scout"}, "\"hitPoints\"",
         "template \"Enemies/Grunt\" is refused: *field 'hitPoints': 1e+39 does not fit a float"},
        {{"Bodies/ScoutBody"}, "\"mass\"",
         "template \"Enemies/Scout\" is refused: *template \"Bodies/ScoutBody\" is refused: *field 'mass'*"},
    };
    // Every case gets its own fresh copy, so the numbers broken for one case cannot cause the
    // refusal expected in the next.
    for (const Case& c : cases) {
        TempDir dir;
        fs::copy(VT_DEFAULT_CONTENT_DIR, dir.path(), fs::copy_options::recursive);
        for (const std::string& t : c.templates) {
            const fs::path file = dir.path() / "templates" / (t + ".json");
            std::ifstream in(file);
            // The whole text has to be in memory before the output stream below opens the same
            // file, because opening it for writing empties it.
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::size_t at = text.find(c.field);
            // Without the key there would be no number to replace, so the test stops here and
            // names the template.
            ASSERT_NE(at, std::string::npos) << t;
            at = text.find(':', at) + 1;
            // The value runs from behind the colon to the next comma, line break or closing brace.
            // For example, "mass": 80, becomes "mass": 1e39, and the rest of the file is kept.
            const std::size_t end = text.find_first_of(",\n}", at);
            text.replace(at, end - at, " 1e39");
            std::ofstream(file) << text;
        }
        app::Options o;
        o.content = dir.path().string();
        EXPECT_TRUE(plays({
            {"boot"},
            {"load GamePlay", std::string("error: scene GamePlay was not loaded: *") + c.reason + "*"},
            {"scene", "MainMenu", "the menu stays"},
            {"enemies", "0"},
        }, o)) << c.templates.front();
    }
}

// Shop gun i is kit weapon i + 3 in the level: the bars beside each shop gun must order the
// guns as the kit's figures do, or the player buys a gun the shop never showed.
TEST(Acceptance, TheShopsStatBarsOrderTheGunsAsTheLevelsWeaponsDo) {
    using nlohmann::json;
    const fs::path content = VT_DEFAULT_CONTENT_DIR;
    const json menu = json::parse(std::ifstream(content / "templates/Menus/MainMenu.json"));
    const json level = json::parse(std::ifstream(content / "scenes/GamePlay.json"));
    // Returns a reference into the parsed document, so menu and level must outlive whatever is
    // looked up in them. A missing child throws with its name, which fails the test instead of
    // comparing the wrong data.
    auto child = [](const json& o, const std::string& name) -> const json& {
        for (const json& c : o.at("children"))
            if (c.value("name", "") == name) return c;
        throw std::runtime_error("no child " + name);
    };
    // Takes the first component of the given type and returns its fields, again by reference into
    // the document.
    auto fields = [](const json& o, const std::string& type) -> const json& {
        for (const json& c : o.at("components"))
            if (c.at("type") == type) return c.at("fields");
        throw std::runtime_error("no component " + type);
    };
    const json& details = child(child(menu.at("object"), "GunSelection"), "Details");
    // A pointer, because the player is found inside a loop and may not be there; the assertion
    // below checks that before it is used.
    const json* weapons = nullptr;
    for (const json& o : level.at("objects"))
        if (o.value("name", "") == "Player") weapons = &child(child(o, "Camera"), "Weapons");
    ASSERT_NE(weapons, nullptr);
    const std::size_t guns = details.at("children").size();
    // Fixes the number of shop guns, so an empty list cannot pass with nothing compared. With the
    // offset of 3, the kit needs weapons up to index 8, and at() throws if there are fewer.
    ASSERT_EQ(guns, 6u);
    struct Stat {
        const char* bar;
        const char* field;
        double sign;  // +1: a longer bar is a larger figure; -1: a smaller one (seconds between shots)
    };
    // The sign turns the figures so that larger is better. With shots 0.5 s and 0.1 s apart, the
    // figures become -0.5 and -0.1, so the quicker gun ranks higher, as its longer bar should say.
    for (const Stat& st : {Stat{"DamageBar", "damage", 1}, Stat{"FireRateBar", "fire_rate", -1}, Stat{"RangeBar", "range", 1}}) {
        // Both lists are filled in the same loop, so the same index means the same gun in each.
        std::vector<double> bar, figure;
        for (std::size_t i = 0; i < guns; ++i) {
            const json& panel = details.at("children").at(i);
            bar.push_back(fields(child(child(panel, st.bar), "Fill"), "Image").at("fill_amount").get<double>());
            figure.push_back(st.sign * fields(weapons->at("children").at(i + 3), "WeaponBehavior").at(st.field).get<double>());
        }
        for (std::size_t a = 0; a < guns; ++a) {
            for (std::size_t b = 0; b < guns; ++b) {
                // Only pairs with a strictly shorter bar are checked, and their figures may be
                // equal. Bars of 0.4 and 0.6 pass with figures 20 and 20 but fail with 30 and 20,
                // while equal bars demand nothing.
                if (bar[a] < bar[b]) {
                    EXPECT_LE(figure[a], figure[b]) << st.bar << ": shop gun " << a << " shows less than gun " << b;
                }
            }
        }
    }
}

}  // namespace
}  // namespace vt::test
