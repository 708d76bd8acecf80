#pragma once
// A stand-in for the enemy damage component, carried by the placeholder enemy
// template until the real enemies arrive: hit points, a plain death (the AI stops and
// the body falls over) and the same death report to the level controller's counters.
#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/kit/damage_receiver.h"

class StandInDamage : public vt::Component, public vt::DamageReceiver {
public:
    float hitPoints = 100;
    // Scaled seconds the fallen body stays before its body-removal component takes it.
    float bodyStayTime = 5;

    void apply_damage(float damage, vt::Vec3 attack_dir, vt::Vec3 attacker_pos, vt::Handle<vt::Object> attacker,
                      bool is_player, bool is_explosion, vt::Rigidbody* hit_body, float body_force) override;
    float hit_points() const override { return hitPoints; }

private:
    void die();
    vt::Routine ReportDeath();
};
