#pragma once
// A slider that shows an enemy's health, for scene wiring; nothing in the game calls it.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace vt {
class Slider;
}

class EnemyHealthBar : public vt::Component {
public:
    vt::Handle<vt::Slider> slider;

    void SetMaxHealth(float health);
    void SetHealth(float health);
};
