// An enemy's hit points, alert, backstab and billboard; the frame's ragdoll switch.
// Death itself is in character_death.cpp.
#include "game/combat/character_damage.h"

#include <algorithm>

#include "game/combat/health_billboard_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/reflect.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/kit/animator.h"
#include "platform/kit/enemy_ai.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/player_weapons.h"
#include "platform/kit/remove_body.h"
#include "platform/kit/walker.h"
#include "platform/kit/weapon_behavior.h"
#include "platform/physics/physics.h"

VT_COMPONENT(CharacterDamage) {
    VT_FIELD(onDie);
    VT_FIELD(hitPoints);
    VT_FIELD(initialHitPoints);
    VT_FIELD(attackForce);
    VT_FIELD(gunItem);
    VT_FIELD(gunObj);
    VT_FIELD(gunInst);
    VT_FIELD(gunItemRotation);
    VT_FIELD(ragdollActive);
    VT_FIELD(ragdollState);
    VT_FIELD(deadReplacement);
    VT_FIELD(dead);
    VT_FIELD(dieSound);
    VT_FIELD(notParent);
    VT_FIELD(removeBody);
    VT_FIELD(bodyStayTime);
    VT_FIELD(gunStayTime);
    VT_FIELD(sloMoDeathChance);
    VT_FIELD(sloMoBackstab);
    VT_FIELD(sloMoDeathTime);
    VT_FIELD(sloMoBackstabTime);
    VT_FIELD(attackerPos2);
    VT_FIELD(attackDir2);
    VT_FIELD(explosionCheck);
    VT_FIELD(raymask);
    VT_FIELD(HealthBar);
    VT_FIELD(AutoAsistColider);
}

namespace {

// Rigid bodies of `o` and of its descendants whose objects are switched on. Walked by
// the active flags rather than "active in hierarchy", because a new copy enables its
// root's components before its children come alive.
void gather_bodies(vt::Object& o, std::vector<vt::Handle<vt::Rigidbody>>& out) {
    // An object that is switched off hides its whole subtree, even children that are themselves
    // switched on.
    if (!o.active_self()) return;
    std::vector<vt::Rigidbody*> here;
    o.get_components(here);
    for (vt::Rigidbody* b : here) out.push_back(b->handle<vt::Rigidbody>());
    for (std::size_t i = 0; i < o.child_count(); ++i)
        if (vt::Object* c = o.child(i)) gather_bodies(*c, out);
}

void start_bullet_time(float seconds) {
    if (vt::KitPlayer* p = vt::KitPlayer::instance()) p->start_bullet_time(seconds);
}

}  // namespace

// Runs at every enable, not just the first. The current hit points become the new full health: an
// enemy re-enabled at 40 is from then on alerted below 26 (0.65 * 40).
void CharacterDamage::on_enable() {
    myTransform = object().handle();
    RemoveBodyComponent = vt::Handle<vt::RemoveBody>(object().get_component<vt::RemoveBody>());
    sloMoDeathChance = std::clamp(sloMoDeathChance, 0.0f, 1.0f);
    // Body removal is held back while the enemy lives; hand_over_body_removal switches it on after
    // death.
    if (removeBody)
        if (vt::RemoveBody* rb = RemoveBodyComponent.get()) rb->set_enabled(false);
    if (AIComponent.empty()) AIComponent = vt::Handle<vt::EnemyAI>(object().get_component<vt::EnemyAI>());
    initialHitPoints = hitPoints;
    // Emptied first, so that a second enable does not list the same parts twice.
    bodies.clear();
    // The parts only: a living ragdoll's own body, which carries them, is none of them.
    for (std::size_t i = 0; i < object().child_count(); ++i)
        if (vt::Object* c = object().child(i)) gather_bodies(*c, bodies);
}

void CharacterDamage::on_start() {
    if (HealthBillboardManager* bar = HealthBar.get()) bar->totalHealth = hitPoints;
}

// Applies each physics set-up once, using the pair ragdollActive/ragdollState. false/false sets up
// the living enemy and moves to false/true, which idles; a ragdoll death makes it true/true, which
// runs switch_to_ragdoll and moves to true/false, which idles again.
void CharacterDamage::on_frame() {
    // The same limit as in ApplyDamage, where an enemy with fewer than two bodies takes the plain
    // death and needs no switch.
    if (bodies.size() < 2) return;
    vt::EnemyAI* ai = AIComponent.get();
    if (!ragdollActive && !ragdollState) {
        // First frame of a living enemy: the animation drives the limbs.
        for (auto& h : bodies)
            if (vt::Rigidbody* b = h.get()) b->set_kinematic(true);
        if (ai)
            if (vt::Animator* a = ai->animator.get()) a->set_enabled(true);
        if (vt::Object* gun = gunObj.get()) {
            gun->set_active(true);
            // A pickup left from an earlier ragdoll switch goes away, since the gun is back in the
            // hand.
            if (vt::Object* dropped = gunInst.get()) world().destroy(dropped);
        }
        ragdollState = true;
    } else if (ragdollActive && ragdollState) {
        switch_to_ragdoll();
        ragdollState = false;
    }
}

void CharacterDamage::ApplyDamage(float damage, vt::Vec3 attackDir, vt::Vec3 attackerPos,
                                  vt::Handle<vt::Object> attacker, bool isPlayer, bool isExplosion,
                                  vt::Rigidbody* hitBody, float bodyForce) {
    ApplyDamage({.damage = damage, .attack_dir = attackDir, .attacker_pos = attackerPos, .attacker = attacker,
                 .by_player = isPlayer, .explosion = isExplosion, .body = hitBody, .body_force = bodyForce});
}

