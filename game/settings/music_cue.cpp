/*
 * Picks one of the sound manager's tracks by name when its scene starts. The name is looked up in
 * a table that pairs each operation with the clip it plays, so a track already running can be
 * recognised and left alone.
 */
#include "game/settings/music_cue.h"

#include "game/menus/main_menu_controller.h"
#include "game/settings/sound_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/reflect.h"

VT_COMPONENT(MusicCue) {
    VT_FIELD(track);
    VT_FIELD(survival_track);
}

namespace {
constexpr int kSurvivalMode = 6;  // the ModeNo of the survival waves
}

void MusicCue::on_start() {
    SoundManager* m = SoundManager::Instance();
    if (!m) return;  // a scene opened on its own, without the launch: no music to choose
    const bool survival = MainMenuController::ModeNo == kSurvivalMode && !survival_track.empty();
    const std::string& op = survival ? survival_track : track;
    struct Track {
        const char* op;
        const std::string SoundManager::*clip;
        void (SoundManager::*start)();
    };
    static const Track kTracks[] = {
        {"StartGamePlaySound", &SoundManager::first_gameplay_sound, &SoundManager::StartGamePlaySound},
        {"StartSecondGamePlaySound", &SoundManager::second_gameplay_sound, &SoundManager::StartSecondGamePlaySound},
        {"StartSurvivalSound", &SoundManager::survival_sound, &SoundManager::StartSurvivalSound},
    };
    for (const Track& t : kTracks) {
        if (op != t.op) continue;
        vt::AudioSource* s = m->audio_source.get();
        // The clip is compared as well as the playing state: a stopped source, or one on another
        // clip, gets a fresh start.
        if (s && s->clip == m->*t.clip && s->is_playing()) return;
        (m->*t.start)();
        return;
    }
    // Reached when the name matches no table entry; whatever is playing goes on.
    vt::component_error(*this, "on_start", ": no track operation \"", op, "\" on the sound manager");
}
