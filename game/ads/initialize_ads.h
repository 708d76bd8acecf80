#pragma once
// Placed in a scene so that the ad controller exists as soon as that scene starts:
// found in the loaded scenes or made from its template.
#include "platform/engine/component.h"

class InitializeAds : public vt::Component {
public:
    void on_create() override;
};
