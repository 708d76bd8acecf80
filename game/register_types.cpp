/*
 * Makes the game's component types and its game-wide static values known to the engine by name.
 * The types are registered first, then the statics, each with the address of its variable.
 */
#include "game/register_types.h"

#include "game/level/game_controller.h"
#include "game/menus/main_menu_controller.h"
#include "game/progress/game_values.h"
#include "platform/engine/reflect.h"

// Every VT_COMPONENT of the game; a type left out is unknown to scene files. The values
// are remembered as the program starts, for StaticRegistry::reset_all.
void register_game_types() {
    // The list is alphabetical, which makes a forgotten type easier to spot. A new component needs
    // its line here as well as its VT_COMPONENT block.
    VT_REGISTER(AdsController);
    VT_REGISTER(AimAssist);
    // The base that MissionsPanelScript and ModeDescription name with VT_BASE is listed as a type
    // in its own right.
    VT_REGISTER(BriefingPanel);
    VT_REGISTER(ChaptersDescriptionScript);
    VT_REGISTER(CharacterDamage);
    VT_REGISTER(Constants);
    VT_REGISTER(disableobject);
    VT_REGISTER(distortion_effect);
    VT_REGISTER(DrawGizmo);
    VT_REGISTER(EnemyHealthBar);
    VT_REGISTER(FPSDisplay);
    VT_REGISTER(GameController);
    VT_REGISTER(GameObjectOff);
    VT_REGISTER(HealthBillboardManager);
    VT_REGISTER(InitializeAds);
    VT_REGISTER(LevelSelectionListener);
    VT_REGISTER(LookAtCam);
    VT_REGISTER(MailSender);
    VT_REGISTER(MainMenuController);
    VT_REGISTER(MissionsPanelScript);
    VT_REGISTER(ModeAnimStart);
    VT_REGISTER(ModeDescription);
    VT_REGISTER(MusicCue);
    VT_REGISTER(MyWaveManager);
    VT_REGISTER(ParentNull);
    VT_REGISTER(PataBhuttaGolGol);
    VT_REGISTER(PickupItems);
    VT_REGISTER(ResolutionScaler);
    VT_REGISTER(RotatePickUp);
    VT_REGISTER(RotateScript);
    VT_REGISTER(ScaleSetting);
    VT_REGISTER(SettingPannel);
    VT_REGISTER(SocialMedia_Sharing);
    VT_REGISTER(SoundManager);
    VT_REGISTER(Spinner);
    VT_REGISTER(StoreManager);
    VT_REGISTER(TestAds);
    VT_REGISTER(Turntable);
    VT_REGISTER(UI_SlideIn);
    VT_REGISTER(WatchVideo);

    // This must run before play changes any of these variables, since the values remembered are
    // the ones reset_all goes back to; ModeNo, for example, is still 0 then. Taking the address of
    // a static member needs the complete class, hence the includes of the headers that declare
    // these classes.
    VT_STATIC("ModeNo", &MainMenuController::ModeNo);
    VT_STATIC("selectedLevel", &Constants::selectedLevel);
    VT_STATIC("selectedMode", &Constants::selectedMode);
    VT_STATIC("selectedChapter", &Constants::selectedChapter);
    VT_STATIC("startingLevel", &Constants::startingLevel);
    VT_STATIC("enemiesActive", &GameController::enemiesActive);
    VT_STATIC("enemiesLeft", &GameController::enemiesLeft);
    VT_STATIC("autofireflag", &GameController::autofireflag);
    VT_STATIC("TotalEniemies", &GameController::TotalEniemies);
}
