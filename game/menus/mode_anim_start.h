#pragma once
// Holds the animator of the mode menu's opening animation; the animation runs by
// itself, so the component has no behaviour.
#include "platform/engine/component.h"

class ModeAnimStart : public vt::Component {
private:
    vt::Handle<vt::Component> anim;
};
