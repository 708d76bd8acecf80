/*
 * Shows a health value on a slider; SetMaxHealth sets the scale and fills the bar, and SetHealth
 * moves it afterwards.
 */
#include "game/combat/enemy_health_bar.h"

#include "platform/engine/diagnostics.h"
#include "platform/engine/reflect.h"
#include "platform/ui/slider.h"

VT_COMPONENT(EnemyHealthBar) {
    VT_FIELD(slider);
    VT_OP(SetMaxHealth);
    VT_OP(SetHealth);
}

void EnemyHealthBar::SetMaxHealth(float health) {
    if (vt::Slider* s = vt::required_field(*this, slider, "slider", "SetMaxHealth")) {
        // The maximum goes first, so that the value is set against the new range.
        s->set_max_value(health);
        s->set_value(health);
    }
}

void EnemyHealthBar::SetHealth(float health) {
    if (vt::Slider* s = vt::required_field(*this, slider, "slider", "SetHealth")) s->set_value(health);
}