// Handles one hit in a fixed order: alert the AI, take off the health, store the hit, then either
// cry out or die. The death steps read the stored hit, so it has to be written before they start.
void CharacterDamage::ApplyDamage(const vt::Hit& hit) {
    const float damage = hit.damage;
    const vt::Vec3 attackDir = hit.attack_dir;
    const vt::Vec3 attackerPos = hit.attacker_pos;
    const vt::Handle<vt::Object>& attacker = hit.attacker;
    const bool isPlayer = hit.by_player;
    const bool isExplosion = hit.explosion;
    vt::Rigidbody* hitBody = hit.body;
    const float bodyForce = hit.body_force;
    // Hits on a dead enemy end here, which keeps onDie and the death report to one per death.
    if (hitPoints <= 0) return;

    vt::EnemyAI* ai = AIComponent.get();
    // With 100 initial hit points and hits of 20, the shares tested are 1.0, 0.8 and 0.6, so the
    // third hit is the first that can alert.
    vt::Object* attacker_object = attacker.get();
    // The share is that of the health before this hit, so a full-health enemy is not
    // alerted by its first hit (its AI may still notice the player by sight).
    if (ai && !ai->damaged && !ai->hunting_player && initialHitPoints > 0 &&
        hitPoints / initialHitPoints < kAlertHealthShare && attacker_object && !isExplosion)
        alert(*ai, *attacker_object, isPlayer);

    // The plain damage decides the branch, and a backstab is looked for only when that damage
    // alone would not kill. A hit of 10 on 400 hit points leaves 80 as a backstab and 390
    // otherwise; on 100 it leaves -220, which the test further down treats as death.
    if (hitPoints - damage > 0) {
        if (backstab(ai)) {
            // No lower bound: a backstab may leave the hit points below 0.
            hitPoints -= kBackstabFactor * damage;
            if (sloMoBackstab) start_bullet_time(sloMoBackstabTime);
        } else {
            hitPoints -= damage;
            if (HealthBillboardManager* bar = HealthBar.get()) {
                bar->SetVisible();
                bar->UpdateHealthBar(hitPoints);
            }
        }
    } else {
        // Set to exactly 0, so overkill does not show as a negative value.
        hitPoints = 0;
        if (HealthBillboardManager* bar = HealthBar.get()) {
            bar->SetVisible();
            bar->UpdateHealthBar(0);
        }
    }

    attackerPos2 = attackerPos;
    attackDir2 = attackDir;
    explosionCheck = isExplosion;
    if (ai) ai->last_attack_time = static_cast<float>(world().time().time);

    if (hitPoints > 0) {
        if (ai) ai->cry_hurt();
        return;
    }

    onDie.invoke();
    if (ai)
        if (vt::AudioSource* voice = ai->voice.get()) voice->stop();
    // Drawn for every death, so the random sequence does not depend on who killed.
    const float r = vt::Random::get().value();
    // With a chance of 0.25, a draw of 0.2 starts bullet time and a draw of 0.3 does not.
    if (sloMoDeathChance >= r && isPlayer) start_bullet_time(sloMoDeathTime);
    if (vt::Object* assist = AutoAsistColider.get()) assist->set_active(false);
    // The report goes before Die, which may destroy this enemy's object.
    report_death();
    if (bodies.size() <= 1) Die();
    else if (!ragdollActive) RagDollDie(hitBody, bodyForce);
}

// Points the AI at whoever hit it. Setting damaged ends the alerting, because ApplyDamage calls
// this only while damaged is false; the early returns leave it false, so a later hit tries again.
void CharacterDamage::alert(vt::EnemyAI& ai, vt::Object& attacker, bool isPlayer) {
    if (isPlayer) {
        if (ai.ignore_friendly_fire) return;
        vt::Object* player = ai.player_object();
        ai.target = player ? player->handle() : attacker.handle();
        // A quarter of the capsule height: a capsule 2 high gives an eye height of 0.5.
        if (vt::Walker* walker = ai.player_walker()) ai.target_eye_height = walker->capsule_height() * 0.25f;
        ai.attacked_by_player = true;
        // The target is now the player, so an enemy AI targeted earlier must not linger beside it.
        ai.target_ai = {};
        ai.damaged = true;
        return;
    }
    vt::EnemyAI* other = attacker.get_component<vt::EnemyAI>();
    // Attackers without an AI, or of the same faction, do not draw the enemy's attention.
    if (!other || other->faction == ai.faction) return;
    ai.target = attacker.handle();
    ai.target_ai = other->handle<vt::EnemyAI>();
    ai.target_eye_height = other->eye_height;
    ai.damaged = true;
}

// True when the AI has the player behind it and the player's current weapon either has a melee
// swing delay or is in a melee attack. A missing AI, weapon set or weapon counts as no backstab.
bool CharacterDamage::backstab(const vt::EnemyAI* ai) const {
    if (!ai || !ai->player_is_behind) return false;
    vt::PlayerWeapons* weapons = ai->player_weapons();
    vt::WeaponBehavior* weapon = weapons ? weapons->current() : nullptr;
    return weapon && (weapon->melee_swing_delay > 0 || weapon->melee_active);
}
