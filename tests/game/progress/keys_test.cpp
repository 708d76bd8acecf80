// The stored keys: typed reads with the reader's default, boolean strings, key
// families, and the game-wide values the console reads by name.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/menus/main_menu_controller.h"
#include "game/progress/game_values.h"
#include "game/progress/keys.h"
#include "platform/engine/log.h"
#include "platform/engine/reflect.h"
#include "platform/store/memory_store.h"
#include "tests/support/game_fixture.h"

namespace {

using KeysTest = vt::test::GameTest;

// No set is made before the first five reads, so they show that the default belongs to the call
// and not to the key: 1 and 0 for the same name.
TEST_F(KeysTest, EachReadGivesItsOwnDefaultUntilTheKeyIsWritten) {
    // Level start and completion read the same absent key with different defaults.
    EXPECT_EQ(keys::CurrentLevel.get(1), 1);
    EXPECT_EQ(keys::CurrentLevel.get(0), 0);
    // Reading with a default does not write it, so the key still counts as absent after both
    // reads.
    EXPECT_FALSE(keys::CurrentLevel.present());
    EXPECT_FLOAT_EQ(keys::Sensitivity.get(3), 3);
    EXPECT_EQ(keys::Graphics.get("Low"), "Low");

    // The first line stores 0 + 50. The second must read that 50 back rather than its default,
    // which gives 100.
    keys::TotalCoins.set(keys::TotalCoins.get(0) + 50);
    keys::TotalCoins.set(keys::TotalCoins.get(0) + 50);
    EXPECT_EQ(keys::TotalCoins.get(0), 100);
    EXPECT_EQ(vt::game_store().get_int("TotalCoins"), 100);  // the name is the stored one
}

TEST_F(KeysTest, AKeyStoredWithAnotherTypeReadsAsTheDefault) {
    vt::game_store().set_string("TotalCoins", "lots");
    // The default is 7 rather than 0, so a failed conversion of the text to zero could not pass
    // for the default.
    EXPECT_EQ(keys::TotalCoins.get(7), 7);
    // present() tells that something is stored under the name, not that get() can use it. A caller
    // must not take true to mean that the default is ignored.
    EXPECT_TRUE(keys::TotalCoins.present());
}

TEST_F(KeysTest, StoredIntsOutsideTheirRangeAreLoggedAndReadAsTheNearestValue) {
    struct Case {
        const char* key;
        int stored;
        keys::IntKey read;
        int def;
        int got;
    };
    // Each row has the stored value, the reader's default and the expected result. In the second
    // row a stored 0 reads as 1 although the default is 0, because the range applies to what is
    // stored. Map indices start at 0, so UnlockLevelsOfMap(2) must match the name ending in Map3.
    const Case cases[] = {
        {"CurrentLevel", INT_MIN, keys::CurrentLevel, 1, 1},
        {"CurrentLevel", 0, keys::CurrentLevel, 0, 1},
        {"CurrentLevel", INT_MAX, keys::CurrentLevel, 1, keys::kMaxLevel},
        {"TotalCoins", -5, keys::TotalCoins, 0, 0},
        {"UnlockLevels", -1, keys::UnlockLevels, 0, 0},
        {"UnlockLevelsMap3", -7, *keys::UnlockLevelsOfMap(2), 0, 0},  // families share the range
        {"LevelNoMap5", -2, *keys::LevelNoOfMap(4), 1, 1},
        {"PrimaryWeaponIndex", INT_MIN, keys::PrimaryWeaponIndex, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        // Cleared in each round, so the message found below belongs to this row.
        vt::Log::get().clear();
        vt::game_store().set_int(c.key, c.stored);
        EXPECT_EQ(c.read.get(c.def), c.got);
        EXPECT_TRUE(vt::Log::get().contains("stored \"" + std::string(c.key) + "\" holds " + std::to_string(c.stored)));
        EXPECT_EQ(vt::game_store().get_int(c.key), c.stored);  // reading changes nothing stored
    }
    // In range, or absent with a default outside the range: read as it is, quietly.
    vt::Log::get().clear();
    vt::game_store().set_int("UnlockedLevels", 5);
    EXPECT_EQ(keys::UnlockedLevels.get(0), 5);
    // LevelNo is absent here, so the default 0 comes back unchanged, while a stored value below 1
    // would be raised to 1 as in the LevelNoMap5 row.
    EXPECT_EQ(keys::LevelNo.get(0), 0);
    EXPECT_TRUE(vt::Log::get().lines().empty());
}

TEST_F(KeysTest, CoinsSaturateAtTheLargestIntAndNeverGoBelowZero) {
    // This is 47 below INT_MAX, so adding 130 would overflow an int by 83. The sum has to be
    // limited before it is narrowed.
    vt::game_store().set_int("TotalCoins", 2147483600);
    EXPECT_EQ(keys::TotalCoins.add(130), INT_MAX);
    EXPECT_EQ(keys::TotalCoins.add(1), INT_MAX);
    EXPECT_EQ(vt::game_store().get_int("TotalCoins"), INT_MAX);
    // The amount, -2147483657, does not fit an int, hence the long long. INT_MAX plus it is -10,
    // which is held at 0.
    EXPECT_EQ(keys::TotalCoins.add(-static_cast<long long>(INT_MAX) - 10), 0);
    // The 10 coins that could not be taken are not remembered as a debt: the result is 50, not 40.
    EXPECT_EQ(keys::TotalCoins.add(50), 50);

    vt::Log::get().clear();
    keys::TotalCoins.set(-1);  // a write outside the range keeps the nearest value
    // Unlike get(), which leaves an out-of-range value in the store, set() corrects the value
    // before storing it.
    EXPECT_EQ(vt::game_store().get_int("TotalCoins"), 0);
    EXPECT_TRUE(vt::Log::get().contains("\"TotalCoins\" = -1 is outside 0 to 2147483647; 0 is stored"));
}

TEST_F(KeysTest, BooleansAreOnOnlyForTheExactTextTrue) {
    struct Case {
        const char* stored;  // nullptr: absent
        bool def;
        bool on;
    };
    // In the rows with a stored text the default is the opposite of the expected result, so the
    // default cannot be what is returned. The empty text counts as present and reads as off.
    for (const Case& k : {Case{nullptr, true, true}, Case{nullptr, false, false}, Case{"True", false, true},
                          Case{"False", true, false}, Case{"true", true, false}, Case{"", true, false},
                          Case{"TRUE", true, false}}) {
        // A new store per row keeps Music from an earlier row out of the rows that need it absent.
        vt::set_game_store(std::make_unique<vt::MemoryStore>());
        // The test is on the pointer, not on the text, so the row with "" does write a key.
        if (k.stored) vt::game_store().set_string("Music", k.stored);
        EXPECT_EQ(keys::Music.get_bool(k.def), k.on) << (k.stored ? k.stored : "(absent)") << " default " << k.def;
    }
    // set_bool must write the capitalised words, since get_bool would read "true" as off.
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

    // The first map has no suffix and map index n has n + 1, so index 4 ends in Map5. The loop
    // below runs to kMapCount, so both lists need a name for each map or it would read past their
    // ends.
    const char* unlock[] = {"UnlockLevels", "UnlockLevelsMap2", "UnlockLevelsMap3", "UnlockLevelsMap4", "UnlockLevelsMap5"};
    const char* level[] = {"LevelNo", "LevelNoMap2", "LevelNoMap3", "LevelNoMap4", "LevelNoMap5"};
    for (int map = 0; map < keys::kMapCount; ++map) {
        auto u = keys::UnlockLevelsOfMap(map);
        auto l = keys::LevelNoOfMap(map);
        // A fatal check, because the lines below dereference both results.
        ASSERT_TRUE(u && l);
        EXPECT_EQ(u->name(), unlock[map]);
        EXPECT_EQ(l->name(), level[map]);
    }
    EXPECT_EQ(keys::UnlockLevelsOfMap(0)->name(), keys::UnlockLevels.name());
}

TEST_F(KeysTest, AMapOutsideTheMapFlowHasNoKey) {
    // The valid indices are 0 to 4, so -1 and 5 are the nearest ones outside on either side. Such
    // an index gives an empty result instead of the key of a neighbouring map.
    for (int map : {-1, 5, 6}) {
        EXPECT_FALSE(keys::LevelNoOfMap(map)) << map;
        EXPECT_FALSE(keys::UnlockLevelsOfMap(map)) << map;
    }
}

using GameValuesTest = vt::test::GameTest;

TEST_F(GameValuesTest, StartAtZeroAndAreReadableByName) {
    for (const char* name : {"ModeNo", "selectedLevel", "selectedMode", "selectedChapter", "startingLevel"}) {
        // The registry hands out a pointer to a reader that returns text. It is checked fatally
        // because the next line calls through it.
        const auto* read = vt::StaticRegistry::get().find(name);
        ASSERT_NE(read, nullptr) << name;
        EXPECT_EQ((*read)(), "0") << name;
    }
    MainMenuController::ModeNo = 6;
    Constants::selectedLevel = 4;
    // The reader takes the value at the time of the call, so it shows assignments made after
    // registration.
    EXPECT_EQ((*vt::StaticRegistry::get().find("ModeNo"))(), "6");
    EXPECT_EQ((*vt::StaticRegistry::get().find("selectedLevel"))(), "4");
    EXPECT_NE(vt::TypeRegistry::get().find("Constants"), nullptr);
}

}  // namespace
