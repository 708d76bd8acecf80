/*
 * Holds the game's music and sound clips and plays them through an AudioSource on its own object.
 * The start step registers the manager, keeps its object across loads, opens the menu scene and
 * begins the first track. Track operations go to the registered manager's source, while one-shot
 * sounds and stopping use the called manager's own.
 */
#include "game/settings/sound_manager.h"

#include "game/progress/game_values.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"
#include "platform/stats/stats.h"

VT_COMPONENT(SoundManager) {
    VT_FIELD(first_gameplay_sound);
    VT_FIELD(second_gameplay_sound);
    VT_FIELD(survival_sound);
    VT_FIELD(clapping);
    VT_FIELD(button_sound_clip);

    VT_OP(StartGamePlaySound);
    VT_OP(StartSecondGamePlaySound);
    VT_OP(StartSurvivalSound);
    VT_OP(StartclappingSound);
    VT_OP(StopGamePlaySound);
    VT_OP(ButtonSound);
}

namespace {
}

vt::Handle<SoundManager> SoundManager::instance_;

SoundManager* SoundManager::Instance() { return instance_.get(); }

void SoundManager::SetInstance(SoundManager* manager) {
    instance_ = manager ? manager->handle<SoundManager>() : vt::Handle<SoundManager>();
}

void SoundManager::on_create() { audio_source = vt::Handle<vt::AudioSource>(object().get_component<vt::AudioSource>()); }

void SoundManager::on_start() {
    // Registration comes before StartGamePlaySound, which looks up the registered manager and,
    // with none, would log an error and play nothing.
    SetInstance(this);
    // Marked before the load below, so that the object doesn't end with its scene.
    world().keep_across_loads(&object());
    world().load_scene(kMenuScene);
    StartGamePlaySound();
    vt::game_stats().record("GameStarted");
}

vt::AudioSource* SoundManager::OwnSource(const char* op) {
    vt::AudioSource* source = audio_source.get();
    if (!source) vt::component_error(*this, op, ": no audio_source (AudioSource) on the object");
    return source;
}

vt::AudioSource* SoundManager::RegisteredSource(const char* op) {
    SoundManager* registered = Instance();
    if (!registered) {
        vt::component_error(*this, op, ": no sound manager is registered");
        return nullptr;
    }
    // A missing source is reported on the registered manager, not on the caller.
    return registered->OwnSource(op);
}

void SoundManager::StartTrack(const std::string& clip, const char* op) {
    // The clip name comes from the manager that was called, the source from the registered one.
    if (vt::AudioSource* source = RegisteredSource(op)) {
        source->set_clip(clip);
        source->play();
    }
}

void SoundManager::StartGamePlaySound() { StartTrack(first_gameplay_sound, "StartGamePlaySound"); }

void SoundManager::StartSecondGamePlaySound() { StartTrack(second_gameplay_sound, "StartSecondGamePlaySound"); }

void SoundManager::StartSurvivalSound() { StartTrack(survival_sound, "StartSurvivalSound"); }

void SoundManager::StartclappingSound() {
    if (vt::AudioSource* source = OwnSource("StartclappingSound")) source->play_one_shot(clapping);
}

void SoundManager::StopGamePlaySound() {
    if (vt::AudioSource* source = OwnSource("StopGamePlaySound")) source->stop();
}

void SoundManager::ButtonSound() {
    if (vt::AudioSource* source = OwnSource("ButtonSound")) source->play_one_shot(button_sound_clip);
}
