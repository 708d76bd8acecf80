// The stored keys: typed reads with the reader's default, boolean strings, key
// families, and the game-wide values the console reads by name.
#include <gtest/gtest.h>

#include "game/menus/main_menu_controller.h"
#include "game/progress/game_values.h"
#include "game/progress/keys.h"
#include "platform/engine/log.h"
#include "platform/engine/reflect.h"
#include "platform/store/memory_store.h"
#include "tests/support/game_fixture.h"

namespace {

using KeysTest = vt::test::GameTest;

TEST_F(KeysTest, EachReadGivesItsOwnDefaultUntilTheKeyIsWritten) {
    // Level start and completion read the same absent key with different defaults.
    EXPECT_EQ(keys::CurrentLevel.get(1), 1);
    EXPECT_EQ(keys::CurrentLevel.get(0), 0);
    EXPECT_FALSE(keys::CurrentLevel.present());
    EXPECT_FLOAT_EQ(keys::Sensitivity.get(3), 3);
    EXPECT_EQ(keys::Graphics.get("Low"), "Low");

    keys::TotalCoins.set(keys::TotalCoins.get(0) + 50);
    keys::TotalCoins.set(keys::TotalCoins.get(0) + 50);
    EXPECT_EQ(keys::TotalCoins.get(0), 100);
    EXPECT_EQ(vt::game_store().get_int("TotalCoins"), 100);  // the name is the stored one
}

TEST_F(KeysTest, AKeyStoredWithAnotherTypeReadsAsTheDefault) {
    vt::game_store().set_string("TotalCoins", "lots");
    EXPECT_EQ(keys::TotalCoins.get(7), 7);
    EXPECT_TRUE(keys::TotalCoins.present());
}

TEST_F(KeysTest, BooleansAreOnOnlyForTheExactTextTrue) {
    struct Case {
        const char* stored;  // nullptr: absent
        bool def;
        bool on;
    };
    for (const Case& k : {Case{nullptr, true, true}, Case{nullptr, false, false}, Case{"True", false, true},
                          Case{"False", true, false}, Case{"true", true, false}, Case{"", true, false},
                          Case{"TRUE", true, false}}) {
        vt::set_game_store(std::make_unique<vt::MemoryStore>());
        if (k.stored) vt::game_store().set_string("Music", k.stored);
        EXPECT_EQ(keys::Music.get_bool(k.def), k.on) << (k.stored ? k.stored : "(absent)") << " default " << k.def;
    }
    keys::AutoFire.set_bool(false);
    EXPECT_EQ(vt::game_store().get_string("AutoFire"), "False");
    keys::AutoFire.set_bool(true);
    EXPECT_EQ(vt::game_store().get_string("AutoFire"), "True");
}

TEST_F(KeysTest, FamiliesNameOneKeyPerGunAndPerMap) {
    EXPECT_EQ(keys::Lock(0).name(), "Lock0");
    EXPECT_EQ(keys::Lock(12).name(), "Lock12");
    keys::Lock(3).set(keys::kUnlocked);
    EXPECT_EQ(vt::game_store().get_string("Lock3"), "Unlock");

    const char* unlock[] = {"UnlockLevels", "UnlockLevelsMap2", "UnlockLevelsMap3", "UnlockLevelsMap4", "UnlockLevelsMap5"};
    const char* level[] = {"LevelNo", "LevelNoMap2", "LevelNoMap3", "LevelNoMap4", "LevelNoMap5"};
    for (int map = 0; map < keys::kMapCount; ++map) {
        auto u = keys::UnlockLevelsOfMap(map, "test");
        auto l = keys::LevelNoOfMap(map, "test");
        ASSERT_TRUE(u && l);
        EXPECT_EQ(u->name(), unlock[map]);
        EXPECT_EQ(l->name(), level[map]);
    }
    EXPECT_EQ(keys::UnlockLevelsOfMap(0, "test")->name(), keys::UnlockLevels.name());
}

TEST_F(KeysTest, AMapOutsideTheMapFlowHasNoKeyAndSaysWho) {
    for (int map : {-1, 5, 6}) {
        vt::Log::get().clear();
        EXPECT_FALSE(keys::LevelNoOfMap(map, "GameController.CompleteLevel"));
        EXPECT_TRUE(vt::Log::get().contains("GameController.CompleteLevel: map " + std::to_string(map)));
    }
}

using GameValuesTest = vt::test::GameTest;

TEST_F(GameValuesTest, StartAtZeroAndAreReadableByName) {
    for (const char* name : {"ModeNo", "selectedLevel", "selectedMode", "selectedChapter", "startingLevel"}) {
        const auto* read = vt::StaticRegistry::get().find(name);
        ASSERT_NE(read, nullptr) << name;
        EXPECT_EQ((*read)(), "0") << name;
    }
    MainMenuController::ModeNo = 6;
    Constants::selectedLevel = 4;
    EXPECT_EQ((*vt::StaticRegistry::get().find("ModeNo"))(), "6");
    EXPECT_EQ((*vt::StaticRegistry::get().find("selectedLevel"))(), "4");
    EXPECT_NE(vt::TypeRegistry::get().find("Constants"), nullptr);
}

}  // namespace
