#pragma once
// The game's music source and button click. It sits in the first scene, registers
// itself, survives scene loads, opens the menu scene, starts the first track and
// records that the game has started. The menus call Instance()->ButtonSound() on every
// button press.
//
// Clips are names under content/sounds. Track changes play the new clip from its
// start on the one source (cutting the old track); the click and the applause are
// one-shots mixed over whatever plays. All of it follows the listener volume.
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/engine/component.h"

class SoundManager : public vt::Component {
public:
    // The registered manager, or null before one has started. A later manager replaces
    // the registration: there is no duplicate check.
    static SoundManager* Instance();
    static void SetInstance(SoundManager* manager);

    // The source on the manager's own object, taken when the object is created.
    vt::Handle<vt::AudioSource> audio_source;
    std::string first_gameplay_sound;   // the track started at launch
    std::string second_gameplay_sound;
    std::string survival_sound;         // the survival waves' track
    std::string clapping;               // applause, once over the music
    std::string button_sound_clip;

    void StartGamePlaySound();
    void StartSecondGamePlaySound();
    void StartSurvivalSound();
    void StartclappingSound();
    void StopGamePlaySound();
    void ButtonSound();

    void on_create() override;
    void on_start() override;

private:
    void StartTrack(const std::string& clip, const char* op);
    // The registered manager's source, or null (logged, naming `op`).
    vt::AudioSource* RegisteredSource(const char* op);
    vt::AudioSource* OwnSource(const char* op);
    static vt::Handle<SoundManager> instance_;
};
