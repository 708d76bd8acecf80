#pragma once
// Lowers the render resolution once, at launch, to a fraction of the display size,
// caps the frame rate at 60 and stays across scene loads. Only the first scaler
// registers; one in a later scene stays inert and ends with its scene.
#include "platform/engine/component.h"

class ResolutionScaler : public vt::Component {
public:
    static constexpr float kDefaultScale = 0.75f;
    static constexpr float kMinScale = 0.4f;
    static constexpr float kMaxScale = 1.0f;
    static constexpr int kTargetFrameRate = 60;

    // The registered scaler, or null.
    static ResolutionScaler* instance();

    // Fraction of the display size used at launch, 0.4 to 1.
    float resolutionScale = kDefaultScale;
    // The display size in pixels when the registered scaler was created.
    float defaultResolutionWidth = 0;
    float defaultResolutionHeight = 0;

    // Renders at scale x the recorded display size, full screen; 1 restores it.
    void SetResolutionCustom(int scale);

    void on_create() override;

private:
    static vt::Handle<ResolutionScaler> instance_;
};

// Shrinks its own object to almost nothing, leaving it active and in place.
class ScaleSetting : public vt::Component {
public:
    static constexpr float kScale = 0.0001f;
    void ScaleSetup();
};
