/*
 * Connects the settings controls to the stored keys. Opening loads stored values into the controls
 * and applies the music volume and graphics quality; afterwards the control operations write new
 * values to the store and apply those with an immediate effect. Graphics goes through the store:
 * applying the level and marking the button both read the saved text back, so they agree.
 */
#include "game/settings/setting_pannel.h"

#include "game/progress/keys.h"
#include "platform/audio/audio_listener.h"
#include "platform/device/device_services.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/log.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"

VT_COMPONENT(SettingPannel) {
    VT_FIELD(_Senstivyslider);
    VT_FIELD(_Musicslider);
    VT_FIELD(_AutoFireToggle);
    VT_FIELD(_MusicToggle);
    VT_FIELD(_GraphicsToggle);
    VT_FIELD(_GraphicsButtons);
    VT_FIELD(selectedColor);
    VT_FIELD(normalColor);
    VT_FIELD(_audioSource);
    VT_OP(OnAutoFire);
    VT_OP(OnMusic);
    VT_OP(Graphic);
    VT_OP(sfxOff);
    VT_OP(_setSensitivity);
    VT_OP(_setMusuicValue);
}

void SettingPannel::on_enable() {
    _audioSource = vt::Handle<vt::AudioSource>(world().find_component<vt::AudioSource>());

    // The toggle shows the stored choice, as the level will apply it (on unless "False"
    // was stored), without writing it back: its scene state is only a default.
    if (vt::Toggle* autofire = _AutoFireToggle.get()) autofire->set_is_on_without_notify(keys::AutoFire.get_bool(true));

    // Setting a slider reports the change when the value differs, and the slider's
    // binding then stores it again: harmless, and it keeps the store and the slider agreed.
    vt::Slider* sensitivity = vt::required_field(*this, _Senstivyslider, "_Senstivyslider", "open");
    // A missing slider ends the opening here, so the music volume and graphics steps below don't
    // run either.
    if (!sensitivity) return;
    sensitivity->set_value(keys::Sensitivity.get(3.0f));

    vt::Slider* music = vt::required_field(*this, _Musicslider, "_Musicslider", "open");
    if (!music) return;
    music->set_value(keys::MusicValue.get(0.75f));

    // Set directly as well, since set_value reports nothing when the slider already holds the
    // stored value: with 0.75 in both, the source would keep its old volume.
    if (vt::AudioSource* source = _audioSource.get()) source->set_volume(music->value);

    ApplyGraphics();
    ShowGraphics();
}

void SettingPannel::ShowGraphics() {
    static const char* const kChoices[] = {"Low", "Normal", "High"};
    const std::string stored = keys::Graphics.get("Low");
    // Stops at the shorter of the two lists. A stored text outside the three choices leaves the
    // buttons in normalColor.
    for (std::size_t i = 0; i < _GraphicsButtons.size() && i < std::size(kChoices); ++i)
        if (vt::Image* image = _GraphicsButtons[i].get()) image->set_color(stored == kChoices[i] ? selectedColor : normalColor);
}

void SettingPannel::OnAutoFire() {
    vt::Toggle* toggle = vt::required_field(*this, _AutoFireToggle, "_AutoFireToggle", "OnAutoFire");
    if (!toggle) return;
    keys::AutoFire.set_bool(toggle->is_on);
}

void SettingPannel::OnMusic() {
    vt::Toggle* toggle = vt::required_field(*this, _MusicToggle, "_MusicToggle", "OnMusic");
    if (!toggle) return;
    keys::Music.set_bool(toggle->is_on);
    // The music source's own volume is untouched, so switching back on returns to the slider's
    // level.
    vt::AudioListener::set_volume(toggle->is_on ? 1.0f : 0.0f);
}

void SettingPannel::Graphic(const std::string& act) {
    // Stored first, as both calls below read the key and not act.
    keys::Graphics.set(act);
    ApplyGraphics();
    ShowGraphics();
}

void SettingPannel::sfxOff() {
    vt::Toggle* toggle = vt::required_field(*this, _MusicToggle, "_MusicToggle", "sfxOff");
    if (!toggle) return;
    toggle->set_is_on(!toggle->is_on);
}

void SettingPannel::_setSensitivity() {
    vt::Slider* slider = vt::required_field(*this, _Senstivyslider, "_Senstivyslider", "_setSensitivity");
    if (!slider) return;
    keys::Sensitivity.set(slider->value);
}

void SettingPannel::_setMusuicValue() {
    vt::Slider* slider = vt::required_field(*this, _Musicslider, "_Musicslider", "_setMusuicValue");
    if (!slider) return;
    keys::MusicValue.set(slider->value);
    // Uses the source found at opening; if it is gone, the value is still stored.
    if (vt::AudioSource* source = _audioSource.get()) source->set_volume(slider->value);
}

int SettingPannel::QualityLevelFor(const std::string& graphics) {
    // The project's level 1 is skipped on purpose: "Normal" is level 2.
    if (graphics == "Low") return 0;
    if (graphics == "Normal") return 2;
    if (graphics == "High") return 3;
    return -1;
}

void SettingPannel::ApplyGraphics() {
    // With nothing stored the text is "Low", the same default ShowGraphics uses, so level 0
    // applies and the Low button is marked.
    const int level = QualityLevelFor(keys::Graphics.get("Low"));
    if (level >= 0) vt::screen().set_quality_level(level, true);
}
