#include "game/combat/enemy_health_bar.h"

#include "platform/engine/diagnostics.h"
#include "platform/engine/log.h"
#include "platform/engine/reflect.h"
#include "platform/ui/slider.h"

VT_COMPONENT(EnemyHealthBar) {
    VT_FIELD(slider);
    VT_OP(SetMaxHealth);
    VT_OP(SetHealth);
}

void EnemyHealthBar::SetMaxHealth(float health) {
    vt::Slider* s = slider.get();
    if (!s) {
        vt::component_error(*this, "slider is not set");
        return;
    }
    s->set_max_value(health);
    s->set_value(health);
}

void EnemyHealthBar::SetHealth(float health) {
    vt::Slider* s = slider.get();
    if (!s) {
        vt::component_error(*this, "slider is not set");
        return;
    }
    s->set_value(health);
}
