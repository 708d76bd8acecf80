#pragma once
// The settings panel. Opening it shows the stored look sensitivity and music volume on
// its sliders and applies the stored graphics quality; every change of a control is
// stored at once and applied where it has an immediate effect (listener volume, music
// volume, quality level). The toggles are left as the scene gives them.
//
// The controls report to the panel through their scene bindings: each slider's change
// runs its store operation, each toggle's change runs OnAutoFire / OnMusic. So setting
// a slider from code stores the value again, and sfxOff flips the music toggle and lets
// the toggle's binding do the rest.
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/engine/component.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

class SettingPannel : public vt::Component {
public:
    vt::Handle<vt::Slider> _Senstivyslider;
    vt::Handle<vt::Slider> _Musicslider;  // 0 to 1
    vt::Handle<vt::Toggle> _AutoFireToggle;
    vt::Handle<vt::Toggle> _MusicToggle;
    // The graphics choices; they call Graphic themselves, the panel never reads them.
    std::vector<vt::Handle<vt::Toggle>> _GraphicsToggle;
    // The three graphics buttons, Low, Normal and High; the one of the stored "Graphics"
    // text is drawn in selectedColor, the others in normalColor.
    std::vector<vt::Handle<vt::Image>> _GraphicsButtons;
    vt::Color selectedColor{0.93f, 0.62f, 0.13f, 1};
    vt::Color normalColor{0.25f, 0.3f, 0.4f, 1};
    // The source the music slider drives; looked up again each time the panel opens.
    vt::Handle<vt::AudioSource> _audioSource;

    // Stores "AutoFire" from the auto-fire toggle.
    void OnAutoFire();
    // Stores "Music" from the music toggle and sets the listener volume to 1 or 0.
    void OnMusic();
    // Stores "Graphics" = act ("Low", "Normal", "High"), then applies the stored text.
    void Graphic(const std::string& act);
    // Flips the music toggle; its change binding then runs OnMusic.
    void sfxOff();
    void _setSensitivity();
    void _setMusuicValue();

    void on_enable() override;

    // Quality level index for a graphics text: "Low" 0, "Normal" 2, "High" 3; -1 for any
    // other text, which leaves the level as it is.
    static int QualityLevelFor(const std::string& graphics);

private:
    // Selects the quality level of the stored "Graphics" text, expensive changes at once.
    static void ApplyGraphics();
    // Marks the button of the stored "Graphics" text as the chosen one.
    void ShowGraphics();
};
