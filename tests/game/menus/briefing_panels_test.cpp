// The briefing panels: mission, mode and chapter texts and bonuses, the weapon index
// repair, the weapon pictures and the chapter panel's reset when it is created.
#include "tests/game/menus/level_selection_rig.h"

namespace vt::test {
namespace {

using Briefings = LevelSelectionTest;

TEST_F(Briefings, MissionsShowTheirBonusAndTheirTextAsWritten) {
    game_store().set_int("CurrentLevel", 1);
    // All twenty are unlocked so that the rows can go up to mission 20.
    game_store().set_int("UnlockedLevels", 20);
    build();
    struct Case {
        int mission;
        const char* bonus;
        const char* text;
    };
    const Case cases[] = {
        {1, "500", "Hi commando! You have entered the enemy site. go get all enemy personnel."},
        {7, "900",
         "Well done! Commander you have proved yourself one-man army. Now eliminate the leftover highly advanced "
         "soldiers."},
        {10, "1500",
         "Commander you did splendid job! Now there is task of getting into enemy\u2019s military base. But make sure "
         "now enemy is breathing there."},
        {16, "1500",
         "Assassin! You assigned highly covert mission that conventional forces can\u2019t touch. Go get those thugs! "
         "Destroy all their military assets and save possible hostages"},
        {20, "2700",
         "Mission of thrashing! No mercy! Eliminate every single enemy\u2019s soldier and abolish their havens."},
    };
    // All rows use the same open panel, so each selection has to replace the bonus, text and
    // picture of the one before.
    for (const Case& c : cases) {
        listener->SelectLevel(c.mission);
        EXPECT_EQ(briefing_bonus(), c.bonus) << c.mission;
        EXPECT_EQ(briefing_text(), c.text) << c.mission;
        EXPECT_EQ(missions->imagePanel->sprite, "missions/m" + std::to_string(c.mission));
    }
    // The rows above sample five missions; this checks the whole table. Entry mission - 1 belongs
    // to a mission, so mission 7 reads entry 6, 900. The bonus does not rise throughout: each
    // block of five starts below the end of the one before, as 900 is followed by 700.
    EXPECT_EQ(missions->missionBonusCash,
              (std::vector<int>{500, 600, 700, 800, 900, 700, 900, 1100, 1300, 1500, 1000, 1200, 1400, 1600, 1800, 1500,
                                1800, 2100, 2400, 2700}));
}

TEST_F(Briefings, AShorterPictureListLeavesThePictureButStillShowsBonusAndText) {
    game_store().set_int("CurrentLevel", 1);
    game_store().set_int("UnlockedLevels", 20);
    build();
    // Three pictures serve missions 1 to 3. Mission 4 needs entry 3, the first one past the end.
    missions->levelImagesArray.resize(3);
    // Selected first to put a known picture on the panel, so that the next selection can be seen
    // to leave it in place.
    listener->SelectLevel(3);
    listener->SelectLevel(4);
    EXPECT_EQ(missions->imagePanel->sprite, "missions/m3");
    EXPECT_EQ(briefing_bonus(), "800");
    EXPECT_TRUE(logged("field levelImagesArray has no entry 3"));
}

TEST_F(Briefings, ModeAndChapterTextsAsWritten) {
    build();
    listener->SelectMode(2);
    EXPECT_EQ(mode->descriptionText->text,
              "Challenge yourself inside the enemy\u2019s territory after the war against enemy! Train your gun shooter "
              "skills as a survivor in frontline fighting for your survival. Enhance your arsenal of ammunition and "
              "weapons by killing your enemy with knife. Be the sniper hunter by making headshots from far away from "
              "enemy. Use the best guns and rifles to survive through this territory full of enemy.");
    listener->ChaptersPanel->set_active(true);
    // Opens the description panel before a chapter is chosen. Creating the panel resets the
    // chapter to 1, so chapter 4 has to be selected after that or it would be lost.
    listener->ShowChaptersDesPanel();
    listener->SelectChapter(4);
    EXPECT_EQ(chapter->descriptionText->text,
              "As the war has evolved so does your missions! As the one and only Vantorr, you will team up with the wide "
              "range of world\u2019s ultimate weapon against the forces of terrorism and terror! As the part of this "
              "mission of Vantorr\u2019s elite paramilitary team, you will work side by side to dismantle terrorists and "
              "their military assets.");
    listener->SelectMode(7);  // no such mode: the text stays
    // rfind() with position 0 can only match at the start, so a result of 0 means "begins with".
    // Mode 7 asks for entry 6, which does not exist, and the text of mode 2 stays.
    EXPECT_EQ(mode->descriptionText->text.rfind("Challenge yourself", 0), 0u);
    EXPECT_TRUE(logged("field description has no entry 6"));
}

TEST_F(Briefings, CreatingTheChapterPanelResetsTheChapterToOne) {
    build();
    listener->ChaptersPanel->set_active(true);
    listener->SelectChapter(3);  // the first activation creates the panel: chapter 1 is shown
    EXPECT_EQ(Constants::selectedChapter, 1);
    // The index counts from 0 while selectedChapter counts from 1, so chapter 1 is index 0.
    EXPECT_EQ(chapter->current_index(), 0);
    EXPECT_EQ(chapter->descriptionText->text.rfind("You are hired", 0), 0u);
    // The same call as before now takes effect, because the panel already exists and the reset
    // comes with creation only.
    listener->SelectChapter(3);
    EXPECT_EQ(Constants::selectedChapter, 3);
    EXPECT_EQ(chapter->descriptionText->text.rfind("A mission of courage", 0), 0u);
    EXPECT_FALSE(listener->chaptersDemoText->active_self());
}

TEST_F(Briefings, AStoredMinusOneWeaponIsRepairedToElevenOnAnyRefresh) {
    build();
    // Stored after build(), so the repair checked below is due to SelectLevel() and not to
    // building the menus.
    game_store().set_int("PrimaryWeaponIndex", -1);
    listener->SelectLevel(1);
    EXPECT_EQ(game_store().get_int("PrimaryWeaponIndex"), 11);
    EXPECT_EQ(missions->primary_weapon(), -1);  // the field keeps what was read
    EXPECT_FALSE(game_store().has_key("SecondaryWeaponIndex"));  // absent reads 0: not repaired

    // The other key, refreshed through the mode panel this time: the repair covers both weapons
    // and is not tied to the mission panel.
    game_store().set_int("SecondaryWeaponIndex", -1);
    listener->SelectMode(1);
    EXPECT_EQ(game_store().get_int("SecondaryWeaponIndex"), 11);
    EXPECT_EQ(game_store().get_int("PrimaryWeaponIndex"), 11);
}

TEST_F(Briefings, WeaponPicturesAreSetOnceBeforeThePanelsFirstFrame) {
    build();
    game_store().set_int("PrimaryWeaponIndex", -1);  // repaired on creation, before the pictures
    game_store().set_int("SecondaryWeaponIndex", 3);
    // A marker, so that the picture found later must have been set by the panel and was not there
    // from the start.
    mode->secondaryImage->sprite = "before";
    listener->SelectMode(1);
    world().frame();
    // The stored -1 has already become 11 when the first frame sets the pictures, hence w11.
    // Picture names count from 1, so w11 is entry 10 of the list.
    EXPECT_EQ(mode->primaryImage->sprite, "weapons/w11");
    EXPECT_EQ(mode->secondaryImage->sprite, "weapons/w3");

    // Later openings refresh the text only.
    game_store().set_int("SecondaryWeaponIndex", 5);
    // Closed first, so that the next selection really opens the panel again instead of refreshing
    // one that is still open.
    listener->ModeDescriptionPanel->set_active(false);
    listener->SelectMode(2);
    world().frame();
    // The store holds 5 by now, yet w3 stays: a change of weapon does not reach the pictures of a
    // panel that has already had its first frame.
    EXPECT_EQ(mode->secondaryImage->sprite, "weapons/w3");
}

TEST_F(Briefings, WeaponIndicesOutsideThePicturesLeaveThePicture) {
    build();
    // The entry is the index minus 1, so 13 asks for entry 12, just past the twelve pictures,
    // which end at entry 11.
    game_store().set_int("SecondaryWeaponIndex", 13);  // 12 pictures
    // Two different markers show that each picture is left alone: the primary because no weapon is
    // stored, the secondary because its index is out of range.
    chapter->primaryImage->sprite = "p";
    chapter->secondaryImage->sprite = "s";
    listener->ChaptersPanel->set_active(true);
    listener->ShowChaptersDesPanel();
    // Pictures are set in the panel's first frame, so without this step the markers would survive
    // whatever the indices were.
    world().frame();
    EXPECT_EQ(chapter->primaryImage->sprite, "p");  // absent: no weapon stored
    EXPECT_EQ(chapter->secondaryImage->sprite, "s");
    EXPECT_TRUE(logged("realWeaponsImges has no entry 12"));
}

}  // namespace
}  // namespace vt::test
