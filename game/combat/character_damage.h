#pragma once
// The damage and death of an enemy. Every kit hit source (the player's weapon through
// the limbs, enemy shots, explosions, arrows) ends in ApplyDamage: hit points fall, the
// AI is alerted once health is below 65 %, a backstab deals 32 times the damage, the
// health billboard follows, and at 0 the enemy dies exactly once: as a ragdoll when it
// has two or more rigid bodies, else plainly (swapped for a dead-body template when
// one is set, else left standing with its AI stopped). Its gun drops as a pickup, the
// kit forgets it, and the death is reported: in survival to the wave manager,
// otherwise to the level controller's counters, which complete the level after the
// last kill.
//
// The death report and the completion it may start run on the level controller, not
// on the enemy: a plain death with a dead-body template destroys the enemy's object in
// the frame of the death, and a body-removal component may take a ragdoll at any time,
// yet every death must still be counted toward completion and reinforcements.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/template_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_event.h"
#include "platform/kit/damage_receiver.h"

namespace vt {
class Collider;
class EnemyAI;
class RemoveBody;
class Rigidbody;
}  // namespace vt
class HealthBillboardManager;

class CharacterDamage : public vt::Component, public vt::DamageReceiver {
public:
    vt::SceneEvent onDie;                        // raised once, first thing at death
    vt::Handle<vt::EnemyAI> AIComponent;         // the one on this object when not set
    vt::Handle<vt::RemoveBody> RemoveBodyComponent;
    float hitPoints = 100;
    float initialHitPoints = 100;                // hitPoints at the last enable
    float attackForce = 2.75f;                   // push of the hit limb at a ragdoll death
    std::vector<vt::TemplateRef> gunItem;        // droppable gun pickups; one is drawn
    vt::Handle<vt::Object> gunObj;               // the gun model held
    vt::Handle<vt::Object> gunInst;              // the pickup dropped at the ragdoll switch
    vt::Vec3 gunItemRotation{0, 180, 180};       // Euler degrees applied to a dropped gun
    std::vector<vt::Handle<vt::Rigidbody>> bodies;  // ragdoll parts, gathered at enable
    bool ragdollActive = false;                  // died as a ragdoll
    bool ragdollState = false;                   // the physics set-up the frame step applied
    vt::TemplateRef deadReplacement;             // dead body of a plain death
    vt::Handle<vt::Object> dead;                 // the dead body made from it
    std::string dieSound;
    bool notParent = false;      // a plain death destroys the parent object instead
    bool removeBody = false;     // the body-removal component runs after death
    float bodyStayTime = 15;     // scaled seconds handed to the body removal
    float gunStayTime = -1;      // scaled seconds a dropped gun stays; 0 or less: for good
    float sloMoDeathChance = 0;  // chance of bullet time on a kill by the player, 0..1
    bool sloMoBackstab = true;
    float sloMoDeathTime = 0.9f;
    float sloMoBackstabTime = 0.9f;
    vt::Vec3 attackerPos2;       // the last hit's origin
    vt::Vec3 attackDir2;         // the last hit's direction
    vt::Handle<vt::Object> myTransform;
    bool explosionCheck = false;  // the last hit was an explosion
    int raymask = 8192;           // layer 13: the death push's sphere cast
    vt::Handle<HealthBillboardManager> HealthBar;
    vt::Handle<vt::Object> AutoAsistColider;  // switched off at death, so aim assist lets go

    // Backstabs multiply the damage by this.
    static constexpr float kBackstabFactor = 32;
    // The AI is alerted by hits that land once health is below this share.
    static constexpr float kAlertHealthShare = 0.65f;

    // One hit. hitBody is valid for this call only; bodyForce is accepted for the kit's
    // callers, the push uses attackForce.
    void ApplyDamage(float damage, vt::Vec3 attackDir, vt::Vec3 attackerPos, vt::Handle<vt::Object> attacker,
                     bool isPlayer, bool isExplosion, vt::Rigidbody* hitBody, float bodyForce);
    // The same hit as the kit delivers it.
    void ApplyDamage(const vt::Hit& hit);
    // The push after a ragdoll death, one physics step later; force is not used.
    vt::Routine ApplyForce(vt::Handle<vt::Rigidbody> body, float force);
    // dst takes src's world pose, then each child of dst recurses with src's direct
    // child of the same name; children without a namesake keep their pose.
    static void CopyTransformsRecurse(vt::Object& src, vt::Object& dst);

    // --- the kit's damage receiver
    void apply_damage(const vt::Hit& hit) override { ApplyDamage(hit); }
    float hit_points() const override { return hitPoints; }

    void on_enable() override;
    void on_start() override;
    void on_frame() override;

private:
    void alert(vt::EnemyAI& ai, vt::Object& attacker, bool isPlayer);
    bool backstab(const vt::EnemyAI* ai) const;
    void report_death();
    // A non-survival death: the distortion effect at the enemy, then the level
    // controller's one entry point for a death (counters, reinforcements, completion).
    void EnemyDeathWait();
    void RagDollDie(vt::Rigidbody* hitBody, float bodyForce);
    void Die();
    void play_die_sound();
    void hand_over_body_removal();
    void switch_to_ragdoll();
    void drop_gun();
    void push_dead_body(vt::Object& body);
    std::vector<vt::Collider*> limb_colliders() const;
    vt::Collider* player_capsule() const;
};

